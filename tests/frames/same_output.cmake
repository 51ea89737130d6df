# Runs two commands in the working directory and fails unless both succeed and print the
# same lines.  NATIVE and WASM are commands with their arguments separated by "|".
string(REPLACE "|" ";" native "${NATIVE}")
string(REPLACE "|" ";" wasm "${WASM}")
foreach(side IN ITEMS native wasm)
  execute_process(COMMAND ${${side}} OUTPUT_VARIABLE ${side}_output ERROR_VARIABLE ${side}_errors
                  RESULT_VARIABLE ${side}_status)
  if(NOT ${side}_status EQUAL 0)
    message(FATAL_ERROR "The ${side} run failed (${${side}_status}):\n${${side}_output}${${side}_errors}")
  endif()
endforeach()
message("${native_output}")
if(NOT native_output STREQUAL wasm_output)
  message(FATAL_ERROR "WebAssembly printed other lines:\n${wasm_output}")
endif()
message("WebAssembly printed the same lines")
