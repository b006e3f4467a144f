/*
 * segment_tests.cpp: where a ruled line runs against a box.
 *
 *   Single tests   testBoxAgainstHLine, testBoxAgainstVLine
 *   List walks     boxListCrossesHLine, boxListCrossesVLine
 *   Overlap        anyOtherBoxOverlapsRect
 *
 * A ruled line is a segment (x0, y0)-(x1, y1), kept either as a RULED_LINE or as a line box
 * whose rectangle holds its two end points. The tests answer early (100 to 103) when the box
 * lies more than 9 pixels beside the segment, which lets walks over sorted lists stop; else they
 * decide by the side of the segment's line on which the box's corners lie. Pure integer code:
 * the products are formed in 64 bits so that no page coordinates overflow them.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "layout/layout_stage.h"

namespace {

constexpr int32_t kNear = 9;  // pixels; decides only the early answers

struct Box {
    int64_t l, t, r, b;
};

// The rectangle with its sides put in order.
Box normalised(const int32_t *rect) {
    return {std::min(rect[0], rect[2]), std::min(rect[1], rect[3]), std::max(rect[0], rect[2]),
            std::max(rect[1], rect[3])};
}

}  // namespace

/*
 * testBoxAgainstHLine
 *   in:  x0, y0, x1, y1, the segment's ends in the caller's order; rect, a rectangle (its
 *        sides in any order)
 *   Return: 102 the rectangle lies more than 9 pixels below the segment; 103 more than 9
 *           above it; 1 the segment crosses it; else 0
 * Notes:
 *   1. A rectangle ending at min(x0, x1), or starting at max(x0, x1), is not crossed.
 *   2. g(x, y) = (y0 - y)(x1 - x0) + (x0 - x)(y0 - y1) tells on which side of the line the
 *      point lies; the corner tests follow from where the rectangle lies against (x0, y0).
 */
int testBoxAgainstHLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect) {
    const Box q = normalised(rect);
    const int64_t X0 = x0, Y0 = y0, X1 = x1, Y1 = y1;
    if (q.t > std::max(Y0, Y1) + kNear) return 102;
    if (q.b < std::min(Y0, Y1) - kNear) return 103;
    if (q.r <= std::min(X0, X1) || q.l >= std::max(X0, X1)) return 0;
    auto g = [&](int64_t x, int64_t y) { return (Y0 - y) * (X1 - X0) + (X0 - x) * (Y0 - Y1); };
    if (q.l <= X0) {
        if (q.t < Y0 && Y0 < q.b) return 1;
        if (q.t < Y0) {  // wholly above: B <= y0
            if (X0 == q.r) return 1;
            return (Y0 - q.b) * (X1 - X0) / (X0 - q.r) + (Y0 - Y1) >= 0 ? 1 : 0;
        }
        if (X0 == q.r) return 1;  // T >= y0: wholly below
        return (Y0 - q.t) * (X1 - X0) / (X0 - q.r) + (Y0 - Y1) <= 0 ? 1 : 0;
    }
    if (q.t >= Y0) return g(q.r, q.t) >= 0 && g(q.l, q.b) <= 0 ? 1 : 0;
    if (q.b <= Y0) return g(q.l, q.t) >= 0 && g(q.r, q.b) <= 0 ? 1 : 0;
    if (q.l <= X1 && q.t <= Y1 && Y1 <= q.b) return 1;
    return g(q.l, q.t) >= 0 && g(q.l, q.b) <= 0 ? 1 : 0;
}

/*
 * testBoxAgainstVLine: the same with the axes swapped.
 *   Return: 100 the rectangle lies more than 9 pixels right of the segment; 101 more than 9
 *           left of it; 1 crossed; else 0
 * Notes:
 *   1. It is the horizontal test of the segment and the rectangle mirrored in the diagonal:
 *      h(x, y) = (x0 - x)(y1 - y0) + (y0 - y)(x0 - x1) is g of the mirrored points.
 */
int testBoxAgainstVLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect) {
    const int32_t mirrored[4] = {rect[1], rect[0], rect[3], rect[2]};
    const int answer = testBoxAgainstHLine(y0, x0, y1, x1, mirrored);
    return answer == 102 ? 100 : answer == 103 ? 101 : answer;
}

/*
 * boxListCrossesHLine
 *   in:  list, horizontal line boxes sorted by top (rectangle = the segment's ends); rect
 *   Return: 1 when a line crosses the rectangle; 0 otherwise or for a null list
 * Notes:
 *   1. The walk stops at the first line lying more than 9 pixels below the rectangle.
 */
int boxListCrossesHLine(const COMP_BOX *list, const int32_t *rect) {
    if (list == nullptr) return 0;
    for (const COMP_BOX *l = list->next; l != list; l = l->next) {
        const int answer = testBoxAgainstHLine(l->box[0], l->box[1], l->box[2], l->box[3], rect);
        if (answer == 103) return 0;
        if (answer == 1) return 1;
    }
    return 0;
}

/* boxListCrossesVLine: the same for vertical line boxes sorted by left; the walk stops at the
 * first line more than 9 pixels right of the rectangle. */
int boxListCrossesVLine(const COMP_BOX *list, const int32_t *rect) {
    if (list == nullptr) return 0;
    for (const COMP_BOX *l = list->next; l != list; l = l->next) {
        const int answer = testBoxAgainstVLine(l->box[0], l->box[1], l->box[2], l->box[3], rect);
        if (answer == 101) return 0;
        if (answer == 1) return 1;
    }
    return 0;
}

/*
 * anyOtherBoxOverlapsRect
 *   in:  list; rect; a, b, boxes of the list left out (either may be null)
 *   Return: 1 when another box shares a pixel with the rectangle (touching counts); else 0
 */
int anyOtherBoxOverlapsRect(const COMP_BOX *list, const int32_t *rect, const COMP_BOX *a,
                            const COMP_BOX *b) {
    if (list == nullptr) return 0;
    for (const COMP_BOX *x = list->next; x != list; x = x->next) {
        if (x == a || x == b) continue;
        if (x->box[2] >= rect[0] && rect[2] >= x->box[0] && x->box[3] >= rect[1] &&
            rect[3] >= x->box[1]) {
            return 1;
        }
    }
    return 0;
}
