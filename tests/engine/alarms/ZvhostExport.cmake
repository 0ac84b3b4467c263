# Copies the alarm file into WORK_DIR, exports it with zvhost and checks what it prints and the
# text it writes beside the file.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${DATA}/Z3.zvk" DESTINATION "${WORK_DIR}")
execute_process(COMMAND "${ZVHOST}" export "${WORK_DIR}/Z3.zvk"
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "zvhost export ended with ${exit_code}: ${printed}${errors}")
endif()
set(expected "result 0\nfile ${WORK_DIR}/Z3.zvk.txt\n")
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "zvhost export printed\n${printed}\ninstead of\n${expected}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK_DIR}/Z3.zvk.txt" "${DATA}/Z3.zvk.txt"
  RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "the exported text differs from ${DATA}/Z3.zvk.txt")
endif()
