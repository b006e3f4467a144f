# Runs vq3-recog text on the field recognition's test cards as a person would and checks that it
# prints the card's four lines, and the vertical card's three columns. Variables: MAKER (the card maker), RECOG (vq3-recog), FOLDER
# (the ci data folder), WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../../expect_run.cmake)

if(NOT EXISTS ${FOLDER}/quorv10blue.lin)
    message(STATUS "the build made no data folder (IPAGothic is not installed): nothing to run")
    return()
endif()
expect_run(0 "" ${MAKER} ${WORK}/card.bmp)
expect_run(0 "^山田太郎\n株式会社みらい技研\n東京都港区芝公園\n営業部\n$"
    ${RECOG} text ${FOLDER}/ ${WORK}/card.bmp)
expect_run(0 "^山田太郎\n株式会社みらい技研\n東京都港区芝公園\n営業部\n$"
    ${RECOG} text ${FOLDER}/ ${WORK}/card.bmp --lang 1)
expect_run(0 "" ${MAKER} ${WORK}/vcard.bmp --vertical)
expect_run(0 "^東京都港区芝公園\n山田太郎\n株式会社みらい技研\n$"
    ${RECOG} text ${FOLDER}/ ${WORK}/vcard.bmp --vertical)
expect_run(2 "usage:" ${RECOG} text ${FOLDER}/ ${WORK}/card.bmp --lang 7)
expect_run(1 "load status" ${RECOG} text ${FOLDER}/ ${WORK}/absent.bmp)
