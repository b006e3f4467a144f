// Writes the seeds of fuzz_color_info into the folder given: colour records saved by
// saveColorInfoToFile (one cell, no cell, a measured stamp of four cells).
#include <cstdio>
#include <string>

#include "enomen.h"

namespace {

ColorInfoNode *node(int16_t r, int16_t g, int16_t b, ColorInfoNode *next) {
    auto *n = static_cast<ColorInfoNode *>(MALLOC(sizeof(ColorInfoNode)));
    if (n != nullptr) *n = {0, r, g, b, next};
    return n;
}

// A record of the chain mean, lower, upper and the cells (listed in order), saved as path.
bool save(const std::string &path, const int16_t chain[3][3], const int16_t (*cells)[3], int n) {
    ColorInfo info{};
    info.chain = node(chain[0][0], chain[0][1], chain[0][2],
                      node(chain[1][0], chain[1][1], chain[1][2],
                           node(chain[2][0], chain[2][1], chain[2][2], nullptr)));
    for (int c = n - 1; c >= 0; --c)
        info.cells = node(cells[c][0], cells[c][1], cells[c][2], info.cells);
    const int status = saveColorInfoToFile(&info, path.c_str());
    freeColorInfo(&info);
    if (status != 1) std::fprintf(stderr, "%s: %d\n", path.c_str(), status);
    return status == 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: color_info_write_seeds FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int16_t oneChain[3][3] = {{10, 20, 30}, {0, 16, 16}, {0, 16, 32}};
    const int16_t oneCell[1][3] = {{0, 16, 32}};
    const int16_t emptyChain[3][3] = {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}};
    const int16_t stampChain[3][3] = {{201, 31, 40}, {192, 16, 32}, {192, 32, 32}};
    const int16_t stampCells[4][3] = {{0, 0, 0}, {240, 240, 240}, {192, 32, 32}, {192, 16, 32}};
    const bool ok = save(folder + "/one-cell", oneChain, oneCell, 1) &&
                    save(folder + "/empty", emptyChain, nullptr, 0) &&
                    save(folder + "/stamp", stampChain, stampCells, 4);
    return ok ? 0 : 1;
}
