/*
 * line_passes.cpp: the passes that complete the lines and blocks of a region.
 *
 *   Blocks on a row     mergeRowNeighboursH, mergeRowNeighboursV
 *   Line fragments      joinLineFragmentsH, joinLineFragmentsV
 *   Gaps in a line      joinLinesAcrossGapsH, joinLinesAcrossGapsV
 *   Small blocks        mergeAlignedLinesH, mergeAlignedLinesV
 *   Lines on a row      joinSameRowLinesH, joinSameRowLinesV
 *
 * Merging group C into group A moves C's members to the end of A's, deletes C and gives A the
 * union rectangle. Each walk keeps A's rectangle in working variables and starts again from
 * the first group after a merge; A's rectangle is set when its walk ends.
 */
#include <algorithm>
#include <cstdint>

#include "block_pair_scan.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_decision_form.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kTableStyle;

void widenTo(int32_t *r, const int32_t *by) {
    r[0] = std::min(r[0], by[0]);
    r[1] = std::min(r[1], by[1]);
    r[2] = std::max(r[2], by[2]);
    r[3] = std::max(r[3], by[3]);
}

using eng::crossesH;
using eng::crossesV;
using eng::sortInOrder;

// Whether a third line of the block reaches into the union more than a tenth of its size.
template <bool Vertical>
bool standsBetween(const COMP_BOX *lines, const COMP_BOX *a, const COMP_BOX *c, const int32_t *u) {
    using Ax = eng::LineAxis<Vertical>;
    const int32_t d = Ax::size(u) / 10;
    for (const COMP_BOX *b = lines->next; b != lines; b = b->next) {
        if (b == a || b == c) continue;
        const int32_t *B = b->box;
        if (Vertical) {
            if (B[2] < u[0] + d) break;
            if (B[0] > u[2] - d || B[3] < u[1] || B[1] > u[3]) continue;
            return true;
        }
        if (B[1] > u[3] - d) break;
        if (B[2] < u[0] || B[0] > u[2]) continue;
        if (B[3] >= u[1] + d) return true;
    }
    return false;
}

// Whether a block other than a and s reaches into u widened by e without lying inside it.
bool reachesInto(const COMP_BOX *blocks, const COMP_BOX *a, const COMP_BOX *s, const int32_t *u,
                 int64_t e) {
    const int64_t w[4] = {u[0] - e, u[1] - e, u[2] + e, u[3] + e};
    for (const COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        if (b == a || b == s) continue;
        const int32_t *B = b->box;
        const bool touches = B[2] >= w[0] && B[0] <= w[2] && B[3] >= w[1] && B[1] <= w[3];
        const bool inside = B[0] >= w[0] && B[2] <= w[2] && B[1] >= w[1] && B[3] <= w[3];
        if (touches && !inside) return true;
    }
    return false;
}

// ---- Blocks side by side on one row ----

template <bool Vertical>
int mergeRowNeighbours(LayoutContext *ctx) {
    using Ax = eng::LineAxis<Vertical>;
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    int64_t T;
    if (Vertical) {
        T = (int64_t{ctx->gapY} + ctx->charH) * VLayoutParams[VLP_vJoinGapPercent] / 100;
    } else {
        T = (int64_t{ctx->gapX} + ctx->charW) * LayoutParams[LP_joinGapPercent] / 100;
        if (ctx->fmode.formStyle == kTableStyle) T = T * 120 / 100;
    }
    if (sortInOrder<Vertical>(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    for (COMP_BOX *a = blocks->next; a != blocks; a = a->next) {
        int32_t A[4];
        std::copy(a->box, a->box + 4, A);
        for (COMP_BOX *c = blocks->next; c != blocks; c = c->next) {
            if (c == a) continue;
            const int32_t *C = c->box;
            if (Vertical && C[2] < A[0]) break;
            if (Ax::acrossHi(C) < Ax::acrossLo(A) || Ax::acrossLo(C) > Ax::acrossHi(A)) continue;
            const bool after = Ax::alongLo(C) > Ax::alongHi(A);
            int32_t gap[4];
            gap[Ax::kAlong] = after ? Ax::alongHi(A) : Ax::alongHi(C);
            gap[Ax::kAlong + 2] = after ? Ax::alongLo(C) : Ax::alongLo(A);
            gap[Ax::kAcross] = std::min(Ax::acrossLo(A), Ax::acrossLo(C));
            gap[Ax::kAcross + 2] = std::max(Ax::acrossHi(A), Ax::acrossHi(C));
            if ((Vertical ? crossesH(ctx->hRuleList, gap) : crossesV(ctx->vRuleList, gap)) ||
                crossesH(ctx->hFrameList, gap) || crossesV(ctx->vFrameList, gap)) {
                continue;
            }
            if (Ax::acrossLo(C) < Ax::acrossLo(A) || Ax::acrossHi(C) > Ax::acrossHi(A)) {
                int32_t u[4];
                std::copy(A, A + 4, u);
                widenTo(u, C);
                const int32_t d = (u[Ax::kAlong + 2] - u[Ax::kAlong] + 1) / 10;
                u[Ax::kAlong] += d;
                u[Ax::kAlong + 2] -= d;
                if (anyOtherBoxOverlapsRect(blocks, u, a, c) == 1 ||
                    anyOtherBoxOverlapsRect(ctx->tableList, u, nullptr, nullptr) == 1) {
                    continue;
                }
            }
            bool merge;
            if (after) {
                merge = int64_t{Ax::alongLo(C)} - Ax::alongHi(A) + 1 < T;
            } else if (Ax::alongHi(C) >= Ax::alongLo(A)) {
                merge = false;
            } else {
                merge = int64_t{Ax::alongLo(A)} - Ax::alongHi(C) + 1 < T;
            }
            if (!merge) continue;
            widenTo(A, C);
            if (mergeGroupInto(c, a) != ENG_OK) return ENG_ERR_MEMORY;
            if (sortInOrder<Vertical>(a->memberList) != ENG_OK) return ENG_ERR_MEMORY;
            c = blocks;
        }
        std::copy(A, A + 4, a->box);
    }
    return ENG_OK;
}

// ---- Pieces of one line stacked across the writing ----

template <bool Vertical>
int joinLineFragments(LayoutContext *ctx, const COMP_BOX *rules) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    if (Vertical && quickSortBoxListByRightDesc(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    const int64_t b = int64_t{Vertical ? ctx->columnW : ctx->lineH} * 125 / 100;
    for (COMP_BOX *block = blocks->next; block != blocks; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
            int32_t A[4];
            std::copy(a->box, a->box + 4, A);
            for (COMP_BOX *c = lines->next; c != lines; c = c->next) {
                if (c == a) continue;
                const int32_t *C = c->box;
                int64_t j;
                int32_t r[4];
                if (Vertical) {
                    if (int64_t{A[2]} - C[0] >= b) break;
                    if (C[3] < A[1] || C[1] > A[3]) continue;
                    j = C[0] < A[2] ? int64_t{A[2]} - C[0] + 1 : int64_t{C[2]} - A[0] + 1;
                    r[0] = std::min(A[0], C[0]);
                    r[1] = C[3];
                    r[2] = std::max(A[2], C[2]);
                    r[3] = A[1];
                } else {
                    if (int64_t{C[3]} - A[1] + 1 > b) break;
                    if (C[2] < A[0] || C[0] > A[2]) continue;
                    j = C[3] > A[1] ? int64_t{C[3]} - A[1] + 1 : int64_t{A[3]} - C[1] + 1;
                    r[0] = C[2];
                    r[1] = std::min(A[1], C[1]);
                    r[2] = A[0];
                    r[3] = std::max(A[3], C[3]);
                }
                if (j > b) continue;
                if (Vertical ? crossesH(rules, r) : crossesV(rules, r)) continue;
                widenTo(A, C);
                if (mergeGroupInto(c, a) != ENG_OK) return ENG_ERR_MEMORY;
                c = lines;
            }
            std::copy(A, A + 4, a->box);
        }
    }
    if (Vertical && quickSortBoxListByRightDesc(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    return ENG_OK;
}

// ---- Lines end to end across a small gap ----

template <bool Vertical>
int joinLinesAcrossGaps(LayoutContext *ctx, const COMP_BOX *rules) {
    using Ax = eng::LineAxis<Vertical>;
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    if (Vertical && quickSortBoxListByRightDesc(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    const int64_t spacing = Vertical ? ctx->columnSpace : ctx->lineSpace;
    const int64_t gapLimit = Vertical ? ctx->charH : ctx->charW;
    for (COMP_BOX *block = blocks->next; block != blocks; block = block->next) {
        COMP_BOX *lines = block->memberList;
        if (lines == nullptr) continue;
        for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
            int32_t A[4];
            std::copy(a->box, a->box + 4, A);
            const int64_t hA = int64_t{Ax::size(A)} * 170 / 100;
            for (COMP_BOX *c = lines->next; c != lines; c = c->next) {
                if (c == a) continue;
                const int32_t *C = c->box;
                if (Ax::beyond(A, C) >= spacing) break;
                if (Ax::alongHi(C) >= Ax::alongLo(A) && Ax::alongLo(C) <= Ax::alongHi(A)) continue;
                const bool after = Ax::alongLo(C) > Ax::alongHi(A);
                const int64_t g = after ? int64_t{Ax::alongLo(C)} - Ax::alongHi(A) + 1
                                        : int64_t{Ax::alongLo(A)} - Ax::alongHi(C) + 1;
                if (g > gapLimit) continue;
                int64_t j;
                if (Vertical) {
                    j = C[0] < A[2] ? int64_t{A[2]} - C[0] + 1 : int64_t{C[2]} - A[0] + 1;
                } else {
                    j = C[3] > A[1] ? int64_t{C[3]} - A[1] + 1 : int64_t{A[3]} - C[1] + 1;
                }
                if (j > int64_t{Ax::size(C)} * 170 / 100 || j > hA) continue;
                int32_t gap[4];
                gap[Ax::kAlong] = after ? Ax::alongHi(A) : Ax::alongHi(C);
                gap[Ax::kAlong + 2] = after ? Ax::alongLo(C) : Ax::alongLo(A);
                gap[Ax::kAcross] = std::min(Ax::acrossLo(A), Ax::acrossLo(C));
                gap[Ax::kAcross + 2] = std::max(Ax::acrossHi(A), Ax::acrossHi(C));
                if (Vertical ? crossesH(rules, gap) : crossesV(rules, gap)) continue;
                int32_t u[4];
                std::copy(A, A + 4, u);
                widenTo(u, C);
                if (standsBetween<Vertical>(lines, a, c, u)) continue;
                std::copy(u, u + 4, A);
                if (mergeGroupInto(c, a) != ENG_OK) return ENG_ERR_MEMORY;
                c = lines;
            }
            std::copy(A, A + 4, a->box);
        }
    }
    if (Vertical && quickSortBoxListByRightDesc(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    return ENG_OK;
}

// ---- Small blocks beside a block ----

template <bool Vertical>
int mergeAlignedLines(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int64_t R = Vertical ? (int64_t{ctx->charH} + ctx->gapY) * 70 / 100
                               : (int64_t{ctx->charW} + ctx->gapX) * 230 / 100;
    const int64_t E = Vertical ? ctx->charH : ctx->charW;
    if (sortInOrder<Vertical>(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    for (COMP_BOX *a = blocks->next; a != blocks; a = a->next) {
        int32_t A[4];
        std::copy(a->box, a->box + 4, A);
        for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
            if (s == a) continue;
            const int32_t *S = s->box;
            if (Vertical) {
                if (int64_t{S[3]} - S[1] >= int64_t{ctx->charH} * 130 / 100) continue;
                if (S[2] < A[0]) break;
                if (S[0] > A[2] || S[3] < A[1] - R || S[1] > A[3] + R) continue;
            } else {
                if (!(int64_t{S[2]} - S[0] < 3 * int64_t{ctx->charW} &&
                      int64_t{S[3]} - S[1] < 3 * int64_t{ctx->charW})) {
                    continue;
                }
                if (S[1] > A[3]) break;
                if (S[3] < A[1] || S[2] < A[0] - R || S[0] > A[2] + R) continue;
            }
            int32_t u[4];
            std::copy(A, A + 4, u);
            widenTo(u, S);
            if ((Vertical ? crossesH(ctx->hRuleList, u) : crossesV(ctx->vRuleList, u)) ||
                crossesH(ctx->hFrameList, u) || crossesV(ctx->vFrameList, u) ||
                crossesH(ctx->hSepList, u) || crossesV(ctx->vSepList, u) ||
                anyOtherBoxOverlapsRect(ctx->largeList, u, nullptr, nullptr) == 1) {
                continue;
            }
            const bool outside =
                Vertical ? (S[0] < A[0] || S[2] > A[2]) : (S[1] < A[1] || S[3] > A[3]);
            if (outside && reachesInto(blocks, a, s, u, E)) continue;
            std::copy(u, u + 4, A);
            if (mergeGroupInto(s, a) != ENG_OK) return ENG_ERR_MEMORY;
            s = blocks;
        }
        std::copy(A, A + 4, a->box);
        if (sortInOrder<Vertical>(a->memberList) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return sortInOrder<Vertical>(blocks);
}

// ---- Lines of one height on one row of a block ----

// sortColumns (vertical only): the columns visited by top edge, right edge descending at
// equal tops, and left sorted by right edge descending after the merges.
template <bool Vertical>
int joinSameRowLines(COMP_BOX *block, bool sortColumns = false) {
    if (block == nullptr || countBoxList(block->memberList) == 0) return ENG_OK;
    COMP_BOX *lines = block->memberList;
    if (!Vertical) {
        sortBoxListByTop(lines);
        sortBoxListByLeft(lines);
    } else if (sortColumns) {
        if (quickSortBoxListByRightDesc(lines) != ENG_OK) return ENG_ERR_MEMORY;
        sortBoxListByTop(lines);
    }
    for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
        int32_t A[4];
        std::copy(a->box, a->box + 4, A);
        auto sizeOf = [](const int32_t *r) {
            return Vertical ? int64_t{r[2]} - r[0] + 1 : int64_t{r[3]} - r[1] + 1;
        };
        int64_t hA = sizeOf(A);
        for (COMP_BOX *c = lines->next; c != lines; c = c->next) {
            if (c == a) continue;
            const int32_t *C = c->box;
            if (Vertical) {
                if (C[3] >= A[1] && C[1] <= A[3]) continue;
                if (C[2] < A[0] || C[0] > A[2]) continue;
            } else {
                if (C[2] >= A[0] && C[0] <= A[2]) continue;
                if (C[1] < A[1] - hA / 5 || C[3] > A[3] + hA / 5) continue;
            }
            const double hc = static_cast<double>(sizeOf(C));
            if (!(0.8 * static_cast<double>(hA) < hc && hc < 1.2 * static_cast<double>(hA)))
                continue;
            widenTo(A, C);
            if (mergeGroupInto(c, a) != ENG_OK) return ENG_ERR_MEMORY;
            hA = sizeOf(A);
            c = lines;
        }
        if (!Vertical) sortBoxListByLeft(a->memberList);
        std::copy(A, A + 4, a->box);
    }
    if (!Vertical) sortBoxListByTop(lines);
    if (Vertical && sortColumns && quickSortBoxListByRightDesc(lines) != ENG_OK)
        return ENG_ERR_MEMORY;
    return ENG_OK;
}

}  // namespace

/*
 * mergeRowNeighboursH
 *   in/out: ctx, compList sorted by top; blocks on A's rows with a gap under
 *           T = (gapX + charW) x joinGapPercent / 100 (x 1.2 in table mode) merged into A
 *   Return: 1; -111
 * Notes:
 *   1. No merge across a vertical ruled line or a frame line in the gap; a block reaching
 *      out of A's rows merges only when no other block or table lies in the union narrowed
 *      by a tenth of its width.
 */
int mergeRowNeighboursH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : mergeRowNeighbours<false>(ctx);
}
/* mergeRowNeighboursV: the same along columns (vJoinGapPercent, no table factor, horizontal
 * ruled lines). 1; -111. */
int mergeRowNeighboursV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : mergeRowNeighbours<true>(ctx);
}

/* joinLineFragmentsH: inside each block, lines overlapping A along the row whose joint
 * height with A is at most 1.25 x lineH join A unless a ruled line of rules runs between.
 * 1; -111. */
int joinLineFragmentsH(LayoutContext *ctx, COMP_BOX *rules) {
    return ctx == nullptr ? ENG_OK : joinLineFragments<false>(ctx, rules);
}
/* joinLineFragmentsV: the same across columns (1.25 x columnW). 1; -111. */
int joinLineFragmentsV(LayoutContext *ctx, COMP_BOX *rules) {
    return ctx == nullptr ? ENG_OK : joinLineFragments<true>(ctx, rules);
}

/* joinLinesAcrossGapsH: inside each block, a line beside A with a gap of at most charW and a
 * joint height within 1.7 x both heights joins A unless a ruled line or a third line stands
 * between. 1; -111. */
int joinLinesAcrossGapsH(LayoutContext *ctx, COMP_BOX *rules) {
    return ctx == nullptr ? ENG_OK : joinLinesAcrossGaps<false>(ctx, rules);
}
/* joinLinesAcrossGapsV: the same along columns (gap at most charH). 1; -111. */
int joinLinesAcrossGapsV(LayoutContext *ctx, COMP_BOX *rules) {
    return ctx == nullptr ? ENG_OK : joinLinesAcrossGaps<true>(ctx, rules);
}

/* mergeAlignedLinesH: blocks under 3 x charW both ways within 2.3 pitches beside A on its
 * rows merged into it, where nothing separates them and no other block reaches into the
 * union. 1; -111. */
int mergeAlignedLinesH(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : mergeAlignedLines<false>(ctx);
}
/* mergeAlignedLinesV: blocks lower than 1.3 x charH, within 0.7 pitch. 1; -111. */
int mergeAlignedLinesV(LayoutContext *ctx) {
    return ctx == nullptr ? ENG_OK : mergeAlignedLines<true>(ctx);
}

/* joinSameRowLinesH: the block's lines beside each other on one row (within a fifth of A's
 * height) joined when their heights are within 20 % of each other. 1; -111. */
int joinSameRowLinesH(COMP_BOX *block) {
    return joinSameRowLines<false>(block);
}
/* joinSameRowLinesV: the same for columns, nothing sorted (where the build's form sorts, the
 * columns are visited by top and left by right edge descending). 1; -111, also a sort out of
 * memory. */
int joinSameRowLinesV(COMP_BOX *block) {
    return eng::joinSameRowLinesVAs(eng::layoutDecisionForm(), block);
}

int eng::joinSameRowLinesVAs(const LayoutDecisionForm &form, COMP_BOX *block) {
    return joinSameRowLines<true>(block, form.sortStackedColumns);
}
