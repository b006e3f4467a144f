# Test programs that name build-tree and source-tree paths by relative paths.
#
# A test program gets the paths it needs (a data folder the build makes, a program it starts, a
# list kept in the sources) as compile definitions. An absolute path there is part of the
# compiler's command line, which ccache hashes: a fresh clone at another path (CI's) compiled
# every such unit anew although the compiler cache held it. ccache's base folder does not
# rewrite the text of a definition.
#
# vq_relative_test_paths()
#   For every test program (vq_test, vq_display_test): each compile definition whose value is a
#   path below the build folder or the source folder, or a $<TARGET_FILE:...>, names it relative
#   to the folder the program's tests run in (the target's binary folder, ctest's working
#   directory for vq_test and vq_display_test). Two clones with their build folder in the same
#   place below them (build-test/ for scripts/test) compile the same text. A test program run by
#   hand runs in that folder: `cd build-test/<folder> && ../../bin/<program>`, or `ctest`.
#   Call it once, after every target has its definitions.
function(vq_relative_test_paths)
    get_property(programs GLOBAL PROPERTY VQ_TEST_PROGRAMS)
    foreach(target IN LISTS programs)
        get_target_property(definitions ${target} COMPILE_DEFINITIONS)
        if(NOT definitions)
            continue()
        endif()
        get_target_property(folder ${target} BINARY_DIR)
        file(RELATIVE_PATH to_build ${folder} ${CMAKE_BINARY_DIR})
        file(RELATIVE_PATH to_source ${folder} ${CMAKE_SOURCE_DIR})
        # Without a trailing "/" (file(RELATIVE_PATH) ends a path of parents with one).
        foreach(var to_build to_source)
            string(REGEX REPLACE "/$" "" ${var} "${${var}}")
            if(${var} STREQUAL "")
                set(${var} .)
            endif()
        endforeach()
        set(relative)
        foreach(definition IN LISTS definitions)
            # A program of the build, relative to the tests' folder when the build is generated.
            string(REGEX REPLACE "\\$<TARGET_FILE:([^>]+)>"
                   "$<PATH:RELATIVE_PATH,$<TARGET_FILE:\\1>,${folder}>" definition "${definition}")
            # The build folder first: it may lie inside the source folder.
            foreach(pair "${CMAKE_BINARY_DIR}|${to_build}" "${CMAKE_SOURCE_DIR}|${to_source}")
                string(REPLACE "|" ";" pair "${pair}")
                list(GET pair 0 absolute)
                list(GET pair 1 replacement)
                foreach(start "=\"" "=")
                    string(REPLACE "${start}${absolute}/" "${start}${replacement}/" definition
                           "${definition}")
                    string(REPLACE "${start}${absolute}\"" "${start}${replacement}\"" definition
                           "${definition}")
                endforeach()
            endforeach()
            list(APPEND relative "${definition}")
        endforeach()
        set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${relative}")
    endforeach()
endfunction()
