#include "shading_blocks.h"

#include <algorithm>
#include <cmath>

namespace cap {

double shadingToneExponent(int variant) {
    if (variant == 2 || variant == 5) return 0.75;
    if (variant == 4) return 1.25;
    return 1.0;
}

void makeShadingToneTable(uint8_t *table, int variant) {
    const double e = shadingToneExponent(variant);
    table[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const int v = static_cast<int>((0.5 - 0.5 * std::cos(M_PI * std::pow(i / 255.0, e))) * 255);
        table[i] = static_cast<uint8_t>(std::min(v, 255));
    }
}

void estimateBlockBackground(const CPict *image, ShadingBlock *block, int32_t area) {
    if (block->right == block->left || block->bottom == block->top) return;
    long count[256] = {};
    long sumR[256] = {};
    long sumG[256] = {};
    long sumB[256] = {};
    for (int32_t y = block->top; y <= block->bottom; ++y) {
        const unsigned char *p = image->data + static_cast<long>(y) * image->cje + 3 * block->left;
        for (int32_t x = block->left; x <= block->right; ++x, p += 3) {
            const int level = (77 * p[0] + 150 * p[1] + 29 * p[2]) >> 8;
            ++count[level];
            sumR[level] += p[0];
            sumG[level] += p[1];
            sumB[level] += p[2];
        }
    }
    int lo = 0;
    while (lo < 256 && count[lo] == 0) ++lo;
    if (lo == 256) return;
    int hi = 255;
    while (count[hi] == 0) --hi;
    const long quarter = static_cast<long>(area * 0.25);
    if (quarter < 2) return;
    long n = 0;
    long r = 0;
    long g = 0;
    long b = 0;
    for (int level = hi; level >= lo && n < quarter; --level) {
        n += count[level];
        r += sumR[level];
        g += sumG[level];
        b += sumB[level];
    }
    if (n == 0) return;
    block->red = static_cast<uint8_t>(r / n);
    block->green = static_cast<uint8_t>(g / n);
    block->blue = static_cast<uint8_t>(b / n);
    block->state = kBlockMeasured;
}

void fillEmptyBlocks(ShadingBlock **grid, int32_t rows, int32_t columns) {
    for (int pass = 0; pass < 40000; ++pass) {
        bool unknownLeft = false;
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                ShadingBlock &block = grid[r][c];
                if (block.state != kBlockUnknown) continue;
                const ShadingBlock *best = nullptr;
                auto consider = [&](const ShadingBlock &n) {
                    if (n.state > 0 && (!best || n.state > best->state)) best = &n;
                };
                if (r > 0) consider(grid[r - 1][c]);
                if (r + 1 < rows) consider(grid[r + 1][c]);
                if (c > 0) consider(grid[r][c - 1]);
                if (c + 1 < columns) consider(grid[r][c + 1]);
                if (!best) {
                    unknownLeft = true;
                    continue;
                }
                block.red = best->red;
                block.green = best->green;
                block.blue = best->blue;
                block.state = kBlockFilled;
            }
        }
        if (!unknownLeft) return;
    }
}

void fillBilinearTile(CPict *tile, const uint8_t *topLeft, const uint8_t *topRight,
                      const uint8_t *bottomLeft, const uint8_t *bottomRight) {
    const int32_t n = tile->width;
    const int32_t k = tile->height;
    for (int32_t i = 0; i < k; ++i) {
        unsigned char *out = tile->data + static_cast<long>(i) * tile->cje;
        for (int c = 0; c < 3; ++c) {
            const double a = topLeft[c] + static_cast<double>(bottomLeft[c] - topLeft[c]) * i / k;
            const double b =
                topRight[c] + static_cast<double>(bottomRight[c] - topRight[c]) * i / k;
            for (int32_t j = 0; j < n; ++j) {
                const int v = static_cast<int>(a + 0.5 + (b - a) * (j + 1) / n);
                out[3 * j + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
}

}  // namespace cap
