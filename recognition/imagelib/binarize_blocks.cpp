/*
 * binarize_blocks.cpp: block-adaptive binarisation of an 8-bit grey image held in memory.
 *
 *   Entry           MakeBinDataFromGrayscaleData
 *   Without checks  vi::binarizeByBlocks
 *   Passes          vi::calcBlockThresholds, vi::applyBlockThresholds
 *
 * The image is divided into a grid of blocks of about 0.8 x 0.6 inch; each block gets an Otsu
 * threshold, the thresholds are pulled towards a page-wide correction and smoothed over
 * neighbouring blocks, and each block is packed with its own threshold. Images too small for a
 * 3 x 3 grid take the whole-image threshold (VIMakeBinDataForWhole).
 */
#include <vector>

#include "binarize_blocks.h"
#include "binarize_internal.h"
#include "engine_common.h"
#include "progress.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// Width in bytes of column c: the last one takes the rest of the span.
int32_t columnSpan(const vi::BINARIZE_GRID &grid, int32_t c, int32_t span) {
    return c == grid.columns - 1 ? span - grid.blockWidth * (grid.columns - 1) : grid.blockWidth;
}

// Height of block row r: the last one takes the rest of the image.
int32_t rowSpan(const vi::BINARIZE_GRID &grid, int32_t r, int32_t height) {
    return r == grid.rows - 1 ? height - grid.blockHeight * (grid.rows - 1) : grid.blockHeight;
}

void releaseDestination(CPict *dst) {
    vi::imageFree(dst->data);
    dst->data = nullptr;
}

}  // namespace

namespace vi {

/*
 * calcBlockThresholds
 *   in:  src, 8-bit grey; grid for its size
 *   out: blocks, threshold, lowest frequent level and page range of each block
 *   Return: 1; or the progress callback's answer when it is not 1
 * Notes:
 *   1. Each block's histogram counts inverted levels over its pixels; the last column takes
 *      every byte to the end of the row, padding included.
 *   2. The progress step after each row of blocks reports half the rows done (the packing
 *      reports the other half).
 */
int16_t calcBlockThresholds(const CPict *src, const BINARIZE_GRID &grid, BLOCK_THRESH *blocks) {
    const int32_t columns = grid.columns;
    std::vector<uint32_t> counts(static_cast<size_t>(columns) * 256);
    double page[256] = {};
    double shares[256];
    int32_t top = 0;
    int32_t reported = 0;
    for (int32_t r = 0; r < grid.rows; ++r) {
        const int32_t rows = rowSpan(grid, r, src->height);
        std::fill(counts.begin(), counts.end(), 0u);
        for (int32_t y = top; y < top + rows; ++y) {
            const unsigned char *p = rowAt(src, y);
            for (int32_t c = 0; c < columns; ++c) {
                uint32_t *h = counts.data() + static_cast<size_t>(c) * 256;
                const int32_t n = columnSpan(grid, c, src->cje);
                for (int32_t i = 0; i < n; ++i) ++h[255 - p[i]];
                p += n;
            }
        }
        for (int32_t c = 0; c < columns; ++c) {
            const uint32_t *h = counts.data() + static_cast<size_t>(c) * 256;
            double area = static_cast<double>(columnSpan(grid, c, src->cje)) * rows;
            if (area < 1) area = 1;
            for (int i = 0; i < 256; ++i) {
                shares[i] = h[i] / area;
                page[i] += h[i];
            }
            setBlockThreshold(blocks[r * columns + c], shares);
        }
        top += rows;
        reported += rows / 2;
        const int16_t answer = progressStep(reported, src->height);
        if (answer != VI_OK) return answer;
    }
    finishBlockThresholds(blocks, grid.blocks, page,
                          static_cast<double>(src->width) * static_cast<double>(src->height));
    return VI_OK;
}

/*
 * applyBlockThresholds
 *   in:  src, 8-bit grey; grid; blockHeight, rows of every block row but the last; blocks with
 *        grey thresholds
 *   out: dst, 1 bit of src's size, rows zero before the call
 *   Return: 1; or the progress callback's answer when it is not 1 (the rows not yet packed stay
 *           white)
 */
int16_t applyBlockThresholds(const CPict *src, CPict *dst, const BINARIZE_GRID &grid,
                             int32_t blockHeight, const BLOCK_THRESH *blocks) {
    const int32_t columns = grid.columns;
    int32_t top = 0;
    int32_t reported = src->height / 2;
    for (int32_t r = 0; r < grid.rows; ++r) {
        const int32_t rows = r == grid.rows - 1 ? src->height - top : blockHeight;
        const BLOCK_THRESH *row = blocks + r * columns;
        for (int32_t y = top; y < top + rows; ++y) {
            const unsigned char *p = rowAt(src, y);
            unsigned char *out = rowAt(dst, y);
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t n = columnSpan(grid, c, src->width);
                engine_common::packThresholdBits(p, out, n, row[c].threshold);
                p += n;
                out += n / 8;
            }
        }
        top += rows;
        reported += rows / 2;
        const int16_t answer = progressStep(reported, src->height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

/*
 * binarizeByBlocks
 *   in:  src, an 8-bit grey record without palette
 *   out: dst, 1 bit: a new zeroed buffer, or its own when large enough
 *   in:  offset, raises every grey threshold (more black); mode 1 lowers the inverted
 *        thresholds by 8 more and removes specks afterwards (VIAutoNoiseReduction)
 *   Return: 1; the status of CheckCPictParameter or of VIMakeBinDataForWhole; -132; -111;
 *           the progress callback's answer when it stops the work; with mode 1 the speck
 *           removal's status
 * Notes:
 *   1. A grid of fewer than 3 columns or rows takes VIMakeBinDataForWhole(offset, mode).
 *   2. On failure dst's buffer is released.
 *   3. A stop asked by the progress callback during the packing is reported too (the rows
 *      already packed stay).
 */
int16_t binarizeByBlocks(const CPict *src, CPict *dst, int16_t offset, int16_t mode) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    BINARIZE_GRID grid;
    calcBinarizeGrid(src->width, src->height, src->xres, src->yres, &grid);
    if (grid.columns < 3 || grid.rows < 3) return VIMakeBinDataForWhole(src, dst, offset, mode);

    status = prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    BLOCK_THRESH *blocks = allocBlocks(grid);
    if (blocks == nullptr) {
        releaseDestination(dst);
        return VI_ERR_MEMORY;
    }
    status = calcBlockThresholds(src, grid, blocks);
    if (status == VI_OK) status = adjustBlockThresholds(blocks, grid, -offset, mode);
    if (status == VI_OK) status = applyBlockThresholds(src, dst, grid, grid.blockHeight, blocks);
    IFREE(blocks, 0);
    if (status != VI_OK) {
        releaseDestination(dst);
        return status;
    }
    return mode == 1 ? VIAutoNoiseReduction(dst) : static_cast<int16_t>(VI_OK);
}

}  // namespace vi

/*
 * MakeBinDataFromGrayscaleData
 *   in:  src, an 8-bit grey record without palette
 *   out: dst, 1 bit (see vi::binarizeByBlocks)
 *   in:  offset, mode as vi::binarizeByBlocks
 *   Return: 1; the status of CheckCPictParameter; -132 another depth or a palette; -111; or
 *           the progress callback's answer when it is not 1
 * Notes:
 *   1. Reports progress start and end with the image height as the total.
 */
int16_t MakeBinDataFromGrayscaleData(const CPict *src, CPict *dst, int16_t offset, int16_t mode) {
    int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (src->depth != 8 || vi::hasPalette(src)) return VI_ERR_PARAM;
    status = vi::progressStart(src->height);
    if (status != VI_OK) return status;
    status = vi::binarizeByBlocks(src, dst, offset, mode);
    vi::progressEnd(src->height);
    return status;
}
