# A card turned by 6 degrees reads its postcode with the hyphen: vq3-makecard set writes a few
# cards skewed by DEGREES, vq3-ocr reads each Japanese one with its defaults (skew detected and
# straightened) and every postcode item (102) must come out as the truth gives it.
# Variables: MAKECARD, OCR, FOLDER (the data folder), WORK (a scratch folder), DEGREES.
include(${CMAKE_CURRENT_LIST_DIR}/../../expect_run.cmake)

if(NOT EXISTS ${FOLDER}/samples.txt)
    message(STATUS "the build made no data folder (IPAGothic is not installed): nothing to run")
    return()
endif()
file(REMOVE_RECURSE ${WORK})
expect_run(0 "wrote 18 cards" ${MAKECARD} set ${WORK} --data ${FOLDER} --count 18 --seed 31
    --variant skew --skew-degrees ${DEGREES})
file(GLOB truths ${WORK}/card-*.truth)
set(checked 0)
foreach(truth ${truths})
    string(REGEX REPLACE "\\.truth$" ".png" card ${truth})
    file(STRINGS ${truth} language LIMIT_COUNT 1)
    file(STRINGS ${truth} lines ENCODING UTF-8 REGEX "^102\t")
    if(NOT language STREQUAL "1" OR NOT lines)
        continue()
    endif()
    string(REGEX REPLACE "^102\t" "" want "${lines}")
    execute_process(COMMAND ${OCR} ${FOLDER} ${card} RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vq3-ocr on ${card}: exit ${rc}\n${err}")
    endif()
    string(REGEX MATCH "(^|\n)102\t[^\t\n]*\t[^\t\n]*" found "${out}")
    string(REGEX REPLACE "^\n?102\t[^\t\n]*\t" "" got "${found}")
    message(STATUS "${card}: postcode '${got}', truth '${want}'")
    if(NOT got STREQUAL want)
        message(FATAL_ERROR "${card} turned ${DEGREES} degrees: postcode '${got}', not '${want}'")
    endif()
    math(EXPR checked "${checked} + 1")
endforeach()
if(checked EQUAL 0)
    message(FATAL_ERROR "no card of the set has a postcode")
endif()
