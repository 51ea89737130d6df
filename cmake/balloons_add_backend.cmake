# balloons_add_backend(NAME name SOURCES files... [LIBRARIES libs...] [EXECUTABLE exe])
#
# Registers a backend, called from its own folder's CMakeLists.txt: makes platform_<name>,
# the platform's common objects and the backend's sources linked against its libraries,
# with the folder on the include path of whoever links it.  With EXECUTABLE it also makes
# the game's executable on that backend: its version, the nine pictures painted beside it
# (so that the game finds them in its working directory), and its install rules; a folder
# that installs elsewhere sets BALLOONS_GAME_INSTALL_DIR and BALLOONS_PICTURES_INSTALL_DIR
# before the call.
include(GNUInstallDirs)

# Where the build puts the runnable game and its pictures.
set(BALLOONS_PICTURE_DIR ${PROJECT_BINARY_DIR}/game)
# Where an install puts them by default, in the folders Debian gives games.
set(BALLOONS_GAME_INSTALL_DIR lib/games/balloons)
set(BALLOONS_PICTURES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/games/balloons)
# Folders made by the install are readable by all, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

function(balloons_add_backend)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;EXECUTABLE" "SOURCES;LIBRARIES")
  if(NOT ARG_NAME OR NOT ARG_SOURCES)
    message(FATAL_ERROR "balloons_add_backend needs a NAME and its SOURCES")
  endif()
  set(library platform_${ARG_NAME})
  add_library(${library} STATIC $<TARGET_OBJECTS:platform_common> ${ARG_SOURCES})
  target_link_libraries(${library} PUBLIC platform_api PRIVATE platform_internals ${ARG_LIBRARIES})
  target_include_directories(${library} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT ARG_EXECUTABLE)
    return()
  endif()

  set(game ${ARG_EXECUTABLE})
  add_executable(${game} ${PROJECT_SOURCE_DIR}/src/game/main.cpp)
  target_link_libraries(${game} PRIVATE game ${library})
  target_compile_definitions(${game} PRIVATE BALLOONS_VERSION="${PROJECT_VERSION}")
  set_target_properties(${game} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BALLOONS_PICTURE_DIR})
  # Building the game alone paints its pictures too.
  add_dependencies(${game} pictures)

  install(TARGETS ${game} RUNTIME DESTINATION ${BALLOONS_GAME_INSTALL_DIR})
  list(TRANSFORM BALLOONS_PICTURE_FILES PREPEND ${BALLOONS_PICTURE_DIR}/ OUTPUT_VARIABLE pictures)
  install(FILES ${pictures} DESTINATION ${BALLOONS_PICTURES_INSTALL_DIR})
endfunction()
