/*
 * Measures a photo's paper colour block by block and spreads block colours into a full-size
 * background; the correction's tone table and two 3 x 3 filters stand beside this. Blocks have to
 * be measured before they are filled, as fillEmptyBlocks draws only on neighbours with a positive
 * state. interpolateBackground takes its colours from an image with one pixel per block, not from
 * the ShadingBlock grid. The image stages poll progressCancels as rows are completed and return
 * PF_CANCELLED with a partly written output, which stays with the caller.
 */
#include "shading_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "photofix.h"
#include "photofix_state.h"
#include "stage_images.h"
#include "vktalloc9.h"
#include "vktimgio_geometry.h"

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
        // The curve darkens the lower half and lightens the upper: with exponent 1, 64 becomes 37
        // and 192 becomes 218. An exponent under 1 lifts the whole curve, one above 1 lowers it.
        const int v = static_cast<int>((0.5 - 0.5 * std::cos(M_PI * std::pow(i / 255.0, e))) * 255);
        table[i] = static_cast<uint8_t>(std::min(v, 255));
    }
}

void estimateBlockBackground(const CPict *image, ShadingBlock *block, int32_t area) {
    // The ends are inclusive, so equal ones mean a single column or row; a new cell, with every
    // coordinate 0, also leaves here.
    if (block->right == block->left || block->bottom == block->top) return;
    // Colour sums are kept per luminance level, so the brightest quarter can be averaged without
    // sorting or a second pass over the pixels.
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
    // Taken when right lies before left or bottom before top, so that no pixel was counted; past
    // this point some level is filled, so the search for hi must end.
    if (lo == 256) return;
    int hi = 255;
    while (count[hi] == 0) --hi;
    const long quarter = static_cast<long>(area * 0.25);
    if (quarter < 2) return;
    long n = 0;
    long r = 0;
    long g = 0;
    long b = 0;
    // Levels are taken whole. With area 256 the goal is 64 pixels: 40 at level 250 and 30 at level
    // 249 give 70, and all 70 are averaged, hence the division by n rather than by quarter.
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
    // Filling is done in place, so a colour can travel far right or down in one pass but only one
    // block left or up: a single row of five blocks measured only at its right end takes 4 passes.
    // The bound ends the loop for a grid with no positive state to spread.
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
                // Ranks below kBlockMeasured, so a later block next to both kinds takes the
                // measured colour.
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
    const int channels = tile->depth / 8;
    for (int32_t i = 0; i < k; ++i) {
        unsigned char *out = tile->data + static_cast<long>(i) * tile->cje;
        for (int c = 0; c < channels; ++c) {
            // Dividing i by k leaves the bottom corners to the first row of the tile below.
            const double a = topLeft[c] + static_cast<double>(bottomLeft[c] - topLeft[c]) * i / k;
            const double b =
                topRight[c] + static_cast<double>(bottomRight[c] - topRight[c]) * i / k;
            for (int32_t j = 0; j < n; ++j) {
                // Using j + 1 makes the last pixel equal the right value: going from 100 to 200
                // over 4 pixels gives 125, 150, 175, 200. Adding 0.5 before the cast rounds to the
                // nearest level.
                const int v = static_cast<int>(a + 0.5 + (b - a) * (j + 1) / n);
                out[channels * j + c] = static_cast<uint8_t>(std::clamp(v, 0, 255));
            }
        }
    }
}

namespace {

// A new zero-filled 8-bit image of src's size (CALLOC), no palette.
int16_t allocateGrey(const CPict *src, CPict *dst) {
    CPict shape = *src;
    shape.depth = 8;
    shape.cje = CalculateCje(src->width, 8);
    return allocateStageImage(&shape, dst);
}

const uint8_t *cellColour(const CPict *blocks, int32_t r, int32_t c) {
    return blocks->data + static_cast<long>(r) * blocks->cje + blocks->depth / 8 * c;
}

int16_t pasteTile(CPict *background, CPict *tile, int32_t x, int32_t y, const uint8_t *tl,
                  const uint8_t *tr, const uint8_t *bl, const uint8_t *br) {
    fillBilinearTile(tile, tl, tr, bl, br);
    const VIRect at = {x, y, x + tile->width - 1, y + tile->height - 1};
    return CreateBlendImage(background, &at, tile, VI_BLEND_PASTE, 0);
}

}  // namespace

int16_t interpolateBackground(CPict *background, const CPict *blockImage, int32_t blockWidth,
                              int32_t blockHeight, int variant) {
    const int32_t rows = blockImage->height;
    const int32_t columns = blockImage->width;
    const int16_t depth = blockImage->depth;
    const int32_t h = background->height;
    // A block's colour stands at its top-left corner, so the inner tiles end at the corners of the
    // last column and row. With width 1000, blocks of 25 and 40 columns, lastX is 975, and columns
    // 975 to 999 are left to the margin.
    const int32_t lastX = (columns - 1) * blockWidth;
    const int32_t lastY = (rows - 1) * blockHeight;
    int16_t status = PF_OK;
    if (rows > 1 && columns > 1) {
        WorkImage tile;
        if ((status = tile.allocate(blockWidth, blockHeight, depth)) != PF_OK) return status;
        for (int32_t r = 0; r + 1 < rows; ++r) {
            for (int32_t c = 0; c + 1 < columns; ++c) {
                status = pasteTile(background, &tile.pict, c * blockWidth, r * blockHeight,
                                   cellColour(blockImage, r, c), cellColour(blockImage, r, c + 1),
                                   cellColour(blockImage, r + 1, c),
                                   cellColour(blockImage, r + 1, c + 1));
                if (status != PF_OK) return status;
            }
            const int32_t y = r * blockHeight;
            const int position =
                variant == 2 || variant == 5 ? 6 * h / 15 + y / 15 : 4 * h / 9 + y / 9;
            if (progressCancels(kPhaseShading, position, h, background->width,
                                background->data + static_cast<long>(y) * background->cje))
                return PF_CANCELLED;
        }
    }
    // The margins: the extra column or row of their tiles is clipped by the paste.
    const int32_t marginWidth = background->width - lastX + 1;
    const int32_t marginHeight = h - lastY + 1;
    // Each right margin tile blends between two rows, so a grid of one row has none; passing the
    // same colour for left and right keeps it constant across.
    if (marginWidth > 0 && rows > 1) {
        WorkImage tile;
        if ((status = tile.allocate(marginWidth, blockHeight, depth)) != PF_OK) return status;
        for (int32_t r = 0; r + 1 < rows; ++r) {
            const uint8_t *top = cellColour(blockImage, r, columns - 1);
            const uint8_t *bottom = cellColour(blockImage, r + 1, columns - 1);
            status =
                pasteTile(background, &tile.pict, lastX, r * blockHeight, top, top, bottom, bottom);
            if (status != PF_OK) return status;
        }
    }
    if (marginHeight > 0 && columns > 1) {
        WorkImage tile;
        if ((status = tile.allocate(blockWidth, marginHeight, depth)) != PF_OK) return status;
        for (int32_t c = 0; c + 1 < columns; ++c) {
            const uint8_t *left = cellColour(blockImage, rows - 1, c);
            const uint8_t *right = cellColour(blockImage, rows - 1, c + 1);
            status =
                pasteTile(background, &tile.pict, c * blockWidth, lastY, left, right, left, right);
            if (status != PF_OK) return status;
        }
    }
    // Also covers the smallest grid: with one row and one column lastX and lastY are 0, and this
    // tile alone paints the whole background.
    if (marginWidth > 0 && marginHeight > 0) {
        WorkImage tile;
        if ((status = tile.allocate(marginWidth, marginHeight, depth)) != PF_OK) return status;
        const uint8_t *corner = cellColour(blockImage, rows - 1, columns - 1);
        status = pasteTile(background, &tile.pict, lastX, lastY, corner, corner, corner, corner);
    }
    return status;
}

int16_t makeEdgeStrengthImage(const CPict *src, CPict *edges) {
    const int16_t status = allocateGrey(src, edges);
    if (status != PF_OK) return status;
    const int32_t h = src->height;
    for (int32_t y = 1; y < h - 1; ++y) {
        const unsigned char *up = src->data + static_cast<long>(y - 1) * src->cje;
        const unsigned char *mid = up + src->cje;
        const unsigned char *down = mid + src->cje;
        unsigned char *out = edges->data + static_cast<long>(y) * edges->cje;
        for (int32_t x = 1; x < src->width - 1; ++x) {
            int strongest = 0;
            // The channels are compared separately, so an edge between colours of equal luminance
            // can still show.
            for (int c = 0; c < 3; ++c) {
                const int l = 3 * (x - 1) + c;
                const int m = 3 * x + c;
                const int r = 3 * (x + 1) + c;
                const int gx = (up[r] + 2 * mid[r] + down[r]) - (up[l] + 2 * mid[l] + down[l]);
                const int gy = (down[l] + 2 * down[m] + down[r]) - (up[l] + 2 * up[m] + up[r]);
                strongest = std::max(strongest, std::abs(gx) + std::abs(gy));
            }
            // The corner weights of gx and gy partly cancel, so |gx| + |gy| reaches at most 6 x
            // 255 = 1530, and dividing by 6 fits the byte range. A vertical step from 0 to 255
            // gives 1020 / 6 = 170.
            out[x] = static_cast<uint8_t>(std::min(strongest / 6, 255));
        }
        if (progressCancels(kPhaseShading, 7 * h / 15 + y / 15, h, src->width, out))
            return PF_CANCELLED;
    }
    return PF_OK;
}

int16_t meanFilter3x3(const CPict *src, CPict *dst) {
    // The copy supplies the border, and reading src while writing dst keeps one mean from feeding
    // into the next.
    const int16_t status = copyStageImage(src, dst);
    if (status != PF_OK) return status;
    const int32_t h = src->height;
    const int32_t w = src->width;
    for (int32_t y = 1; y < h - 1; ++y) {
        const unsigned char *up = src->data + static_cast<long>(y - 1) * src->cje;
        const unsigned char *mid = up + src->cje;
        const unsigned char *down = mid + src->cje;
        unsigned char *out = dst->data + static_cast<long>(y) * dst->cje;
        for (int32_t x = 1; x < w - 1; ++x) {
            const int sum = up[x - 1] + up[x] + up[x + 1] + mid[x - 1] + mid[x] + mid[x + 1] +
                            down[x - 1] + down[x] + down[x + 1];
            // A lone 255 among zeros gives 255 / 9 = 28.
            out[x] = static_cast<uint8_t>(sum / 9);
        }
        if (progressCancels(kPhaseShading, 8 * h / 15 + y / 15, h, w, out)) return PF_CANCELLED;
    }
    return PF_OK;
}

}  // namespace cap
