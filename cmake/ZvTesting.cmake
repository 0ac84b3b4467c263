# zv_add_test_suite(<target> LABELS <label>... SOURCES <file>... LIBS <target>...)
# One GoogleTest executable per suite; every test carries the suite's labels.
# In a ThreadSanitizer build only suites labelled "threads" are built.
function(zv_add_test_suite target)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  if(ZV_SANITIZE STREQUAL "thread" AND NOT "threads" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} zv_test_support GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      LABELS "${ARG_LABELS}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZELVARK_D2XX=$<TARGET_FILE:zvstandin>"
      TIMEOUT 120)
endfunction()
