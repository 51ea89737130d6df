# Runs two commands in the working directory and fails unless both succeed and print the
# same lines.  NATIVE and OTHER are commands with their arguments separated by "|"; OTHER_NAME
# names the other machine in the messages.
string(REPLACE "|" ";" native "${NATIVE}")
string(REPLACE "|" ";" other "${OTHER}")
foreach(side IN ITEMS native other)
  execute_process(COMMAND ${${side}} OUTPUT_VARIABLE ${side}_output ERROR_VARIABLE ${side}_errors
                  RESULT_VARIABLE ${side}_status)
  if(NOT ${side}_status EQUAL 0)
    message(FATAL_ERROR "The ${side} run failed (${${side}_status}):\n${${side}_output}${${side}_errors}")
  endif()
endforeach()
message("${native_output}")
if(NOT native_output STREQUAL other_output)
  message(FATAL_ERROR "${OTHER_NAME} printed other lines:\n${other_output}")
endif()
message("${OTHER_NAME} printed the same lines")
