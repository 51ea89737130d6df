# What makes balloons.exe a Windows program beside its code, included by the Windows
# backend once it has made the executable: the icon, made by the build from the player's
# painted balloon; the version information; and the two packages, a zip and an installer.
#
#   cpack --config build/windows/CPackConfig.cmake    (or: cmake --build --preset windows --target package)

# The icon's maker runs on the build machine, like the picture painter.
set(icon_maker ${CMAKE_CURRENT_BINARY_DIR}/host/make_icon)
add_custom_command(
  OUTPUT ${icon_maker}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/host
  COMMAND ${BALLOONS_HOST_CXX} -std=c++20 -O2 -I${PROJECT_SOURCE_DIR}/src/game
          -I${PROJECT_SOURCE_DIR}/src/platform/include
          -o ${icon_maker} ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/make_icon.cpp
  COMMENT "Building the icon's maker for the host"
  VERBATIM)
set(BALLOONS_ICON ${CMAKE_CURRENT_BINARY_DIR}/balloons.ico)
add_custom_command(
  OUTPUT ${BALLOONS_ICON}
  COMMAND ${icon_maker} ${BALLOONS_PICTURE_DIR}/b0.bmp ${BALLOONS_PICTURE_DIR}/basket.bmp
          ${BALLOONS_ICON}
  DEPENDS ${icon_maker} ${BALLOONS_PICTURE_DIR}/b0.bmp ${BALLOONS_PICTURE_DIR}/basket.bmp
  COMMENT "Making the icon from the player's balloon"
  VERBATIM)
add_custom_target(windows_icon DEPENDS ${BALLOONS_ICON})
add_dependencies(windows_icon pictures)

enable_language(RC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/balloons.rc.in ${CMAKE_CURRENT_BINARY_DIR}/balloons.rc @ONLY)
target_sources(balloons PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/balloons.rc)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/balloons.rc PROPERTIES
  OBJECT_DEPENDS ${BALLOONS_ICON})
add_dependencies(balloons windows_icon)

configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/README.txt @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .)

# Both packages hold the same files: balloons.exe, its nine pictures and the read-me.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME balloons)
set(CPACK_PACKAGE_VENDOR "The Balloons developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME balloons-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Balloons)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_NSIS_MUI_ICON ${BALLOONS_ICON})
set(CPACK_NSIS_MUI_UNIICON ${BALLOONS_ICON})
# The installer's own script (NSIS.template.in) is looked for on the module path.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR})
include(CPack)
# For the test that installs it.
set_property(GLOBAL PROPERTY BALLOONS_WINDOWS_INSTALLER
  ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.exe)
