/*
 * block_row_merges.cpp: blocks cut too finely along a row (a column in vertical writing)
 * merged again, and lines of one block split by marks or accents joined.
 *
 *   Short blocks on a row     mergeShortLinesH, mergeShortLinesV
 *   Pieces within a column    mergeLinesWithinColumnsH, mergeLinesWithinColumnsV
 *   Small gaps                joinLinesAcrossSmallGapsH, joinLinesAcrossSmallGapsV
 *   Split lines               mergeSplitLinesH, mergeSplitLinesV
 *
 * Every block merge runs the pair scan (block_pair_scan.h). The gap rectangle of a pair lies
 * between the facing edges of the working rectangle and S along the writing (from the
 * working rectangle's far edge to S's near edge when S lies beyond it, else from S's far edge
 * to the working rectangle's near edge; when the two overlap along the writing its ends come
 * out reversed) and across the writing from the lower to the higher edge of the two.
 * Statuses: 1; -111 when a list operation runs out of memory (the blocks stay partly merged).
 */
#include <algorithm>
#include <cstdint>

#include "block_pair_scan.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kTableStyle;

using eng::crossesH;
using eng::crossesV;
using eng::sortInOrder;

bool overlaps(const COMP_BOX *list, const int32_t *r, const COMP_BOX *a = nullptr,
              const COMP_BOX *b = nullptr) {
    return anyOtherBoxOverlapsRect(list, r, a, b) == 1;
}

using eng::kWritingOrder;

int lineCount(const COMP_BOX *block) {
    return countBoxList(block->memberList);
}

// Whether s overlaps w across the writing (H: vertically).
template <bool Vertical>
bool overlapsAcross(const int32_t *s, const int32_t *w) {
    using Ax = eng::LineAxis<Vertical>;
    return Ax::acrossHi(s) >= Ax::acrossLo(w) && Ax::acrossLo(s) <= Ax::acrossHi(w);
}

// The gap rectangle between the working rectangle w and s (see the file's note).
template <bool Vertical>
void gapRect(const int32_t *w, const int32_t *s, int32_t *gap) {
    using Ax = eng::LineAxis<Vertical>;
    const bool beyond = Ax::alongLo(s) > Ax::alongHi(w);
    gap[Ax::kAlong] = beyond ? Ax::alongHi(w) : Ax::alongHi(s);
    gap[Ax::kAlong + 2] = beyond ? Ax::alongLo(s) : Ax::alongLo(w);
    gap[Ax::kAcross] = std::min(Ax::acrossLo(w), Ax::acrossLo(s));
    gap[Ax::kAcross + 2] = std::max(Ax::acrossHi(w), Ax::acrossHi(s));
}

// The distance from w to s along the writing, plus extra (negative when they overlap).
template <bool Vertical>
int64_t gapAlong(const int32_t *w, const int32_t *s, int64_t extra) {
    using Ax = eng::LineAxis<Vertical>;
    if (Ax::alongLo(s) > Ax::alongHi(w)) return int64_t{Ax::alongLo(s)} - Ax::alongHi(w) + extra;
    return int64_t{Ax::alongLo(w)} - Ax::alongHi(s) + extra;
}

// The mean size across the writing of the block's lines of more than two boxes, 0 without
// any; unsigned as the sizes are summed.
template <bool Vertical>
uint32_t meanLineSize(const COMP_BOX *block) {
    using Ax = eng::LineAxis<Vertical>;
    uint32_t sum = 0, n = 0;
    const COMP_BOX *lines = block->memberList;
    if (lines == nullptr) return 0;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        if (countBoxList(l->memberList) <= 2) continue;
        sum += static_cast<uint32_t>(Ax::acrossHi(l->box) - Ax::acrossLo(l->box));
        ++n;
    }
    return n == 0 ? 0 : (sum + n) / n;
}

// ---- Short blocks on a row ----

template <bool Vertical>
int mergeShortLines(LayoutContext *ctx) {
    using Ax = eng::LineAxis<Vertical>;
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    if (sortInOrder<Vertical>(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    const int status = Vertical ? consolidateBlocksV(ctx, nullptr, nullptr, nullptr)
                                : consolidateBlocksH(ctx, nullptr, nullptr, nullptr);
    if (status != ENG_OK) return status;
    const int64_t L = (int64_t{Ax::charAlong(ctx)} + Ax::gapAlong(ctx)) * 230 / 100;
    auto accept = [&](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
        const int nR = lineCount(r), nS = lineCount(s);
        if (nR < 1 || nR > 2 || nS < 1 || nS > 2) return false;
        const double ratio = static_cast<double>(Ax::size(r->box)) / Ax::size(s->box);
        if (ratio < 0.7 || ratio > 1.4285714285714286) return false;
        if (!overlapsAcross<Vertical>(s->box, w)) return false;
        const uint32_t mR = meanLineSize<Vertical>(r), mS = meanLineSize<Vertical>(s);
        if (mR != 0 && mS != 0 && (2 * mR >= 3 * mS || mS >= 2 * mR)) return false;
        int32_t gap[4];
        gapRect<Vertical>(w, s->box, gap);
        if (Vertical ? crossesH(ctx->hRuleList, gap) : crossesV(ctx->vRuleList, gap)) return false;
        if (crossesH(ctx->hFrameList, gap) || crossesV(ctx->vFrameList, gap)) return false;
        if (overlaps(blocks, gap, r, s) || overlaps(ctx->tableList, gap)) return false;
        return int64_t{Ax::alongHi(gap)} - Ax::alongLo(gap) + 1 < L;
    };
    const int scan = eng::scanBlockPairs<Vertical>(blocks, kWritingOrder<Vertical>, accept,
                                                   [](COMP_BOX *) { return ENG_OK; });
    if (scan != ENG_OK) return scan;
    refreshGroupBoxes(blocks);
    return sortInOrder<Vertical>(blocks);
}

// ---- Pieces within a column ----

template <bool Vertical>
int mergeLinesWithinColumns(LayoutContext *ctx) {
    using Ax = eng::LineAxis<Vertical>;
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int64_t L = (int64_t{Ax::gapAlong(ctx)} + Ax::charAlong(ctx)) * 230 / 100;
    const int64_t T =
        (int64_t{Ax::alongHi(ctx->textArea)} - Ax::alongLo(ctx->textArea) + 1) / (Vertical ? 6 : 3);
    const SEPARATOR_ITEM *seps = Vertical ? ctx->rowSeps : ctx->colSeps;
    const int32_t sepCount = seps == nullptr ? 0 : Vertical ? ctx->rowSepCount : ctx->colSepCount;
    auto accept = [&](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
        const int32_t *S = s->box;
        if (!overlapsAcross<Vertical>(S, w)) return false;
        const int64_t h130 = int64_t{Ax::size(r->box)} * 130 / 100;
        const int64_t wR = int64_t{Ax::alongHi(r->box)} - Ax::alongLo(r->box);
        const int64_t wS = Ax::length(S);
        const int64_t ov = int64_t{std::min(Ax::acrossHi(S), Ax::acrossHi(w))} -
                           std::max(Ax::acrossLo(S), Ax::acrossLo(w));
        const int nS = lineCount(s);
        const bool closePiece = ov >= int64_t{Ax::size(S)} * 70 / 100 &&
                                gapAlong<Vertical>(w, S, 1) < L && (Vertical ? nS == 2 : nS <= 2) &&
                                wS < h130 && wR >= 2 * wS;
        int32_t u[4];
        eng::unionOfRects(w, S, u);
        if (!closePiece) {
            if (int64_t{Ax::alongHi(u)} - Ax::alongLo(u) >= T) return false;
            for (int32_t i = 0; i < sepCount; ++i) {
                const int32_t at = Vertical ? seps[i].y0 : seps[i].x0;
                if (Ax::alongLo(u) < at && at < Ax::alongHi(u)) return false;
            }
            if (gapAlong<Vertical>(w, S, 0) >= L) return false;
        }
        int32_t gap[4];
        gapRect<Vertical>(w, S, gap);
        if (Vertical) {
            if (crossesH(ctx->hRuleList, gap) || crossesH(ctx->hSepList, gap)) return false;
        } else {
            if (crossesV(ctx->vRuleList, gap) || crossesH(ctx->vSepList, gap)) return false;
        }
        if (crossesH(ctx->hFrameList, gap) || crossesV(ctx->vFrameList, gap)) return false;
        return !overlaps(blocks, u, r, s) && !overlaps(ctx->tableList, u);
    };
    auto merged = [&](COMP_BOX *r) -> int {
        if (sortInOrder<Vertical>(r->memberList) != ENG_OK) return ENG_ERR_MEMORY;
        return Vertical ? joinLinesInBlockV(r, ctx, ctx->hRuleList, ctx->hSepList, nullptr, 0)
                        : joinLinesInBlockH(r, ctx, ctx->vRuleList, ctx->vSepList, nullptr, 0);
    };
    const int scan = eng::scanBlockPairs<Vertical>(blocks, eng::PairOrder::kNone, accept, merged);
    if (scan != ENG_OK) return scan;
    refreshGroupBoxes(blocks);
    return ENG_OK;
}

// ---- Split lines ----

template <bool Vertical>
int mergeSplitLines(LayoutContext *ctx) {
    using Ax = eng::LineAxis<Vertical>;
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    if (sortInOrder<Vertical>(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t unit = Vertical ? ctx->columnW : ctx->lineH;
    for (COMP_BOX *block = blocks->next; block != blocks; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (sortInOrder<Vertical>(lines) != ENG_OK) return ENG_ERR_MEMORY;
        if (countBoxList(lines) < 2) continue;
        COMP_BOX *p = lines->next;
        while (p->next != lines) {
            COMP_BOX *n = p->next;
            const int32_t *P = p->box, *N = n->box;
            const int32_t before = p->prev == lines ? 0 : Ax::size(p->prev->box);
            const int32_t after = n->next == lines ? 0 : Ax::size(n->next->box);
            int64_t m = std::max(before, after);
            if (m == 0) m = unit;
            // The joint size across the writing and the joint length along it.
            const int64_t joint = Vertical ? int64_t{P[2]} - N[0] + 1 : int64_t{N[3]} - P[1] + 1;
            const int64_t length = int64_t{std::max(Ax::alongHi(P), Ax::alongHi(N))} -
                                   std::min(Ax::alongLo(P), Ax::alongLo(N)) + 1;
            bool merge = false;
            if (joint < m * 130 / 100) {
                merge = length < 3 * int64_t{unit};
                if (!merge && !Vertical) {
                    const bool strict = P[0] < N[2] && P[2] > N[0] && P[1] < N[3] && P[3] > N[1];
                    const double shared = std::max(0, P[3] - N[1] + 1);
                    merge = strict && static_cast<double>(Ax::size(P)) >
                                          3.5 * (static_cast<double>(Ax::size(N)) - shared);
                }
            }
            if (!merge) {
                p = n;
                continue;
            }
            eng::unionOfRects(P, N, p->box);
            if (mergeGroupInto(n, p) != ENG_OK) return ENG_ERR_MEMORY;
            // The walk goes on from the pair of the second and third lines.
            p = lines->next->next;
            if (p == lines) break;
        }
    }
    return sortInOrder<Vertical>(blocks);
}

}  // namespace

/*
 * mergeShortLinesH / mergeShortLinesV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Blocks of one or two lines side by side on a row (V: in a column), of about one height
 *      (ratio 0.7 .. 1/0.7) and mean line height, merge across a gap narrower than
 *      (charW + gapX) x 230 % (V: charH + gapY) unless a ruled line, a frame edge, another
 *      block or a table lies in the gap.
 *   2. The blocks are consolidated first; the merged blocks' rectangles are refreshed.
 */
int mergeShortLinesH(LayoutContext *ctx) {
    return mergeShortLines<false>(ctx);
}
int mergeShortLinesV(LayoutContext *ctx) {
    return mergeShortLines<true>(ctx);
}

/*
 * mergeLinesWithinColumnsH / mergeLinesWithinColumnsV
 *   in/out: ctx, its compList of blocks (not sorted here)
 *   Return: 1; -111
 * Notes:
 *   1. A short piece (H: at most two lines, V: exactly two) close beside a block at least
 *      twice its length merges whatever the text area's size; any other pair merges only when
 *      its union is shorter than a third (V: a sixth) of the text area and no column (V: row)
 *      separator passes inside it.
 *   2. After a merge the block's lines on one text line are joined.
 */
int mergeLinesWithinColumnsH(LayoutContext *ctx) {
    return mergeLinesWithinColumns<false>(ctx);
}
int mergeLinesWithinColumnsV(LayoutContext *ctx) {
    return mergeLinesWithinColumns<true>(ctx);
}

/*
 * joinLinesAcrossSmallGapsH
 *   in/out: ctx, its compList of blocks (not sorted here)
 *   Return: 1; -111
 * Notes:
 *   1. Only with two column separators or more: blocks on one row inside one band between two
 *      neighbouring column separators join across a gap below (int)(dpi x 0.04 x 8).
 *   2. In table mode with vline 0 the white-gap separators do not part the blocks.
 */
int joinLinesAcrossSmallGapsH(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0 || ctx->colSepCount <= 1 || !layoutContextReady(ctx)) {
        return ENG_OK;
    }
    const int64_t limit = static_cast<int64_t>(ctx->pict->res * 4.0 / 100 * 8.0);
    const SEPARATOR_ITEM *seps = ctx->colSeps;
    const bool sepsPart = !(ctx->fmode.formStyle == kTableStyle && ctx->fmode.vline == 0);
    auto accept = [&](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
        if (lineCount(r) == 0 || lineCount(s) == 0) return false;
        const int32_t *S = s->box;
        if (!overlapsAcross<false>(S, w)) return false;
        const int32_t lo = std::min(w[0], S[0]), hi = std::max(w[2], S[2]);
        bool inBand = false;
        for (int32_t k = 0; k + 1 < ctx->colSepCount && !inBand; ++k) {
            inBand = seps[k].x0 < lo && hi < seps[k + 1].x0;
        }
        if (!inBand) return false;
        if (gapAlong<false>(w, S, 0) >= limit) return false;
        int32_t gap[4];
        gapRect<false>(w, S, gap);
        if (crossesV(ctx->vRuleList, gap)) return false;
        if (sepsPart && crossesV(ctx->vSepList, gap)) return false;
        if (crossesH(ctx->hFrameList, gap) || crossesV(ctx->vFrameList, gap)) return false;
        int32_t u[4];
        eng::unionOfRects(w, S, u);
        return !overlaps(blocks, u, r, s) && !overlaps(ctx->tableList, u);
    };
    const int scan = eng::scanBlockPairs<false>(blocks, eng::PairOrder::kNone, accept,
                                                [](COMP_BOX *) { return ENG_OK; });
    if (scan != ENG_OK) return scan;
    refreshGroupBoxes(blocks);
    return ENG_OK;
}

/*
 * joinLinesAcrossSmallGapsV
 *   in/out: ctx, its compList of blocks
 *   in:     factor, how many character widths apart across the writing two columns may be
 *   Return: 1; -111
 * Notes:
 *   1. Only with row separators: blocks whose union lies inside one band between two row
 *      separators, or above the first one, or whose working rectangle a row separator passes
 *      through, join unless a ruled line crosses the union or another block, a table or a
 *      large box overlaps it.
 *   2. The blocks come back sorted by descending right, not refreshed.
 */
int joinLinesAcrossSmallGapsV(LayoutContext *ctx, int32_t factor) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int64_t reach = int64_t{factor} * ctx->charW;
    const SEPARATOR_ITEM *seps = ctx->rowSeps;
    const int32_t n = seps == nullptr ? 0 : ctx->rowSepCount;
    auto accept = [&](const COMP_BOX *r, const COMP_BOX *s, const int32_t *w) {
        const int32_t *S = s->box;
        if (S[3] < w[1] || S[1] > w[3]) return false;
        if (S[2] < w[0] - reach || S[0] > w[2] + reach) return false;
        int32_t u[4];
        eng::unionOfRects(w, S, u);
        bool band = n >= 1 && seps[0].y0 > u[3];
        for (int32_t i = 0; i + 1 < n && !band; ++i) {
            band = u[1] > seps[i].y0 && u[3] < seps[i + 1].y0;
        }
        for (int32_t i = 0; i < n && !band; ++i) band = w[1] < seps[i].y0 && seps[i].y0 < w[3];
        if (!band) return false;
        if (crossesH(ctx->hRuleList, u) || crossesV(ctx->vRuleList, u)) return false;
        return !overlaps(blocks, u, r, s) && !overlaps(ctx->tableList, u) &&
               !overlaps(ctx->largeList, u);
    };
    const int scan = eng::scanBlockPairs<true>(blocks, eng::PairOrder::kTop, accept,
                                               [](COMP_BOX *) { return ENG_OK; });
    if (scan != ENG_OK) return scan;
    return quickSortBoxListByRightDesc(blocks);
}

/*
 * mergeSplitLinesH / mergeSplitLinesV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. Two neighbouring lines of a block whose joint height is below 130 % of the taller of
 *      the lines around them (none: lineH) merge when they are short (joint width below
 *      3 x lineH) or, H only, when the upper one overlaps the lower and is far the taller
 *      (an accent or a mark cut off). V: widths for heights, columnW for lineH.
 *   2. After a merge the walk goes on from the block's second line.
 */
int mergeSplitLinesH(LayoutContext *ctx) {
    return mergeSplitLines<false>(ctx);
}
int mergeSplitLinesV(LayoutContext *ctx) {
    return mergeSplitLines<true>(ctx);
}
