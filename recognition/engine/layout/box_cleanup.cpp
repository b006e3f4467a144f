/*
 * box_cleanup.cpp: tidying the component list so that each character is one box.
 *
 *   Outside boxes       deleteBoxesOutsideRegion, deleteBoxesInRegisteredRects
 *   Nested boxes        deleteBoxesInsideBoxes, deleteBoxesInsideBoxesV,
 *                       deleteLargeEnclosingBoxes
 *   Overlap merge       mergeOverlappingBoxes, mergeOverlappingBoxesV,
 *                       mergeOverlappingComponents
 *   Small boxes         deleteCoveredSmallBoxes, deleteCoveredSmallBoxesV
 *
 * The horizontal passes expect lists sorted by top, their vertical twins lists sorted by right
 * descending; each walk stops where the sort order says nothing more can follow. Spans are
 * right - left and bottom - top; widths and heights are spans + 1.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::inside;

bool overlapsRect(const COMP_BOX *b, const int32_t *r) {
    return !(b->box[2] < r[0] || b->box[0] > r[2] || b->box[3] < r[1] || b->box[1] > r[3]);
}

// Deletes the boxes of a list that do not touch the rectangle.
void keepTouching(COMP_BOX *head, const int32_t *rect) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (!overlapsRect(b, rect)) b = deleteBoxNode(b);
    }
}

// S takes the union with X, and group 1 from it when carried.
void absorb(COMP_BOX *s, const COMP_BOX *x, bool carryGroup) {
    s->box[0] = std::min(s->box[0], x->box[0]);
    s->box[1] = std::min(s->box[1], x->box[1]);
    s->box[2] = std::max(s->box[2], x->box[2]);
    s->box[3] = std::max(s->box[3], x->box[3]);
    if (carryGroup && x->group == 1) s->group = 1;
}

// The span test of the overlap merge along one axis (lo, hi = 0, 2 for x; 1, 3 for y).
bool spansFit(const COMP_BOX *s, const COMP_BOX *x, int lo, int hi, int32_t minSpan,
              int32_t maxSpan) {
    const int32_t c = s->box[hi] - x->box[lo] + 1;
    const int32_t d = x->box[hi] - s->box[lo] + 1;
    return c >= minSpan && d >= minSpan && std::max(c, d) <= maxSpan;
}

bool overlapAll(const COMP_BOX *a, const COMP_BOX *b) {
    return a->box[2] >= b->box[0] && b->box[2] >= a->box[0] && a->box[3] >= b->box[1] &&
           b->box[3] >= a->box[1];
}

// The small-box search of deleteCoveredSmallBoxes and its vertical twin, over lists sorted by
// top (vertical: by right descending). For each component Q: the first small box past Q's far
// edge, back over the small boxes near Q, then forward while they reach Q, deleting those
// inside it.
int deleteCovered(LayoutContext *ctx, bool vertical) {
    if (ctx == nullptr) return 0;
    COMP_BOX *comps = ctx->compList;
    COMP_BOX *small = ctx->smallList;
    if (countBoxList(comps) == 0 || countBoxList(small) == 0) return countBoxList(comps);
    // Small box s comes before Q's start in the sort order.
    auto before = [vertical](const COMP_BOX *s, const COMP_BOX *q) {
        return vertical ? s->box[2] >= q->box[2] : s->box[1] <= q->box[1];
    };
    // s still reaches Q along the sort order.
    auto reaches = [vertical](const COMP_BOX *s, const COMP_BOX *q) {
        return vertical ? s->box[2] >= q->box[0] : s->box[1] <= q->box[3];
    };
    // s lies near enough to Q to step back over.
    auto near = [vertical](const COMP_BOX *s, const COMP_BOX *q) {
        return vertical ? s->box[0] <= q->box[2] + (q->box[2] - q->box[0]) + 1
                        : s->box[3] >= q->box[1] - (q->box[3] - q->box[1]) - 1;
    };
    // The first small box past Q's start only moves forward, as the components come in order.
    COMP_BOX *cursor = small->next;
    for (const COMP_BOX *q = comps->next; q != comps; q = q->next) {
        while (cursor != small && before(cursor, q)) cursor = cursor->next;
        COMP_BOX *s = cursor;
        while (s != small && reaches(s, q)) s = s->next;
        while (s->prev != small && near(s->prev, q)) s = s->prev;
        while (s != small && reaches(s, q)) {
            COMP_BOX *next = s->next;
            if (inside(s, q)) {
                if (s == cursor) cursor = next;
                deleteBoxNode(s);
            }
            s = next;
        }
    }
    return countBoxList(comps);
}

}  // namespace

/* deleteBoxesOutsideRegion: the boxes of compList and smallList touching no pixel of
 * regionRect are deleted; boxes partly inside stay. Return: 1. */
int deleteBoxesOutsideRegion(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    keepTouching(ctx->compList, ctx->regionRect);
    keepTouching(ctx->smallList, ctx->regionRect);
    return ENG_OK;
}

/*
 * deleteBoxesInRegisteredRects: for each rectangle of delp, shifted by the left and top of
 * regionRect, every component sharing a pixel with it (edges included) is deleted. The caller
 * runs it when registerDel is ON. Return: 1.
 */
int deleteBoxesInRegisteredRects(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->delp == nullptr) return ENG_OK;
    for (const RECG *r = ctx->delp->Np; r != ctx->delp; r = r->Np) {
        const int32_t rect[4] = {r->box[0] + ctx->regionRect[0], r->box[1] + ctx->regionRect[1],
                                 r->box[2] + ctx->regionRect[0], r->box[3] + ctx->regionRect[1]};
        removeBoxesInRect(rect, ctx->compList);
    }
    return ENG_OK;
}

/*
 * deleteBoxesInsideBoxes
 *   in/out: ctx, its compList (sorted by top here), charW, charH
 *   Return: the components left
 * Notes:
 *   1. Inside every box whose spans are under 3 charW and 3 charH, the later boxes whose spans
 *      are under 70 % of charW and charH are deleted (the dot of an i inside its stem's box);
 *      the walk ends at the first such small box lying lower than the outer box's bottom.
 */
int deleteBoxesInsideBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return 0;
    COMP_BOX *head = ctx->compList;
    sortBoxListByTop(head);
    const int32_t smallW = ctx->charW * 70 / 100, smallH = ctx->charH * 70 / 100;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->box[2] - b->box[0] >= 3 * ctx->charW || b->box[3] - b->box[1] >= 3 * ctx->charH) {
            continue;
        }
        for (COMP_BOX *s = b->next; s != head; s = s->next) {
            if (s->box[2] - s->box[0] >= smallW || s->box[3] - s->box[1] >= smallH) continue;
            if (s->box[1] > b->box[3]) break;
            if (inside(s, b)) s = deleteBoxNode(s);
        }
    }
    return countBoxList(head);
}

/* deleteBoxesInsideBoxesV: the same over a list sorted by right descending, without sorting and
 * with every box an outer box; the walk ends at the first small box whose right lies left of
 * the outer box's left. Return: the components left. */
int deleteBoxesInsideBoxesV(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return 0;
    COMP_BOX *head = ctx->compList;
    const int32_t smallW = ctx->charW * 70 / 100, smallH = ctx->charH * 70 / 100;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        for (COMP_BOX *s = b->next; s != head; s = s->next) {
            if (s->box[2] - s->box[0] >= smallW || s->box[3] - s->box[1] >= smallH) continue;
            if (s->box[2] < b->box[0]) break;
            if (inside(s, b)) s = deleteBoxNode(s);
        }
    }
    return countBoxList(head);
}

/*
 * deleteLargeEnclosingBoxes
 *   in/out: ctx, its compList (sorted by top here)
 *   Return: the components left; 0 for an empty list or an unknown character size
 * Notes:
 *   1. A box at least 3 charW wide or 3 charH high that encloses more than
 *      n = max(5, max(width / charW, height / charH) x 30 / 100) later boxes of at least a
 *      fifth of the character size is a frame and is deleted. Smaller boxes neither count nor
 *      end the count; the first counted-size box lying lower than its bottom ends it.
 */
int deleteLargeEnclosingBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0 || ctx->charW == 0 || ctx->charH == 0) {
        return 0;
    }
    COMP_BOX *head = ctx->compList;
    sortBoxListByTop(head);
    const int32_t cw = ctx->charW, ch = ctx->charH;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        if (w < 3 * cw && h < 3 * ch) continue;
        const int32_t n = std::max(std::max(w / cw, h / ch) * 30 / 100, 5);
        int32_t count = 0;
        for (const COMP_BOX *s = b->next; s != head; s = s->next) {
            const bool sized =
                s->box[2] - s->box[0] + 1 >= cw / 5 || s->box[3] - s->box[1] + 1 >= ch / 5;
            if (!sized) continue;
            if (s->box[1] > b->box[3]) break;
            if (inside(s, b)) ++count;
        }
        if (count > n) b = deleteBoxNode(b);
    }
    return countBoxList(head);
}

/*
 * mergeOverlappingBoxes
 *   in/out: head, a list sorted by top
 *   in:     lookBack, how far above a box earlier boxes are still tried (callers pass gapY or
 *           0); minSpan, maxSpan, the least overlap and the greatest extent along x
 *   Return: the boxes left (sorted by top again); 0 for a missing or empty list
 * Notes:
 *   1. Each box absorbs the later boxes that overlap it (until one lies below it) and the
 *      earlier ones within lookBack above it that overlap it, when C = S.right - X.left + 1
 *      and D = X.right - S.left + 1 are both at least minSpan and neither exceeds maxSpan.
 *   2. The grown box's bounds hold for the later tests; group 1 is carried over.
 */
int mergeOverlappingBoxes(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan) {
    if (countBoxList(head) == 0) return 0;
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        for (COMP_BOX *n = s->next; n != head && n->box[1] <= s->box[3]; n = n->next) {
            if (n->box[2] >= s->box[0] && s->box[2] >= n->box[0] && n->box[3] >= s->box[1] &&
                spansFit(s, n, 0, 2, minSpan, maxSpan)) {
                absorb(s, n, true);
                n = deleteBoxNode(n);
            }
        }
        for (COMP_BOX *r = s->prev; r != head && s->box[1] - r->box[3] <= lookBack;) {
            COMP_BOX *before = r->prev;
            if (overlapAll(r, s) && spansFit(s, r, 0, 2, minSpan, maxSpan)) {
                absorb(s, r, true);
                deleteBoxNode(r);
            }
            r = before;
        }
    }
    sortBoxListByTop(head);
    return countBoxList(head);
}

/*
 * mergeOverlappingBoxesV: the same for a list sorted by right descending, with the axes
 * swapped: later boxes while their right reaches the box's left, earlier ones while they lie
 * within lookBack right of it, the span test along y; group 1 is not carried. The list is
 * sorted by right descending again.
 *   Return: the boxes left; 0 for a missing or empty list; -111 the closing sort failed
 */
int mergeOverlappingBoxesV(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan) {
    if (countBoxList(head) == 0) return 0;
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        for (COMP_BOX *n = s->next; n != head && n->box[2] >= s->box[0]; n = n->next) {
            if (n->box[3] >= s->box[1] && s->box[3] >= n->box[1] && n->box[0] <= s->box[2] &&
                spansFit(s, n, 1, 3, minSpan, maxSpan)) {
                absorb(s, n, false);
                n = deleteBoxNode(n);
            }
        }
        for (COMP_BOX *r = s->prev; r != head && r->box[0] - s->box[2] <= lookBack;) {
            COMP_BOX *before = r->prev;
            if (overlapAll(r, s) && spansFit(s, r, 1, 3, minSpan, maxSpan)) {
                absorb(s, r, false);
                deleteBoxNode(r);
            }
            r = before;
        }
    }
    const int status = quickSortBoxListByRightDesc(head);
    return status == ENG_OK ? countBoxList(head) : status;
}

/* mergeOverlappingComponents: mergeOverlappingBoxes with the same arguments. */
int mergeOverlappingComponents(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan) {
    return mergeOverlappingBoxes(head, lookBack, minSpan, maxSpan);
}

/*
 * deleteCoveredSmallBoxes
 *   in/out: ctx, compList and smallList both sorted by top; the small boxes lying inside a
 *           component are deleted
 *   Return: the number of components
 * Notes:
 *   1. For a component Q the small boxes tried run from the first whose top lies below Q's
 *      bottom back over those whose bottom is at least Q.top - (Q.bottom - Q.top) - 1, and
 *      forward while their top is at most Q's bottom.
 */
int deleteCoveredSmallBoxes(LayoutContext *ctx) {
    return deleteCovered(ctx, false);
}

/*
 * deleteCoveredSmallBoxesV: the same over lists sorted by right descending: from the first
 * small box whose right lies left of Q's left back over those whose left is at most
 * Q.right + (Q.right - Q.left) + 1, and forward while their right is at least Q's left.
 *   Return: the number of components
 */
int deleteCoveredSmallBoxesV(LayoutContext *ctx) {
    return deleteCovered(ctx, true);
}
