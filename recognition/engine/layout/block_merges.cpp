/*
 * block_merges.cpp: whole blocks merged, and ruled-line boxes inside blocks removed.
 *
 *   Ruled cells          mergeBlocksWithinRuledCellsH, mergeBlocksWithinRuledCellsV
 *   Adjacent blocks      mergeAdjacentBlocksH, mergeAdjacentBlocksV
 *   Minor blocks         mergeMinorBlocksH, mergeMinorBlocksV
 *   Nested blocks        mergeNestedBlocksH, mergeNestedBlocksV
 *   Forced merges        forceConnectBlocksH, forceConnectBlocksV
 *   Overlapping blocks   mergeOverlappingBlocksH, mergeOverlappingBlocksV
 *   Close group boxes    mergeCloseGroupBoxes
 *   Rules inside blocks  deleteLinesInsideBoxesH, deleteLinesInsideBoxesV
 *
 * Every merge runs the pair scan (block_pair_scan.h) over the blocks sorted in the order of
 * the writing, then sorts the blocks again and refreshes their rectangles. The tests of a pair
 * read the working rectangle W of the block R that S is offered to.
 * Statuses: 1; -111 when a list operation runs out of memory (the blocks stay partly merged).
 */
#include <algorithm>
#include <cstdint>

#include "block_pair_scan.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "rects.h"

namespace {

using eng::crossesH;
using eng::crossesV;
using eng::sortInOrder;

using eng::kWritingOrder;

int64_t areaOf(const int32_t *r) {
    return (int64_t{r[2]} - r[0] + 1) * (int64_t{r[3]} - r[1] + 1);
}

// The pair scan in the order of the writing with accept, then the closing sort and refresh.
template <bool Vertical, class Accept>
int mergeBlocks(LayoutContext *ctx, Accept accept) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int scan = eng::scanBlockPairs<Vertical>(blocks, kWritingOrder<Vertical>, accept,
                                                   [](COMP_BOX *) -> int { return ENG_OK; });
    if (scan != ENG_OK) return scan;
    if (sortInOrder<Vertical>(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    refreshGroupBoxes(blocks);
    return ENG_OK;
}

// Whether a ruled line crosses the union of w and s.
bool ruledLineCrosses(const LayoutContext *ctx, const int32_t *w, const int32_t *s) {
    int32_t u[4];
    eng::unionOfRects(w, s, u);
    return crossesV(ctx->vRuleList, u) || crossesH(ctx->hRuleList, u);
}

// Whether a ruled line, a white-gap separator across the writing or a frame edge crosses the
// union of w and s.
template <bool Vertical>
bool blockedBetween(const LayoutContext *ctx, const int32_t *w, const int32_t *s) {
    int32_t u[4];
    eng::unionOfRects(w, s, u);
    if (crossesV(ctx->vRuleList, u) || crossesH(ctx->hRuleList, u)) return true;
    if (Vertical ? crossesH(ctx->hSepList, u) : crossesV(ctx->vSepList, u)) return true;
    return crossesH(ctx->hFrameList, u) || crossesV(ctx->vFrameList, u);
}

template <bool Vertical>
int mergeWithinRuledCells(LayoutContext *ctx) {
    constexpr int64_t kReach = 1000;  // pixels at every resolution
    return mergeBlocks<Vertical>(ctx, [&](const COMP_BOX *, const COMP_BOX *s, const int32_t *w) {
        const int32_t *S = s->box;
        if (S[3] < w[1] - kReach || S[1] > w[3] + kReach) return false;
        if (S[2] < w[0] - kReach || S[0] > w[2] + kReach) return false;
        return !ruledLineCrosses(ctx, w, S);
    });
}

template <bool Vertical>
int mergeNested(LayoutContext *ctx) {
    return mergeBlocks<Vertical>(ctx, [](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
        const int32_t *S = s->box;
        if (S[2] < w[0] || S[0] > w[2] || S[3] < w[1] || S[1] > w[3]) return false;
        int32_t u[4];
        eng::unionOfRects(w, S, u);
        const double v = static_cast<double>(areaOf(r->box));
        const double a = static_cast<double>(areaOf(S));
        const double x = static_cast<double>(areaOf(u));
        return a < v ? !(x > 1.1 * v) : !(x > 1.1 * a);
    });
}

template <bool Vertical>
int mergeAdjacent(LayoutContext *ctx) {
    const int64_t reach = Vertical ? ctx->charW : ctx->charH;
    const int status =
        mergeBlocks<Vertical>(ctx, [&](const COMP_BOX *, const COMP_BOX *s, const int32_t *w) {
            const int32_t *S = s->box;
            if (Vertical) {
                if (S[3] < w[1] || S[1] > w[3]) return false;
                if (S[2] < w[0] - reach || S[0] > w[2] + reach) return false;
            } else {
                if (S[3] < w[1] - reach || S[1] > w[3] + reach) return false;
                if (S[2] < w[0] || S[0] > w[2]) return false;
            }
            return !blockedBetween<Vertical>(ctx, w, S);
        });
    return status != ENG_OK ? status : mergeNested<Vertical>(ctx);
}

template <bool Vertical>
int mergeMinor(LayoutContext *ctx) {
    const int32_t slack = Vertical ? ctx->charW / 5 : ctx->charH / 5;
    const int status =
        mergeBlocks<Vertical>(ctx, [&](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
            const int32_t *S = s->box;
            if (Vertical) {
                if (S[0] < int64_t{w[0]} - slack || S[2] > int64_t{w[2]} + slack) return false;
            } else {
                if (S[1] < int64_t{w[1]} - slack || S[3] > int64_t{w[3]} + slack) return false;
            }
            if (countBoxList(s->memberList) >= countBoxList(r->memberList)) return false;
            if (S[2] < w[0] || S[0] > w[2]) return false;
            return !blockedBetween<Vertical>(ctx, w, S);
        });
    return status != ENG_OK ? status : mergeNested<Vertical>(ctx);
}

template <bool Vertical>
int mergeOverlapping(LayoutContext *ctx) {
    return mergeBlocks<Vertical>(ctx, [&](const COMP_BOX *, const COMP_BOX *s, const int32_t *w) {
        return eng::overlaps(s->box, w) && !blockedBetween<Vertical>(ctx, w, s->box);
    });
}

template <bool Vertical>
int forceConnect(LayoutContext *ctx) {
    return mergeBlocks<Vertical>(ctx, [&](const COMP_BOX *, const COMP_BOX *s, const int32_t *w) {
        return !ruledLineCrosses(ctx, w, s->box);
    });
}

}  // namespace

/*
 * mergeBlocksWithinRuledCellsH / mergeBlocksWithinRuledCellsV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Table mode: blocks within 1000 pixels of each other (at every resolution) merge unless
 *      a ruled line crosses their union.
 */
int mergeBlocksWithinRuledCellsH(LayoutContext *ctx) {
    return mergeWithinRuledCells<false>(ctx);
}
int mergeBlocksWithinRuledCellsV(LayoutContext *ctx) {
    return mergeWithinRuledCells<true>(ctx);
}

/*
 * mergeAdjacentBlocksH / mergeAdjacentBlocksV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Blocks overlapping along the writing and at most one character size (charH, V: charW)
 *      apart across it merge unless a ruled line, a white-gap separator across the writing or
 *      a frame edge crosses their union; the nested blocks are merged after.
 */
int mergeAdjacentBlocksH(LayoutContext *ctx) {
    return mergeAdjacent<false>(ctx);
}
int mergeAdjacentBlocksV(LayoutContext *ctx) {
    return mergeAdjacent<true>(ctx);
}

/*
 * mergeMinorBlocksH / mergeMinorBlocksV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. A block of fewer lines inside the band of a block (top and bottom, V: left and right,
 *      widened by a fifth of the character size) and overlapping it horizontally merges
 *      into it under the obstacle tests of mergeAdjacentBlocksH / V; the nested blocks are
 *      merged after. Blocks of as many lines never merge.
 */
int mergeMinorBlocksH(LayoutContext *ctx) {
    return mergeMinor<false>(ctx);
}
int mergeMinorBlocksV(LayoutContext *ctx) {
    return mergeMinor<true>(ctx);
}

/*
 * mergeNestedBlocksH / mergeNestedBlocksV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Overlapping blocks merge when their union is at most 110 % of the larger one's area
 *      (the starting area of the block scanned, the area of the one offered); of two equal
 *      areas the offered one's is the measure.
 */
int mergeNestedBlocksH(LayoutContext *ctx) {
    return mergeNested<false>(ctx);
}
int mergeNestedBlocksV(LayoutContext *ctx) {
    return mergeNested<true>(ctx);
}

/*
 * forceConnectBlocksH / forceConnectBlocksV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Every pair of blocks merges unless a ruled line crosses its union: without ruled lines
 *      the region becomes one block.
 */
int forceConnectBlocksH(LayoutContext *ctx) {
    return forceConnect<false>(ctx);
}
int forceConnectBlocksV(LayoutContext *ctx) {
    return forceConnect<true>(ctx);
}

/*
 * mergeOverlappingBlocksH / mergeOverlappingBlocksV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Blocks that overlap (touching counts) merge unless a ruled line, a white-gap separator
 *      across the writing or a frame edge crosses their union, the obstacles of
 *      mergeAdjacentBlocksH / V; the blocks are sorted again and their rectangles refreshed.
 */
int mergeOverlappingBlocksH(LayoutContext *ctx) {
    return mergeOverlapping<false>(ctx);
}
int mergeOverlappingBlocksV(LayoutContext *ctx) {
    return mergeOverlapping<true>(ctx);
}

/*
 * mergeCloseGroupBoxes
 *   in/out: ctx, its compList of group boxes (blocks of either direction)
 *   Return: 1; -111 from moving the members
 * Notes:
 *   1. A group box lying wholly inside another's rectangle grown by charW x 140 / 100 left and
 *      right and charH x 140 / 100 above and below gives its members to the end of that box's
 *      list and is deleted; the box grows to the union and the search starts again from the
 *      first box. Neither the list nor the member lists are sorted.
 */
int mergeCloseGroupBoxes(LayoutContext *ctx) {
    COMP_BOX *list = ctx->compList;
    if (countBoxList(list) == 0) return ENG_OK;
    const int64_t dx = int64_t{ctx->charW} * 140 / 100;
    const int64_t dy = int64_t{ctx->charH} * 140 / 100;
    bool merged = true;
    while (merged) {
        merged = false;
        for (COMP_BOX *q = list->next; q != list && !merged; q = q->next) {
            const int32_t *Q = q->box;
            for (COMP_BOX *s = list->next; s != list; s = s->next) {
                const int32_t *S = s->box;
                if (s == q || S[0] < Q[0] - dx || S[2] > Q[2] + dx || S[1] < Q[1] - dy ||
                    S[3] > Q[3] + dy) {
                    continue;
                }
                eng::widen(q->box, S);
                if (mergeGroupInto(s, q) != ENG_OK) return ENG_ERR_MEMORY;
                merged = true;
                break;
            }
        }
    }
    return ENG_OK;
}

/*
 * deleteLinesInsideBoxesH / deleteLinesInsideBoxesV
 *   in/out: ctx, the ruled-line boxes of hRuleList and vRuleList lying strictly inside a
 *           block of compList deleted (one touching a block's edge stays)
 *   Return: 1
 */
int deleteLinesInsideBoxesH(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0 || (ctx->hRuleList == nullptr && ctx->vRuleList == nullptr)) {
        return ENG_OK;
    }
    for (const COMP_BOX *r = blocks->next; r != blocks; r = r->next) {
        const int32_t *R = r->box;
        if (COMP_BOX *h = ctx->hRuleList) {
            for (COMP_BOX *l = h->next; l != h; l = l->next) {
                const int32_t *B = l->box;
                if (R[1] < std::min(B[1], B[3]) && std::max(B[1], B[3]) < R[3] && R[0] < B[0] &&
                    B[2] < R[2]) {
                    l = deleteBoxNode(l);
                }
            }
        }
        if (COMP_BOX *v = ctx->vRuleList) {
            for (COMP_BOX *l = v->next; l != v; l = l->next) {
                const int32_t *B = l->box;
                if (R[1] < B[1] && B[3] < R[3] && R[0] < std::min(B[0], B[2]) &&
                    std::max(B[0], B[2]) < R[2]) {
                    l = deleteBoxNode(l);
                }
            }
        }
    }
    return ENG_OK;
}
int deleteLinesInsideBoxesV(LayoutContext *ctx) {
    return deleteLinesInsideBoxesH(ctx);
}
