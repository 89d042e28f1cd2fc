# Run by CPack on the staged files, before the package is made of them.

# Without the tool CPack only says so and leaves the libraries out of Depends.
find_program(velmox_shlibdeps dpkg-shlibdeps)
if(NOT velmox_shlibdeps)
  message(FATAL_ERROR "dpkg-shlibdeps not found (dpkg-dev): the package's Depends would be empty")
endif()

# The program looks for its instructions beside itself and under the prefix it was built for.
if(NOT CPACK_VELMOX_BUILD_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(WARNING "The build is for ${CPACK_VELMOX_BUILD_PREFIX}, the package installs in "
                  "${CPACK_PACKAGING_INSTALL_PREFIX} (the package preset builds for it)")
endif()
if(NOT CPACK_VELMOX_SOUND)
  message(WARNING "The package has no sound: the build found no SDL2 (libsdl2-dev)")
endif()

# Debian ships manual pages compressed, without a name or time stamp inside, so that the same
# page always makes the same bytes.
file(GLOB velmox_man_pages
     "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/man/man*/*")
list(FILTER velmox_man_pages EXCLUDE REGEX "\\.gz$")
foreach(page IN LISTS velmox_man_pages)
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

# In the package only: a plain install has no use for them.
set(velmox_overrides "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${velmox_overrides}")
file(COPY_FILE "${CPACK_VELMOX_LINTIAN_OVERRIDES}" "${velmox_overrides}/velmox")
