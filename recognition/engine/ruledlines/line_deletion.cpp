/*
 * line_deletion.cpp: erasing the ruled lines of a rectangle while rebuilding the strokes of the
 * characters they touched.
 *
 *   Exported     DeleteLineRestoreTouchedCharacter
 *   Bands        selectRuledLinesInRect, clipAndWidenLineBands, markLineCrossings,
 *                freeLineBandSet
 *   Contexts     setLineDeleteContextParams, copyContextParams
 *   Passes       deleteVLinesInBands, deleteHLinesInBands
 *   Filters      removeUntouchedRunComps, removeCompsAtHCrossings, removeCompsAtVCrossings,
 *                checkHBandCrowding, checkVBandCrowding, paintRunCompExtraRuns
 *   State        lineRestoreState, emptyLineRestoreContexts, resetLineRestoreState
 *
 * The page is copied and every line is erased from the copy, vertical lines first (found in
 * the turned view of the copy), then horizontal ones (found on the input page, so their
 * components still hold the stubs of the vertical lines, which the crossing filter removes).
 * Lengths in tenths of a millimetre become pixels as value x 0.1 x 0.0393701 x resolution.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "line_bands.h"
#include "ruled_line_build_form.h"
#include "run_helpers.h"
#include "touching_strokes.h"
#include "base/run_analysis_stage.h"
#include "base/bits_stage.h"
#include "ruledlines/ruledlines_stage.h"

LineRestoreState lineRestoreState{};

void emptyLineRestoreContexts() {
    freeRunCompStruct(&lineRestoreState.page);
    freeRunCompStruct(&lineRestoreState.turned);
}

void resetLineRestoreState(void) {
    emptyLineRestoreContexts();
    lineRestoreState = LineRestoreState{};
}

namespace {

constexpr LineDeleteParams kDefaultParams = {40, 40, 2};

double tenths(double value, int16_t resolution) {
    return value * 0.1 * 0.0393701 * resolution;
}

void freeMarks(CrossingMark *m) {
    while (m != nullptr) {
        CrossingMark *next = m->next;
        FREE(m, 0);
        m = next;
    }
}

void freeBands(LineBand *b) {
    while (b != nullptr) {
        LineBand *next = b->next;
        freeMarks(b->crossings);
        FREE(b, 0);
        b = next;
    }
}

bool pushMark(LineBand *band, int32_t pos, int16_t kind) {
    auto *m = static_cast<CrossingMark *>(CALLOC(1, sizeof(CrossingMark)));
    if (m == nullptr) return false;
    m->pos = static_cast<int16_t>(pos);
    m->kind = kind;
    m->next = band->crossings;
    band->crossings = m;
    return true;
}

// Pushes a band for every line of the ring after head that meets the rectangle.
bool selectFromList(const RULED_LINE *head, const int32_t *rect, LineBand **list) {
    if (head == nullptr) return true;
    for (const RULED_LINE *l = head->next; l != nullptr && l != head; l = l->next) {
        if (std::max(l->x0, l->x1) < rect[0] || std::min(l->x0, l->x1) > rect[2] ||
            std::max(l->y0, l->y1) < rect[1] || std::min(l->y0, l->y1) > rect[3]) {
            continue;
        }
        auto *b = static_cast<LineBand *>(CALLOC(1, sizeof(LineBand)));
        if (b == nullptr) return false;
        b->x0 = l->x0;
        b->y0 = l->y0;
        b->x1 = l->x1;
        b->y1 = l->y1;
        b->left = std::min(l->x0, l->x1);
        b->right = std::max(l->x0, l->x1);
        b->top = std::min(l->y0, l->y1);
        b->bottom = std::max(l->y0, l->y1);
        b->next = *list;
        *list = b;
    }
    return true;
}

int32_t cityBlock(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return std::abs(ax - bx) + std::abs(ay - by);
}

// x of the straight line through (ax, ay), (bx, by) at row y (ax for a level line).
double xOnLine(double y, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (by == ay) return ax;
    return ax + static_cast<double>(bx - ax) * (y - ay) / (by - ay);
}

double yOnLine(double x, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    if (bx == ax) return ay;
    return ay + static_cast<double>(by - ay) * (x - ax) / (bx - ax);
}

// The marks of one horizontal band p and one vertical band q. False on memory failure.
bool markPair(LineBand *p, LineBand *q, double h, double g) {
    if (p->bottom + h < q->top || q->bottom + h < p->top || p->right + h < q->left ||
        q->right + h < p->left) {
        return true;
    }
    auto mark = [&](int32_t pPos, int16_t pKind, int32_t qPos, int16_t qKind) {
        return pushMark(p, pPos, pKind) && pushMark(q, qPos, qKind);
    };
    if (cityBlock(p->x0, p->y0, q->x0, q->y0) < h) return mark(q->x0, 2, p->y0, 2);
    if (cityBlock(p->x0, p->y0, q->x1, q->y1) < h) return mark(q->x1, 1, p->y0, 2);
    if (cityBlock(p->x1, p->y1, q->x0, q->y0) < h) return mark(q->x0, 2, p->y1, 1);
    if (cityBlock(p->x1, p->y1, q->x1, q->y1) < h) return mark(q->x1, 1, p->y1, 1);

    const double sP0 = p->x0 - xOnLine(p->y0, q->x0, q->y0, q->x1, q->y1);
    const double sP1 = p->x1 - xOnLine(p->y1, q->x0, q->y0, q->x1, q->y1);
    const double sQ0 = q->y0 - yOnLine(q->x0, p->x0, p->y0, p->x1, p->y1);
    const double sQ1 = q->y1 - yOnLine(q->x1, p->x0, p->y0, p->x1, p->y1);
    auto at = [](int32_t v, double s) { return static_cast<int32_t>(v - std::trunc(s)); };
    if (sQ0 < 0 && sP1 > 0 && sP0 < 0 && sQ1 > 0) {
        const int16_t kP = sQ1 < g ? 1 : (-sQ0 >= g ? 3 : 2);
        const int16_t kQ = sP1 < g ? 1 : (-sP0 >= g ? 3 : 2);
        return mark(at(p->x0, sP0), kP, at(q->y0, sQ0), kQ);
    }
    if (std::fabs(sP0) < h && q->y0 - 1 <= p->y0 && p->y0 <= q->y1 + 1)
        return mark(at(p->x0, sP0), 3, p->y0, 2);
    if (std::fabs(sP1) < h && q->y0 - 1 <= p->y1 && p->y1 <= q->y1 + 1)
        return mark(at(p->x1, sP1), 3, p->y1, 1);
    if (std::fabs(sQ0) < h && p->x0 - 1 <= q->x0 && q->x0 <= p->x1 + 1)
        return mark(q->x0, 2, at(q->y0, sQ0), 3);
    if (std::fabs(sQ1) < h && p->x0 - 1 <= q->x1 && q->x1 <= p->x1 + 1)
        return mark(q->x1, 1, at(q->y1, sQ1), 3);
    return true;
}

bool markedWithin(const LineBand *band, double first, double last) {
    for (const CrossingMark *k = band->crossings; k != nullptr; k = k->next) {
        if (first <= k->pos && k->pos <= last) return true;
    }
    return false;
}

// A band context over the band rectangle with the parameters of shared.
void initBandContext(const CPict *image, const LineBand *band, const RunCompStruct *shared,
                     RunCompStruct *ctx) {
    *ctx = RunCompStruct{};
    initRunCompStruct(image, band->left, band->top, band->right, band->bottom, ctx);
    copyContextParams(ctx, shared);
}

// Sums of the extents of the components lying on the first and on the last edge.
template <class OnFirst, class OnLast, class Extent>
int crowding(const RunCompStruct *ctx, OnFirst onFirst, OnLast onLast, Extent extent) {
    double first = 0, last = 0;
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        if (onFirst(c)) first += extent(c);
        if (onLast(c)) last += extent(c);
    }
    return first >= ctx->refLength2 && last >= ctx->refLength2 ? 2 : 1;
}

// One vertical band: the line found in the turned view of the working copy, erased, and the
// characters it touched rebuilt.
int deleteVLine(CPict *work, const LineBandSet *set, const LineBand *band,
                const RunCompStruct *shared, const RunCompStruct *sharedTurned, RunCompStruct *v,
                RunCompStruct *h) {
    initBandContext(work, band, sharedTurned, v);
    if (extractBlackRunsRotated(work, v) != ENG_OK || indexRunsByRow(v) != ENG_OK)
        return ENG_ERR_MEMORY;
    int settled = 0;
    while (settled == 0) {
        if (buildBandLineCands(band, v) != ENG_OK) return ENG_ERR_MEMORY;
        settled = checkVBandLineCands(v, band, 5);
        if (settled < 0) return ENG_ERR_MEMORY;
    }
    if (band->bottom - band->top < 5 * v->refLength2) {
        const int status = keepShortVLineWithStrokes(set, band, v);
        freeRunCompList(v);
        if (status != ENG_OK) return ENG_ERR_MEMORY;
    }
    eraseLineCandRunsRotated(work, v);
    if (v->pipelineSwitch == 2) return ENG_OK;

    initBandContext(work, band, shared, h);
    if (extractBlackRuns(work, h) != ENG_OK || buildBandRunComps(band, h) != ENG_OK)
        return ENG_ERR_MEMORY;
    linkRunCompsToLines(h, v);
    removeCompsAtVCrossings(h, band, set->crossTol);
    removeUntouchedRunComps(h);
    if (checkVBandCrowding(h) == 1) {
        if (pairSplitRunComps(h, v) != ENG_OK || rebuildTouchingStrokes(h, v) != ENG_OK)
            return ENG_ERR_MEMORY;
        paintRunCompExtraRuns(h, work);
    }
    return ENG_OK;
}

// One horizontal band: the line found on the input page, erased from the working copy, and
// the characters it touched rebuilt there.
int deleteHLine(const CPict *input, const LineBandSet *set, const LineBand *band,
                const RunCompStruct *shared, CPict *work, RunCompStruct *a) {
    initBandContext(input, band, shared, a);
    if (extractBlackRuns(input, a) != ENG_OK || indexRunsByRow(a) != ENG_OK) return ENG_ERR_MEMORY;
    int settled = 0;
    while (settled == 0) {
        if (buildBandLineCands(band, a) != ENG_OK) return ENG_ERR_MEMORY;
        settled = checkHBandLineCands(a, band, 5);
        if (settled < 0) return ENG_ERR_MEMORY;
    }
    eraseLineCandRuns(work, a);
    if (a->lineCands == nullptr || a->pipelineSwitch == 2) return ENG_OK;
    if (buildBandRunComps(band, a) != ENG_OK) return ENG_ERR_MEMORY;
    markRunCompsTouchingLines(a);
    removeUntouchedRunComps(a);
    removeCompsAtHCrossings(a, band, set->crossTol);
    if (checkHBandCrowding(a) == 1) {
        RunCompStruct none{};
        none.imageWidth = input->height;
        linkRunCompsToLines(a, &none);
        if (pairSplitRunComps(a, &none) != ENG_OK || rebuildTouchingStrokes(a, &none) != ENG_OK)
            return ENG_ERR_MEMORY;
        paintRunCompExtraRuns(a, work);
    }
    return ENG_OK;
}

}  // namespace

void freeLineBandSet(LineBandSet *set) {
    if (set == nullptr) return;
    freeBands(set->horizontal);
    freeBands(set->vertical);
    set->horizontal = set->vertical = nullptr;
}

/* selectRuledLinesInRect: a band for every line of the pair whose bounding box meets the
 * rectangle, pushed at the front of its direction's list. 1; -111 (the bands made stay). */
int selectRuledLinesInRect(const RuledLinePair *lines, const int32_t *rect, LineBandSet *set) {
    if (lines == nullptr) return ENG_OK;
    return selectFromList(lines->horizontal, rect, &set->horizontal) &&
                   selectFromList(lines->vertical, rect, &set->vertical)
               ? ENG_OK
               : ENG_ERR_MEMORY;
}

/* clipAndWidenLineBands: bands clipped to the rectangle along their line and widened across it
 * by the half sizes (tenths of a millimetre in pixels, rounded, or truncated where the build's
 * form says so), held inside the rectangle. */
void clipAndWidenLineBands(int16_t resolution, int32_t hHalf, int32_t vHalf, const int32_t *rect,
                           LineBandSet *set) {
    const double half = eng::ruledLineBuildForm().truncateBandSizes ? 0 : 0.5;
    set->crossTol = static_cast<int16_t>(0.01968505 * resolution + half);
    const auto hw = static_cast<int32_t>(tenths(hHalf, resolution) + half);
    const auto vw = static_cast<int32_t>(tenths(vHalf, resolution) + half);
    for (LineBand *b = set->horizontal; b != nullptr; b = b->next) {
        b->left = std::max(b->left, rect[0]);
        b->right = std::min(b->right, rect[2]);
        b->top = std::max(b->top - hw, rect[1]);
        b->bottom = std::min(b->bottom + hw, rect[3]);
    }
    for (LineBand *b = set->vertical; b != nullptr; b = b->next) {
        b->top = std::max(b->top, rect[1]);
        b->bottom = std::min(b->bottom, rect[3]);
        b->left = std::max(b->left - vw, rect[0]);
        b->right = std::min(b->right + vw, rect[2]);
    }
}

/*
 * markLineCrossings: for every horizontal band P and vertical band Q whose rectangles lie
 * within 1 mm, the corner, crossing or T-junction marks of both (kinds: 1 the other line ends
 * here, 2 starts here, 3 passes through; a line reaching less than 4 mm beyond the other counts
 * as ending or starting there).
 *   Return: 1; -111 (the marks made stay)
 */
int markLineCrossings(int16_t resolution, LineBandSet *set) {
    const double h = 0.0393701 * resolution, g = 0.1574804 * resolution;
    for (LineBand *p = set->horizontal; p != nullptr; p = p->next) {
        for (LineBand *q = set->vertical; q != nullptr; q = q->next) {
            if (!markPair(p, q, h, g)) return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

/* setLineDeleteContextParams: reference length, long-run length (1.2 x), restore mode and the
 * frame mode 1 of both shared contexts. */
void setLineDeleteContextParams(const LineDeleteParams *params, RunCompStruct *page,
                                RunCompStruct *turned) {
    const double hBand = tenths(params->hBand, page->resolution);
    const double vBand = tenths(params->vBand, turned->resolution);
    page->refLength2 = hBand;
    page->refLength = 1.2 * hBand;
    turned->refLength2 = vBand;
    turned->refLength = 1.2 * vBand;
    page->pipelineSwitch = turned->pipelineSwitch = params->restoreMode;
    page->frameKind = turned->frameKind = FRAME_NONE;
}

void copyContextParams(RunCompStruct *to, const RunCompStruct *from) {
    to->refLength2 = from->refLength2;
    to->refLength = from->refLength;
    to->pipelineSwitch = from->pipelineSwitch;
    to->frameKind = from->frameKind;
}

/* deleteVLinesInBands: every vertical band in list order. 1; -111. */
int deleteVLinesInBands(CPict *work, LineBandSet *set, const RunCompStruct *page,
                        const RunCompStruct *turned) {
    for (const LineBand *b = set->vertical; b != nullptr; b = b->next) {
        RunCompStruct v{}, h{};
        const int status = deleteVLine(work, set, b, page, turned, &v, &h);
        freeRunCompStruct(&h);
        freeRunCompStruct(&v);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

/* deleteHLinesInBands: every horizontal band in list order. 1; -111. */
int deleteHLinesInBands(const CPict *input, LineBandSet *set, const RunCompStruct *page,
                        CPict *work) {
    for (const LineBand *b = set->horizontal; b != nullptr; b = b->next) {
        RunCompStruct a{};
        const int status = deleteHLine(input, set, b, page, work, &a);
        freeRunCompStruct(&a);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

/* removeUntouchedRunComps: components touched by no line (both touch bytes 0) deleted. */
void removeUntouchedRunComps(RunCompStruct *ctx) {
    eng::deleteRunCompsIf(ctx, [](const RUN_COMP *c) { return c->kind == 0 && c->sideMark == 0; });
}

/* removeCompsAtHCrossings: components at most 2 mm wide lying at a crossing of the band (the
 * stubs of the vertical lines) deleted. */
void removeCompsAtHCrossings(RunCompStruct *ctx, const LineBand *band, int16_t crossTol) {
    const double narrow = 0.0787402 * ctx->resolution;
    eng::deleteRunCompsIf(ctx, [&](const RUN_COMP *c) {
        return c->x1 - c->x0 <= narrow && markedWithin(band, c->x0 - crossTol, c->x1 + crossTol);
    });
}

/* removeCompsAtVCrossings: components lying at a crossing of the band deleted, any size. */
void removeCompsAtVCrossings(RunCompStruct *ctx, const LineBand *band, int16_t crossTol) {
    eng::deleteRunCompsIf(ctx, [&](const RUN_COMP *c) {
        return markedWithin(band, c->y0 - crossTol, c->y1 + crossTol);
    });
}

int checkHBandCrowding(const RunCompStruct *ctx) {
    return crowding(
        ctx, [ctx](const RUN_COMP *c) { return c->y0 == ctx->y0; },
        [ctx](const RUN_COMP *c) { return c->y1 == ctx->y1; },
        [](const RUN_COMP *c) { return c->x1 - c->x0; });
}

int checkVBandCrowding(const RunCompStruct *ctx) {
    return crowding(
        ctx, [ctx](const RUN_COMP *c) { return c->x0 == ctx->x0; },
        [ctx](const RUN_COMP *c) { return c->x1 == ctx->x1; },
        [](const RUN_COMP *c) { return c->y1 - c->y0; });
}

/* paintRunCompExtraRuns: every rebuilt run of every component painted black. */
void paintRunCompExtraRuns(const RunCompStruct *ctx, CPict *image) {
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        for (const RUN_NODE *r = c->ownRuns; r != nullptr; r = r->next) {
            fillBinSpan(image, r->x0, r->x1, r->y0, r->y1);
        }
    }
}

/*
 * DeleteLineRestoreTouchedCharacter
 * Notes:
 *   1. The input page is never written: the lines are erased from a deep copy. The horizontal
 *      pass reads the input page again, so its components still show the vertical lines.
 *   2. An out record without pixels takes the copy whole; one with pixels must match the
 *      page's height and bytes per line and receives the rectangle only.
 *   3. Both shared contexts are set up for the call and emptied before it returns, also on
 *      failure.
 */
int16_t DeleteLineRestoreTouchedCharacter(const CPict *page, const RuledLinePair *lines,
                                          int32_t *rect, CPict *out,
                                          const LineDeleteParams *params) {
    if (page == nullptr || page->data == nullptr || page->depth != 1 || rect == nullptr ||
        out == nullptr) {
        return ENG_ERR_PARAM;
    }
    if (out->data != nullptr && (out->height != page->height || out->cje != page->cje))
        return ENG_ERR_PARAM;
    const LineDeleteParams p = params != nullptr ? *params : kDefaultParams;

    CPict work;
    InitCPictInfo(&work);
    if (VICopyCPictToCPict(page, &work) != VI_OK) {
        ClearCPictInfo(&work);
        return ENG_ERR_MEMORY;
    }
    normalizeRectToImage(page, rect);
    const int16_t r = page->xres;

    LineBandSet set;
    RunCompStruct &shared = lineRestoreState.page;
    RunCompStruct &sharedTurned = lineRestoreState.turned;
    int status = selectRuledLinesInRect(lines, rect, &set);
    if (status == ENG_OK) {
        clipAndWidenLineBands(r, static_cast<int32_t>(0.6 * p.hBand),
                              static_cast<int32_t>(0.6 * p.vBand), rect, &set);
        status = markLineCrossings(r, &set);
    }
    if (status == ENG_OK) {
        emptyLineRestoreContexts();
        initRunCompStruct(page, rect[0], rect[1], rect[2], rect[3], &shared);
        // The turned view's rectangle: x' = H - 1 - y, y' = x.
        initRunCompStructRotated(&work, page->height - 1 - rect[3], page->height - 1 - rect[1],
                                 rect[0], rect[2], r, &sharedTurned);
        setLineDeleteContextParams(&p, &shared, &sharedTurned);
        status = deleteVLinesInBands(&work, &set, &shared, &sharedTurned);
    }
    if (status == ENG_OK) status = deleteHLinesInBands(page, &set, &shared, &work);
    freeLineBandSet(&set);
    emptyLineRestoreContexts();
    if (status != ENG_OK) {
        ClearCPictInfo(&work);
        return static_cast<int16_t>(status);
    }
    if (out->data != nullptr) {
        pasteBinRect(&work, rect, out);
        ClearCPictInfo(&work);
    } else {
        out->data = work.data;
        out->width = work.width;
        out->cje = work.cje;
        out->height = work.height;
        out->depth = work.depth;
        out->xres = work.xres;
        out->yres = work.yres;
        out->res = work.res;
        work.data = nullptr;
        ClearCPictInfo(&work);
    }
    return ENG_OK;
}
