# Downloads partition 2 of a simulated instrument with zvhost and checks what it prints and the
# file it writes under WORK_DIR.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/Data")
file(WRITE "${WORK_DIR}/sim.conf" "nodes = 1\nnode.0.model = 192\nnode.0.serial = SIM00001\nnode.0.site = Home\n")
set(ENV{ZELVARK_SIM_CONFIG} "${WORK_DIR}/sim.conf")
execute_process(COMMAND "${ZVHOST}" download SIM00001 --dir "${WORK_DIR}/Data" --partition 2
  RESULT_VARIABLE exit_code OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
if(NOT exit_code EQUAL 0)
  message(FATAL_ERROR "zvhost download ended with ${exit_code}: ${printed}${errors}")
endif()
# 300 recorded sectors behind a header of 64 + 32 come in blocks of 128 sectors.
set(expected "open 0\ninfo-error 0 0\nimport-status 3 202752\nimport-status 5 137216\nimport-status 5 71680\n\
import-status 5 6144\nimport-status 5 0\nimport-status 7 0\ninfo-error 0 0\nimport-status 1 0\n\
file (${WORK_DIR}/Data/Home/[^\n]+/Zelvark \\(02\\) [0-9. -]+\\.trc)\nbytes 202752\nclosed\n")
if(NOT printed MATCHES "^${expected}$")
  message(FATAL_ERROR "zvhost download printed\n${printed}\ninstead of\n${expected}")
endif()
file(SIZE "${CMAKE_MATCH_1}" size)
if(NOT size EQUAL 202752)
  message(FATAL_ERROR "${CMAKE_MATCH_1} holds ${size} bytes")
endif()
