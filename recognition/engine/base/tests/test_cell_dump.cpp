// The captured dump of a CellStruct (test_lists.h). Kept apart from test_lists.cpp because it
// calls the layout's printCellStruct, which only the binaries linking the layout have.
#include <cstdio>

#include "test_lists.h"

extern "C" void printCellStruct(FILE *out, const CellStruct *cells);

namespace enginetest {

std::string dumpCells(const CellStruct &cells) {
    return capture([&](FILE *out) { printCellStruct(out, &cells); });
}

}  // namespace enginetest
