# cpack -G DEB, in the build folder, packs what the install above puts under /usr.  The
# latest entry of the package's changelog names its maintainer and must be for the
# project's version.
set(changelog ${CMAKE_CURRENT_SOURCE_DIR}/changelog)
file(STRINGS ${changelog} latest_entry LIMIT_COUNT 1)
string(REGEX MATCH "^balloons \\(([^)]+)\\)" _ "${latest_entry}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The latest entry of ${changelog} is for version '${CMAKE_MATCH_1}', "
                      "the project is at ${PROJECT_VERSION}: give the new version an entry")
endif()
file(STRINGS ${changelog} signature REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- (.+>)  .*$" "\\1" maintainer "${signature}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME balloons)
set(CPACK_PACKAGE_VENDOR "Balloons developers")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade race of hot-air balloons over a landscape")
# Lines of the long description, each within the 80 columns that package tools show.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Twelve hot-air balloons drift from left to right over a landscape in a window."
  "The player steers one of them, up and down only, with the arrow keys, and rides"
  "a wind whose strength changes with height and distance past the eleven that the"
  "computer steers, from last place into the lead."
  ""
  "The screen is never cleared, so the balloons leave fading trails behind them; a"
  "gauge along the left edge shows the wind at every height.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the game needs, read from the executable by dpkg-shlibdeps (dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
