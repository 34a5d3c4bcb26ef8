# Runs a GoogleTest program with --gtest_list_tests and writes one add_test
# per suite into OUTPUT. Called by tandrel_add_test_suites after each link.
set(list_environment QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${list_environment} ${PROGRAM} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIRECTORY}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${result}):\n${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  # Suite lines start in column one and end with a dot; a parameterised
  # suite carries a comment after it.
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite ${CMAKE_MATCH_1})
    set(name "${PREFIX}.${suite}")
    set(command "[=[${PROGRAM}]=]")
    if(LAUNCHER)
      set(command "[=[${LAUNCHER}]=] ${command}")
    endif()
    string(APPEND content
      "add_test([=[${name}]=] ${command} [=[--gtest_filter=${suite}.*]=] --gtest_brief=1)\n"
      "set_tests_properties([=[${name}]=] PROPERTIES LABELS [=[${LABEL}]=]"
      " WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=]"
      " ENVIRONMENT [=[${ENVIRONMENT}]=])\n")
  endif()
endforeach()
if(content STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE ${OUTPUT} "${content}")
