# vq_engine_build_library(<BUILD> HEADER <chief header> EXPORT_COUNT <n> [UNTYPED <names>...])
#   Makes a foreign build's deliverable (ENGINE_BUILD_<BUILD>_LIBRARY) and its static twin
#   (<library>_static, for tests and tools that need internals) in the calling folder, from:
#   the stages' objects that read no build difference (shared with the base build), the stage
#   twins compiled with the build's profile (<library>_<stage>), and the build's own sources
#   (<build>/build.cmake). Renaming happens at link level: exports.list gives each export's base
#   body (a linker alias) and the version script that exports those names and hides everything
#   else; bindings.list redirects the base callers of a replaced operation to the build's form.
#   UNTYPED names exports whose arguments differ from their base twin's on purpose (the
#   compile-time check gives every other export its twin's type).
function(vq_engine_build_library build)
    cmake_parse_arguments(A "" "HEADER;EXPORT_COUNT" "UNTYPED" ${ARGN})
    set(library ${ENGINE_BUILD_${build}_LIBRARY})
    set(suffix ${ENGINE_BUILD_${build}_SUFFIX})

    # ---- Exports: version script, linker aliases, and a type check against the base twins ----
    set(export_map ${CMAKE_CURRENT_BINARY_DIR}/${library}.map)
    set(type_check ${CMAKE_CURRENT_BINARY_DIR}/${library}_export_types.cpp)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/exports.list ${CMAKE_CURRENT_SOURCE_DIR}/bindings.list)
    file(STRINGS exports.list export_lines REGEX "^[^#]")
    set(map_text "/* Generated from exports.list. */\n{\n  global:\n")
    set(alias_options)
    set(check_text "// Generated from exports.list: every export has its base twin's type.\n")
    string(APPEND check_text "#include <type_traits>\n\n#include \"enomen_border.h\"\n")
    string(APPEND check_text "#include \"${A_HEADER}\"\n\n")
    set(export_names)
    foreach(line IN LISTS export_lines)
        string(REGEX MATCHALL "[^ \t]+" fields "${line}")
        list(GET fields 0 exported)
        list(APPEND export_names ${exported})
        string(APPEND map_text "    ${exported};\n")
        list(LENGTH fields field_count)
        if(field_count GREATER 1)
            list(GET fields 1 body)
            list(APPEND alias_options "LINKER:--defsym=${exported}=${body}")
        endif()
        string(REGEX REPLACE "${suffix}$" "" twin ${exported})
        if(NOT twin STREQUAL exported AND NOT exported IN_LIST A_UNTYPED)
            string(APPEND check_text "static_assert(std::is_same_v<decltype(${twin}), "
                "decltype(${exported})>, \"${exported}\");\n")
        endif()
    endforeach()
    string(APPEND map_text "  local:\n    *;\n};\n")
    file(CONFIGURE OUTPUT ${export_map} CONTENT "${map_text}")
    file(CONFIGURE OUTPUT ${type_check} CONTENT "${check_text}")
    list(LENGTH export_names export_count)
    if(NOT export_count EQUAL A_EXPORT_COUNT)
        message(FATAL_ERROR
            "${build} exports.list: ${export_count} exports, the build has ${A_EXPORT_COUNT}")
    endif()

    # Bindings: a base name becomes an alias of the build's form, or an adapter source defines it.
    file(STRINGS bindings.list binding_lines REGEX "^[^#]")
    set(binding_options)
    foreach(line IN LISTS binding_lines)
        string(REGEX MATCHALL "[^ \t]+" fields "${line}")
        list(LENGTH fields field_count)
        if(field_count LESS 2)
            message(FATAL_ERROR "${build} bindings.list: \"${line}\" names no form of the build")
        endif()
        list(GET fields 0 base_name)
        list(GET fields 1 build_name)
        if(NOT field_count GREATER 2)
            list(APPEND binding_options "LINKER:--defsym=${base_name}=${build_name}")
        endif()
    endforeach()

    # ---- The library ----
    # The build's own per-pixel and matching loops (OPTIMISED of build.cmake) are compiled with
    # -O2 in every configuration, the sanitizers kept, as the base build's are.
    if(ENGINE_BUILD_${build}_OPTIMISED)
        set_source_files_properties(${ENGINE_BUILD_${build}_OPTIMISED} PROPERTIES
            COMPILE_OPTIONS -O2)
    endif()
    vq_library(${library}
        SOURCES ${ENGINE_BUILD_${build}_SOURCES} ${type_check}
        PUBLIC_INCLUDE ${CMAKE_CURRENT_SOURCE_DIR}/include ${ENGINE_DIR}/include
                       ${PROJECT_SOURCE_DIR}/recognition/shared/common
        PRIVATE_DEFINES ENOMEN_BUILD_PROFILED
        LINK vktimgio vktalloc9)
    # The build's own sources see its profile first and the stages' headers (usage only: an
    # object library takes no objects of another).
    get_property(stages GLOBAL PROPERTY ENGINE_STAGES)
    target_include_directories(${library}_objects BEFORE PRIVATE ${ENGINE_BUILD_${build}_INCLUDE})
    # Definitions that change a shared record's layout for the build (DEFINES of build.cmake):
    # its own sources, its twins and whatever links its static form see the same record.
    if(ENGINE_BUILD_${build}_DEFINES)
        target_compile_definitions(${library}_objects PRIVATE ${ENGINE_BUILD_${build}_DEFINES})
        target_compile_definitions(${library}_static PUBLIC ${ENGINE_BUILD_${build}_DEFINES})
    endif()
    target_include_directories(${library}_objects PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}
        ${ENGINE_BUILD_${build}_PRIVATE_INCLUDE})
    target_link_libraries(${library}_objects PRIVATE ${stages})

    # Every stage's objects: those shared with the base build and the stage's twin, if it has
    # one. A twin compiles the stage's profile readers with this build's include folder first
    # and the stage's own settings.
    set(stage_links)
    foreach(stage IN LISTS stages)
        get_property(exclude TARGET ${stage} PROPERTY ENGINE_BUILD_${build}_EXCLUDE)
        get_property(twin_sources TARGET ${stage} PROPERTY ENGINE_BUILD_${build}_SOURCES)
        get_property(whole TARGET ${stage} PROPERTY ENGINE_BUILD_${build}_WHOLE)
        get_target_property(stage_dir ${stage} SOURCE_DIR)
        if(whole)
            # Every source of the stage (those added after its definition too) but the ones
            # the build leaves out.
            get_target_property(stage_sources ${stage} SOURCES)
            set(twin_sources)
            foreach(source IN LISTS stage_sources)
                if(NOT IS_ABSOLUTE ${source})
                    set(source ${stage_dir}/${source})
                endif()
                file(RELATIVE_PATH relative ${ENGINE_DIR} ${source})
                if(NOT relative IN_LIST ENGINE_BUILD_${build}_LEAVE_OUT)
                    list(APPEND twin_sources ${source})
                endif()
            endforeach()
        endif()
        if(exclude)
            set(stage_objects "$<FILTER:$<TARGET_OBJECTS:${stage}>,EXCLUDE,${exclude}>")
        else()
            set(stage_objects "$<TARGET_OBJECTS:${stage}>")
        endif()
        if(twin_sources)
            string(REPLACE "eNomenLib12_" "${library}_" twin ${stage})
            # A source the stage compiles outside the unity batches stays outside them here,
            # and one it compiles with options of its own (the per-pixel loops at -O2) keeps
            # them in the twin.
            foreach(source IN LISTS twin_sources)
                get_source_file_property(alone ${source} DIRECTORY ${stage_dir}
                    SKIP_UNITY_BUILD_INCLUSION)
                if(alone)
                    set_source_files_properties(${source} PROPERTIES
                        SKIP_UNITY_BUILD_INCLUSION ON)
                endif()
                get_source_file_property(options ${source} DIRECTORY ${stage_dir}
                    COMPILE_OPTIONS)
                if(options)
                    set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
                endif()
            endforeach()
            add_library(${twin} OBJECT ${twin_sources})
            target_include_directories(${twin} BEFORE PRIVATE ${ENGINE_BUILD_${build}_INCLUDE})
            target_include_directories(${twin} PRIVATE
                $<TARGET_PROPERTY:${stage},INCLUDE_DIRECTORIES>)
            # Every source of a twin is compiled for the build: it may read the layout record.
            target_compile_definitions(${twin} PRIVATE ENOMEN_BUILD_PROFILED
                ENOMEN_LAYOUT_RECORD_READER ${ENGINE_BUILD_${build}_DEFINES}
                $<TARGET_PROPERTY:${stage},COMPILE_DEFINITIONS>)
            target_compile_options(${twin} PRIVATE $<TARGET_PROPERTY:${stage},COMPILE_OPTIONS>)
            target_link_libraries(${twin} PRIVATE $<TARGET_PROPERTY:${stage},LINK_LIBRARIES>)
            list(APPEND stage_objects $<TARGET_OBJECTS:${twin}>)
        endif()
        target_sources(${library} PRIVATE ${stage_objects})
        target_sources(${library}_static PRIVATE ${stage_objects})
        # What the stage links besides objects (the hidden static helpers, platform layers).
        get_target_property(links ${stage} LINK_LIBRARIES)
        foreach(link IN LISTS links)
            if(TARGET ${link})
                get_target_property(link_type ${link} TYPE)
                if(NOT link_type STREQUAL "OBJECT_LIBRARY")
                    list(APPEND stage_links ${link})
                endif()
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES stage_links)
    # The shared engine sources (recognition/shared/common) read no build difference either.
    target_sources(${library} PRIVATE $<TARGET_OBJECTS:enginecommon_eng_objects>)
    target_sources(${library}_static PRIVATE $<TARGET_OBJECTS:enginecommon_eng_objects>)
    target_link_libraries(${library} PRIVATE ${stage_links})
    target_link_libraries(${library}_static PUBLIC ${stage_links})
    # Tests and tools that need internals reach the stage headers by folder path.
    target_include_directories(${library}_static PUBLIC ${ENGINE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}
        ${ENGINE_BUILD_${build}_PRIVATE_INCLUDE})
    target_compile_definitions(${library}_static PUBLIC ENGINE_COMMON_IN_ENGINE)

    # Exactly the listed names are exported, calls inside the library bind inside it.
    target_link_options(${library} PRIVATE "LINKER:--version-script=${export_map}"
        "LINKER:-Bsymbolic-functions" ${alias_options} ${binding_options})
    set_property(TARGET ${library} APPEND PROPERTY LINK_DEPENDS ${export_map})
endfunction()
