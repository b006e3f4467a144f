# expect_run(expected_rc pattern COMMAND...): runs a command of a tool test script and fails the
# script unless it exits with expected_rc and its output (standard output, then standard error)
# matches pattern.
function(expect_run expected_rc pattern)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL expected_rc)
        message(FATAL_ERROR "${ARGN}: exit ${rc}, expected ${expected_rc}\n${out}${err}")
    endif()
    if(NOT "${out}${err}" MATCHES "${pattern}")
        message(FATAL_ERROR "${ARGN}: output does not match '${pattern}':\n${out}${err}")
    endif()
endfunction()
