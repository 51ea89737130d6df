# Writes and installs the desktop entry, run by cmake --install once the prefix is known.
# In: BALLOONS_DESKTOP_TEMPLATE, BALLOONS_DESKTOP_STAGING, BALLOONS_LAUNCHER_DIR,
# BALLOONS_APPLICATIONS_DIR, and CMAKE_INSTALL_PREFIX from the install itself.

function(under_prefix out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

under_prefix(launcher_dir "${BALLOONS_LAUNCHER_DIR}")
under_prefix(applications "${BALLOONS_APPLICATIONS_DIR}")

# The Exec key takes the path quoted: inside the quotes \ " ` $ carry a backslash, every
# backslash is then doubled once more by the key's own string escapes, and % is doubled
# so that no part of the path reads as a field code.
set(exec "${launcher_dir}/balloons")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(BALLOONS_DESKTOP_EXEC "\"${exec}\"")

configure_file("${BALLOONS_DESKTOP_TEMPLATE}" "${BALLOONS_DESKTOP_STAGING}/balloons.desktop" @ONLY)
file(INSTALL DESTINATION "${applications}" TYPE FILE
     FILES "${BALLOONS_DESKTOP_STAGING}/balloons.desktop")
