# Runs vq3-dicgen render-line as a person would and reads its images back with vq3-image.
# Variables: DICGEN, IMAGE (the programs), WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake)

execute_process(COMMAND fc-list :family=IPAGothic file OUTPUT_VARIABLE ipa)
if(ipa STREQUAL "")
    message(STATUS "IPAGothic is not installed; only the argument checks run")
else()
    # One ink box a character, the space without ink, in text order.
    expect_run(0 "wrote .*line.png: [0-9]+ x [0-9]+, 5 characters\nU\\+5C71 [0-9]+ [0-9]+ [0-9]+ [0-9]+\nU\\+7530 [^\n]*\nU\\+0020 -\nU\\+0054 [^\n]*\nU\\+0031 [0-9]+ [0-9]+ [0-9]+ [0-9]+\n"
        ${DICGEN} render-line --font IPAGothic --px 42 "山田 T1" ${WORK}/line.png)
    expect_run(0 "format: +7 \\(PNG\\).*depth: +1"
        ${IMAGE} probe ${WORK}/line.png)
    # Vertical with spacing: one 42-pixel cell a character plus 6 pixels between, 4 of margin.
    expect_run(0 "wrote .*column.bmp: [0-9]+ x 146, 3 characters"
        ${DICGEN} render-line --font IPAGothic --px 42 --vertical --spacing 6 "一二三"
        ${WORK}/column.bmp)
    expect_run(0 "format: +3 \\(BMP\\).*height: +146.*depth: +1"
        ${IMAGE} probe ${WORK}/column.bmp)
    # Touching characters (their geometry: the fonts library's test).
    expect_run(0 "wrote .*touch.png: [0-9]+ x [0-9]+, 2 characters"
        ${DICGEN} render-line --font IPAGothic --px 42 --touch "山田" ${WORK}/touch.png)
endif()

expect_run(1 "font No Such Family 9 is not installed"
    ${DICGEN} render-line --font "No Such Family 9" --px 42 "a" ${WORK}/x.png)
expect_run(2 "--px takes 1 to 1000" ${DICGEN} render-line --font IPAGothic --px 0 a ${WORK}/x.png)
expect_run(2 "OUT must end in" ${DICGEN} render-line --font IPAGothic --px 9 a ${WORK}/x.jpg)
expect_run(2 "needs --font and --px" ${DICGEN} render-line a ${WORK}/x.png)
expect_run(2 "--touch takes no --spacing"
    ${DICGEN} render-line --font IPAGothic --px 9 --touch --spacing 3 a ${WORK}/x.png)
expect_run(2 "unknown command" ${DICGEN} frobnicate)
