# Registers a GoogleTest program with CTest. Natively each case is a test of its own, listed when
# ctest runs. Cross-built, the program is one test, run under the emulator: every start under
# Wine costs seconds, and GoogleTest's output still names each case.
include(GoogleTest)

function(discover_tests target)
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST ${ARGN})
  endif()
endfunction()
