# vq3-engine charkind and transtbl on small files written here (ASCII forms of the set grammar,
# decimal and hexadecimal sequence codes).
include(${CMAKE_CURRENT_LIST_DIR}/../expect_run.cmake)
file(MAKE_DIRECTORY ${WORK})

file(WRITE ${WORK}/charkind.1 "/* digits and three letters */ (0-9)(!5) (A-C)(!B) x (0x8140)\n")
expect_run(0 "^0x8140\n0x824F-0x8253\n0x8255-0x8258\n0x8260\n0x8262\n12 codes\n$"
           ${ENGINE} charkind ${WORK}/charkind.1)

file(WRITE ${WORK}/charkind.2 "(A-C")
expect_run(1 "parseCharKindText\\(\"[^\"]*charkind.2\"\\): -5\n" ${ENGINE} charkind ${WORK}/charkind.2)
expect_run(1 "cannot read" ${ENGINE} charkind ${WORK}/charkind.none)

file(WRITE ${WORK}/transTbl.lin
     "# learned runs\n0x4001, 0x8260, 0x8261\n16385, 0x8262\n\n0x0002, 0x8263 # one\n")
expect_run(0 "^0x0002: 0x8263\n0x4001: 0x8260 0x8261\n2 sequences\n$"
           ${ENGINE} transtbl ${WORK}/transTbl.lin)
expect_run(1 "readTransTable\\(\"[^\"]*\"\\): -121\n" ${ENGINE} transtbl ${WORK}/none.lin)
