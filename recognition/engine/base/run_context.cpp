/*
 * run_context.cpp: setting up a run-length analysis context and indexing its runs by row.
 *
 *   Set-up      initRunCompStruct, initRunCompStructClipped, initRunCompStructRotated
 *   Row index   indexRunsByRow
 *
 * Setting up touches only the resolution, the rectangle, the image size and the lists (all
 * empty): the frame fields and reference lengths are the caller's, set before the operations
 * that read them.
 */
#include <algorithm>

#include "enomen.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"

namespace {

void setUp(RunCompStruct *ctx, int16_t resolution, int32_t x0, int32_t x1, int32_t y0, int32_t y1,
           int32_t width, int32_t height) {
    ctx->resolution = resolution;
    ctx->x0 = x0;
    ctx->x1 = x1;
    ctx->y0 = y0;
    ctx->y1 = y1;
    ctx->imageWidth = width;
    ctx->imageHeight = height;
    ctx->rowIndex = nullptr;
    ctx->runs = nullptr;
    ctx->extraRuns = nullptr;
    ctx->pairs = nullptr;
    ctx->lineCandCount = 0;
    ctx->lineCands = nullptr;
    ctx->comps = nullptr;
    ctx->runBlocks = nullptr;
    ctx->pairBlocks = nullptr;
    ctx->linkBlocks = nullptr;
}

}  // namespace

int initRunCompStruct(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      RunCompStruct *ctx) {
    if (image == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    setUp(ctx, image->xres, x0, x1, y0, y1, image->width, image->height);
    return ENG_OK;
}

/*
 * initRunCompStructClipped
 *   in:  xa, xb and ya, yb: the x and y bounds in any order
 * Notes:
 *   1. The rectangle is clipped as normalizeRectToImage does: the lower bounds raised to 0, the
 *      upper ones lowered to width - 1 and height - 1, the all-zero rectangle the whole image.
 *      Nothing else is mended, so a rectangle wholly outside the image comes out empty.
 */
int initRunCompStructClipped(const CPict *image, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                             int16_t resolution, RunCompStruct *ctx) {
    if (image == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    int32_t rect[4] = {xa, ya, xb, yb};
    normalizeRectToImage(image, rect);
    setUp(ctx, resolution, rect[0], rect[2], rect[1], rect[3], image->width, image->height);
    return ENG_OK;
}

/*
 * initRunCompStructRotated: the rectangle is in the turned view (x' = height - 1 - y, y' = x),
 * so x is clipped to the page height and y to the page width.
 */
int initRunCompStructRotated(const CPict *image, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                             int16_t resolution, RunCompStruct *ctx) {
    if (image == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    if (xa > xb) std::swap(xa, xb);
    if (ya > yb) std::swap(ya, yb);
    const int32_t w = image->height, h = image->width;
    const int32_t x0 = std::max(xa, 0);
    const int32_t y1 = std::min(yb, h - 1);
    if (x0 == w - 1 && xb >= w - 1 && y1 == 0 && ya <= 0) {
        setUp(ctx, resolution, 0, w - 1, 0, h - 1, w, h);
    } else {
        setUp(ctx, resolution, x0, std::min(xb, w - 1), std::max(ya, 0), y1, w, h);
    }
    return ENG_OK;
}

/*
 * indexRunsByRow: rowIndex[y] is the first run of row y in list order, the leftmost one since
 * rows come bottom-up and runs left to right; rows outside 0 .. imageHeight - 1 are not entered.
 *   Return: 1; -111 (rowIndex null); -132 null context
 */
int indexRunsByRow(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    freeRunRowIndex(ctx);
    const int32_t rows = std::max(ctx->imageHeight, 0);
    auto *index = static_cast<RUN_NODE **>(CALLOC(rows > 0 ? rows : 1, sizeof(RUN_NODE *)));
    if (index == nullptr) return ENG_ERR_MEMORY;
    int32_t previous = -1;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        if (r->y0 != previous && r->y0 >= 0 && r->y0 < rows) index[r->y0] = r;
        previous = r->y0;
    }
    ctx->rowIndex = index;
    return ENG_OK;
}
