# Target helpers shared by every folder.
#
# vq_library(<name> SOURCES ... [PUBLIC_INCLUDE dirs] [PRIVATE_INCLUDE dirs]
#            [LINK targets] [PRIVATE_LINK targets] [DEFINES defs] [PRIVATE_DEFINES defs])
#   Compiles the sources once and makes two libraries of them:
#     <name>          the shared library (the deliverable), hidden symbols but for marked exports;
#     <name>_static   a static archive of the same objects, which that library's own tests link,
#                     so they reach its private functions. It links the *shared* forms of the
#                     other libraries, exactly as the deliverable does.
#
# vq_static_helpers(<name> SOURCES ... [...same keywords])
#   A static PIC archive of sources compiled into more than one library; hidden everywhere.
#
# vq_test(<name> SOURCES ... [LINK targets])
#   A GoogleTest program registered with CTest, one entry per test suite (vq_suite_tests). Its
#   main (tests/support/test_main.cpp) gives each test process a fresh, empty HOME.
#
# vq_display_test(<name> SOURCES ... [LINK targets])
#   A vq_test whose tests open real windows: labelled "display", run one at a time (resource
#   lock "display") on the X server scripts/test starts, with the toolkit's accessibility bridge
#   off, GLib's slice allocator off (so the sanitizers see its memory) and GDK on X11.
#
# vq_tool(<name> SOURCES ... [LINK targets])
#   A command-line program under tools/.

function(vq_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

set(_VQ_KEYS PUBLIC_INCLUDE PRIVATE_INCLUDE LINK PRIVATE_LINK DEFINES PRIVATE_DEFINES)

function(_vq_apply target scope)
    cmake_parse_arguments(A "" "" "${_VQ_KEYS}" ${ARGN})
    if(A_PUBLIC_INCLUDE)
        target_include_directories(${target} ${scope} ${A_PUBLIC_INCLUDE})
    endif()
    if(A_PRIVATE_INCLUDE)
        target_include_directories(${target} PRIVATE ${A_PRIVATE_INCLUDE})
    endif()
    if(A_LINK)
        target_link_libraries(${target} ${scope} ${A_LINK})
    endif()
    if(A_PRIVATE_LINK)
        target_link_libraries(${target} PRIVATE ${A_PRIVATE_LINK})
    endif()
    if(A_DEFINES)
        target_compile_definitions(${target} ${scope} ${A_DEFINES})
    endif()
    if(A_PRIVATE_DEFINES)
        target_compile_definitions(${target} PRIVATE ${A_PRIVATE_DEFINES})
    endif()
endfunction()

# Splits ARGN into SOURCES (in A_SOURCES) and the keywords of _vq_apply (in A_REST).
macro(_vq_split)
    cmake_parse_arguments(A "" "" "SOURCES;${_VQ_KEYS}" ${ARGN})
    set(A_REST)
    foreach(key IN LISTS _VQ_KEYS)
        if(A_${key})
            list(APPEND A_REST ${key} ${A_${key}})
        endif()
    endforeach()
endmacro()

function(vq_library name)
    _vq_split(${ARGN})
    add_library(${name}_objects OBJECT ${A_SOURCES})
    vq_warnings(${name}_objects)
    _vq_apply(${name}_objects PUBLIC ${A_REST})

    add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects>)
    _vq_apply(${name} PUBLIC ${A_REST})
    # clang links its sanitizer runtimes into programs only, so its sanitized shared libraries
    # keep those symbols undefined.
    if(NOT (VQ_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()

    add_library(${name}_static STATIC $<TARGET_OBJECTS:${name}_objects>)
    _vq_apply(${name}_static PUBLIC ${A_REST})
endfunction()

function(vq_static_helpers name)
    _vq_split(${ARGN})
    add_library(${name} STATIC ${A_SOURCES})
    vq_warnings(${name})
    _vq_apply(${name} PUBLIC ${A_REST})
endfunction()

# vq_test_ub_traps(<target>): under the sanitizers with g++, the target's own code traps on
# undefined behaviour instead of calling the sanitizer's reporting routines. Every check stays
# and still ends the process; the test entry point has AddressSanitizer report the trap
# (handle_sigill) with its stack and source lines, only the kind of fault is not named. A test
# unit compiles a fifth faster and carries none of the reporting routines' descriptors (some
# 5 MB of data per unit, which every test process registers and scans). Test programs only: the
# code they test keeps the named reports.
function(vq_test_ub_traps target)
    if(VQ_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fsanitize-undefined-trap-on-error)
    endif()
endfunction()

# _vq_targets_below(<dir> <out>): the targets of the given types (a regular expression) defined
# in <dir> and the folders below it, but for those of a tests/ folder, into <out>.
function(_vq_targets_below dir types out)
    set(found)
    if(NOT dir MATCHES "/tests$")
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type MATCHES "${types}")
                list(APPEND found ${target})
            endif()
        endforeach()
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        foreach(subdir IN LISTS subdirs)
            _vq_targets_below(${subdir} "${types}" below)
            list(APPEND found ${below})
        endforeach()
    endif()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# vq_ub_traps_below(<dir>): vq_test_ub_traps on every target compiled in <dir> and the folders
# below it, but for those of a tests/ folder (support libraries that check dynamic types, which
# g++ leaves out when it traps; the test programs trap already).
function(vq_ub_traps_below dir)
    _vq_targets_below(${dir} "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
        targets)
    foreach(target IN LISTS targets)
        vq_test_ub_traps(${target})
    endforeach()
endfunction()

# vq_optimise_below(<dir> <option>): the optimisation option (-O1) on every library compiled in
# <dir> and the folders below it, but for those of a tests/ folder. A source with options of its
# own (-O2 for a per-pixel loop) keeps them: they come after the target's on its command line.
function(vq_optimise_below dir option)
    _vq_targets_below(${dir} "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
        targets)
    foreach(target IN LISTS targets)
        target_compile_options(${target} PRIVATE ${option})
    endforeach()
endfunction()

# Test programs take the shared precompiled header of vq_test_pch and are compiled as that
# header is: without -fPIC, with -pthread.
function(_vq_test_program name)
    add_executable(${name} ${ARGN})
    vq_warnings(${name})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    # Every test program is compiled with -pthread, as the header is: several link libraries
    # that ask for it, and the compiler takes the header only where _REENTRANT agrees.
    target_compile_options(${name} PRIVATE -pthread)
    target_precompile_headers(${name} REUSE_FROM vq_test_pch)
    set_target_properties(${name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VQ_TEST_UNITY_BATCH_SIZE})
    # Linked at a fixed address: a position-independent test program under the sanitizers
    # carries some 700,000 relative relocations (their records of every global and check),
    # which the loader applies at each of the thousand-odd test processes' starts.
    target_link_options(${name} PRIVATE -no-pie)
    vq_test_ub_traps(${name})
    # Its path definitions are made relative once every target has them (VqTestPaths.cmake).
    set_property(GLOBAL APPEND PROPERTY VQ_TEST_PROGRAMS ${name})
endfunction()

# vq_suite_tests(<program> [PREFIX text] [PROPERTIES props...])
#   Registers a GoogleTest program with CTest, one entry per test suite (VqSuiteTests.cmake),
#   listed again whenever ctest runs after the program was linked anew. Entries are named after
#   their suite, after the prefix if one is given; the properties are set on every entry. The
#   program's launcher (CROSSCOMPILING_EMULATOR) runs it.
set(VQ_SUITE_TESTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/VqSuiteTests.cmake)
function(vq_suite_tests name)
    cmake_parse_arguments(A "" "PREFIX" "PROPERTIES" ${ARGN})
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake)
    get_property(emulator TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR)
    string(REPLACE ";" "\\;" emulator "${emulator}")
    string(REPLACE ";" "\\;" properties "${A_PROPERTIES}")
    file(GENERATE OUTPUT ${include_file} CONTENT
"if(NOT EXISTS [==[${list_file}]==] OR
   [==[$<TARGET_FILE:${name}>]==] IS_NEWER_THAN [==[${list_file}]==])
    execute_process(COMMAND [==[${CMAKE_COMMAND}]==]
        [==[-DTEST_EXECUTABLE=$<TARGET_FILE:${name}>]==]
        [==[-DCTEST_FILE=${list_file}]==]
        [==[-DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}]==]
        [==[-DTEST_EMULATOR=${emulator}]==]
        [==[-DTEST_PROPERTIES=${properties}]==]
        [==[-DTEST_PREFIX=${A_PREFIX}]==]
        -P [==[${VQ_SUITE_TESTS_SCRIPT}]==]
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        add_test([==[${name}_NOT_LISTED]==] [==[${name}_NOT_LISTED]==])
    endif()
endif()
if(EXISTS [==[${list_file}]==])
    include([==[${list_file}]==])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vq_test(<program> SOURCES ... [LINK ...] [PROPERTIES props...]): a GoogleTest program, one
# ctest entry per suite; the properties (a TIMEOUT, say) are set on every entry.
function(vq_test name)
    cmake_parse_arguments(A "" "" "SOURCES;LINK;PROPERTIES" ${ARGN})
    _vq_test_program(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK} vq_test_main)
    vq_suite_tests(${name} PROPERTIES ${A_PROPERTIES})
endfunction()

function(vq_display_test name)
    cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
    _vq_test_program(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LINK} vq_test_main)
    # The environment comes through env as the tests' launcher.
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR
                 env NO_AT_BRIDGE=1 G_SLICE=always-malloc GDK_BACKEND=x11)
    vq_suite_tests(${name} PROPERTIES LABELS display RESOURCE_LOCK display)
endfunction()

function(vq_tool name)
    cmake_parse_arguments(A "" "" "SOURCES;LINK" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    vq_warnings(${name})
    target_link_libraries(${name} PRIVATE ${A_LINK})
endfunction()

# vq_skin_images(<program>): the build draws the skin images into the program's resources
# (share/<program>/images beside the bin folder), where the program finds them by name.
function(vq_skin_images program)
    set(folder ${CMAKE_BINARY_DIR}/share/${program}/images)
    add_custom_command(OUTPUT ${folder}/sw_general_normal.png
        COMMAND vq3-skin ${folder}
        DEPENDS vq3-skin
        COMMENT "Skin images of ${program}")
    add_custom_target(${program}_skin DEPENDS ${folder}/sw_general_normal.png)
    add_dependencies(${program} ${program}_skin)
endfunction()

# vq_add_subfolders()
#   Adds every subfolder of the current folder that has a CMakeLists.txt, in name order.
function(vq_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
