/*
 * first_blocks.cpp: every line of the region becomes a block, and lines lying on one row
 * inside another line's extent join its block.
 *
 *   Normal mode   groupLinesIntoBlocksH, groupLinesIntoBlocksV
 *   Table mode    groupLinesIntoBlocksTableH, groupLinesIntoBlocksTableV
 *
 * Wrapping a line L: a new line node with L's rectangle and kind takes L's characters, and L,
 * its member list now that one node, is the block. A candidate X joins block P unless a ruled
 * line, a white-gap separator or a frame line runs through the rectangle they make together,
 * or (normal mode) one is a taller line (class 0) and the other a text or ruby line. Normal
 * mode reaches a line spacing and a half beyond P and takes only lines inside P's extent
 * across the writing; table mode takes any line overlapping P by a third of its size.
 */
#include <algorithm>
#include <cstdint>

#include "block_steps.h"
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

using eng::BoxRing;

namespace {

int64_t width(const int32_t *r) {
    return int64_t{r[2]} - r[0] + 1;
}
int64_t height(const int32_t *r) {
    return int64_t{r[3]} - r[1] + 1;
}

// Wraps every line that has characters into a block of that one line. 1; -111.
int wrapLines(COMP_BOX *list) {
    for (COMP_BOX *l = list->next; l != list; l = l->next) {
        if (l->memberList == nullptr) continue;
        COMP_BOX *wrapped = nullptr;
        COMP_BOX *line = appendBoxNode(&wrapped);
        if (line == nullptr) {
            freeBoxList(&wrapped);
            return ENG_ERR_MEMORY;
        }
        std::copy(l->box, l->box + 4, line->box);
        line->kind = l->kind;
        line->group = l->group;
        line->dir = l->dir;
        line->pixelCount = l->pixelCount;
        line->memberList = l->memberList;
        l->memberList = wrapped;
    }
    return ENG_OK;
}

// Whether a line box of the list crosses the rectangle, taking only the lines that pass the
// length test; horizontal lines (sorted by top) end the walk when the rectangle lies above
// them, vertical ones (sorted by left) when it lies left of them.
template <typename Takes>
bool ruleCrosses(const COMP_BOX *list, const int32_t *rect, bool horizontal, Takes takes) {
    if (list == nullptr) return false;
    for (const COMP_BOX *l = list->next; l != list; l = l->next) {
        if (!takes(l)) continue;
        const int answer =
            horizontal ? testBoxAgainstHLine(l->box[0], l->box[1], l->box[2], l->box[3], rect)
                       : testBoxAgainstVLine(l->box[0], l->box[1], l->box[2], l->box[3], rect);
        if (answer == (horizontal ? 103 : 101)) return false;
        if (answer == 1) return true;
    }
    return false;
}

int64_t lineWidth(const COMP_BOX *l) {
    return int64_t{l->box[2]} - l->box[0];
}
int64_t lineHeight(const COMP_BOX *l) {
    return int64_t{l->box[3]} - l->box[1];
}

// X joins P: X's lines (or X itself, a line without characters) go to the end of P's lines.
int joinBlock(COMP_BOX *x, COMP_BOX *p) {
    if (x->memberList != nullptr) return mergeGroupInto(x, p);
    if (initBoxList(&p->memberList) != ENG_OK) return ENG_ERR_MEMORY;
    BoxRing::unlink(x);
    return linkBoxToList(x, &p->memberList);
}

template <bool Vertical, bool Table>
class BlockGrouper {
public:
    explicit BlockGrouper(LayoutContext *ctx) : ctx_(ctx) {}

    int run() {
        COMP_BOX *list = ctx_->compList;
        if (list == nullptr || countBoxList(list) == 0) return ENG_OK;
        // A lone line is still wrapped: the steps after this one read compList as blocks, and
        // would take the line's characters for lines.
        if (countBoxList(list) == 1) return wrapLines(list);
        reach_ = Table ? 0 : normalReach();
        if (Vertical) {
            if (quickSortBoxListByRightDesc(list) != ENG_OK) return ENG_ERR_MEMORY;
        } else {
            sortBoxListByTop(list);
        }
        int status = wrapLines(list);
        if (status != ENG_OK) return status;
        for (COMP_BOX *p = list->next; p != list; p = p->next) {
            for (COMP_BOX *x = list->next; x != list; x = x->next) {
                if (x == p) continue;
                const int order = walkOrder(p, x);
                if (order < 0) break;
                if (order > 0 || !candidate(p, x) || refused(p, x)) continue;
                int32_t joined[4];
                unionRect(p, x, joined);
                status = joinBlock(x, p);
                if (status != ENG_OK) return status;
                if (Table || byGap()) {
                    std::copy(joined, joined + 4, p->box);
                } else if (Vertical) {
                    p->box[1] = joined[1];
                    p->box[3] = joined[3];
                } else {
                    p->box[0] = joined[0];
                    p->box[2] = joined[2];
                }
                x = list;  // the walk starts again from the first block
            }
        }
        return close();
    }

private:
    int32_t normalReach() const {
        const int32_t percent = Vertical ? VLayoutParams[VLP_vBlockLineGapPercent]
                                         : LayoutParams[LP_blockLineGapPercent];
        int32_t e = (Vertical ? ctx_->columnSpace : ctx_->lineSpace) * percent / 100;
        if (!Vertical && isLatinLayout(ctx_->fmode)) e = e * 125 / 100;
        const double floor = ctx_->pict->res * 4.0 / 100 * 15 / 10;
        if (floor > e) e = static_cast<int32_t>(floor);
        return e;
    }

    // -1 ends the walk for P, 1 passes over X, 0 tests it.
    int walkOrder(const COMP_BOX *p, const COMP_BOX *x) const {
        const int32_t *P = p->box, *X = x->box;
        if (Vertical) {
            if (int64_t{X[2]} < int64_t{P[0]} - reach_) return -1;
            if (int64_t{X[0]} > int64_t{P[2]} + reach_) return 1;
        } else {
            if (int64_t{X[1]} > int64_t{P[3]} + reach_) return -1;
            if (int64_t{X[3]} < int64_t{P[1]} - reach_) return 1;
        }
        return 0;
    }

    // Normal mode in a build whose blocks join by the distance between lines (horizontal) or
    // columns (vertical).
    static bool byGap() {
        if (Table) return false;
        return Vertical ? eng::layoutBuildForm().columnBlocksJoinByDistance
                        : eng::layoutBuildForm().blocksJoinByGap;
    }

    bool candidate(const COMP_BOX *p, const COMP_BOX *x) const {
        const int32_t *P = p->box, *X = x->box;
        const bool overlapX = X[2] >= P[0] && X[0] <= P[2];
        const bool overlapY = X[3] >= P[1] && X[1] <= P[3];
        if (!Table) {
            if (byGap() && Vertical) {
                // A column to the left by the gap; one to the right by the distance from the
                // block's left edge to the column's right edge.
                const bool farLeft = X[2] < P[0] && int64_t{P[0]} - X[2] >= reach_;
                const bool farRight = X[0] > P[2] && int64_t{X[2]} - P[0] >= reach_;
                if (!overlapY || farLeft || farRight) return false;
            } else if (byGap()) {
                const bool farAbove = X[3] < P[1] && int64_t{P[1]} - X[3] >= reach_;
                const bool farBelow = X[1] > P[3] && int64_t{X[1]} - P[3] >= reach_;
                if (!overlapX || farAbove || farBelow) return false;
            } else if (Vertical ? !(overlapY && X[0] >= P[0] && X[2] <= P[2])
                                : !(overlapX && X[1] >= P[1] && X[3] <= P[3])) {
                return false;
            }
            const bool pTall = p->kind == 0, xTall = x->kind == 0;
            const bool pText = p->kind == 1 || p->kind == 2, xText = x->kind == 1 || x->kind == 2;
            return !((pTall && xText) || (xTall && pText));
        }
        if (Vertical) {
            if (!overlapY) return false;
            if (X[0] < P[2]) return int64_t{P[2]} - X[0] + 1 >= width(P) / 3;
            return X[2] <= P[0] || int64_t{P[2]} - P[0] <= 4;
        }
        if (!overlapX) return false;
        if (X[3] > P[1]) return int64_t{P[3]} - X[1] + 1 >= height(P) / 3;
        return X[1] >= P[3] || int64_t{P[3]} - P[1] <= 4;
    }

    static void unionRect(const COMP_BOX *p, const COMP_BOX *x, int32_t *u) {
        u[0] = std::min(p->box[0], x->box[0]);
        u[1] = std::min(p->box[1], x->box[1]);
        u[2] = std::max(p->box[2], x->box[2]);
        u[3] = std::max(p->box[3], x->box[3]);
    }

    // The rectangle the separating lines are tested against.
    void testRect(const COMP_BOX *p, const COMP_BOX *x, int32_t *t) const {
        unionRect(p, x, t);
        if (!Table && !byGap()) {  // P's own extent across the writing
            if (Vertical) {
                t[0] = p->box[0];
                t[2] = p->box[2];
            } else {
                t[1] = p->box[1];
                t[3] = p->box[3];
            }
        }
        const int32_t cap = Vertical ? ctx_->columnW : Table ? ctx_->lineH : ctx_->lineH / 3;
        const int64_t mx = std::min<int64_t>(cap, static_cast<int64_t>(width(t) * 0.03));
        const int64_t my = std::min<int64_t>(cap, static_cast<int64_t>(height(t) * 0.03));
        t[0] = static_cast<int32_t>(t[0] + mx);
        t[2] = static_cast<int32_t>(t[2] - mx);
        t[1] = static_cast<int32_t>(t[1] + my);
        t[3] = static_cast<int32_t>(t[3] - my);
    }

    bool refused(const COMP_BOX *p, const COMP_BOX *x) const {
        int32_t u[4];
        unionRect(p, x, u);
        int32_t t[4];
        testRect(p, x, t);
        const int64_t e = reach_;
        const int64_t uw = width(u), uh = height(u);
        const int64_t pw = width(p->box), ph = height(p->box);
        auto group1 = [](const COMP_BOX *l) { return l->group == 1; };
        bool crossed;
        if (!Vertical && !Table) {
            crossed =
                ruleCrosses(ctx_->hRuleList, t, true,
                            [&](const COMP_BOX *l) {
                                return (lineWidth(l) > uw / 2 && lineWidth(l) > 2 * e) || group1(l);
                            }) ||
                ruleCrosses(
                    ctx_->vRuleList, t, false,
                    [&](const COMP_BOX *l) { return lineHeight(l) >= 5 * e || group1(l); }) ||
                ruleCrosses(ctx_->vSepList, t, false,
                            [&](const COMP_BOX *l) { return lineHeight(l) >= 5 * e; });
        } else if (!Vertical) {
            crossed =
                ruleCrosses(
                    ctx_->hRuleList, t, true,
                    [&](const COMP_BOX *l) { return lineWidth(l) >= uw / 10 || group1(l); }) ||
                ruleCrosses(
                    ctx_->vRuleList, t, false,
                    [&](const COMP_BOX *l) { return lineHeight(l) >= 2 * ph || group1(l); }) ||
                ruleCrosses(ctx_->vSepList, t, false,
                            [&](const COMP_BOX *l) { return lineHeight(l) >= 4 * ph; });
        } else if (!Table) {
            crossed = ruleCrosses(ctx_->vRuleList, t, false,
                                  [&](const COMP_BOX *l) {
                                      return (lineHeight(l) > uh / 2 && lineHeight(l) > 2 * e) ||
                                             group1(l);
                                  }) ||
                      ruleCrosses(
                          ctx_->hRuleList, t, true,
                          [&](const COMP_BOX *l) { return lineWidth(l) >= 2 * e || group1(l); }) ||
                      ruleCrosses(ctx_->hSepList, t, true,
                                  [&](const COMP_BOX *l) { return lineWidth(l) >= 2 * e; });
        } else {
            crossed = ruleCrosses(ctx_->vRuleList, t, false,
                                  [&](const COMP_BOX *l) {
                                      return lineHeight(l) >= uh / 2 || group1(l);
                                  }) ||
                      ruleCrosses(
                          ctx_->hRuleList, t, true,
                          [&](const COMP_BOX *l) { return lineWidth(l) >= 2 * pw || group1(l); }) ||
                      ruleCrosses(ctx_->hSepList, t, true,
                                  [&](const COMP_BOX *l) { return lineWidth(l) >= 4 * pw; });
        }
        return crossed || boxListCrossesHLine(ctx_->hFrameList, t) == 1 ||
               boxListCrossesVLine(ctx_->vFrameList, t) == 1;
    }

    // Sorts, absorbs blocks inside blocks (not in vertical normal mode unless the build joins
    // columns by distance) and deletes nested characters.
    int close() {
        COMP_BOX *list = ctx_->compList;
        if (!Vertical) {
            sortGroupTreeH(list, 2);
            if (absorbContainedBlocksH(ctx_) != ENG_OK) return ENG_ERR_MEMORY;
            sortGroupTreeH(ctx_->compList, 2);
            return deleteNestedLineMembersH(ctx_);
        }
        if (sortGroupTreeV(list, 2) != ENG_OK) return ENG_ERR_MEMORY;
        if ((Table || byGap()) && absorbContainedBlocksV(ctx_) != ENG_OK) return ENG_ERR_MEMORY;
        if (sortGroupTreeV(ctx_->compList, 2) != ENG_OK) return ENG_ERR_MEMORY;
        return deleteNestedLineMembersV(ctx_);
    }

    LayoutContext *ctx_;
    int32_t reach_ = 0;
};

}  // namespace

/*
 * groupLinesIntoBlocksH
 *   in/out: ctx, compList's classed lines become blocks (sorted, blocks inside blocks
 *           absorbed, nested characters deleted)
 *   Return: 1 (also for no list; a single line becomes a block of itself); -111
 * Notes:
 *   1. The reach is lineSpace x blockLineGapPercent / 100 (x 1.25 in Latin mode), at least
 *      0.06 x dpi; it bounds the walk and the length of the ruled lines that may separate.
 *   2. A joined line widens the block along the row only.
 *   3. In a build whose form joins by gap, a line overlapping the block along the row joins
 *      when the gap between them across the rows is under the reach; the block grows to the
 *      union and the separating lines are sought across the union shrunk at its four sides.
 */
int groupLinesIntoBlocksH(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return BlockGrouper<false, false>(ctx).run();
}

/* groupLinesIntoBlocksTableH: table mode; a third of P's height in common is enough, the
 * joined line widens P on all four sides. 1; -111. */
int groupLinesIntoBlocksTableH(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return BlockGrouper<false, true>(ctx).run();
}

/* groupLinesIntoBlocksV: vertical writing, columns right to left; no absorption of blocks
 * inside blocks. A build whose form joins columns by distance takes a column overlapping the
 * block down the page when it lies left at a gap under the reach, or right with its right edge
 * under the reach beyond the block's left edge, or touches or overlaps it; the block grows to
 * the union, the lines are sought across the union shrunk at its four sides, and blocks inside
 * blocks are absorbed. 1; -111. */
int groupLinesIntoBlocksV(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return BlockGrouper<true, false>(ctx).run();
}

/* groupLinesIntoBlocksTableV: vertical table mode. 1; -111. */
int groupLinesIntoBlocksTableV(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return BlockGrouper<true, true>(ctx).run();
}
