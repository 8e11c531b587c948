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

# Registers a GoogleTest program whose tests start a real browser, each test with what it costs
# ctest: two processors for every browser it runs at once (the browser's renderer and the rest of
# its work, and the test's own with the simulator's), so that `ctest --parallel $(nproc)` starts at
# most one browser for every two cores, whatever else the machine is doing, and one at a time on
# two cores. `AT_ONCE n pattern` gives the tests the gtest pattern matches the cost of n browsers
# (several printers at once); other arguments are gtest_discover_tests'. All carry the label
# "browser" (ctest -L browser runs them alone).
set(processors_per_browser 2)

function(discover_browser_tests target)
  cmake_parse_arguments(arg "" "" "AT_ONCE;PROPERTIES" ${ARGN})
  set(others "")
  set(n 0)
  while(arg_AT_ONCE)
    list(POP_FRONT arg_AT_ONCE browsers pattern)
    math(EXPR processors "${browsers} * ${processors_per_browser}")
    gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS} TEST_LIST ${target}_at_once_${n}
                         TEST_FILTER "${pattern}"
                         PROPERTIES PROCESSORS ${processors} LABELS browser ${arg_PROPERTIES})
    string(APPEND others ":${pattern}")
    math(EXPR n "${n} + 1")
  endwhile()
  set(filter "")
  if(others)
    string(SUBSTRING "${others}" 1 -1 others)
    set(filter TEST_FILTER "-${others}")
  endif()
  gtest_discover_tests(${target} ${arg_UNPARSED_ARGUMENTS} ${filter}
                       PROPERTIES PROCESSORS ${processors_per_browser} LABELS browser ${arg_PROPERTIES})
endfunction()
