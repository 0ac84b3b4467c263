# zv_add_test_suite(<target> LABELS <label>... SOURCES <file>... LIBS <target>...
#                   [COST <seconds> [SLOW <regex> [SLOW_COST <seconds>]]] [PER_PROCESS <count>]
#                   [TIMEOUT <seconds>])
# One GoogleTest executable per suite; every test carries the suite's labels.
# In a ThreadSanitizer build only suites labelled "threads" are built.
# PER_PROCESS: how many tests of one GoogleTest suite CTest runs in one process (8 by default).
# A sanitized test program takes a good part of a second to start and to check for leaks at its
# exit, more than most tests take; tests of one suite share their fixture and start from it anyway.
# COST: what the suite's tests, or those whose names match SLOW, take on a loaded machine, so that
# a run without CTest's measured costs (a fresh clone) still starts them first. A test that
# matches SLOW runs in a process of its own. With SLOW_COST, the tests that match SLOW cost that
# and the others COST.
# TIMEOUT: the limit of one test on the most loaded machine (120 s by default); a group's limit is
# the sum of its tests'.
function(zv_add_test_suite target)
  cmake_parse_arguments(ARG "" "COST;SLOW;SLOW_COST;PER_PROCESS;TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  if(ZV_SANITIZE STREQUAL "thread" AND NOT "threads" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} zv_test_support GTest::gtest GTest::gtest_main)
  # Every test process starts the program: linked at a fixed address, a sanitized test program
  # starts without its million relocations, a third of its start-up. ThreadSanitizer needs PIE.
  if(ZV_SANITIZE STREQUAL "address")
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(NOT ARG_PER_PROCESS)
    set(ARG_PER_PROCESS 8)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  if(NOT ARG_SLOW_COST)
    set(ARG_SLOW_COST 0)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  # The tests are listed when CTest starts, from the program as it was last built.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(ZV_CHUNK_INCLUDE \"\${CMAKE_CURRENT_LIST_FILE}\")
set(ZV_CHUNK_PROGRAM \"$<TARGET_FILE:${target}>\")
set(ZV_CHUNK_LIST \"${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake\")
set(ZV_CHUNK_LABELS \"${ARG_LABELS}\")
set(ZV_CHUNK_ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;ZELVARK_D2XX=$<TARGET_FILE:zvstandin>\")
set(ZV_CHUNK_PER_PROCESS ${ARG_PER_PROCESS})
set(ZV_CHUNK_COST ${ARG_COST})
set(ZV_CHUNK_TIMEOUT ${ARG_TIMEOUT})
set(ZV_CHUNK_SLOW \"${ARG_SLOW}\")
set(ZV_CHUNK_SLOW_COST ${ARG_SLOW_COST})
include(\"${PROJECT_SOURCE_DIR}/cmake/ZvTestChunks.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
