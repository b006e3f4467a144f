/*
 * feature_grid.h: a 96 x 96 feature grid for the feature extraction's tests.
 *
 *   goldtest::Grid
 */
#ifndef GOLDTEST_FEATURE_GRID_H
#define GOLDTEST_FEATURE_GRID_H

#include <cstdint>
#include <vector>

#include "gold/gold_classifier.h"

namespace goldtest {

// Keeps one byte per cell, row after row, so cell (x, y) lies at y times the side plus x; fill
// marks a rectangle including both corners, without a range check, and inkCount counts the cells
// that are not zero.
struct Grid {
    std::vector<uint8_t> cells = std::vector<uint8_t>(eng::kGoldGridBytes, 0);
    uint8_t &at(int32_t x, int32_t y) { return cells[y * eng::kGoldGridSide + x]; }
    void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = y0; y <= y1; ++y) {
            for (int32_t x = x0; x <= x1; ++x) at(x, y) = 1;
        }
    }
    int32_t inkCount() const {
        int32_t n = 0;
        for (uint8_t v : cells) n += v != 0;
        return n;
    }
};

}  // namespace goldtest

#endif
