# cmake -DDICGEN=<vq3-dicgen> -DFOLDER=<data folder> -DINPUTS=<files> -DARGS=<build options>
#       -P ci_folder.cmake
#
# Makes the ci data folder (with --chn the Chinese one, FOLDER_CHN, with --ksc the Korean one,
# FOLDER_KRN) with
# `vq3-dicgen build FOLDER ARGS`, unless the folder was made
# whole by a generator whose program and libraries (INPUTS) had the same content: a relink
# that changed no byte of them (a touched engine source the generator never reaches in its
# code, a rebuild after a checkout) keeps the folder and only marks it up to date. The stamp
# holds the inputs' SHA-256 and is written after the folder was made.
cmake_minimum_required(VERSION 3.25)

set(key "")
foreach(input IN LISTS DICGEN INPUTS)
    file(SHA256 "${input}" sum)
    string(APPEND key "${sum}  ${input}\n")
endforeach()
set(stamp "${FOLDER}.inputs")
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
# In the sanitizer build the generator is a build step, not a test: its allocations keep a short
# stack and a small quarantine, which cuts a fifth of its time (page faults and the allocator's
# bookkeeping) and changes no byte it writes. Options the caller set come last and win.
set(ENV{ASAN_OPTIONS} "quarantine_size_mb=16:malloc_context_size=5:$ENV{ASAN_OPTIONS}")
execute_process(COMMAND "${DICGEN}" build "${FOLDER}" ${ARGS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "vq3-dicgen build ${FOLDER} failed (${status})")
endif()
file(WRITE "${stamp}" "${key}")
