# cmake -DDICGEN=<vq3-dicgen> -DFOLDER=<data folder> -DINPUTS=<files> -DARGS=<build options>
#       [-DSHARED=<folder>] -P ci_folder.cmake
#
# Makes the ci data folder (with --chn the Chinese one, FOLDER_CHN, with --ksc the Korean one,
# FOLDER_KRN) with
# `vq3-dicgen build FOLDER ARGS`, unless the folder was made
# whole by a generator whose program and libraries (INPUTS) had the same content: a relink
# that changed no byte of them (a touched engine source the generator never reaches in its
# code, a rebuild after a checkout) keeps the folder and only marks it up to date. The stamp
# holds the inputs' SHA-256 and is written after the folder was made.
#
# With SHARED, folders made are also kept there with the feature cache (--cache), under a name
# made of the inputs' content (not their paths), the options and the installed fonts, and a
# build tree whose generator is byte for byte the same (a fresh clone served by the compiler
# cache) copies them instead of making them again. The two most recently used sets are kept.
cmake_minimum_required(VERSION 3.25)

set(key "")
set(shared_key "")
foreach(input IN LISTS DICGEN INPUTS)
    file(SHA256 "${input}" sum)
    string(APPEND key "${sum}  ${input}\n")
    get_filename_component(name "${input}" NAME)
    string(APPEND shared_key "${sum}  ${name}\n")
endforeach()
set(stamp "${FOLDER}.inputs")
set(folders "${FOLDER}")
if("--chn" IN_LIST ARGS)
    list(APPEND folders "${FOLDER}_CHN")
endif()
if("--ksc" IN_LIST ARGS)
    list(APPEND folders "${FOLDER}_KRN")
endif()
# What a set kept in SHARED holds: the folders and the feature cache (--cache), which tests read
# beside the folders as the build left it.
set(kept_folders ${folders})
list(FIND ARGS "--cache" at)
if(at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET ARGS ${at} feature_cache)
    list(APPEND kept_folders "${feature_cache}")
endif()
set(complete TRUE)
if("--chn" IN_LIST ARGS AND NOT EXISTS "${FOLDER}_CHN/GBKDic/MC2.dic")
    set(complete FALSE)
endif()
if("--ksc" IN_LIST ARGS AND NOT EXISTS "${FOLDER}_KRN/GBKDic/KSU.dic")
    set(complete FALSE)
endif()
if(complete AND EXISTS "${stamp}" AND EXISTS "${FOLDER}/SHA256SUMS"
   AND EXISTS "${FOLDER}/quorv10blue.lin")
    file(READ "${stamp}" made)
    if(made STREQUAL key)
        message(STATUS "${FOLDER}: made by the same generator; kept")
        file(TOUCH "${FOLDER}/quorv10blue.lin")
        return()
    endif()
endif()
file(REMOVE "${stamp}")

if(SHARED)
    # The options but the paths of this build tree (the feature cache and its key files, which
    # the inputs' content already stands for), and every installed font file by path, size and
    # time: a font or package added or changed makes other folders.
    set(path_value FALSE)
    foreach(arg IN LISTS ARGS)
        if(path_value)
            set(path_value FALSE)
        elseif(arg STREQUAL "--cache" OR arg STREQUAL "--cache-key")
            set(path_value TRUE)
        else()
            string(APPEND shared_key "${arg}\n")
        endif()
    endforeach()
    # The packages installed (the rendering and image libraries the generator loads) by the
    # package database's size and time.
    file(GLOB_RECURSE fonts /usr/share/fonts/* /usr/local/share/fonts/* /etc/fonts/*
        /var/lib/dpkg/status)
    list(SORT fonts)
    foreach(font IN LISTS fonts)
        if(NOT EXISTS "${font}")
            continue()
        endif()
        file(SIZE "${font}" size)
        file(TIMESTAMP "${font}" time "%s" UTC)
        string(APPEND shared_key "${font} ${size} ${time}\n")
    endforeach()
    string(SHA256 id "${shared_key}")
    set(entry "${SHARED}/ci-folders-${id}")
    if(EXISTS "${entry}/complete")
        foreach(folder IN LISTS kept_folders)
            get_filename_component(name "${folder}" NAME)
            get_filename_component(parent "${folder}" DIRECTORY)
            if(EXISTS "${entry}/${name}")
                file(REMOVE_RECURSE "${folder}")
                file(COPY "${entry}/${name}" DESTINATION "${parent}")
            endif()
        endforeach()
        file(TOUCH "${entry}/complete")
        message(STATUS "${FOLDER}: taken from ${entry}")
        file(TOUCH "${FOLDER}/quorv10blue.lin")
        file(WRITE "${stamp}" "${key}")
        return()
    endif()
endif()

# In the sanitizer build the generator is a build step, not a test: its allocations keep a short
# stack and a small quarantine, which cuts a fifth of its time (page faults and the allocator's
# bookkeeping) and changes no byte it writes. Options the caller set come last and win.
set(ENV{ASAN_OPTIONS} "quarantine_size_mb=16:malloc_context_size=5:$ENV{ASAN_OPTIONS}")
execute_process(COMMAND "${DICGEN}" build "${FOLDER}" ${ARGS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vq3-dicgen build ${FOLDER} failed (${status})")
endif()
file(WRITE "${stamp}" "${key}")

if(SHARED)
    # Copied under a name of its own first, then renamed, so a reader never finds half a set
    # (another build that stored the same set first wins).
    string(RANDOM LENGTH 12 suffix)
    set(partial "${SHARED}/partial-${suffix}")
    file(MAKE_DIRECTORY "${partial}")
    foreach(folder IN LISTS kept_folders)
        if(EXISTS "${folder}")
            file(COPY "${folder}" DESTINATION "${partial}")
        endif()
    endforeach()
    file(TOUCH "${partial}/complete")
    file(RENAME "${partial}" "${entry}" RESULT ignored)
    file(REMOVE_RECURSE "${partial}")
    # The sets used least recently beyond the two newest are removed.
    file(GLOB stored LIST_DIRECTORIES true "${SHARED}/ci-folders-*")
    set(dated)
    foreach(one IN LISTS stored)
        file(TIMESTAMP "${one}/complete" time "%s" UTC)
        list(APPEND dated "${time}|${one}")
    endforeach()
    list(SORT dated COMPARE NATURAL ORDER DESCENDING)
    list(LENGTH dated count)
    if(count GREATER 2)
        list(SUBLIST dated 2 -1 old)
        foreach(item IN LISTS old)
            string(REGEX REPLACE "^[^|]*\\|" "" one "${item}")
            file(REMOVE_RECURSE "${one}")
        endforeach()
    endif()
endif()
