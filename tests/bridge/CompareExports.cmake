# Compares the dynamic symbols a shared library defines with a golden list, one name a line.
# cmake -DNM=<nm> -DLIBRARY=<file.so> -DGOLDEN=<list> -P CompareExports.cmake
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX REPLACE "[^\n]* [A-Za-z] ([^\n]+)" "\\1" names "${symbols}")
string(REPLACE "\n" ";" names "${names}")
list(REMOVE_ITEM names "")
list(SORT names)
file(STRINGS ${GOLDEN} golden)
list(SORT golden)
if(NOT names STREQUAL golden)
  string(REPLACE ";" "\n  " shown "${names}")
  message(FATAL_ERROR "exports differ from ${GOLDEN}; the library defines:\n  ${shown}")
endif()
