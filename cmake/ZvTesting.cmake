# zv_add_test_suite(<target> LABELS <label>... SOURCES <file>... LIBS <target>...
#                   [COST <seconds> [SLOW <regex>]])
# One GoogleTest executable per suite; every test carries the suite's labels.
# In a ThreadSanitizer build only suites labelled "threads" are built.
# COST: what the suite's tests, or those whose names match SLOW, take on a loaded machine, so that
# a run without CTest's measured costs (a fresh clone) still starts them first.
function(zv_add_test_suite target)
  cmake_parse_arguments(ARG "" "COST;SLOW" "LABELS;SOURCES;LIBS" ${ARGN})
  if(ZV_SANITIZE STREQUAL "thread" AND NOT "threads" IN_LIST ARG_LABELS)
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} zv_test_support GTest::gtest GTest::gtest_main)
  # Every value-parameterised case is named, so the printed parameter would only follow the name
  # (often as raw bytes with addresses that change from build to build).
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${target}_TESTS)

  # gtest_discover_tests flattens list-valued properties, so the labels and the environment are
  # set by a script that CTest runs after discovery has defined the suite's test names.
  set(properties "${CMAKE_CURRENT_BINARY_DIR}/${target}_properties.cmake")
  set(costs "")
  if(ARG_COST)
    if(NOT ARG_SLOW)
      set(ARG_SLOW ".")
    endif()
    set(costs "  foreach(test IN LISTS ${target}_TESTS)
    if(test MATCHES \"${ARG_SLOW}\")
      set_tests_properties(\${test} PROPERTIES COST ${ARG_COST})
    endif()
  endforeach()
")
  endif()
  file(GENERATE OUTPUT "${properties}" CONTENT
"if(${target}_TESTS)
  set_tests_properties(\${${target}_TESTS} PROPERTIES
    LABELS \"${ARG_LABELS}\"
    ENVIRONMENT \"QT_QPA_PLATFORM=offscreen;ZELVARK_D2XX=$<TARGET_FILE:zvstandin>\"
    TIMEOUT 120)
${costs}endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
endfunction()
