/*
 * binarize_blocks_bandwise.cpp: block-adaptive binarisation of a file read band by band.
 *
 *   vi::binarizeByBlocksBandwise
 *   Passes    calcBlockThresholdsBandwise, applyBlockThresholdsBandwise
 *
 * The mode-2 path of the band-wise loader: the source is read twice, once for the block
 * statistics and once for the packing, so only one band of lines and the block table are held.
 * Every kind of line is turned into grey first (as the grey load makes it), so the blocks are
 * counted and packed exactly as the whole-image form does: inverted levels counted, pixels at
 * or below their block's grey threshold black.
 */
#include <vector>

#include "band_io.h"
#include "binarize_blocks.h"
#include "engine_common.h"
#include "progress.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace vi {

namespace {

// The grey lines of the source, in order, with the block row and column layout.
struct GreyLines {
    BandFileContext *ctx;
    BandReader *reader;
    CPict frame;  // the result's header as an 8-bit row of the result's width
    RowConvert convert;
    unsigned char table[256];
    std::vector<unsigned char> line;
};

int32_t columnSpan(const BINARIZE_GRID &grid, int32_t c, int32_t width) {
    return c == grid.columns - 1 ? width - grid.blockWidth * (grid.columns - 1) : grid.blockWidth;
}

int32_t blockRowOf(const BINARIZE_GRID &grid, int32_t y) {
    const int32_t r = y / grid.blockHeight;
    return r < grid.rows ? r : grid.rows - 1;
}

int32_t blockRowEnd(const BINARIZE_GRID &grid, int32_t r, int32_t height) {
    return r == grid.rows - 1 ? height : (r + 1) * grid.blockHeight;
}

// Sets the thresholds of block row r from its counts.
void closeBlockRow(const BINARIZE_GRID &grid, int32_t r, int32_t height, const uint32_t *counts,
                   BLOCK_THRESH *blocks, int32_t width) {
    const int32_t rows = blockRowEnd(grid, r, height) - r * grid.blockHeight;
    double shares[256];
    for (int32_t c = 0; c < grid.columns; ++c) {
        const uint32_t *h = counts + static_cast<size_t>(c) * 256;
        double area = static_cast<double>(columnSpan(grid, c, width)) * rows;
        if (area < 1) area = 1;
        for (int i = 0; i < 256; ++i) shares[i] = h[i] / area;
        setBlockThreshold(blocks[r * grid.columns + c], shares);
    }
}

// First pass: block histograms of inverted grey, row of blocks by row of blocks.
int16_t calcBlockThresholdsBandwise(GreyLines &g, const BINARIZE_GRID &grid, int32_t width,
                                    int32_t height, BLOCK_THRESH *blocks) {
    std::vector<uint32_t> counts(static_cast<size_t>(grid.columns) * 256, 0);
    std::vector<double> page(256, 0.0);
    int32_t y = 0;
    int32_t open = 0;  // block row being counted
    int32_t reported = 0;
    while (y < height) {
        const int32_t n = nextBandLines(g.ctx, g.reader);
        if (n < 0) return static_cast<int16_t>(n);
        if (n == 0) break;
        for (int32_t i = 0; i < n && y < height; ++i, ++y) {
            const int32_t r = blockRowOf(grid, y);
            while (open < r) {
                closeBlockRow(grid, open++, height, counts.data(), blocks, width);
                std::fill(counts.begin(), counts.end(), 0u);
            }
            g.convert(g.reader, g.reader->produced[i], g.line.data(), g.table, &g.frame);
            const unsigned char *p = g.line.data();
            for (int32_t c = 0; c < grid.columns; ++c) {
                uint32_t *h = counts.data() + static_cast<size_t>(c) * 256;
                const int32_t span = columnSpan(grid, c, width);
                for (int32_t x = 0; x < span; ++x) {
                    ++h[255 - p[x]];
                    page[255 - p[x]] += 1;
                }
                p += span;
            }
        }
        reported += n / 2;
        const int16_t answer = progressStep(reported, height);
        if (answer != VI_OK) return answer;
    }
    while (open < grid.rows) {
        closeBlockRow(grid, open++, height, counts.data(), blocks, width);
        std::fill(counts.begin(), counts.end(), 0u);
    }
    finishBlockThresholds(blocks, grid.blocks, page.data(),
                          static_cast<double>(width) * static_cast<double>(height));
    return VI_OK;
}

// Second pass: each line packed with the thresholds of its row of blocks.
int16_t applyBlockThresholdsBandwise(GreyLines &g, const BINARIZE_GRID &grid, CPict *pict,
                                     int16_t order, const BLOCK_THRESH *blocks) {
    const int32_t height = pict->height;
    int32_t y = 0;
    int32_t reported = height / 2;
    while (y < height) {
        const int32_t n = nextBandLines(g.ctx, g.reader);
        if (n < 0) return static_cast<int16_t>(n);
        if (n == 0) break;
        for (int32_t i = 0; i < n && y < height; ++i, ++y) {
            g.convert(g.reader, g.reader->produced[i], g.line.data(), g.table, &g.frame);
            const BLOCK_THRESH *row = blocks + blockRowOf(grid, y) * grid.columns;
            unsigned char *out = rowAt(pict, order == 1 ? height - 1 - y : y);
            const unsigned char *p = g.line.data();
            for (int32_t c = 0; c < grid.columns; ++c) {
                const int32_t span = columnSpan(grid, c, pict->width);
                engine_common::packThresholdBits(p, out, span, row[c].threshold);
                p += span;
                out += span / 8;
            }
        }
        reported += n / 2;
        const int16_t answer = progressStep(reported, height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

}  // namespace

/*
 * binarizeByBlocksBandwise
 *   in/out: ctx, reader: the open source with its top lines skipped (closed and opened again
 *           for the second pass)
 *   in/out: pict, the result: width, height, 1-bit cje and a zeroed buffer set by the loader
 *   in:     set, its binarisation parameter is the adjustment of the block thresholds
 *   Return: 1; -111; a read's or open's status; the progress callback's answer when it is not 1
 * Notes:
 *   1. The grid is taken for unknown resolutions: blocks of 320 x 240 pixels. The last column
 *      takes the rest of the width, the last row the rest of the height.
 *   2. A palette left on the result is released.
 */
int16_t binarizeByBlocksBandwise(BandFileContext *ctx, CPict *pict, const ImageOperateSet *set,
                                 BandReader *reader) {
    BINARIZE_GRID grid;
    calcBinarizeGrid(pict->width, pict->height, 0, 0, &grid);
    if (grid.blockWidth <= 0 || grid.blockHeight <= 0) {  // under 8 pixels wide: one column
        grid.blockWidth = static_cast<int16_t>(pict->width);
        grid.blockHeight = static_cast<int16_t>(pict->height);
    }
    BLOCK_THRESH *blocks = allocBlocks(grid);
    if (blocks == nullptr) return VI_ERR_MEMORY;
    GreyLines g{ctx, reader, *pict, nullptr, {}, {}};
    g.frame.depth = 8;
    g.frame.cje = CalculateCje(pict->width, 8);
    g.line.assign(static_cast<size_t>(g.frame.cje) + 4, 0);
    g.convert = grayRowConverter(ctx, reader, pict, g.table);

    int16_t status = calcBlockThresholdsBandwise(g, grid, pict->width, pict->height, blocks);
    if (status == VI_OK) status = adjustBlockThresholds(blocks, grid, set->binParameter, 0);
    if (status == VI_OK) status = reopenBandSource(ctx, reader, pict);
    if (status == VI_OK) status = applyBlockThresholdsBandwise(g, grid, pict, set->order, blocks);
    IFREE(blocks, 0);
    if (hasPalette(pict)) {
        imageFree(pict->palette);
        pict->palette = nullptr;
        pict->palnum = 0;
        if (ctx->probe != nullptr) {
            ctx->probe->palette = nullptr;
            ctx->probe->palnum = 0;
        }
        reader->palette = nullptr;
    }
    return status;
}

}  // namespace vi
