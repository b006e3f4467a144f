/*
 * feature_tables.cpp: the block layout and the direction tables of the two features.
 *
 *   Block layout      blocksOfPosition
 *   Mesh feature      meshPatternTables (two 256-entry tables)
 *   Contour feature   contourWindowTables (two 512-entry tables)
 *
 * Both features describe a cell by the vector sum v of the unit steps (y pointing up) toward
 * its inked neighbours. The mesh feature folds v's orientation modulo 180 degrees into four
 * planes centred on the axes and diagonals (0 horizontal, 1 rising, 2 vertical, 3 falling);
 * the contour feature keeps eight planes counter-clockwise from right. The weight depends on
 * v's absolute components, the larger first. The tables are computed once, on first use.
 */
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

#include "char_features.h"
#include "feature_tables.h"

namespace eng {

namespace {

/* Plane of the vector in sectors of 360 / planes degrees centred on multiples of that angle,
 * the angle taken modulo 180 when fold is set. */
int32_t planeOf(int32_t vx, int32_t vy, int32_t planes, bool fold) {
    double a =
        std::atan2(static_cast<double>(vy), static_cast<double>(vx)) * 180.0 / std::numbers::pi;
    if (a < 0) a += 360.0;
    if (fold && a >= 180.0) a -= 180.0;
    const double sector = fold ? 45.0 : 360.0 / planes;
    return static_cast<int32_t>(std::floor((a + sector / 2) / sector)) % planes;
}

/* The weight of a vector by its absolute components (larger first) from the seven pairs
 * (1,0) (1,1) (2,0) (2,1) (2,2) (3,0) (3,1). */
int32_t weightOf(int32_t vx, int32_t vy, const int32_t (&weights)[7]) {
    int32_t a = std::abs(vx), b = std::abs(vy);
    if (a < b) std::swap(a, b);
    static constexpr int32_t pairs[7][2] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}};
    for (int32_t i = 0; i < 7; ++i) {
        if (pairs[i][0] == a && pairs[i][1] == b) return weights[i];
    }
    return 0;
}

}  // namespace

int32_t blocksOfPosition(int32_t position, int32_t *blocks) {
    int32_t n = 0;
    for (int32_t k = 0; k < kBlockSide; ++k) {
        if (position >= 8 * k - 5 && position <= 8 * k + 6) blocks[n++] = k;
    }
    return n;
}

const MeshPatternTables &meshPatternTables() {
    static const MeshPatternTables tables = [] {
        /* Bit i of a pattern: ink at this step from the cell. */
        static constexpr int32_t steps[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1},
                                                {1, 0},  {1, 1},   {0, 1},  {-1, 1}};
        static constexpr int32_t weights[7] = {5, 6, 10, 11, 14, 15, 16};
        MeshPatternTables t{};
        for (int32_t p = 0; p < 256; ++p) {
            int32_t vx = 0, vy = 0;
            for (int32_t i = 0; i < 8; ++i) {
                if (p & (1 << i)) {
                    vx += steps[i][0];
                    vy += steps[i][1];
                }
            }
            if (vx == 0 && vy == 0) continue;
            t.offset[p] = static_cast<int16_t>(49 * planeOf(vx, vy, 4, true));
            t.weight[p] = static_cast<int16_t>(weightOf(vx, vy, weights));
        }
        return t;
    }();
    return tables;
}

const ContourWindowTables &contourWindowTables() {
    static const ContourWindowTables tables = [] {
        static constexpr int32_t weights[7] = {5, 7, 9, 11, 13, 14, 15};
        ContourWindowTables t{};
        for (int32_t w = 0; w < 512; ++w) {
            int32_t vx = 0, vy = 0;
            for (int32_t bit = 0; bit < 9; ++bit) {
                if (bit == 4 || !(w & (1 << bit))) continue;
                vx += bit % 3 - 1;
                vy -= bit / 3 - 1; /* rows grow downward, y points up */
            }
            if (vx == 0 && vy == 0) continue;
            t.offset[w] = static_cast<int16_t>(49 * planeOf(vx, vy, 8, false));
            t.weight[w] = static_cast<int16_t>(weightOf(vx, vy, weights));
        }
        return t;
    }();
    return tables;
}

}  // namespace eng
