# Korean cards measured end to end: vq3-makecard set --lang 4 writes cards (in Noto Sans CJK KR and
# Noto Serif CJK KR) from the "_KRN" folder's lists, clean and in every other variant (vertical,
# skew, upside-down, colour300), and one run of held-out words in wide layouts and held-out faces
# and one under the camera condition; vq3-ocr score reads them through the Korean build (each truth
# file names language 4). Every doOCR must return 0 and every item and summary line print. With
# FLOOR set, the clean cards' share of items read verbatim must reach it (in-sample: the KR faces
# are the faces the Korean set learns from). Then one card is read with vq3-ocr --lang 4, and a
# folder of a Japanese, a Chinese, a Korean and again a Japanese card is scored in one process: the
# front end switches builds from card to card. Variables: MAKECARD, OCR, FOLDER (the Japanese data
# folder; FOLDER_KRN and FOLDER_CHN beside it), WORK (a scratch folder), CLEAN (clean cards), EACH
# (cards of each other run), FLOOR (per cent, optional); DICGEN and PROFILE to make the folders
# first when they are missing.
include(${CMAKE_CURRENT_LIST_DIR}/../../expect_run.cmake)

if(NOT EXISTS ${FOLDER}_KRN/sei_KRN.dic AND DEFINED DICGEN)
    # The base folder another whole-set test made stays; only the Korean one is added then.
    set(which --chn --ksc)
    if(EXISTS ${FOLDER}/samples.txt)
        set(which --ksc-only)
    endif()
    message(STATUS "making the ${PROFILE} data folder ${FOLDER}_KRN (${which})")
    expect_run(0 "" ${DICGEN} build ${FOLDER} --profile ${PROFILE} ${which} --force --jobs 2)
endif()
if(NOT EXISTS ${FOLDER}_KRN/sei_KRN.dic)
    message(STATUS "the build made no Korean data folder (fonts-noto-cjk is not installed): nothing to run")
    return()
endif()
file(REMOVE_RECURSE ${WORK})

set(fields "expected [0-9]+\tverbatim [0-9]+\tshare [0-9]+\\.[0-9]%\tfound [0-9]+\tfound share [0-9]+\\.[0-9]%\tnot read [0-9]+\tmisread [0-9]+\twrongly assigned [0-9]+\tsplit or joined [0-9]+\n")
set(item_line "item [0-9]+\t[^\t\n]+\t${fields}")
set(runs clean vertical skew upside-down colour300 held-out camera)
foreach(run ${runs})
    set(count ${EACH})
    set(options --variant ${run})
    if(run STREQUAL "clean")
        set(count ${CLEAN})
    elseif(run STREQUAL "held-out")
        set(options --words held-out --layouts wide --fonts held-out)
    elseif(run STREQUAL "camera")
        set(options --conditions camera)
    endif()
    set(dir ${WORK}/${run})
    expect_run(0 "wrote ${count} cards" ${MAKECARD} set ${dir} --data ${FOLDER}_KRN
        --count ${count} --seed 80 --lang 4 ${options})
    execute_process(COMMAND ${OCR} score ${FOLDER} ${dir}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "korean ${run} cards (vq3-makecard set --lang 4 ${options}):\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vq3-ocr score on the korean ${run} cards: exit ${rc}")
    endif()
    # Names, full name, company, title, department, numbers, mail, web, postcode, address parts.
    foreach(item 1 2 5 7 8 9 10 11 102 103 104 105 107 108 1001)
        if(NOT out MATCHES "(^|\n)item ${item}\t")
            message(FATAL_ERROR "korean ${run}: no line for item ${item}")
        endif()
    endforeach()
    if(NOT out MATCHES "^(${item_line})+overall\t${fields}japanese cards\t${fields}latin cards\t${fields}korean cards\t${fields}doOCR failed: none\nseconds per card: [0-9]+\\.[0-9][0-9][0-9] \\(${count} cards\\)\n$")
        message(FATAL_ERROR "korean ${run}: the report's lines are not as expected")
    endif()
    if(run STREQUAL "clean" AND DEFINED FLOOR)
        string(REGEX MATCH "\noverall\t[^\n]*\tshare ([0-9]+)\\.([0-9])%" _ "${out}")
        if(CMAKE_MATCH_1 LESS FLOOR)
            message(FATAL_ERROR "korean clean cards: ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}% read verbatim, "
                "below the floor of ${FLOOR}%")
        endif()
    endif()
endforeach()

# One card read as a person runs it: doOCR gives 0 and the items print with their names.
expect_run(0 "(^|\n)9\tmobile\t" ${OCR} ${FOLDER} ${WORK}/clean/card-001.png --lang 4)

# Languages 1, 3, 4 and 1 again, one card each, in one process.
set(mixed ${WORK}/mixed)
expect_run(0 "wrote 1 cards" ${MAKECARD} set ${WORK}/japanese --data ${FOLDER} --count 1 --seed 80)
file(MAKE_DIRECTORY ${mixed})
file(COPY_FILE ${WORK}/japanese/card-001.png ${mixed}/card-001.png)
file(COPY_FILE ${WORK}/japanese/card-001.truth ${mixed}/card-001.truth)
file(COPY_FILE ${WORK}/clean/card-001.png ${mixed}/card-003.png)
file(COPY_FILE ${WORK}/clean/card-001.truth ${mixed}/card-003.truth)
file(COPY_FILE ${WORK}/japanese/card-001.png ${mixed}/card-004.png)
file(COPY_FILE ${WORK}/japanese/card-001.truth ${mixed}/card-004.truth)
set(chinese_line "")
set(cards 3)
if(EXISTS ${FOLDER}_CHN/samples.txt)
    expect_run(0 "wrote 1 cards" ${MAKECARD} set ${WORK}/chinese --data ${FOLDER}_CHN --count 1
        --seed 80 --lang 3)
    file(COPY_FILE ${WORK}/chinese/card-001.png ${mixed}/card-002.png)
    file(COPY_FILE ${WORK}/chinese/card-001.truth ${mixed}/card-002.truth)
    set(chinese_line "chinese cards\t${fields}")
    set(cards 4)
endif()
execute_process(COMMAND ${OCR} score ${FOLDER} ${mixed}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message(STATUS "a Japanese, a Chinese, a Korean and a Japanese card in one process:\n${out}${err}")
if(NOT rc EQUAL 0 OR NOT out MATCHES "\njapanese cards\t${fields}latin cards\t${fields}${chinese_line}korean cards\t${fields}doOCR failed: none\nseconds per card: [0-9.]+ \\(${cards} cards\\)\n$")
    message(FATAL_ERROR "the cards of three languages in one process: exit ${rc}, or lines not as expected")
endif()
