# Runs vq3-makecard and the page commands of vq3-engine as a person would and checks what they
# print. Variables: MAKECARD, ENGINE (the programs), WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake)

expect_run(0 "wrote .*card.jpg: 430 x 260"
    ${MAKECARD} ${WORK}/card.jpg --width 430 --height 260 --dpi 300)
expect_run(0 "level 0: 430 x 260, 56 bytes a row\nlevel 1: 224 x 130, 28 bytes a row\nlevel 2: 128 x 65, 16 bytes a row\nlevel 3: 64 x 33, 8 bytes a row\nlevel 4: 32 x 17, 4 bytes a row"
    ${ENGINE} pyramid ${WORK}/card.jpg)
expect_run(0 "MRotation90: 1\nwrote .*turned.jpg: 260 x 430"
    ${ENGINE} rotate ${WORK}/card.jpg ${WORK}/turned.jpg 90)
expect_run(0 "MRotation180: 1\nwrote .*upside.jpg: 430 x 260"
    ${ENGINE} rotate ${WORK}/card.jpg ${WORK}/upside.jpg 180)
expect_run(0 "AutoNoiseReduction: 1\nwrote .*clean.jpg: 430 x 260"
    ${ENGINE} dots ${WORK}/card.jpg ${WORK}/clean.jpg)
expect_run(0 "CalculateStrokeWidth: 1\nrectangle 0 0 429 259: stroke width [1-9][0-9.]* pixels"
    ${ENGINE} stroke ${WORK}/card.jpg)
expect_run(0 "CalculateStrokeWidth: 1\nrectangle 0 0 9 9: stroke width 0.00 pixels"
    ${ENGINE} stroke ${WORK}/card.jpg 9 9 -3 -3)
expect_run(2 "usage:" ${ENGINE} stroke ${WORK}/card.jpg 1 2 x 4)
expect_run(2 "usage:" ${ENGINE} rotate ${WORK}/card.jpg ${WORK}/x.jpg 45)
expect_run(1 "load status -121" ${ENGINE} pyramid ${WORK}/absent.jpg)
