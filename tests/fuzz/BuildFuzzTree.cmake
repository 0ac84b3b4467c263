# Configures the fuzz build of SOURCE in BINARY with the clang COMPILER and builds every fuzz
# program (zv_fuzz_programs) with the libraries it links; fails on the first step that fails.
# Unoptimised, without debug information, in unity batches with precompiled headers and linked
# by lld, to be quick: what it checks is that clang compiles and links them.
# CMAKE_BUILD_PARALLEL_LEVEL in the environment sets the jobs.
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE};-B;${BINARY};-G;Ninja;-DZV_FUZZ=ON;-DCMAKE_CXX_COMPILER=${COMPILER};-DCMAKE_BUILD_TYPE=Debug;-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g0;-DZV_UNITY_BUILD=ON;-DZV_PRECOMPILED_HEADERS=ON;-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld;-DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld"
    "${CMAKE_COMMAND};--build;${BINARY};--target;zv_fuzz_programs")
  execute_process(COMMAND ${step} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${step}")
  endif()
endforeach()
