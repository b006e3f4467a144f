/*
 * line_cand_frame.cpp: line candidates tested against the frame the caller describes (its size,
 * margin, cells and flags), and the frame rectangle found from them.
 *
 *   Cells        removeLineCandsOffCellGrid, removeLineCandsOffCellBorders, removeInnerLineCands
 *   Frame        removeLineCandsOffFrameSize, removeFrameEdgeLines, selectFramePair,
 *                fitFrameToLineCands
 *   Checks       checkFrameTopBottomLines, checkFrameLeftRightLines
 *
 * frameKind 1 (no frame) leaves the candidates alone. Sizes in tenths of a millimetre become
 * pixels with the context's resolution. A cell count or pitch of 0 skips the cell tests instead
 * of dividing by it.
 */
#include <cmath>
#include <cstdlib>

#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

constexpr uint16_t kEvenCells = 0x0001;    /* evenly spaced cell borders are checked */
constexpr uint16_t kCellsDown = 0x0008;    /* cells follow each other downwards */
constexpr uint16_t kKeepVertical = 0x0020; /* fitFrameToLineCands leaves vertical lines */
constexpr uint16_t kFixedLayout = 0x4000;  /* both directions are pruned */

// Deletes the candidates of k lying off the cell borders from..to of count cells (runs to 0);
// centre(c) is a candidate's position across the borders.
template <class Centre>
void keepOnCellGrid(RunCompStruct *k, int32_t from, int32_t to, int16_t count, Centre centre) {
    if (count == 0) return;
    const double pitch = static_cast<double>(to - from) / count;
    if (pitch == 0) return;
    eng::deleteLineCandsIf(k, [&](const LINE_CAND *c) {
        return eng::cellDeviation(centre(c) - from, pitch) > 0.145 ? static_cast<int>(RUN_FREE)
                                                                   : -1;
    });
}

void setFrameFromMargin(RunCompStruct *ctx, double g) {
    ctx->frameX0 = static_cast<int32_t>(ctx->x0 + g);
    ctx->frameX1 = static_cast<int32_t>(ctx->x1 - g);
    ctx->frameY0 = static_cast<int32_t>(ctx->y0 + g);
    ctx->frameY1 = static_cast<int32_t>(ctx->y1 - g);
}

// Deletes the unflagged candidates of k; runs set aside (9) for lines at or outside the bounds.
void pruneUnflagged(RunCompStruct *k, int32_t low, int32_t high) {
    eng::deleteLineCandsIf(k, [low, high](const LINE_CAND *c) {
        if (c->flag != 0) return -1;
        return static_cast<int>(c->startY <= low || c->startY >= high ? RUN_ASIDE : RUN_FREE);
    });
}

// 1 when a candidate's middle row lies within 1.5 mm of each border row, else -9.
int linesAtBorders(const RunCompStruct *ctx, int32_t first, int32_t last) {
    if (ctx->frameKind == FRAME_NONE) return ENG_OK;
    if (ctx->lineCands == nullptr) return ENG_ERR_FRAME_EDGE;
    const double d = eng::tenthsPixels(ctx->frameMargin, ctx->resolution);
    const auto a = static_cast<int32_t>(first + d), b = static_cast<int32_t>(last - d);
    const double near = eng::mmPixels(1.5, ctx->resolution);
    bool atFirst = false, atLast = false;
    for (const LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        const int32_t middle = (c->startY + c->endY) / 2;
        atFirst = atFirst || std::abs(middle - a) <= near;
        atLast = atLast || std::abs(middle - b) <= near;
    }
    return atFirst && atLast ? ENG_OK : ENG_ERR_FRAME_EDGE;
}

}  // namespace

/*
 * removeLineCandsOffCellGrid: for a cell frame (frameKind 0) with frameFlags neither 1 nor 9.
 * With bit 3 the page candidates, centred at row y0 + (y1 - y0) / 2, must lie within 0.145 cell
 * pitches ((frameY1 - frameY0) / cellCount) of a border; otherwise the twin candidates, centred
 * at the page column (startY + endY) / 2, against ctx's frameX0..frameX1. Others free their
 * runs and go.
 *   Return: 1
 */
int removeLineCandsOffCellGrid(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    if (ctx->frameKind != FRAME_CELLS || ctx->frameFlags == 1 || ctx->frameFlags == 9)
        return ENG_OK;
    if ((ctx->frameFlags & kCellsDown) != 0) {
        keepOnCellGrid(ctx, ctx->frameY0, ctx->frameY1, ctx->cellCount,
                       [](const LINE_CAND *c) { return c->y0 + (c->y1 - c->y0) / 2; });
    } else if (twin != nullptr) {
        keepOnCellGrid(twin, ctx->frameX0, ctx->frameX1, ctx->cellCount,
                       [](const LINE_CAND *c) { return (c->startY + c->endY) / 2; });
    }
    return ENG_OK;
}

/* removeLineCandsOffFrameSize: a page candidate goes (runs freed) when its fitted length differs
 * from frameExtentX + 2 mm by more than 4 mm, a twin candidate likewise against frameExtentY. */
void removeLineCandsOffFrameSize(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || ctx->frameKind == FRAME_NONE) return;
    const double two = eng::mmPixels(2, ctx->resolution), four = eng::mmPixels(4, ctx->resolution);
    auto rule = [two, four](double extent) {
        return [=](const LINE_CAND *c) {
            const bool off = std::fabs(extent + two - (c->endX - c->startX + 1)) > four;
            return off ? static_cast<int>(RUN_FREE) : -1;
        };
    };
    eng::deleteLineCandsIf(ctx, rule(eng::tenthsPixels(ctx->frameExtentX, ctx->resolution)));
    if (twin != nullptr) {
        eng::deleteLineCandsIf(twin, rule(eng::tenthsPixels(ctx->frameExtentY, ctx->resolution)));
    }
}

/*
 * removeFrameEdgeLines: with x = half the margin in pixels, the page candidates whose startY or
 * endY lie within x of the rectangle's y0 or y1 go with their runs set aside (9); then, unless
 * the twin holds exactly cellCount + 1 candidates, the twin candidates near ctx's x0 or x1.
 */
void removeFrameEdgeLines(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || ctx->frameKind == FRAME_NONE) return;
    const double x = eng::tenthsPixels(ctx->frameMargin, ctx->resolution) / 2;
    auto nearEdge = [x](int32_t low, int32_t high) {
        return [=](const LINE_CAND *c) {
            const bool near = std::abs(c->startY - low) <= x || std::abs(c->startY - high) <= x ||
                              std::abs(c->endY - low) <= x || std::abs(c->endY - high) <= x;
            return near ? static_cast<int>(RUN_ASIDE) : -1;
        };
    };
    eng::deleteLineCandsIf(ctx, nearEdge(ctx->y0, ctx->y1));
    if (twin != nullptr && twin->lineCandCount != twin->cellCount + 1) {
        eng::deleteLineCandsIf(twin, nearEdge(ctx->x0, ctx->x1));
    }
}

/*
 * selectFramePair (extent a in pixels)
 *   Return: 1 when the pair whose startY lie closest to a apart deviates by less than 0.3a: both
 *           flagged 1, frameY0 and frameY1 their startY; else 0 (no pair came below a: the first
 *           candidate is flagged when its startY lies within 0.3a of frameY0 + a or frameY1 - a)
 */
int selectFramePair(RunCompStruct *ctx, double extent) {
    if (ctx == nullptr || ctx->frameKind == FRAME_NONE) return 0;
    double best = extent;
    LINE_CAND *bp = nullptr, *bq = nullptr;
    for (LINE_CAND *p = ctx->lineCands; p != nullptr; p = p->next) {
        for (LINE_CAND *q = ctx->lineCands; q != nullptr; q = q->next) {
            const double dev = std::fabs(std::abs(q->startY - p->startY) - extent);
            if (dev < best) {
                best = dev;
                bp = p;
                bq = q;
            }
        }
    }
    if (bp != nullptr) {
        if (best >= 0.3 * extent || bp == bq) return 0;
        bp->flag = bq->flag = 1;
        ctx->frameY0 = std::min(bp->startY, bq->startY);
        ctx->frameY1 = std::max(bp->startY, bq->startY);
        return 1;
    }
    LINE_CAND *first = ctx->lineCands;
    if (first != nullptr && (std::fabs(first->startY - (ctx->frameY0 + extent)) <= 0.3 * extent ||
                             std::fabs(first->startY - (ctx->frameY1 - extent)) <= 0.3 * extent)) {
        first->flag = 1;
    }
    return 0;
}

/*
 * fitFrameToLineCands (after measureLineCands, which clears the flags)
 * Notes:
 *   1. removeFrameEdgeLines; the frame becomes the rectangle shrunk by the margin; a pair at
 *      the frame height among the page candidates sets its rows, a pair at the frame width among
 *      the twin's its columns.
 *   2. With bit 0 the frame goes back to the shrunk rectangle, and without bit 14 nothing is
 *      pruned.
 *   3. The unflagged page candidates go when bit 14 is set, or bit 0 is clear, frameFlags is not
 *      12 and there are candidates; the unflagged twin candidates when bit 14 is set, or bit 0
 *      and bit 5 are clear and frameFlags is neither 4 nor 4096. Runs of lines at or outside the
 *      frame are set aside (9), the others freed.
 *   4. The twin's frame rectangle takes ctx's.
 *   Return: 1
 */
int fitFrameToLineCands(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    if (ctx->frameKind == FRAME_NONE) return ENG_OK;
    const double width = eng::tenthsPixels(ctx->frameExtentX, ctx->resolution);
    const double height = eng::tenthsPixels(ctx->frameExtentY, ctx->resolution);
    const double g = eng::tenthsPixels(ctx->frameMargin, ctx->resolution);
    const uint16_t flags = ctx->frameFlags;
    removeFrameEdgeLines(ctx, twin);
    setFrameFromMargin(ctx, g);
    selectFramePair(ctx, height);
    if (twin != nullptr && selectFramePair(twin, width) == 1) {
        ctx->frameX0 = twin->frameY0;
        ctx->frameX1 = twin->frameY1;
    }
    const bool even = (flags & kEvenCells) != 0, fixed = (flags & kFixedLayout) != 0;
    if (even) setFrameFromMargin(ctx, g);
    if (!even || fixed) {
        if (fixed || (!even && flags != 12 && ctx->lineCands != nullptr)) {
            pruneUnflagged(ctx, ctx->frameY0, ctx->frameY1);
        }
        if (twin != nullptr &&
            (fixed || (!even && flags != 4 && flags != 4096 && (flags & kKeepVertical) == 0))) {
            pruneUnflagged(twin, ctx->frameX0, ctx->frameX1);
        }
    }
    if (twin != nullptr) {
        twin->frameX0 = ctx->frameX0;
        twin->frameX1 = ctx->frameX1;
        twin->frameY0 = ctx->frameY0;
        twin->frameY1 = ctx->frameY1;
    }
    return ENG_OK;
}

/*
 * removeLineCandsOffCellBorders: with bit 0 and m = cellCount above 1. Along frameX0..frameX1
 * when frameFlags is exactly 1 (the twin is passed then), else frameY0..frameY1: the candidates
 * nearest the two ends give the first border f and the last e; with o = frameExtentY and
 * r = (e - f - m o) / (m - 1) + o the borders are f + k r and f + k r + o, k = 0..m - 1. A
 * candidate 0.6 mm or more from all of them frees its runs and goes.
 *   Return: 1; -111 (nothing deleted)
 */
int removeLineCandsOffCellBorders(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const int32_t m = ctx->cellCount;
    if ((ctx->frameFlags & kEvenCells) == 0 || m <= 1 || ctx->lineCands == nullptr) return ENG_OK;
    const bool across = ctx->frameFlags == 1;
    const int32_t low = across ? ctx->frameX0 : ctx->frameY0;
    const int32_t high = across ? ctx->frameX1 : ctx->frameY1;
    const LINE_CAND *nearLow = ctx->lineCands, *nearHigh = ctx->lineCands;
    for (const LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        if (std::abs(c->startY - low) < std::abs(nearLow->startY - low)) nearLow = c;
        if (std::abs(c->startY - high) < std::abs(nearHigh->startY - high)) nearHigh = c;
    }
    const double f = nearLow->startY, e = nearHigh->startY;
    const double o = eng::tenthsPixels(ctx->frameExtentY, ctx->resolution);
    const double r = (e - f - m * o) / (m - 1) + o;
    auto *borders =
        static_cast<double *>(CALLOC(2 * static_cast<unsigned long>(m), sizeof(double)));
    if (borders == nullptr) return ENG_ERR_MEMORY;
    for (int32_t k = 0; k < m; ++k) {
        borders[2 * k] = f + k * r;
        borders[2 * k + 1] = f + k * r + o;
    }
    const double near = eng::mmPixels(0.6, ctx->resolution);
    eng::deleteLineCandsIf(ctx, [&](const LINE_CAND *c) {
        for (int32_t k = 0; k < 2 * m; ++k) {
            if (std::fabs(c->startY - borders[k]) < near) return -1;
        }
        return static_cast<int>(RUN_FREE);
    });
    FREE(borders, 0);
    return ENG_OK;
}

/* removeInnerLineCands: with bit 0, a candidate goes (runs freed) when the list still holds a
 * candidate spanning its middle column above it and one below it. Return: 1. */
int removeInnerLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    if ((ctx->frameFlags & kEvenCells) == 0) return ENG_OK;
    eng::deleteLineCandsIf(ctx, [ctx](const LINE_CAND *a) {
        const int32_t middle = a->startX + (a->endX - a->startX) / 2;
        bool above = false, below = false;
        for (const LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
            if (c->startX >= middle || middle >= c->endX) continue;
            above = above || c->startY < a->startY;
            below = below || c->startY > a->startY;
        }
        return above && below ? static_cast<int>(RUN_FREE) : -1;
    });
    return ENG_OK;
}

/*
 * checkFrameTopBottomLines: 1 without a frame; -9 without candidates; else 1 when candidates'
 * middle rows lie within 1.5 mm of both y0 + margin and y1 - margin, -9 otherwise. The same test
 * is made whatever bit 3 says.
 */
int checkFrameTopBottomLines(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    return linesAtBorders(ctx, ctx->y0, ctx->y1);
}

/* checkFrameLeftRightLines: the same with x0 + margin and x1 - margin, on the twin. */
int checkFrameLeftRightLines(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    return linesAtBorders(ctx, ctx->x0, ctx->x1);
}
