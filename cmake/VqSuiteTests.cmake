# cmake -D TEST_EXECUTABLE=<program> -D CTEST_FILE=<file> -D WORKING_DIRECTORY=<dir>
#       [-D TEST_EMULATOR=<launcher list>] [-D TEST_PROPERTIES=<property list>]
#       [-D TEST_PREFIX=<text before each entry's name>]
#       -P VqSuiteTests.cmake
#
# Lists the GoogleTest program's tests and writes CTEST_FILE, one CTest entry per test suite:
# the entry is named after the suite and runs the program on that suite's cases alone
# (--gtest_filter=Suite.*). ctest includes the file each time it runs (see vq_test in
# VqTargets.cmake), after this script has made it again for a program newer than it.
#
# One process per suite starts each program a quarter as often as one per case would, and a
# suite's cases share what the suite sets up once.
cmake_minimum_required(VERSION 3.25)

# The launcher and the properties come with their semicolons escaped: make them lists again.
string(REPLACE "\\;" ";" TEST_EMULATOR "${TEST_EMULATOR}")
string(REPLACE "\\;" ";" TEST_PROPERTIES "${TEST_PROPERTIES}")

execute_process(
    COMMAND ${TEST_EMULATOR} "${TEST_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# Each element of a list as one bracket-quoted argument.
function(_quoted out)
    set(text "")
    foreach(item IN LISTS ARGN)
        string(APPEND text " [==[${item}]==]")
    endforeach()
    set(${out} "${text}" PARENT_SCOPE)
endfunction()
_quoted(emulator ${TEST_EMULATOR})
_quoted(properties ${TEST_PROPERTIES})

# A suite is a line that does not start with a space: "Suite." or "Prefix/Suite/0.  # TypeParam".
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        string(APPEND content
            "add_test([==[${TEST_PREFIX}${suite}]==]${emulator} [==[${TEST_EXECUTABLE}]==] "
            "[==[--gtest_filter=${suite}.*]==])\n"
            "set_tests_properties([==[${TEST_PREFIX}${suite}]==] PROPERTIES WORKING_DIRECTORY "
            "[==[${WORKING_DIRECTORY}]==]${properties})\n")
    endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${content}")
