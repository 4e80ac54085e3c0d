# velcaro_add_test_groups(TARGET [PROPERTIES prop value ...]) registers the GoogleTest program
# TARGET with CTest as one test per test suite, named TARGET.Suite: one process per suite
# instead of one per test (a process of the instrumented build costs far more than most of its
# tests, and CTest itself adds a fixed cost per test). The suites are listed when CTest runs
# (`--gtest_list_tests`, again whenever the program is newer than the list it left), so a new
# test needs no CMake run. The properties (TIMEOUT, ENVIRONMENT, ...) apply to every suite.
#
# `ctest -R REGEX` still selects single tests: a test whose full name (Suite.Test) matches REGEX
# while its suite's name does not is registered on its own, under that name
# (cmake/test_groups_ctest.cmake).
# EACH_TEST: a process per test after all, for a program whose tests still leave state behind
# that a later test of the same process would trip over.
function(velcaro_add_test_groups target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EACH_TEST" "" "PROPERTIES")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}_groups.cmake)
  set(props "")
  foreach(p ${arg_PROPERTIES})
    string(APPEND props " [==[${p}]==]")
  endforeach()
  file(GENERATE OUTPUT ${script} CONTENT
"set(velcaro_program [==[$<TARGET_FILE:${target}>]==])
set(velcaro_name ${target})
set(velcaro_list [==[${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.txt]==])
set(velcaro_properties${props})
set(velcaro_each ${arg_EACH_TEST})
include([==[${PROJECT_SOURCE_DIR}/cmake/test_groups_ctest.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
