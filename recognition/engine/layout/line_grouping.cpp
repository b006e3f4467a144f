/*
 * line_grouping.cpp: character boxes grouped into text lines (columns in vertical writing).
 *
 *   Drivers             groupCharsIntoLinesH, groupCharsIntoLinesV,
 *                       groupCharsIntoLinesSplitH, groupCharsIntoLinesSplitV
 *   Banded passes       groupCharsPassH, groupCharsPassV,
 *                       groupCharsPassSplitH, groupCharsPassSplitV
 *   Closing pass        joinLinesClosingPassH, joinLinesClosingPassV
 *
 * Every component of compList becomes a line group holding itself, and groups merge pairwise:
 * a line takes a box that stands beside it within the allowed gap, meets its centre band and
 * is not cut off by a ruled line. Five passes each admit only boxes of one size band, so small
 * type forms its lines before larger type and headings join; the closing pass joins what is
 * left where no other box stands in between. The split passes also cut lines at boxes taller
 * than their band. Each pass keeps the boxes that do not take part in a side list, which goes
 * back into compList at its end, also when it fails.
 */
#include <cstdint>

#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

using eng::BoxRing;
using eng::LineAxis;

namespace {

// The boxes of a side list go back to the end of compList when the pass ends, however it ends.
class SideList {
public:
    explicit SideList(LayoutContext *ctx) : ctx_(ctx), head_(eng::takeBoxHead()) {}
    ~SideList() {
        // compList exists while a pass runs, so the move needs no new head.
        if (head_ != nullptr) moveBoxList(&head_, &ctx_->compList);
    }
    SideList(const SideList &) = delete;
    SideList &operator=(const SideList &) = delete;

    COMP_BOX *head() const { return head_; }
    // Takes b out of compList and puts it at the front; the box before b's place.
    COMP_BOX *take(COMP_BOX *b) {
        COMP_BOX *before = BoxRing::unlink(b);
        BoxRing::linkAfter(head_, b);
        return before;
    }
    int giveBack() { return moveBoxList(&head_, &ctx_->compList); }

private:
    LayoutContext *ctx_;
    COMP_BOX *head_;
};

template <bool V>
int sortPassOrder(COMP_BOX *head) {
    return V ? quickSortBoxListByRightDescTop(head) : quickSortBoxListByTopLeft(head);
}

// The order of the closing pass and the drivers: ascending top (stable), V descending right.
template <bool V>
int sortLineOrder(COMP_BOX *head) {
    if (V) return quickSortBoxListByRightDesc(head);
    sortBoxListByTop(head);
    return ENG_OK;
}

template <bool V>
void defaultCharSize(LayoutContext *ctx) {
    int32_t &size = LineAxis<V>::charSize(ctx);
    if (size <= 0) size = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 30 / 10);
}

// Whether a ruled line across the union cuts the two boxes apart: the vertical lines (V: the
// horizontal ones) that are long beside the union or live (group 1) are tested in order until
// one lies beyond it.
template <bool V>
bool ruledLineBetween(const LayoutContext *ctx, const int32_t *u) {
    using A = LineAxis<V>;
    const COMP_BOX *rules = V ? ctx->hRuleList : ctx->vRuleList;
    if (rules == nullptr) return false;
    const int32_t least = 3 * A::size(u);
    for (const COMP_BOX *r = rules->next; r != rules; r = r->next) {
        if (A::size(r->box) < least && r->group != 1) continue;
        const int answer = V ? testBoxAgainstHLine(r->box[0], r->box[1], r->box[2], r->box[3], u)
                             : testBoxAgainstVLine(r->box[0], r->box[1], r->box[2], r->box[3], u);
        if (answer == (V ? 103 : 101)) return false;
        if (answer == 1) return true;
    }
    return false;
}

// Whether a third box of the list shares a pixel with the union (the list in line order: the
// walk stops at the first box beyond it).
template <bool V>
bool thirdBoxInUnion(const COMP_BOX *head, const int32_t *u, const COMP_BOX *d, const COMP_BOX *e) {
    for (const COMP_BOX *q = head->next; q != head; q = q->next) {
        if (q == d || q == e) continue;
        if (V ? q->box[2] < u[0] : q->box[1] > u[3]) break;
        if (q->box[2] >= u[0] && q->box[0] <= u[2] && q->box[3] >= u[1] && q->box[1] <= u[3]) {
            return true;
        }
    }
    return false;
}

// d joins e: its members, or d itself when it has none.
int takeIntoLine(COMP_BOX *e, COMP_BOX *d) {
    if (d->memberList != nullptr) return mergeGroupInto(d, e);
    const int status = initBoxList(&e->memberList);
    if (status != ENG_OK) return status;
    BoxRing::unlink(d);
    return linkBoxToList(d, &e->memberList);
}

// The allowed gap along a line and its centre band across, from the line's size.
template <bool V>
struct Reach {
    int32_t gap, bandLo, bandHi;

    static Reach of(const int32_t *e, int32_t base, int32_t charSize, int32_t extra) {
        using A = LineAxis<V>;
        // In 64 bits: one-column text joins with a gap of 21474836.
        const auto gMax = static_cast<int32_t>(int64_t{base} * 150 / 100);
        const auto gMin = static_cast<int32_t>(int64_t{base} * 60 / 100);
        int32_t g = static_cast<int32_t>(int64_t{base} * A::size(e) / charSize);
        if (g > gMax) g = gMax;
        if (g < gMin) g = gMin;
        const int32_t w =
            A::size(e) *
                (V ? VLayoutParams[VLP_vCentreBandPercent] : LayoutParams[LP_centreBandPercent]) /
                100 +
            extra;
        const int32_t sum = A::acrossLo(e) + A::acrossHi(e);
        return {g, (sum - w) >> 1, (sum + w) >> 1};
    }
};

/*
 * Grows line e by the boxes of the list that join it: a candidate lies within the stop
 * distance, within the gap along the line, meets the centre band, keeps the union no larger
 * than hi (banded passes) and has no ruled line (closing: no third box) in between. After a
 * join the reach is taken again from e's new size and the scan starts over.
 */
template <bool V>
int growLine(LayoutContext *ctx, COMP_BOX *e, int32_t base, int32_t hi, bool closing) {
    using A = LineAxis<V>;
    COMP_BOX *head = ctx->compList;
    const int64_t stop = 6 * int64_t{A::gapAcross(ctx)};
    const int32_t charSize = A::charSize(ctx);
    Reach<V> reach = Reach<V>::of(e->box, base, charSize, closing || V ? 0 : 2);
    for (COMP_BOX *d = head->next; d != head; d = d->next) {
        if (d == e) continue;
        if (A::beyond(e->box, d->box) >= stop) break;
        if (int64_t{A::alongHi(d->box)} < int64_t{A::alongLo(e->box)} - reach.gap ||
            int64_t{A::alongLo(d->box)} > int64_t{A::alongHi(e->box)} + reach.gap) {
            continue;
        }
        if (A::acrossHi(d->box) < reach.bandLo || A::acrossLo(d->box) > reach.bandHi) continue;
        int32_t u[4];
        for (int i = 0; i < 2; ++i) {
            u[i] = d->box[i] < e->box[i] ? d->box[i] : e->box[i];
            u[i + 2] = d->box[i + 2] > e->box[i + 2] ? d->box[i + 2] : e->box[i + 2];
        }
        if (!closing && A::size(u) > hi) continue;
        if (ruledLineBetween<V>(ctx, u)) continue;
        if (closing && thirdBoxInUnion<V>(head, u, d, e)) continue;
        const int status = takeIntoLine(e, d);
        if (status != ENG_OK) return status;
        for (int i = 0; i < 4; ++i) e->box[i] = u[i];
        reach = Reach<V>::of(e->box, base, charSize, 0);
        d = head;
    }
    return ENG_OK;
}

// Every box without members gets a member list holding a copy of itself.
int makeLineGroups(COMP_BOX *head) {
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->memberList != nullptr) continue;
        COMP_BOX *member = appendBoxNode(&b->memberList);
        if (member == nullptr) return ENG_ERR_MEMORY;
        for (int i = 0; i < 4; ++i) member->box[i] = b->box[i];
        member->group = b->group;
    }
    return ENG_OK;
}

// A new line after line holding its members after member (kind, group and dir copied), both
// rectangles made the bounding boxes of their members. Null when no node could be had.
COMP_BOX *splitLineAfter(COMP_BOX *line, COMP_BOX *member) {
    COMP_BOX *fresh = allocBoxNode();
    if (fresh == nullptr) return nullptr;
    fresh->memberList = eng::takeBoxHead();
    if (fresh->memberList == nullptr) {
        freeBoxNode(fresh);
        return nullptr;
    }
    fresh->kind = line->kind;
    fresh->group = line->group;
    fresh->dir = line->dir;
    COMP_BOX *chars = line->memberList;
    while (member->next != chars) {
        COMP_BOX *moved = member->next;
        BoxRing::unlink(moved);
        BoxRing::linkTail(fresh->memberList, moved);
    }
    BoxRing::linkAfter(line, fresh);
    listBoundingBox(line->memberList, line->box);
    listBoundingBox(fresh->memberList, fresh->box);
    return fresh;
}

/*
 * Cuts line c where the tall box t stands in it: the members after the last one wholly before
 * t form a new line, and from the last member wholly after t on another. Returns 1 when a cut
 * was made, 0 when none, -111.
 */
template <bool V>
int cutLineAtBox(COMP_BOX *c, const COMP_BOX *t) {
    using A = LineAxis<V>;
    const int32_t *cb = c->box, *tb = t->box;
    if (cb[2] < tb[0] || cb[0] > tb[2] || cb[3] < tb[1] || cb[1] > tb[3]) return 0;
    COMP_BOX *chars = c->memberList;
    if (countBoxList(chars) == 0) return 0;
    const int32_t lo = A::acrossLo(cb) > A::acrossLo(tb) ? A::acrossLo(cb) : A::acrossLo(tb);
    const int32_t hi = A::acrossHi(cb) < A::acrossHi(tb) ? A::acrossHi(cb) : A::acrossHi(tb);
    if (!(A::acrossHi(cb) - A::acrossLo(cb) < 2 * (hi - lo) + 2)) return 0;
    COMP_BOX *nearEnd = nullptr, *far = nullptr;
    for (COMP_BOX *m = chars->next; m != chars; m = m->next) {
        if (A::alongHi(m->box) < A::alongLo(tb)) nearEnd = m;
        if (A::alongLo(m->box) > A::alongHi(tb)) far = m;
    }
    bool cut = false;
    COMP_BOX *holder = c;
    if (nearEnd != nullptr && nearEnd->next != chars) {
        holder = splitLineAfter(c, nearEnd);
        if (holder == nullptr) return ENG_ERR_MEMORY;
        cut = true;
    }
    if (far != nullptr && far != holder->memberList->next) {
        if (splitLineAfter(holder, far->prev) == nullptr) return ENG_ERR_MEMORY;
        cut = true;
    }
    return cut ? 1 : 0;
}

// Lines cut at the side list's boxes of size hi and more; each line is looked at again after
// a cut, the lines made from it are not.
template <bool V>
int cutLinesAtTallBoxes(LayoutContext *ctx, const COMP_BOX *side, int32_t hi) {
    using A = LineAxis<V>;
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *c = head->next; c != head; c = c->next) {
        if (c->memberList == nullptr) continue;
        const int status =
            V ? quickSortBoxListByTopLeft(c->memberList) : quickSortBoxListByLeftTop(c->memberList);
        if (status != ENG_OK) return status;
    }
    for (const COMP_BOX *t = side->next; t != side; t = t->next) {
        if (A::size(t->box) < hi) continue;
        for (COMP_BOX *c = head->next; c != head;) {
            COMP_BOX *resume = c->next;
            int cut;
            while ((cut = cutLineAtBox<V>(c, t)) == 1) {
            }
            if (cut != 0) return cut;
            c = resume;
        }
    }
    return ENG_OK;
}

template <bool V>
bool admitted(const COMP_BOX *b, int32_t lo, int32_t hi, bool split) {
    using A = LineAxis<V>;
    const int32_t s = A::size(b->box);
    if (lo < s && s < hi) return true;
    if (!split || V || s > lo) return false;
    const int32_t l = A::length(b->box);
    return lo < l && l < hi;
}

/*
 * One banded pass: boxes whose size lies strictly between lo and hi (split: also low boxes of
 * such a length in horizontal writing) grow into lines in order of top (V: descending right);
 * a line that ends outside the band is set aside. Then the side list goes back.
 */
template <bool V>
int groupPass(LayoutContext *ctx, int32_t base, int32_t lo, int32_t hi, bool split) {
    using A = LineAxis<V>;
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    SideList side(ctx);
    if (side.head() == nullptr) return ENG_ERR_MEMORY;
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (!admitted<V>(b, lo, hi, split)) b = side.take(b);
    }
    int status = sortPassOrder<V>(head);
    if (status != ENG_OK) return status;
    defaultCharSize<V>(ctx);
    for (COMP_BOX *e = head->next; e != head;) {
        status = growLine<V>(ctx, e, base, hi, false);
        if (status != ENG_OK) return status;
        COMP_BOX *next = e->next;
        const int32_t s = A::size(e->box);
        if (!(lo < s && s < hi)) side.take(e);
        e = next;
    }
    if (split) {
        status = cutLinesAtTallBoxes<V>(ctx, side.head(), hi);
        if (status != ENG_OK) return status;
    }
    status = side.giveBack();
    if (status != ENG_OK) return status;
    return sortPassOrder<V>(ctx->compList);
}

template <bool V>
int closingPass(LayoutContext *ctx, int32_t base) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    const int status = sortLineOrder<V>(ctx->compList);
    if (status != ENG_OK) return status;
    defaultCharSize<V>(ctx);
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *e = head->next; e != head; e = e->next) {
        const int grown = growLine<V>(ctx, e, base, 0, true);
        if (grown != ENG_OK) return grown;
    }
    return ENG_OK;
}

template <bool V>
int groupLines(LayoutContext *ctx, int32_t base, bool split) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    int status = makeLineGroups(ctx->compList);
    if (status == ENG_OK && !V && eng::layoutBuildForm().stackedPiecesH != nullptr) {
        status = eng::layoutBuildForm().stackedPiecesH(ctx->compList);
    }
    if (status != ENG_OK) return status;
    static const double kLow[5] = {0.0, 1.0, 2.0, 3.0, 4.4};
    static const double kHigh[5] = {1.5, 2.5, 3.5, 5.0, 10.0};
    for (int pass = 0; pass < 5; ++pass) {
        const int32_t h = LineAxis<V>::charSize(ctx);
        status = groupPass<V>(ctx, base, static_cast<int32_t>(h * kLow[pass]),
                              static_cast<int32_t>(h * kHigh[pass]), split);
        if (status != ENG_OK) return status;
    }
    status = closingPass<V>(ctx, base);
    if (status == ENG_OK) status = sortLineOrder<V>(ctx->compList);
    if (status == ENG_OK) {
        status = V ? absorbContainedLinesV(ctx->compList) : absorbContainedLinesH(ctx->compList);
    }
    if (status != ENG_OK) return status;
    const int32_t size = LineAxis<V>::charSize(ctx);
    if (ctx->fmode.formStyle == 255) {
        status = V ? joinOverlappingLinesTableV(&ctx->compList, size)
                   : joinOverlappingLinesTableH(&ctx->compList, size);
    } else {
        status = V ? attachLineSizeLargeBoxesV(ctx) : attachLineSizeLargeBoxesH(ctx);
    }
    if (status != ENG_OK) return status;
    if (!V && eng::layoutBuildForm().stackedHalfLines && !isLatinLayout(ctx->fmode)) {
        status = joinStackedHalfLinesH(ctx);
        if (status != ENG_OK) return status;
    }
    return sortLineOrder<V>(ctx->compList);
}

}  // namespace

/*
 * groupCharsIntoLinesH, groupCharsIntoLinesV
 *   in/out: ctx, compList's components become line groups (sorted by top; V by descending
 *           right); largeList loses the boxes given to lines; charH (V: charW) gets its
 *           default when not positive
 *   in:     gapBase, the gap along a line for a box of one character size
 *   Return: 1; -111 (the list then holds the grouping reached, no box outside it)
 * Notes:
 *   1. Five passes over the size bands (0, 1.5), (1, 2.5), (2, 3.5), (3, 5) and (4.4, 10)
 *      character sizes, the closing pass, lines inside lines absorbed, then in TABLE_MODE the
 *      stacked fragments merged, otherwise the large boxes of line size given to lines.
 *   2. A build whose layout form gathers a character's stacked pieces (stackedPiecesH) does so
 *      on the new groups before the first pass (horizontal writing).
 *   3. A build whose layout form asks for it (stackedHalfLines) joins, outside Latin mode, the
 *      two lines of a row whose characters are all split into an upper and a lower part last
 *      (joinStackedHalfLinesH; horizontal writing).
 */
int groupCharsIntoLinesH(LayoutContext *ctx, int32_t gapBase) {
    return groupLines<false>(ctx, gapBase, false);
}
int groupCharsIntoLinesV(LayoutContext *ctx, int32_t gapBase) {
    return groupLines<true>(ctx, gapBase, false);
}

/* groupCharsIntoLinesSplitH, groupCharsIntoLinesSplitV: the same with the split passes (a
 * build whose layout form turns the horizontal split off groups by the plain passes). */
int groupCharsIntoLinesSplitH(LayoutContext *ctx, int32_t gapBase) {
    return groupLines<false>(ctx, gapBase, eng::layoutBuildForm().splitLinesAtTallBoxesH);
}
int groupCharsIntoLinesSplitV(LayoutContext *ctx, int32_t gapBase) {
    return groupLines<true>(ctx, gapBase, true);
}

/*
 * groupCharsPassH, groupCharsPassV: one banded pass over the boxes of size strictly between
 * lo and hi (the others and the lines that outgrow the band wait in a side list, which goes
 * back to compList at the end). 1; -111.
 */
int groupCharsPassH(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi) {
    return groupPass<false>(ctx, gapBase, lo, hi, false);
}
int groupCharsPassV(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi) {
    return groupPass<true>(ctx, gapBase, lo, hi, false);
}

/*
 * groupCharsPassSplitH, groupCharsPassSplitV: the banded pass that also admits low boxes of a
 * length in the band (horizontal writing) and cuts its lines at the set-aside boxes of size hi
 * and more. 1; -111.
 */
int groupCharsPassSplitH(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi) {
    return groupPass<false>(ctx, gapBase, lo, hi, true);
}
int groupCharsPassSplitV(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi) {
    return groupPass<true>(ctx, gapBase, lo, hi, true);
}

/*
 * joinLinesClosingPassH, joinLinesClosingPassV: every line joins its neighbours without a size
 * limit, where no third box stands in the union. 1; -111 (V: its sort).
 */
int joinLinesClosingPassH(LayoutContext *ctx, int32_t gapBase) {
    return closingPass<false>(ctx, gapBase);
}
int joinLinesClosingPassV(LayoutContext *ctx, int32_t gapBase) {
    return closingPass<true>(ctx, gapBase);
}
