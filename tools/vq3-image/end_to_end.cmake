# Runs vq3-makecard and vq3-image as a person would and checks what they print.
# Variables: MAKECARD, IMAGE (the programs), WORK (a scratch folder).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake)

expect_run(0 "wrote .*card.jpg: 430 x 260"
    ${MAKECARD} ${WORK}/card.jpg --width 430 --height 260 --dpi 120)
expect_run(0 "format: +4 \\(JPEG\\).*width: +430.*height: +260.*depth: +24.*120 x 120 dpi"
    ${IMAGE} probe ${WORK}/card.jpg)
expect_run(0 "wrote .*grey.jpg: 430 x 260, depth 8, format 4"
    ${IMAGE} convert ${WORK}/card.jpg ${WORK}/grey.jpg --depth 8)
expect_run(0 "depth: +8"
    ${IMAGE} probe ${WORK}/grey.jpg)
expect_run(0 "wrote .*back.jpg: 430 x 260, depth 24"
    ${IMAGE} convert ${WORK}/grey.jpg ${WORK}/back.jpg --depth 24)
foreach(method 2 4 5 6 7)
    expect_run(0 "method ${method}, parameter [0-9]+: [1-9][0-9]* black pixels.*depth 1, format 4"
        ${IMAGE} binarise ${WORK}/card.jpg ${WORK}/bw${method}.jpg --method ${method})
endforeach()
expect_run(0 "card 2, parameter 0: [1-9][0-9]* black pixels.*depth 1, format 4"
    ${IMAGE} binarise ${WORK}/card.jpg ${WORK}/bwcard.jpg --card)
expect_run(2 "usage:" ${IMAGE} binarise ${WORK}/card.jpg ${WORK}/x.jpg --method 4 --card)
expect_run(0 "size 32 at 120 dpi: [0-9]+ of [1-9][0-9]* black pixels erased.*depth 1, format 4"
    ${IMAGE} despeckle ${WORK}/card.jpg ${WORK}/clean.jpg)
expect_run(0 "turned 1.5 degrees on a 437 x 271 canvas.*wrote .*turned.jpg: 437 x 271, depth 24"
    ${IMAGE} rotate ${WORK}/card.jpg ${WORK}/turned.jpg --angle 1.5)
expect_run(0 "turned -90 degrees exactly.*wrote .*upright.jpg: 260 x 430"
    ${IMAGE} rotate ${WORK}/card.jpg ${WORK}/upright.jpg --angle -90)
expect_run(0 "turned 2.5 degrees in place.*wrote .*same.jpg: 430 x 260"
    ${IMAGE} rotate ${WORK}/card.jpg ${WORK}/same.jpg --angle 2.5 --same-size)
expect_run(0 "cut \\(10, 20, 109, 69\\).*wrote .*cut.jpg: 100 x 50, depth 24"
    ${IMAGE} crop ${WORK}/card.jpg ${WORK}/cut.jpg 109 69 10 20)
expect_run(0 "cut \\(400, 0, 429, 259\\).*wrote .*edge.jpg: 30 x 260"
    ${IMAGE} crop ${WORK}/card.jpg ${WORK}/edge.jpg 400 -5 900 900)
expect_run(1 "bad parameter \\(status -132\\)"
    ${IMAGE} crop ${WORK}/card.jpg ${WORK}/none.jpg 500 0 600 10)
expect_run(0 "[1-9][0-9]* colours.*wrote .*few.jpg: 430 x 260, depth 8"
    ${IMAGE} quantise ${WORK}/card.jpg ${WORK}/few.jpg)
expect_run(1 "quantise needs a 24-bit colour image" ${IMAGE} quantise ${WORK}/grey.jpg ${WORK}/x.jpg)
expect_run(2 "usage:" ${IMAGE} rotate ${WORK}/card.jpg ${WORK}/x.jpg --angle nope)
expect_run(2 "usage:" ${IMAGE} crop ${WORK}/card.jpg ${WORK}/x.jpg 1 2 3)
foreach(op "blur 0 1" "sharpen 1 1" median smooth unsharp edge average "hsi 1.5 1 1" contrast
        stretch "gamma 2.2" autogamma linenoise)
    separate_arguments(words UNIX_COMMAND "${op}")
    list(GET words 0 name)
    expect_run(0 "wrote .*filtered-${name}.jpg: 430 x 260, depth 24, format 4"
        ${IMAGE} filter ${WORK}/card.jpg ${WORK}/filtered-${name}.jpg ${words})
endforeach()
expect_run(0 "wrote .*sepia.jpg: 430 x 260, depth 8, format 4"
    ${IMAGE} filter ${WORK}/grey.jpg ${WORK}/sepia.jpg sepia)
expect_run(0 "wrote .*stretched.jpg: 430 x 260, depth 8"
    ${IMAGE} filter ${WORK}/grey.jpg ${WORK}/stretched.jpg stretch 0.5)
expect_run(1 "bad parameter \\(status -132\\)"
    ${IMAGE} filter ${WORK}/card.jpg ${WORK}/x.jpg blur 1 0)
expect_run(2 "known NAME.*median" ${IMAGE} filter ${WORK}/card.jpg ${WORK}/x.jpg nosuch)
expect_run(2 "number of filter parameters" ${IMAGE} filter ${WORK}/card.jpg ${WORK}/x.jpg blur 1)
expect_run(2 "are numbers" ${IMAGE} filter ${WORK}/card.jpg ${WORK}/x.jpg gamma x)
expect_run(1 "cannot be opened \\(status -121\\)" ${IMAGE} probe ${WORK}/absent.jpg)
expect_run(1 "unsupported .*\\(status -131\\)"
    ${IMAGE} convert ${WORK}/card.jpg ${WORK}/x.out --depth 8 --format 42)
expect_run(2 "usage:" ${IMAGE} binarise ${WORK}/card.jpg ${WORK}/x.jpg --method 3)
expect_run(2 "usage:" ${IMAGE})

# BMP and PNG: written, probed and read back.
expect_run(0 "wrote .*card.bmp: 430 x 260, depth 24, format 3 \\(BMP\\)"
    ${IMAGE} convert ${WORK}/card.jpg ${WORK}/card.bmp --depth 24 --format 3)
expect_run(0 "format: +3 \\(BMP\\).*depth: +24.*120 x 120 dpi"
    ${IMAGE} probe ${WORK}/card.bmp)
expect_run(0 "wrote .*grey.png: 430 x 260, depth 8, format 7 \\(PNG\\)"
    ${IMAGE} convert ${WORK}/card.bmp ${WORK}/grey.png --depth 8 --format 7)
expect_run(0 "format: +7 \\(PNG\\).*depth: +8.*120 x 120 dpi.*palette: +0"
    ${IMAGE} probe ${WORK}/grey.png)
expect_run(0 "method 6, parameter 128: [1-9][0-9]* black pixels.*wrote .*bw.png: 430 x 260, depth 1, format 7"
    ${IMAGE} binarise ${WORK}/card.bmp ${WORK}/bw.png --method 6 --format 7)
expect_run(0 "format: +7 \\(PNG\\).*depth: +1"
    ${IMAGE} probe ${WORK}/bw.png)

# Scaling both ways, in the source's format.
expect_run(0 "scaled 430 x 260 by 1.5 in mode 3: 645 x 390 at 180 dpi.*wrote .*big.png: 645 x 390"
    ${IMAGE} scale ${WORK}/grey.png ${WORK}/big.png --percent 150)
expect_run(0 "scaled 430 x 260 by 0.5 in mode 1: 215 x 130 at 60 dpi.*wrote .*small.bmp: 215 x 130, depth 24"
    ${IMAGE} scale ${WORK}/card.bmp ${WORK}/small.bmp --percent 50)
expect_run(0 "scaled 430 x 260 by 2 in mode 0: 860 x 520.*depth 1"
    ${IMAGE} scale ${WORK}/bw.png ${WORK}/bw2.png --percent 200 --mode 0)
expect_run(2 "usage:" ${IMAGE} scale ${WORK}/card.bmp ${WORK}/x.bmp --percent 100)

# Band-wise loads, TIFF and Sun raster files, a multipage TIFF file.
expect_run(0 "wrote .*band.tif: 100 x 50, depth 8, format 2 \\(TIFF\\)"
    ${IMAGE} bands ${WORK}/card.jpg ${WORK}/band.tif 10 20 109 69 --mode 1 --format 2)
expect_run(0 "format: +2 \\(TIFF\\).*width: +100.*depth: +8"
    ${IMAGE} probe ${WORK}/band.tif)
expect_run(0 "wrote .*half.ras: 215 x 130, depth 24, format 1 \\(Sun raster\\)"
    ${IMAGE} bands ${WORK}/card.bmp ${WORK}/half.ras 0 0 0 0 --percent 50 --format 1)
expect_run(0 "format: +1 \\(Sun raster\\).*width: +215"
    ${IMAGE} probe ${WORK}/half.ras)
expect_run(0 "wrote .*pages.tif: 3 pages"
    ${IMAGE} pages ${WORK}/pages.tif ${WORK}/card.jpg ${WORK}/half.ras ${WORK}/bw.png)
expect_run(1 "file cannot be opened"
    ${IMAGE} bands ${WORK}/absent.jpg ${WORK}/x.tif 0 0 0 0)

# A card at 300 dpi turned by -2 degrees is measured and turned level.
expect_run(0 "wrote .*big.jpg: 1050 x 640"
    ${MAKECARD} ${WORK}/big.jpg --width 1050 --height 640 --dpi 300)
expect_run(0 "wrote .*tilted.jpg"
    ${IMAGE} rotate ${WORK}/big.jpg ${WORK}/tilted.jpg --angle -2)
expect_run(0 "skew (1\\.9|2\\.0|2\\.1)[0-9] degrees: turned level.*wrote .*level.jpg"
    ${IMAGE} deskew ${WORK}/tilted.jpg ${WORK}/level.jpg)
