/*
 * run_extraction.cpp: the black runs of a rectangle of a 1-bit page, with their touching links.
 *
 *   Extraction   extractBlackRuns, extractBlackRunsRotated, extractBlackRunsPlain
 *   Appending    eng::appendLinkedRun, eng::appendMergedColumnRun
 *
 * Rows are scanned from the rectangle's bottom to its top and each row from left to right, so
 * when a run is appended every run of the row below is already in the list and one cursor
 * walking forward finds all the runs it touches. Whole white and whole black bytes are taken at
 * once (engine_common::forEachBlackRun).
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "bin_image.h"
#include "bit_rows.h"
#include "enomen.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace eng {

namespace {

// Links upper (row y) and lower (row y + 1) both ways and records the pair.
bool linkPair(RunListBuilder &b, RUN_NODE *upper, RUN_NODE *lower) {
    RUN_LINK *down = b.links.take();
    RUN_LINK *up = down == nullptr ? nullptr : b.links.take();
    RUN_PAIR *pair = up == nullptr ? nullptr : b.pairs.take();
    if (pair == nullptr) return false;
    down->run = lower;
    down->next = upper->below;
    upper->below = down;
    up->run = upper;
    up->next = lower->above;
    lower->above = up;
    pair->upper = upper;
    pair->lower = lower;
    b.pairTail->next = pair;
    b.pairTail = pair;
    return true;
}

// A zeroed run of row y from xa to xb at the tail of the list; null on memory failure.
RUN_NODE *appendRun(RunListBuilder &b, int32_t y, int32_t xa, int32_t xb) {
    RUN_NODE *run = b.runs.take();
    if (run == nullptr) return nullptr;
    run->x0 = xa;
    run->x1 = xb;
    run->y0 = y;
    run->y1 = y;
    b.runTail->next = run;
    b.runTail = run;
    return run;
}

bool isOneBitImage(const CPict *image) {
    return image != nullptr && image->data != nullptr && image->depth == 1 && image->cje > 0 &&
           image->height > 0;
}

// A non-empty rectangle must lie inside the 8 x cje by height image.
bool rectangleFits(const CPict *image, const RunCompStruct *ctx) {
    if (ctx->x0 > ctx->x1 || ctx->y0 > ctx->y1) return true;
    return ctx->x0 >= 0 && ctx->y0 >= 0 && ctx->x1 < image->cje * 8 && ctx->y1 < image->height;
}

// Hands the builder's lists and blocks to the context.
void handOver(RunListBuilder &b, RunCompStruct *ctx) {
    b.close();
    ctx->runs = b.runHead->next;
    ctx->pairs = b.pairHead->next;
    ctx->runBlocks = b.runs.blocks;
    ctx->pairBlocks = b.pairs.blocks;
    ctx->linkBlocks = b.links.blocks;
}

void emptyLists(RunCompStruct *ctx) {
    ctx->runs = nullptr;
    ctx->pairs = nullptr;
    ctx->runBlocks = nullptr;
    ctx->pairBlocks = nullptr;
    ctx->linkBlocks = nullptr;
}

}  // namespace

int appendLinkedRun(RunListBuilder &b, int32_t y, int32_t xa, int32_t xb) {
    RUN_NODE *run = appendRun(b, y, xa, xb);
    if (run == nullptr) return ENG_ERR_MEMORY;
    // The walk always ends at the latest run of row y at the latest, the new run itself.
    RUN_NODE *c = b.cursor == nullptr ? b.runHead->next : b.cursor;
    while (c->y0 > y + 1) c = c->next;
    while (c->y0 == y + 1 && c->x1 < xa - 1) c = c->next;
    while (c->y0 == y + 1 && c->x0 <= xb + 1) {
        if (!linkPair(b, run, c)) return ENG_ERR_MEMORY;
        if (c->x1 >= xb) break;  // it may touch the next run of row y too
        c = c->next;
    }
    b.cursor = c;
    return ENG_OK;
}

/*
 * appendMergedColumnRun: the runs whose top lies on line y + 1 are kept in lineBefore, so a run
 * stretched upwards over several lines is still found; the exact-span run, when there is one,
 * is the only run of that line touching xa..xb, since runs of a line are at least one pixel
 * apart.
 */
int appendMergedColumnRun(RunListBuilder &b, int32_t y, int32_t xa, int32_t xb) {
    try {
        if (b.line.empty() || b.lineY != y) {
            if (!b.line.empty() && b.lineY == y + 1) {
                b.lineBefore.swap(b.line);
            } else {
                b.lineBefore.clear();
            }
            b.line.clear();
            b.lineY = y;
        }
        for (RUN_NODE *r : b.lineBefore) {
            if (r->x0 == xa && r->x1 == xb) {
                r->y0 = y;
                b.line.push_back(r);
                return ENG_OK;
            }
        }
        RUN_NODE *run = appendRun(b, y, xa, xb);
        if (run == nullptr) return ENG_ERR_MEMORY;
        b.line.push_back(run);
        for (RUN_NODE *r : b.lineBefore) {
            if (r->x0 <= xb + 1 && r->x1 + 1 >= xa && !linkPair(b, run, r)) return ENG_ERR_MEMORY;
        }
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

}  // namespace eng

/*
 * extractBlackRuns
 * Notes:
 *   1. The run list and the pair list begin with a dummy node, the first of the first block,
 *      which the context's pointers skip. The list runs from the bottom row up.
 *   2. A run of row y is on the above list of each run of row y + 1 it touches and they on its
 *      below list (links pushed at the head), with one pair (run, lower) each.
 */
int extractBlackRuns(const CPict *image, RunCompStruct *ctx) {
    if (ctx == nullptr || !eng::isOneBitImage(image) || !eng::rectangleFits(image, ctx)) {
        return ENG_ERR_PARAM;
    }
    eng::RunListBuilder b;
    if (!b.open(true)) {
        eng::emptyLists(ctx);
        return ENG_ERR_MEMORY;
    }
    int status = ENG_OK;
    for (int32_t y = ctx->y1; y >= ctx->y0 && status == ENG_OK; --y) {
        engine_common::forEachBlackRun(eng::rowOf(image, y), ctx->x0, ctx->x1,
                                       [&](int32_t first, int32_t last) {
                                           if (status == ENG_OK) {
                                               status = eng::appendLinkedRun(b, y, first, last);
                                           }
                                       });
    }
    if (status != ENG_OK) {
        b.release();
        eng::emptyLists(ctx);
        return status;
    }
    eng::handOver(b, ctx);
    return ENG_OK;
}

/*
 * extractBlackRunsRotated
 * Notes:
 *   1. Turned row x (a page column, from x1 down to x0) is scanned from page row y1 up to y0,
 *      turned columns H - 1 - y1 upwards. The page is read through a byte matrix of 96 columns
 *      at a time, unpacked again after every 96 columns.
 *   2. The result equals extractBlackRuns on the page turned by MRotation90 over the turned
 *      rectangle.
 */
int extractBlackRunsRotated(const CPict *image, RunCompStruct *ctx) {
    if (ctx == nullptr || !eng::isOneBitImage(image) || !eng::rectangleFits(image, ctx) ||
        ctx->y1 - ctx->y0 + 1 > UINT16_MAX) {
        return ENG_ERR_PARAM;
    }
    constexpr int32_t kStrip = 96;
    eng::RunListBuilder b;
    if (!b.open(true)) {
        eng::emptyLists(ctx);
        return ENG_ERR_MEMORY;
    }
    const int32_t h = image->height;
    const int32_t rows = std::max(ctx->y1 - ctx->y0 + 1, 0);
    ByteMatrix *m = allocByteMatrix(rows, kStrip);
    if (m == nullptr) {
        b.release();
        eng::emptyLists(ctx);
        return ENG_ERR_MEMORY;
    }
    const size_t matrixBytes = (static_cast<size_t>(rows) + 2) * (kStrip + 2);
    int status = ENG_OK;
    int32_t xFirst = 0;
    for (int32_t x = ctx->x1; x >= ctx->x0 && status == ENG_OK; --x) {
        if ((ctx->x1 - x) % kStrip == 0) {
            std::memset(m->cells, 0, matrixBytes);
            xFirst = std::max(ctx->x0, x - (kStrip - 1));
            unpackBitStrip(image, m, xFirst, ctx->y0, x, ctx->y1);
        }
        const int32_t c = x - xFirst;
        bool open = false;
        int32_t start = 0;
        for (int32_t r = rows - 1; r >= 0 && status == ENG_OK; --r) {
            const int32_t turnedX = h - 1 - (ctx->y0 + r);
            if (m->rowTable[r][c] != 0) {
                if (!open) {
                    start = turnedX;
                    open = true;
                }
            } else if (open) {
                status = eng::appendLinkedRun(b, x, start, turnedX - 1);
                open = false;
            }
        }
        if (open && status == ENG_OK) status = eng::appendLinkedRun(b, x, start, h - 1 - ctx->y0);
    }
    freeByteMatrix(m);
    if (status != ENG_OK) {
        b.release();
        eng::emptyLists(ctx);
        return status;
    }
    eng::handOver(b, ctx);
    ctx->imageWidth = h;
    ctx->imageHeight = image->cje * 8;
    return ENG_OK;
}

/*
 * extractBlackRunsPlain
 *   in:  the rectangle's corners in any order; each side held to the image
 * Notes:
 *   1. The runs come from a pool of their own whose first node is a dummy; first skips it.
 */
int extractBlackRunsPlain(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          RUN_NODE **first, RUN_CELL **blocks) {
    if (first == nullptr || blocks == nullptr || !eng::isOneBitImage(image)) return ENG_ERR_PARAM;
    *first = nullptr;
    *blocks = nullptr;
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, image->cje * 8 - 1);
    y1 = std::min(y1, image->height - 1);
    eng::RunListBuilder b;
    if (!b.open(false)) return ENG_ERR_MEMORY;
    bool failed = false;
    for (int32_t y = y0; y <= y1 && x0 <= x1 && !failed; ++y) {
        engine_common::forEachBlackRun(eng::rowOf(image, y), x0, x1, [&](int32_t a, int32_t e) {
            if (!failed) failed = eng::appendRun(b, y, a, e) == nullptr;
        });
    }
    if (failed) {
        b.release();
        return ENG_ERR_MEMORY;
    }
    b.close();
    *first = b.runHead->next;
    *blocks = b.runs.blocks;
    return ENG_OK;
}
