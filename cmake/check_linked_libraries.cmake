# cmake -DPROGRAM=<file> -DFORBIDDEN=<regular expression> -P check_linked_libraries.cmake
# Fails when a line of ldd's listing of the program's libraries matches the expression.
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd cannot list the libraries of ${PROGRAM}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    if(line MATCHES "${FORBIDDEN}")
        message(FATAL_ERROR "${PROGRAM} links ${line}")
    endif()
endforeach()
message(STATUS "${PROGRAM}: no library matches ${FORBIDDEN}")
