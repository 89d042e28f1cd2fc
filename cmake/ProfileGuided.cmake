# Profile-guided optimisation (GCC). With VELMOX_PGO a second, instrumented build of the same
# sources runs the search on a few positions (velmox-train), and this build is compiled with
# the profile it records: the search's branches laid out and its helpers inlined as it runs.
# The profile is made afresh whenever the instrumented build changes, and every object that
# reads it is compiled again then.

set(VELMOX_PROFILE_GENERATE "" CACHE PATH
    "Instrument the build to write its profile here (the training build of VELMOX_PGO sets it)")

if(VELMOX_PGO AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(STATUS "Profile-guided optimisation skipped: it needs GCC, not ${CMAKE_CXX_COMPILER_ID}")
  set(VELMOX_PGO OFF)
endif()
if(VELMOX_PGO AND (VELMOX_SANITIZE OR VELMOX_TSAN OR VELMOX_FUZZ))
  message(STATUS "Profile-guided optimisation skipped in a sanitizer or fuzz build")
  set(VELMOX_PGO OFF)
endif()

# Profiles are named by object path below the build folder, so the two builds match.
if(VELMOX_PROFILE_GENERATE)
  target_compile_options(velmox_options INTERFACE -fprofile-generate=${VELMOX_PROFILE_GENERATE}
                         -fprofile-update=single -fprofile-prefix-path=${CMAKE_BINARY_DIR})
  target_link_options(velmox_options INTERFACE -fprofile-generate=${VELMOX_PROFILE_GENERATE})
elseif(VELMOX_PGO)
  include(ExternalProject)
  set(velmox_profile_data ${CMAKE_BINARY_DIR}/profile/data)
  set(velmox_profile_stamp ${CMAKE_BINARY_DIR}/profile/trained.stamp)
  set(velmox_trainer_dir ${CMAKE_BINARY_DIR}/profile/build)
  set(velmox_trainer ${velmox_trainer_dir}/bench/trainer/velmox-train)
  # The same compiler and flags: code compiled otherwise does not match the profile.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" velmox_build_type)
  ExternalProject_Add(velmox_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${velmox_trainer_dir}
    CMAKE_CACHE_ARGS -DCMAKE_BUILD_TYPE:STRING=${CMAKE_BUILD_TYPE}
                     -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
                     "-DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS}"
                     "-DCMAKE_CXX_FLAGS_${velmox_build_type}:STRING=${CMAKE_CXX_FLAGS_${velmox_build_type}}"
                     -DVELMOX_LTO:BOOL=${VELMOX_LTO} -DVELMOX_PGO:BOOL=OFF -DVELMOX_TESTS:BOOL=OFF
                     -DVELMOX_BENCH:BOOL=OFF -DVELMOX_PROFILE_GENERATE:PATH=${velmox_profile_data}
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${velmox_trainer_dir} --target velmox-train
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${velmox_trainer})
  add_custom_command(OUTPUT ${velmox_profile_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${velmox_profile_data}
    COMMAND ${velmox_trainer}
    COMMAND ${CMAKE_COMMAND} -E touch ${velmox_profile_stamp}
    DEPENDS ${velmox_trainer} velmox_training_build
    COMMENT "Recording the search's profile")
  add_custom_target(velmox_profile DEPENDS ${velmox_profile_stamp})
  # Code the training never ran is optimised as without a profile, and a function that does
  # not match its profile (a flag given to one build only) as well, with a warning.
  set(velmox_profile_use -fprofile-use=${velmox_profile_data} -fprofile-partial-training
      -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile
      -Wno-error=coverage-mismatch)
  target_compile_options(velmox_options INTERFACE ${velmox_profile_use})
  target_link_options(velmox_options INTERFACE ${velmox_profile_use})
endif()

# The targets given are compiled after the profile is made, and again when it changes.
function(velmox_use_profile)
  if(NOT VELMOX_PGO OR VELMOX_PROFILE_GENERATE)
    return()
  endif()
  foreach(target ${ARGN})
    add_dependencies(${target} velmox_profile)
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(NOT IS_ABSOLUTE ${source})
        set(source ${dir}/${source})
      endif()
      set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
                                  OBJECT_DEPENDS ${velmox_profile_stamp})
    endforeach()
  endforeach()
endfunction()
