# Chinese cards measured end to end: vq3-makecard set --lang 3 writes simplified cards (Noto
# Sans/Serif CJK SC) and traditional ones (the TC faces) from the "_CHN" folder's sample list in
# every variant, vq3-ocr score reads them through the Chinese build (each truth file names
# language 3); every doOCR must return 0 and every item and summary line print. The clean cards'
# shares of items read verbatim must reach the floors given (in-sample: the SC and TC faces are
# faces the GB set learns from, the words come from the list's training part). Then one card is
# read with vq3-ocr --lang 3 and its items printed.
# Variables: MAKECARD, OCR, FOLDER (the Japanese data folder; FOLDER_CHN beside it), WORK (a
# scratch folder), CLEAN (clean cards of each script), EACH (cards of each other variant),
# SIMPLIFIED_FLOOR and TRADITIONAL_FLOOR (per cent); DICGEN and PROFILE to make the folders
# first when they are missing.
include(${CMAKE_CURRENT_LIST_DIR}/../../expect_run.cmake)

if(NOT EXISTS ${FOLDER}_CHN/samples.txt AND DEFINED DICGEN)
    message(STATUS "making the ${PROFILE} data folders ${FOLDER} and ${FOLDER}_CHN")
    expect_run(0 "" ${DICGEN} build ${FOLDER} --profile ${PROFILE} --chn --force --jobs 2)
endif()
if(NOT EXISTS ${FOLDER}_CHN/samples.txt)
    message(STATUS "the build made no Chinese data folder (fonts-noto-cjk is not installed): nothing to run")
    return()
endif()
file(REMOVE_RECURSE ${WORK})

set(fields "expected [0-9]+\tverbatim [0-9]+\tshare [0-9]+\\.[0-9]%\tfound [0-9]+\tfound share [0-9]+\\.[0-9]%\tnot read [0-9]+\tmisread [0-9]+\twrongly assigned [0-9]+\tsplit or joined [0-9]+\n")
set(item_line "item [0-9]+\t[^\t\n]+\t${fields}")
set(floor_simplified ${SIMPLIFIED_FLOOR})
set(floor_traditional ${TRADITIONAL_FLOOR})
foreach(script simplified traditional)
    foreach(variant clean skew upside-down colour300)
        set(count ${EACH})
        if(variant STREQUAL "clean")
            set(count ${CLEAN})
        endif()
        set(dir ${WORK}/${script}-${variant})
        expect_run(0 "wrote ${count} cards" ${MAKECARD} set ${dir} --data ${FOLDER}_CHN
            --count ${count} --seed 80 --lang 3 --script ${script} --variant ${variant})
        execute_process(COMMAND ${OCR} score ${FOLDER} ${dir}
            RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
        message(STATUS "${script} ${variant} cards (vq3-makecard set --lang 3 --script ${script} --variant ${variant}):\n${out}${err}")
        if(NOT rc EQUAL 0)
            message(FATAL_ERROR "vq3-ocr score on the ${script} ${variant} cards: exit ${rc}")
        endif()
        # Names, company, title, department, phones, mail, URL, postcode and address parts.
        foreach(item 1 2 5 7 8 9 10 11 102 103 104 105 107 108)
            if(NOT out MATCHES "(^|\n)item ${item}\t")
                message(FATAL_ERROR "${script} ${variant}: no line for item ${item}")
            endif()
        endforeach()
        if(NOT out MATCHES "^(${item_line})+overall\t${fields}japanese cards\t${fields}latin cards\t${fields}chinese cards\t${fields}doOCR failed: none\nseconds per card: [0-9]+\\.[0-9][0-9][0-9] \\(${count} cards\\)\n$")
            message(FATAL_ERROR "${script} ${variant}: the report's lines are not as expected")
        endif()
        if(variant STREQUAL "clean")
            string(REGEX MATCH "\noverall\t[^\n]*\tshare ([0-9]+)\\.([0-9])%" _ "${out}")
            set(share "${CMAKE_MATCH_1}")
            if(share LESS floor_${script})
                message(FATAL_ERROR "${script} clean cards: ${share}.${CMAKE_MATCH_2}% read verbatim, "
                    "below the floor of ${floor_${script}}%")
            endif()
        endif()
    endforeach()
endforeach()

# One card read as a person runs it: the items print with their names.
expect_run(0 "(^|\n)5\tcompany\t" ${OCR} ${FOLDER} ${WORK}/simplified-clean/card-001.png --lang 3)
expect_run(0 "(^|\n)5\tcompany\t" ${OCR} ${FOLDER} ${WORK}/traditional-clean/card-001.png --lang 3)
