# Configures the fuzz build of SOURCE in BINARY with the clang COMPILER and builds one small
# library (the wire layer), unoptimised to be quick; fails on the first step that fails.
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE};-B;${BINARY};-G;Ninja;-DZV_FUZZ=ON;-DCMAKE_CXX_COMPILER=${COMPILER};-DCMAKE_BUILD_TYPE=Debug;-DCMAKE_CXX_FLAGS_DEBUG=-O0"
    "${CMAKE_COMMAND};--build;${BINARY};--target;zvprotocol")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${step}")
  endif()
endforeach()
