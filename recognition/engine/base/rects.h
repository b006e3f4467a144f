/*
 * rects.h: sizes and tests of rectangles held as left, top, right, bottom (all inclusive), the
 * way boxes, lines and fields keep them.
 *
 *   eng::kLeft, eng::kTop, eng::kRight, eng::kBottom
 *   eng::widthOf, eng::heightOf, eng::recgWidth, eng::recgHeight, eng::overlaps, eng::inside,
 *   eng::widen
 */
#ifndef ENOMEN_RECTS_H
#define ENOMEN_RECTS_H

#include <cstdint>

#include "enomen_records.h"

namespace eng {

/* The indexes of the four sides in a rectangle. */
inline constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

/* The width (right - left + 1) and height (bottom - top + 1) of a rectangle. */
inline int32_t widthOf(const int32_t *r) {
    return r[2] - r[0] + 1;
}
inline int32_t heightOf(const int32_t *r) {
    return r[3] - r[1] + 1;
}
/* The same of a character record's box. */
inline int32_t recgWidth(const RECG *r) {
    return widthOf(r->box);
}
inline int32_t recgHeight(const RECG *r) {
    return heightOf(r->box);
}

/* Whether a and b share at least one pixel. */
inline bool overlaps(const int32_t *a, const int32_t *b) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

/* Whether inner lies wholly inside outer (edges may touch). */
inline bool inside(const int32_t *inner, const int32_t *outer) {
    return inner[0] >= outer[0] && inner[1] >= outer[1] && inner[2] <= outer[2] &&
           inner[3] <= outer[3];
}
inline bool inside(const COMP_BOX *inner, const COMP_BOX *outer) {
    return inside(inner->box, outer->box);
}

/* Widens rect to take in by. */
inline void widen(int32_t *rect, const int32_t *by) {
    if (by[0] < rect[0]) rect[0] = by[0];
    if (by[1] < rect[1]) rect[1] = by[1];
    if (by[2] > rect[2]) rect[2] = by[2];
    if (by[3] > rect[3]) rect[3] = by[3];
}

}  // namespace eng

#endif
