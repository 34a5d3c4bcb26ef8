# One CTest entry per GoogleTest suite.
#
# Every test program pays the start of the sanitizers, Qt and (for GL tests)
# the display connection; one process per test case spent most of the test
# time starting up. One process per suite keeps CTest's parallelism and still
# names the failing suite, and --gtest_brief prints just the failing cases.
#
# The suites are listed after each link, as GoogleTest's own discovery does,
# into a file CTest includes. An optional last argument names a launcher
# that each suite's process runs under (the virtual X server of its own).
set(TANDREL_LIST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/ListTestSuites.cmake)

function(tandrel_add_test_suites target prefix label environment)
  set(launcher "${ARGN}")
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "PROGRAM=$<TARGET_FILE:${target}>"
      -D "PREFIX=${prefix}"
      -D "LABEL=${label}"
      -D "ENVIRONMENT=${environment}"
      -D "LAUNCHER=${launcher}"
      -D "WORKING_DIRECTORY=${CMAKE_BINARY_DIR}/bin"
      -D "OUTPUT=${suites_file}"
      -P ${TANDREL_LIST_SUITES_SCRIPT}
    BYPRODUCTS ${suites_file}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
endfunction()
