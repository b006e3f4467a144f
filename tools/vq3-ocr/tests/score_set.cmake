# Recognition measured end to end as a person runs it: vq3-makecard set writes the cards of each
# variant from a data folder's sample list, vq3-ocr score reads them with its defaults
# (orientation and skew detected, each file's resolution); every doOCR must return 0 and every
# item and summary line print. The shares are printed, not judged (they measure the road as far
# as it is built). Then vq3-ocr reads single cards with no options: a 300-dpi file and a card
# turned upside down read at least as many items as with the resolution forced to 600 dpi and
# with the orientation left alone; a missing image and a missing data folder are named.
# Variables: MAKECARD, OCR, FOLDER (the data folder), WORK (a scratch folder), CLEAN (clean
# cards, Japanese and Latin in turn), EACH (cards of each other variant); DICGEN and PROFILE to
# make FOLDER first when it is missing.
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

set(fields "expected [0-9]+\tverbatim [0-9]+\tshare [0-9]+\\.[0-9]%\tfound [0-9]+\tfound share [0-9]+\\.[0-9]%\tnot read [0-9]+\tmisread [0-9]+\twrongly assigned [0-9]+\tsplit or joined [0-9]+\n")
set(item_line "item [0-9]+\t[^\t\n]+\t${fields}")
set(held_out --words held-out --layouts wide --fonts held-out)
set(variants clean skew upside-down colour300 held-out-words wide-layouts held-out-fonts
    camera scan300 degraded)
set(args_clean --variant clean)
set(args_skew --variant skew)
set(args_upside-down --variant upside-down)
set(args_colour300 --variant colour300)
set(args_held-out-words --words held-out)
set(args_wide-layouts --layouts wide)
set(args_held-out-fonts --fonts held-out)
set(args_camera ${held_out} --conditions camera)
set(args_scan300 ${held_out} --conditions scan300)
set(args_degraded ${held_out} --conditions degraded)
foreach(variant ${variants})
    set(count ${EACH})
    if(variant STREQUAL "clean")
        set(count ${CLEAN})
    endif()
    expect_run(0 "wrote ${count} cards" ${MAKECARD} set ${WORK}/${variant} --data ${FOLDER}
        --count ${count} --seed 80 ${args_${variant}})
    execute_process(COMMAND ${OCR} score ${FOLDER} ${WORK}/${variant}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "${variant} cards (vq3-makecard set ${args_${variant}}):\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vq3-ocr score on the ${variant} cards: exit ${rc}")
    endif()
    # Name, company, title, department, phones, mail, URL and the address parts of every card.
    foreach(item 1 2 5 7 8 9 10 11 102 103 104 105 107 108)
        if(NOT out MATCHES "(^|\n)item ${item}\t")
            message(FATAL_ERROR "no line for item ${item}")
        endif()
    endforeach()
    if(NOT out MATCHES "^(${item_line})+overall\t${fields}japanese cards\t${fields}latin cards\t${fields}doOCR failed: none\nseconds per card: [0-9]+\\.[0-9][0-9][0-9] \\(${count} cards\\)\n$")
        message(FATAL_ERROR "the report's lines are not as expected")
    endif()
endforeach()
# The same as JSON, with the misses.
expect_run(0 "^\\{\"cards\": ${EACH}, .*\"misses\": \\[" ${OCR} score ${FOLDER} ${WORK}/camera
    --json --misses)

# The items of a truth file that a vq3-ocr run prints verbatim (its lines: number, name, text,
# box).
function(count_read truth output result)
    file(STRINGS ${truth} lines ENCODING UTF-8)
    set(n 0)
    foreach(line ${lines})
        if(line MATCHES "^([0-9]+)\t(.+)$")
            set(text "${CMAKE_MATCH_2}")
            string(REGEX MATCH "(^|\n)${CMAKE_MATCH_1}\t[^\t\n]*\t[^\t\n]*" found "${output}")
            string(REGEX REPLACE "^\n?[0-9]+\t[^\t\n]*\t" "" got "${found}")
            if(got STREQUAL text)
                math(EXPR n "${n} + 1")
            endif()
        endif()
    endforeach()
    set(${result} ${n} PARENT_SCOPE)
endfunction()

# Single cards with no options: at least as many items as with the resolution forced to the
# wrong 600 dpi, or the orientation left alone.
foreach(case "colour300/card-001.jpg;--res;600" "upside-down/card-001.png;--no-rotate")
    list(GET case 0 card)
    list(SUBLIST case 1 -1 worse)
    string(REGEX REPLACE "\\.(jpg|png)$" ".truth" truth ${WORK}/${card})
    execute_process(COMMAND ${OCR} ${FOLDER} ${WORK}/${card} RESULT_VARIABLE rc
        OUTPUT_VARIABLE plain ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "vq3-ocr on ${card}: exit ${rc}\n${err}")
    endif()
    execute_process(COMMAND ${OCR} ${FOLDER} ${WORK}/${card} ${worse} OUTPUT_VARIABLE forced)
    count_read(${truth} "${plain}" read_plain)
    count_read(${truth} "${forced}" read_forced)
    message(STATUS "${card}: ${read_plain} items verbatim with no options, ${read_forced} with ${worse}")
    if(read_plain LESS read_forced OR read_plain EQUAL 0)
        message(FATAL_ERROR "${card}: no options read ${read_plain} items, ${worse} ${read_forced}")
    endif()
endforeach()

# The Chinese build, on the folder's "_CHN" sibling when the build made one, runs a generated
# card through the front end (language 3): doOCR returns 0.
if(EXISTS ${FOLDER}_CHN)
    expect_run(0 "" ${OCR} ${FOLDER} ${WORK}/clean/card-001.png --lang 3)
endif()

# A missing image and a missing data folder are named; a folder without cards and a usage
# error.
expect_run(255 "absent.png: no such file" ${OCR} ${FOLDER} ${WORK}/absent.png)
expect_run(253 "nodata: no such data folder" ${OCR} ${WORK}/nodata ${WORK}/clean/card-001.png)
file(MAKE_DIRECTORY ${WORK}/empty)
expect_run(1 "no card-NNN.truth" ${OCR} score ${FOLDER} ${WORK}/empty)
expect_run(2 "usage:" ${OCR} score ${FOLDER} ${WORK}/clean --lang 1)
