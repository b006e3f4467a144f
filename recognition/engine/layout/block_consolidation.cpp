/*
 * block_consolidation.cpp: every block re-checked after the line passes.
 *
 *   consolidateBlocksH, consolidateBlocksV
 *   absorbLargeBoxesIntoLinesH, absorbLargeBoxesIntoLinesV
 *
 * The lines of each block that belong together are joined; then a large box of about a
 * line's height lying inside the block beside one of its lines (a bold or touching word the
 * box classification took for a frame or a picture) becomes part of that line again: with an
 * alternate page, its components become the line's characters, otherwise the box itself.
 */
#include <algorithm>
#include <cstdint>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "line_axis.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

template <bool Vertical>
class LargeBoxAbsorber {
    using Ax = eng::LineAxis<Vertical>;

public:
    LargeBoxAbsorber(COMP_BOX *block, COMP_BOX *large, LayoutContext *ctx, COMP_BOX *l1,
                     COMP_BOX *l2, COMP_BOX *l3)
        : block_(block), large_(large), ctx_(ctx), seps_{l1, l2, l3} {}

    int run() {
        COMP_BOX *lines = block_->memberList;
        if (countBoxList(lines) == 0 || countBoxList(large_) == 0) return ENG_OK;
        if (sort(lines) != ENG_OK || sort(large_) != ENG_OK) return ENG_ERR_MEMORY;
        double sum = 0;
        int32_t n = 0;
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next, ++n) {
            sum += Ax::acrossHi(l->box) - Ax::acrossLo(l->box);
        }
        const int64_t mean = static_cast<int64_t>(sum / n);
        lim_ = static_cast<int64_t>(ctx_->pict->res * 4.0 / 100.0 * 15.0);
        const int64_t k = std::min(mean, lim_) / 2;
        for (COMP_BOX *g = large_->next; g != large_; g = g->next) {
            if (!considered(g->box, k)) continue;
            COMP_BOX *line = chooseLine(g->box);
            if (line == nullptr) continue;
            const int status = absorb(g, line);
            if (status != ENG_OK) return status;
            g = deleteBoxNode(g);
        }
        return ENG_OK;
    }

private:
    static int sort(COMP_BOX *list) {
        return Vertical ? quickSortBoxListByRightDesc(list) : quickSortBoxListByTop(list);
    }

    // Whether G lies inside the block (H: k inside on the top, right and bottom, up to k
    // outside on the left; V: within the block widened by k) and is not taller (V: wider)
    // than 0.6 x dpi.
    bool considered(const int32_t *G, int64_t k) const {
        const int32_t *K = block_->box;
        if (Vertical) {
            return G[0] >= K[0] - k && G[1] >= K[1] - k && G[2] <= K[2] + k &&
                   G[3] <= K[3] + k && int64_t{G[2]} - G[0] + 1 <= lim_;
        }
        return G[0] >= K[0] - k && G[1] >= K[1] + k && G[2] <= K[2] - k && G[3] <= K[3] - k &&
               int64_t{G[3]} - G[1] + 1 <= lim_;
    }

    // The first line of the block beside G with G's size, sharing half a size with it, within
    // 1.5 sizes and with nothing standing in the gap. Null when there is none.
    COMP_BOX *chooseLine(const int32_t *G) const {
        COMP_BOX *lines = block_->memberList;
        for (COMP_BOX *l = lines->next; l != lines; l = l->next) {
            const int32_t *L = l->box;
            // Horizontal writing takes the tolerances from G, vertical writing from the line.
            const int64_t base = Vertical ? Ax::size(L) : Ax::size(G);
            const int64_t s = static_cast<int64_t>(base * 0.5);
            const int64_t f = static_cast<int64_t>(base * 1.5);
            const int64_t hg = Ax::size(G), hl = Ax::size(L);
            if (hg < hl - s || hg > hl + s) continue;
            if (Ax::acrossHi(L) < Ax::acrossLo(G) || Ax::acrossLo(L) > Ax::acrossHi(G)) continue;
            if (Ax::alongHi(L) < Ax::alongLo(G) - f || Ax::alongLo(L) > Ax::alongHi(G) + f) {
                continue;
            }
            const int64_t o = int64_t{std::min(Ax::acrossHi(G), Ax::acrossHi(L))} -
                              std::max(Ax::acrossLo(G), Ax::acrossLo(L)) + 1;
            if (o * 100 < hl * 50 && o * 100 < hg * 50) continue;
            int32_t gap[4];
            const bool lineAfter = Ax::alongLo(G) <= Ax::alongHi(L);
            gap[Ax::kAlong] = lineAfter ? Ax::alongHi(G) : Ax::alongHi(L);
            gap[Ax::kAlong + 2] = lineAfter ? Ax::alongLo(L) : Ax::alongLo(G);
            gap[Ax::kAcross] = std::max(Ax::acrossLo(G), Ax::acrossLo(L));
            gap[Ax::kAcross + 2] = std::min(Ax::acrossHi(G), Ax::acrossHi(L));
            if (separated(gap) || otherLineInGap(l, gap)) continue;
            return l;
        }
        return nullptr;
    }

    bool separated(const int32_t *gap) const {
        for (const COMP_BOX *sep : seps_) {
            if ((Vertical ? boxListCrossesHLine(sep, gap) : boxListCrossesVLine(sep, gap)) == 1) {
                return true;
            }
        }
        return false;
    }

    bool otherLineInGap(const COMP_BOX *chosen, const int32_t *gap) const {
        const COMP_BOX *lines = block_->memberList;
        const int64_t leastSize = int64_t{Ax::charSize(ctx_)} * 70 / 100;
        for (const COMP_BOX *b = lines->next; b != lines; b = b->next) {
            if (b == chosen) continue;
            if (Ax::size(b->box) < leastSize || Ax::length(b->box) < Ax::charAlong(ctx_)) continue;
            if (b->box[0] <= gap[2] && gap[0] <= b->box[2] && b->box[1] <= gap[3] &&
                gap[1] <= b->box[3]) {
                return true;
            }
        }
        return false;
    }

    // The line takes G: its rectangle grows to the union, and G's components (with an
    // alternate page) or G's rectangle become new members. 1; -111.
    int absorb(const COMP_BOX *g, COMP_BOX *line) const {
        line->box[0] = std::min(line->box[0], g->box[0]);
        line->box[1] = std::min(line->box[1], g->box[1]);
        line->box[2] = std::max(line->box[2], g->box[2]);
        line->box[3] = std::max(line->box[3], g->box[3]);
        if (ctx_->altPict != nullptr && ctx_->altPict->data != nullptr) {
            COMP_BOX *parts = nullptr;
            const int labelled = labelComponentBoxes(&parts, ctx_->pict, g->box, 1,
                                                     LayoutParams[LP_minCompSpan], 1000000, 1);
            if (labelled == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
            int status = ENG_OK;
            if (parts != nullptr) {
                for (const COMP_BOX *c = parts->next; c != parts && status == ENG_OK; c = c->next) {
                    status = appendMember(line, c->box);
                }
            }
            freeBoxList(&parts);
            return status;
        }
        return appendMember(line, g->box);
    }

    static int appendMember(COMP_BOX *line, const int32_t *rect) {
        COMP_BOX *m = appendBoxNode(&line->memberList);
        if (m == nullptr) return ENG_ERR_MEMORY;
        std::copy(rect, rect + 4, m->box);
        return ENG_OK;
    }

    COMP_BOX *block_;
    COMP_BOX *large_;
    LayoutContext *ctx_;
    COMP_BOX *seps_[3];
    int64_t lim_ = 0;
};

template <bool Vertical>
int consolidate(LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    COMP_BOX *blocks = ctx->compList;
    if (Vertical) {
        if (quickSortBoxListByRightDesc(blocks) != ENG_OK) return ENG_ERR_MEMORY;
    } else {
        sortBoxListByTop(blocks);
    }
    const int32_t size = Vertical ? ctx->charW : std::max(ctx->charW, ctx->charH);
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        if (b->memberList == nullptr) continue;
        int status = Vertical ? joinLinesInBlockV(b, ctx, l1, l2, l3, size)
                              : joinLinesInBlockH(b, ctx, l1, l2, l3, size);
        if (status != ENG_OK) return status;
        status = Vertical ? absorbLargeBoxesIntoLinesV(b, ctx->largeList, ctx, l1, l2, l3)
                          : absorbLargeBoxesIntoLinesH(b, ctx->largeList, ctx, l1, l2, l3);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

}  // namespace

/*
 * consolidateBlocksH
 *   in/out: ctx, compList sorted by top; the lines of each block joined (the larger of charW
 *           and charH as the size), then the large boxes inside it absorbed into its lines
 *   in:     l1, l2, l3, vertical ruled lines, frame lines and white-gap separators (may be null)
 *   Return: 1; -111
 */
int consolidateBlocksH(LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    return consolidate<false>(ctx, l1, l2, l3);
}

/* consolidateBlocksV: compList by descending right, charW as the size. 1; -111. */
int consolidateBlocksV(LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    return consolidate<true>(ctx, l1, l2, l3);
}

/*
 * absorbLargeBoxesIntoLinesH
 *   in/out: block, its lines sorted by top, a line taking each absorbed large box;
 *           largeList, sorted by top, the absorbed boxes deleted
 *   in:     ctx (charW, charH, pict and its dpi, altPict); l1, l2, l3 as consolidateBlocksH
 *   Return: 1; -111 (a sort, a new member, or the labelling of a box's components)
 * Notes:
 *   1. With k half the lesser of the lines' mean height and 0.6 x dpi, a box is considered
 *      when it lies k inside the block's top, right and bottom and at most k left of its
 *      left, and is at most 0.6 x dpi high. It goes to the first line of its height +- a
 *      half sharing half a height with it within 1.5 of its heights along the row, with no
 *      separating line and no other text-size line in the gap.
 *   2. A labelling that finds no component appends nothing; the box is deleted all the same.
 */
int absorbLargeBoxesIntoLinesH(COMP_BOX *block, COMP_BOX *largeList, LayoutContext *ctx,
                               COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    if (block == nullptr || ctx == nullptr) return ENG_OK;
    return LargeBoxAbsorber<false>(block, largeList, ctx, l1, l2, l3).run();
}

/* absorbLargeBoxesIntoLinesV: the same for columns (by descending right; the box within the
 * block widened by k; tolerances from the line's width). 1; -111. */
int absorbLargeBoxesIntoLinesV(COMP_BOX *block, COMP_BOX *largeList, LayoutContext *ctx,
                               COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3) {
    if (block == nullptr || ctx == nullptr) return ENG_OK;
    return LargeBoxAbsorber<true>(block, largeList, ctx, l1, l2, l3).run();
}
