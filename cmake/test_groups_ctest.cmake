# Run by CTest (included from each test program's <program>_groups.cmake, see test_groups.cmake):
# registers the program's suites, and the single tests that `ctest -R` asks for by name.
# In:  velcaro_program, velcaro_name, velcaro_list (the cached `--gtest_list_tests` output),
#      velcaro_properties (properties of each registered test), velcaro_each (a process per test).

if(NOT EXISTS "${velcaro_program}")
  add_test(${velcaro_name}.NOT_BUILT "${velcaro_name}.NOT_BUILT")
  return()
endif()
if("${velcaro_program}" IS_NEWER_THAN "${velcaro_list}")
  execute_process(COMMAND "${velcaro_program}" --gtest_list_tests TIMEOUT 60
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    add_test(${velcaro_name}.LIST_FAILED "${velcaro_program}" --gtest_list_tests)
    return()
  endif()
  file(WRITE "${velcaro_list}" "${listing}")
endif()
file(STRINGS "${velcaro_list}" lines)

# The regular expression of `ctest -R`, which CTest shows to no script: read from its command
# line (Linux; elsewhere only the suites are registered). The shell's parent is CTest.
if(NOT DEFINED velcaro_ctest_regex)
  set(velcaro_ctest_regex "")
  if(EXISTS /proc/self/cmdline)
    execute_process(COMMAND sh -c "tr '\\000' '\\n' < /proc/$PPID/cmdline"
                    OUTPUT_VARIABLE args ERROR_QUIET)
    string(REPLACE ";" "\\;" args "${args}")
    string(REPLACE "\n" ";" args "${args}")
    set(next FALSE)
    foreach(a IN LISTS args)
      if(next)
        set(velcaro_ctest_regex "${a}")
        set(next FALSE)
      elseif(a STREQUAL "-R" OR a STREQUAL "--tests-regex")
        set(next TRUE)
      endif()
    endforeach()
  endif()
endif()

function(velcaro_register name filter)
  add_test("${name}" "${velcaro_program}" "--gtest_filter=${filter}")
  if(velcaro_properties)
    set_tests_properties("${name}" PROPERTIES ${velcaro_properties})
  endif()
endfunction()

# The listing: "Suite." lines (a "  # TypeParam = ..." comment may follow), each followed by its
# "  Test" lines (a "  # GetParam() = ..." comment may follow). Disabled ones are left out.
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #]+)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(entry "${velcaro_name}.${suite}")
    set(whole FALSE)
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite "")
    elseif(NOT velcaro_each AND
           (velcaro_ctest_regex STREQUAL "" OR entry MATCHES "${velcaro_ctest_regex}"))
      set(whole TRUE)
      velcaro_register("${entry}" "${suite}.*")
    endif()
  elseif(NOT suite STREQUAL "" AND NOT whole AND line MATCHES "^  ([^ #]+)")
    set(test "${suite}.${CMAKE_MATCH_1}")
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND
       (velcaro_ctest_regex STREQUAL "" OR test MATCHES "${velcaro_ctest_regex}"))
      velcaro_register("${test}" "${test}")
    endif()
  endif()
endforeach()
