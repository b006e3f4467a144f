# Recognition measured end to end as a person runs it: vq3-makecard set writes the cards of each
# variant from a data folder's sample list, vq3-ocr score reads them; every doOCR must return 0
# and every item and summary line print. The shares are printed, not judged (they measure the
# road as far as it is built). Variables: MAKECARD, OCR, FOLDER (the data folder), WORK (a
# scratch folder), CLEAN (clean cards, Japanese and Latin in turn), EACH (cards of each other
# variant); DICGEN and PROFILE to make FOLDER first when it is missing.
include(${CMAKE_CURRENT_LIST_DIR}/../../expect_run.cmake)

if(NOT EXISTS ${FOLDER}/samples.txt AND DEFINED DICGEN)
    message(STATUS "making the ${PROFILE} data folder ${FOLDER}")
    expect_run(0 "" ${DICGEN} build ${FOLDER} --profile ${PROFILE} --force --jobs 2)
endif()
if(NOT EXISTS ${FOLDER}/samples.txt)
    message(STATUS "the build made no data folder (IPAGothic is not installed): nothing to run")
    return()
endif()
file(REMOVE_RECURSE ${WORK})

set(item_line "item [0-9]+\t[^\t\n]+\texpected [0-9]+\tverbatim [0-9]+\tshare [0-9]+\\.[0-9]%\n")
foreach(variant clean skew upside-down colour300)
    set(count ${EACH})
    set(options)
    if(variant STREQUAL "clean")
        set(count ${CLEAN})
    elseif(variant STREQUAL "skew")
        set(options --skew)
    elseif(variant STREQUAL "upside-down")
        set(options --rotate)
    endif()
    expect_run(0 "wrote ${count} cards" ${MAKECARD} set ${WORK}/${variant} --data ${FOLDER}
        --count ${count} --seed 80 --variant ${variant})
    execute_process(COMMAND ${OCR} score ${FOLDER} ${WORK}/${variant} ${options}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "${variant} cards (vq3-ocr score ${options}):\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vq3-ocr score on the ${variant} cards: exit ${rc}")
    endif()
    # Name, company, title, department, phones, mail, URL and the address parts of every card,
    # and the readings of the Japanese ones.
    foreach(item 1 2 5 7 8 9 10 11 102 103 104 105 107 108)
        if(NOT out MATCHES "(^|\n)item ${item}\t")
            message(FATAL_ERROR "no line for item ${item}")
        endif()
    endforeach()
    if(NOT out MATCHES "^(${item_line})+overall\texpected [0-9]+\tverbatim [0-9]+\tshare [0-9.]+%\ndoOCR failed: none\nseconds per card: [0-9]+\\.[0-9][0-9][0-9] \\(${count} cards\\)\n$")
        message(FATAL_ERROR "the report's lines are not as expected")
    endif()
endforeach()

# A folder without cards and a usage error.
file(MAKE_DIRECTORY ${WORK}/empty)
expect_run(1 "no card-NNN.truth" ${OCR} score ${FOLDER} ${WORK}/empty)
expect_run(2 "usage:" ${OCR} score ${FOLDER} ${WORK}/clean --lang 1)
