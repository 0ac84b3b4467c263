# Runs "zvhost view" with two snapshots in WORKDIR, checks what it prints, then checks the
# PNGs with CHECKER.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${PROGRAM} view QM3/1001 --seconds 5 --snapshot 16:a.png --snapshot 48:b.png
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "exit code ${result}; output:\n${out}${err}")
endif()
set(expected "^serial QM3/1001\nfrequency [1-9][0-9]*\nchannels ([1-9][0-9]*)\nsamples_per_page [1-9][0-9]*\n")
string(APPEND expected "snapshot 16 a.png\nsnapshot 48 b.png\nslots ([0-9]+)\nclosed\n$")
if(NOT out MATCHES "${expected}")
  message(FATAL_ERROR "output does not match '${expected}':\n${out}${err}")
endif()
set(channels ${CMAKE_MATCH_1})
if(CMAKE_MATCH_2 LESS 48)
  message(FATAL_ERROR "only ${CMAKE_MATCH_2} slots:\n${out}")
endif()
execute_process(COMMAND ${CHECKER} a.png b.png 800 400 ${channels}
  WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "snapshots: ${out}${err}")
endif()
