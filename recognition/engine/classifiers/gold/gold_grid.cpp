/*
 * gold_grid.cpp: a glyph placed on the 96 x 96 grid and normalised by its moments.
 *
 *   Placing        unpackBitsToGrid
 *   Ink box        findGridInkBounds, widenThinGridInk, heightenThinGridInk
 *   Normalising    computeGridMoments
 *   Mesh           sampleGridToMeshCells
 *
 * The thickening keeps a glyph of one or two columns (rows) from vanishing into a single
 * contour line: it grows the ink box to three columns (rows) where the grid leaves room.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gold_classifier.h"
#include "vktalloc9.h"

namespace eng {

namespace {

/* The last grid row or column a glyph may reach (the one after it stays white). */
constexpr int32_t kLastInside = kGoldGridSide - 2;

/* Normalised size constant of the moments: a standard deviation maps to 15 positions. */
constexpr double kMomentScale = 15.0;

int32_t clampInt(int32_t v, int32_t low, int32_t high) {
    return v < low ? low : (v > high ? high : v);
}

/* int() of a double that may lie far outside the int range. */
int32_t truncated(double v) {
    // The test is negated so that a NaN, which fails every comparison, also ends here instead of
    // reaching the cast, which is undefined for values an int32_t cannot hold.
    if (!(v > -1.0e9)) return -1000000000;
    if (v > 1.0e9) return 1000000000;
    return static_cast<int32_t>(v);
}

/* Limits the ratio of one scale to the other: a scale above three times the other is lowered
 * and its deviation raised accordingly. */
void limitAspect(double *sigma, double *scale, double other) {
    if (!(*scale > 3 * other)) return;
    // The divisor a grows with the ratio and stops at 2. A ratio of 6 gives a = 1.5 and becomes 4,
    // a ratio of 9 gives a = 2 and becomes 4.5, a ratio of 12 is halved to 6. The result can thus
    // stay above 3. Sigma is multiplied by what the scale is divided by, so their product stays
    // kMomentScale.
    const double a = (*scale / other - 3) / 6 + 1;
    if (a > 2) {
        *sigma *= 2;
        *scale /= 2;
    } else {
        *sigma *= a;
        if (a > 1) *scale /= a;
    }
}

}  // namespace

// Puts the bitmap's top left pixel at row 1, column 1, so the outermost rows and columns stay
// white for the neighbour lookups of the later steps. A null or empty bitmap, or a factor that is
// not positive, gives a blank grid and still returns 0; only a failed allocation is an error.
int unpackBitsToGrid(const uint8_t *packed, uint8_t *grid, int32_t bytesPerRow, int32_t rows,
                     float factor) {
    std::memset(grid, 0, kGoldGridBytes);
    if (packed == nullptr || bytesPerRow <= 0 || rows <= 0) return 0;
    const int32_t width = 8 * bytesPerRow;
    const auto size = static_cast<unsigned long>(width) * static_cast<unsigned long>(rows);
    auto *pixels = static_cast<uint8_t *>(MALLOC(size));
    if (pixels == nullptr) return GOLD_ERR_MEMORY;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t *row = packed + static_cast<size_t>(y) * bytesPerRow;
        uint8_t *out = pixels + static_cast<size_t>(y) * width;
        // The highest bit of a byte is its leftmost pixel: x = 10 reads bit 5 of byte 1.
        for (int32_t x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    // Reads outside the bitmap count as white, so the scaling below may ask for the neighbour past
    // the last row or column.
    auto source = [&](int32_t y, int32_t x) -> uint8_t {
        if (y < 0 || x < 0 || y >= rows || x >= width) return 0;
        return pixels[static_cast<size_t>(y) * width + x];
    };
    if (factor >= 1.0f) {
        // Factors of 1 and above do not enlarge: pixels are copied one to one and whatever exceeds
        // 94 rows or columns is cut off.
        const int32_t h = std::min(rows, kLastInside), w = std::min(width, kLastInside);
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) grid[(y + 1) * kGoldGridSide + x + 1] = source(y, x);
        }
    } else if (factor > 0.0f) {
        // The scaled size is rounded to nearest: 24 columns at 0.7 give 17.
        const int32_t n = truncated(static_cast<double>(width) * factor + 0.5);
        const int32_t m = truncated(static_cast<double>(rows) * factor + 0.5);
        const int32_t h = clampInt(m, 0, kLastInside), w = clampInt(n, 0, kLastInside);
        for (int32_t r = 0; r < h; ++r) {
            const auto sy = static_cast<int32_t>(static_cast<float>(r) / factor);
            for (int32_t c = 0; c < w; ++c) {
                const auto sx = static_cast<int32_t>(static_cast<float>(c) / factor);
                // A target pixel is ink if any pixel of a 2 x 2 source block is, which helps thin
                // strokes survive the reduction. At factor 0.5, target row 3 reads source rows 6
                // and 7.
                grid[(r + 1) * kGoldGridSide + c + 1] = source(sy, sx) | source(sy, sx + 1) |
                                                        source(sy + 1, sx) | source(sy + 1, sx + 1);
            }
        }
    }
    FREE(pixels, size);
    return 0;
}

GoldInkBox findGridInkBounds(const uint8_t *grid) {
    GoldInkBox box;
    for (int32_t y = 0; y < kGoldGridSide; ++y) {
        for (int32_t x = 0; x < kGoldGridSide; ++x) {
            if (grid[y * kGoldGridSide + x] == 0) continue;
            // A negative top marks a box without ink; extractOnce relies on this to report a blank
            // grid.
            if (box.top < 0) {
                box.top = box.bottom = static_cast<int16_t>(y);
                box.left = box.right = static_cast<int16_t>(x);
                continue;
            }
            // Rows are visited in increasing order, so the current one is always the lowest so
            // far, while the columns need a real minimum and maximum.
            box.bottom = static_cast<int16_t>(y);
            box.left = static_cast<int16_t>(std::min<int32_t>(box.left, x));
            box.right = static_cast<int16_t>(std::max<int32_t>(box.right, x));
        }
    }
    return box;
}

// Even passes grow to the left, odd ones to the right. Ink in column 40 alone gets two passes and
// ends as columns 39 to 41.
void widenThinGridInk(uint8_t *grid, GoldInkBox *box, int32_t passes) {
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (pass % 2 == 0) {
            // Column 0 must stay white, so at the edge the pass is used up without growing and the
            // box may remain narrower than three columns.
            if (box->left < 2) continue;
            for (int32_t y = box->top; y <= box->bottom; ++y) {
                // Going left to right, each write lands on a column already read, so ink spreads
                // by one column only; the pass to the right runs backwards for the same reason.
                for (int32_t x = box->left; x <= box->right; ++x) {
                    if (grid[y * kGoldGridSide + x] != 0) grid[y * kGoldGridSide + x - 1] = 1;
                }
            }
            if (box->left > 1) --box->left;
        } else {
            if (box->right > kLastInside - 1) continue;
            for (int32_t y = box->top; y <= box->bottom; ++y) {
                for (int32_t x = box->right; x >= box->left; --x) {
                    if (grid[y * kGoldGridSide + x] != 0) grid[y * kGoldGridSide + x + 1] = 1;
                }
            }
            if (box->right <= kLastInside - 1) ++box->right;
        }
    }
}

// The same scheme for rows: even passes grow upwards, odd ones downwards, and each scan runs
// against its direction of growth.
void heightenThinGridInk(uint8_t *grid, GoldInkBox *box, int32_t passes) {
    for (int32_t pass = 0; pass < passes; ++pass) {
        if (pass % 2 == 0) {
            if (box->top < 2) continue;
            for (int32_t x = box->left; x <= box->right; ++x) {
                for (int32_t y = box->top; y <= box->bottom; ++y) {
                    if (grid[y * kGoldGridSide + x] != 0) grid[(y - 1) * kGoldGridSide + x] = 1;
                }
            }
            if (box->top > 1) --box->top;
        } else {
            if (box->bottom > kLastInside - 1) continue;
            for (int32_t x = box->left; x <= box->right; ++x) {
                for (int32_t y = box->bottom; y >= box->top; --y) {
                    if (grid[y * kGoldGridSide + x] != 0) grid[(y + 1) * kGoldGridSide + x] = 1;
                }
            }
            if (box->bottom <= kLastInside - 1) ++box->bottom;
        }
    }
}

void computeGridMoments(const uint8_t *grid, GoldInkBox *box, GoldMoments *m, GoldMaps *maps) {
    int64_t n = 0, sumX = 0, sumY = 0, sumXX = 0, sumYY = 0;
    for (int32_t y = box->top; y <= box->bottom; ++y) {
        for (int32_t x = box->left; x <= box->right; ++x) {
            if (grid[y * kGoldGridSide + x] == 0) continue;
            ++n;
            sumX += x;
            sumY += y;
            sumXX += static_cast<int64_t>(x) * x;
            sumYY += static_cast<int64_t>(y) * y;
        }
    }
    *m = GoldMoments{};
    m->total = static_cast<int32_t>(n);
    box->noInk = n == 0;
    if (n == 0) {
        // extractOnce samples the mesh before it tests noInk, so the maps must hold valid indexes
        // even here; zeros all point to the white corner pixel.
        std::memset(maps, 0, sizeof *maps);
        return;
    }
    const double dn = static_cast<double>(n);
    m->meanX = static_cast<double>(sumX) / dn;
    m->meanY = static_cast<double>(sumY) / dn;
    // The variance is formed from integer sums, so its numerator is exact and cannot turn negative
    // under the root.
    m->sigmaX = std::sqrt(static_cast<double>(sumXX * n - sumX * sumX) / (dn * dn));
    m->sigmaY = std::sqrt(static_cast<double>(sumYY * n - sumY * sumY) / (dn * dn));
    // A single column has no deviation; the floor avoids a division by zero and holds the scale to
    // at most 30.
    m->sigmaX = std::max(m->sigmaX, 0.5);
    m->sigmaY = std::max(m->sigmaY, 0.5);
    m->sx = kMomentScale / m->sigmaX;
    m->sy = kMomentScale / m->sigmaY;
    // At most one of the two calls changes anything, since a scale lowered by the first is still
    // the larger one.
    limitAspect(&m->sigmaY, &m->sy, m->sx);
    limitAspect(&m->sigmaX, &m->sx, m->sy);

    // The mean lands on position 32. With mean 40 and scale 3, column 45 maps to 47, and column 55
    // would reach 77 and is held at 63.
    for (int32_t i = 0; i < kGoldGridSide; ++i) {
        maps->X[i] = static_cast<uint8_t>(
            clampInt(truncated(32 - m->meanX * m->sx + 0.5 + i * m->sx), 0, 63));
        maps->Y[i] = static_cast<uint8_t>(
            clampInt(truncated(32 - m->meanY * m->sy + 0.5 + i * m->sy), 0, 63));
    }
    // The inverse maps lead from a normalised position back to the grid: in the same example,
    // position 47 returns to column 45.
    for (int32_t k = 0; k < 64; ++k) {
        maps->IX[k] = static_cast<uint8_t>(
            clampInt(truncated(m->meanX + 0.5 + (k - 32) / m->sx), 0, kGoldGridSide - 1));
        maps->IY[k] = static_cast<uint8_t>(
            clampInt(truncated(m->meanY + 0.5 + (k - 32) / m->sy), 0, kGoldGridSide - 1));
    }
}

// Samples the grid at all 64 x 64 normalised positions through the inverse maps and counts the ink
// per 8 x 8 cell; position v = 10, k = 20 belongs to cell 10.
void sampleGridToMeshCells(const uint8_t *grid, const GoldMaps &maps, uint8_t *mesh) {
    int32_t counts[64] = {};
    for (int32_t v = 0; v < 64; ++v) {
        const uint8_t *row = grid + maps.IY[v] * kGoldGridSide;
        for (int32_t k = 0; k < 64; ++k) {
            if (row[maps.IX[k]] != 0) ++counts[goldMeshCell(v, k)];
        }
    }
    // A cell holds 64 samples, so a full one gives 42, and a single hit rounds down to 0.
    for (int32_t i = 0; i < 64; ++i) mesh[i] = static_cast<uint8_t>(counts[i] * 2 / 3);
}

}  // namespace eng
