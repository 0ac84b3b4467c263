# Runs PROGRAM with ARGS (a ;-list) and checks its exit code against EXIT and its standard
# output and error, joined, against the regular expression OUTPUT.
execute_process(COMMAND ${PROGRAM} ${ARGS}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(NOT result STREQUAL EXIT)
  message(FATAL_ERROR "exit code ${result}, expected ${EXIT}; output:\n${all}")
endif()
if(NOT all MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match '${OUTPUT}':\n${all}")
endif()
