# The Debian package (CPack): velmox_<version>_<arch>.deb of what `cmake --install` puts under
# /usr. Included after every target is defined.

# Every program installs itself to the bin folder, and so lands in the package: the self-play
# runner (target velmox-selfplay) as well as the game. .ci/check-package fails a package that
# lacks a program the build has.

set(VELMOX_PACKAGE_MAINTAINER
    "Seed 1aa6b6f9 maintainers <maintainers@users.noreply.c-seed-1aa6b6f9.example>"
    CACHE STRING "Maintainer field of the Debian package")

get_target_property(velmox_platform_defs velmox_platform INTERFACE_COMPILE_DEFINITIONS)
if("VELMOX_HAVE_SDL2" IN_LIST velmox_platform_defs)
  set(CPACK_VELMOX_SOUND ON)
  set(velmox_package_sound
      "\nIt plays the PC speaker's tones and tunes through the sound system (SDL2).")
else()
  set(CPACK_VELMOX_SOUND OFF)
  set(velmox_package_sound "\nThis build has no sound.")
endif()
set(CPACK_VELMOX_BUILD_PREFIX ${CMAKE_INSTALL_PREFIX})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-player game of chains for the text screen")
string(CONCAT CPACK_PACKAGE_DESCRIPTION [[
WHITE and BLACK take turns removing chains of grid edges from a board drawn on
the 80 x 25 text screen. A chain is two to five edges, each sharing a corner
with the one before it, and its length is forced. A side that has no chain of
two edges to remove loses.

Either side is played from the keyboard and mouse or by the computer, which
searches ahead at a level of 1 to 9.]] "${velmox_package_sound}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMOX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The run-time libraries as the binaries link them. SDL2 is linked, not loaded on demand, so
# when the build has sound it is a Depends like the others, not a Recommends.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
set(CPACK_VELMOX_LINTIAN_OVERRIDES ${CMAKE_CURRENT_LIST_DIR}/velmox.lintian-overrides)

include(CPack)
