/*
 * line_joins.cpp: the last steps of line grouping.
 *
 *   Table mode          joinOverlappingLinesTableH, joinOverlappingLinesTableV
 *   Large boxes         attachLineSizeLargeBoxesH, attachLineSizeLargeBoxesV
 *   Split rows          linesAreStackedHalvesH, joinStackedHalfLinesH
 *
 * In a table, pieces of one character stacked above each other (accents, the strokes of an
 * equals sign) become one line while their joint height stays under a character. Elsewhere a
 * large box of about a line's size standing beside the line (a long dash, a wide bold word
 * labelled as one component) is given back to it, with the lines that then line up.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "rects.h"
#include "base/boxes_stage.h"

using eng::LineAxis;

namespace {

using eng::widen;

template <bool V>
int joinStackedLines(COMP_BOX **list, int32_t size) {
    using A = LineAxis<V>;
    if (list == nullptr || *list == nullptr) return ENG_OK;
    COMP_BOX *head = *list;
    const int32_t least = static_cast<int32_t>(size * 100.0 / 100.0 + 0.5);
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        for (COMP_BOX *q = r->next; q != head; q = q->next) {
            if (A::alongHi(q->box) < A::alongLo(r->box) ||
                A::alongLo(q->box) > A::alongHi(r->box)) {
                continue;
            }
            const int32_t joint = V ? r->box[2] - q->box[0] + 1 : q->box[3] - r->box[1] + 1;
            if (joint >= least) break;
            COMP_BOX *before = q->prev;
            widen(r->box, q->box);
            const int status = mergeGroupInto(q, r);
            if (status != ENG_OK) return status;
            q = before;
        }
    }
    return ENG_OK;
}

// Line e's size f and the slack o (half of it) and reach a (0.4 of it) of its neighbours.
template <bool V>
struct LineSpan {
    int32_t f, o, a;
    static LineSpan of(const COMP_BOX *e) {
        const int32_t f = LineAxis<V>::size(e->box);
        return {f, static_cast<int32_t>(f * 0.5), static_cast<int32_t>(f * 0.4)};
    }
    // Whether box b is of the line's size, stands across it and lies within reach along it.
    bool near(const COMP_BOX *e, const int32_t *b) const {
        using A = LineAxis<V>;
        const int32_t s = A::size(b);
        return f - o <= s && s <= f + o && A::acrossLo(b) <= A::acrossHi(e->box) &&
               A::acrossHi(b) >= A::acrossLo(e->box) && A::alongLo(b) - a <= A::alongHi(e->box) &&
               A::alongHi(b) + a >= A::alongLo(e->box);
    }
};

template <bool V>
int sortLineMembers(COMP_BOX *e) {
    if (!V) return quickSortBoxListByLeftTop(e->memberList);
    sortBoxListByTop(e->memberList);
    return ENG_OK;
}

// The lines of compList of e's size beside it join e, one at a time, the walk starting again.
template <bool V>
int joinNeighbours(COMP_BOX *head, COMP_BOX *e, LineSpan<V> &span) {
    for (COMP_BOX *p = head->next; p != head; p = p->next) {
        if (p == e || !span.near(e, p->box)) continue;
        widen(e->box, p->box);
        span = LineSpan<V>::of(e);
        int status = mergeGroupInto(p, e);
        if (status == ENG_OK) status = sortLineMembers<V>(e);
        if (status != ENG_OK) return status;
        p = head;
    }
    return ENG_OK;
}

template <bool V>
int attachLargeBoxes(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || countBoxList(ctx->largeList) == 0 || countBoxList(ctx->compList) == 0) {
        return ENG_OK;
    }
    const double x = ctx->pict->res * 4.0 / 100;
    const int32_t sizeMax = static_cast<int32_t>(x * 15);
    const int32_t lengthMax = static_cast<int32_t>(x * 30);
    COMP_BOX *lines = ctx->compList;
    COMP_BOX *large = ctx->largeList;
    for (COMP_BOX *e = lines->next; e != lines; e = e->next) {
        if (A::size(e->box) > sizeMax) continue;
        LineSpan<V> span = LineSpan<V>::of(e);
        for (COMP_BOX *b = large->next; b != large; b = b->next) {
            const int32_t *bb = b->box;
            const int32_t *eb = e->box;
            const bool encloses = bb[0] < eb[0] && bb[2] > eb[2] && bb[1] < eb[1] && bb[3] > eb[3];
            if (A::size(bb) > sizeMax || A::length(bb) > lengthMax || encloses ||
                !span.near(e, bb)) {
                continue;
            }
            if (A::length(bb) > 3 * A::size(bb)) {
                uint16_t regionClass = 0;
                double s1 = 0, s2 = 0;
                const int status = classifyRegionType(&regionClass, ctx->pict, bb, &s1, &s2);
                if (status == ENG_ERR_MEMORY) return status;
                if (status != ENG_OK ||
                    (regionClass != REGION_TEXT && regionClass != REGION_TEXT_B)) {
                    continue;
                }
            }
            COMP_BOX *member = appendBoxNode(&e->memberList);
            if (member == nullptr) return ENG_ERR_MEMORY;
            for (int i = 0; i < 4; ++i) member->box[i] = bb[i];
            widen(e->box, bb);
            span = LineSpan<V>::of(e);
            deleteBoxNode(b);
            int status = sortLineMembers<V>(e);
            if (status == ENG_OK) status = joinNeighbours<V>(lines, e, span);
            if (status != ENG_OK) return status;
            b = large;
        }
    }
    return ENG_OK;
}

// One member of a line: its columns (left, right) and rows (top, bottom), and its line.
struct StackPiece {
    int32_t left, right, top, bottom;
    int side;
};

}  // namespace

/*
 * joinOverlappingLinesTableH, joinOverlappingLinesTableV
 *   in/out: list, lines sorted by top (V: by descending right)
 *   in:     size, the character height (V: width)
 *   Return: 1; -111 from a member move
 * Notes:
 *   1. For each line, the later lines overlapping it along x (V: along y) merge into it until
 *      the first whose joint height with it (V: width) reaches size ends its walk.
 */
int joinOverlappingLinesTableH(COMP_BOX **list, int32_t size) {
    return joinStackedLines<false>(list, size);
}
int joinOverlappingLinesTableV(COMP_BOX **list, int32_t size) {
    return joinStackedLines<true>(list, size);
}

/*
 * attachLineSizeLargeBoxesH, attachLineSizeLargeBoxesV
 *   in/out: ctx, its lines take the large boxes of their size standing beside them (copies as
 *           members; the large boxes are deleted), and then the lines of their size beside them
 *   Return: 1; -111 (a node, a sort or the region classifier)
 * Notes:
 *   1. Lines and boxes up to 15 x (dpi x 4 / 100) in size, boxes up to twice that long; a box
 *      longer than three times its size joins only when the region classifier takes it for
 *      text (100 or 103).
 */
int attachLineSizeLargeBoxesH(LayoutContext *ctx) {
    return attachLargeBoxes<false>(ctx);
}
int attachLineSizeLargeBoxesV(LayoutContext *ctx) {
    return attachLargeBoxes<true>(ctx);
}

/*
 * linesAreStackedHalvesH
 *   in:     a, b, two line groups with their members (either order)
 *   Return: whether they are the upper and lower parts of one row of characters
 * Notes:
 *   1. The white gap between them is at most an eighth of their joint height, and they share
 *      at least three quarters of the longer one's width.
 *   2. Their members, taken together and cut into runs that overlap along the row, give
 *      characters that each hold members of both lines and are about square (each side at
 *      least three quarters of the other). Two lines of whole characters make characters twice
 *      as high as wide, or runs spanning several characters where their characters do not
 *      stand one above the other.
 *   3. Columns have no such step: joined two at a time, the parts of a character of three parts
 *      side by side in a column (a left, a middle and a right one) kept its third part out of
 *      the column that the later column merges otherwise make whole.
 */
bool linesAreStackedHalvesH(const COMP_BOX *a, const COMP_BOX *b) {
    if (countBoxList(a->memberList) == 0 || countBoxList(b->memberList) == 0) return false;
    if (a->box[1] > b->box[1]) std::swap(a, b);  // a above b
    const int32_t *A = a->box, *B = b->box;
    const int64_t gap = int64_t{B[1]} - A[3] - 1;
    const int64_t joint = int64_t{std::max(A[3], B[3])} - A[1] + 1;
    if (gap < 0 || 8 * gap > joint) return false;
    const int64_t shared = int64_t{std::min(A[2], B[2])} - std::max(A[0], B[0]) + 1;
    const int64_t longer = int64_t{std::max(A[2] - A[0], B[2] - B[0])} + 1;
    if (4 * shared < 3 * longer) return false;
    std::vector<StackPiece> pieces;
    for (int side = 0; side < 2; ++side) {
        const COMP_BOX *head = (side == 0 ? a : b)->memberList;
        for (const COMP_BOX *m = head->next; m != head; m = m->next) {
            pieces.push_back({m->box[0], m->box[2], m->box[1], m->box[3], side});
        }
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const StackPiece &x, const StackPiece &y) { return x.left < y.left; });
    // The characters are the runs of pieces whose columns overlap: each holds pieces of both
    // lines and is about as wide as it is high.
    for (size_t i = 0; i < pieces.size();) {
        StackPiece cell = pieces[i];
        bool sides[2] = {false, false};
        for (; i < pieces.size() && pieces[i].left <= cell.right; ++i) {
            const StackPiece &p = pieces[i];
            cell.right = std::max(cell.right, p.right);
            cell.top = std::min(cell.top, p.top);
            cell.bottom = std::max(cell.bottom, p.bottom);
            sides[p.side] = true;
        }
        const int64_t width = int64_t{cell.right} - cell.left + 1;
        const int64_t height = int64_t{cell.bottom} - cell.top + 1;
        if (!sides[0] || !sides[1] || 4 * height < 3 * width || 4 * width < 3 * height) {
            return false;
        }
    }
    return true;
}

/*
 * joinStackedHalfLinesH
 *   in/out: ctx, its compList of lines: every pair of stacked halves (linesAreStackedHalvesH)
 *           joined into the earlier line of the list, whose members are sorted again by left
 *   Return: 1; -111 from a member move or sort
 */
int joinStackedHalfLinesH(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) < 2) return ENG_OK;
    COMP_BOX *head = ctx->compList;
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        for (COMP_BOX *q = r->next; q != head; q = q->next) {
            if (!linesAreStackedHalvesH(r, q)) continue;
            widen(r->box, q->box);
            int status = mergeGroupInto(q, r);
            if (status == ENG_OK) status = sortLineMembers<false>(r);
            if (status != ENG_OK) return status;
            q = r;
        }
    }
    return ENG_OK;
}
