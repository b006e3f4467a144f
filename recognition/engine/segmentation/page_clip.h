/*
 * page_clip.h: a rectangle of the 1-bit page clipped to it (columns 0 .. 8 x cje - 1, rows
 * 0 .. height - 1), shared by the segmentation's measurements.
 */
#ifndef ENOMEN_PAGE_CLIP_H
#define ENOMEN_PAGE_CLIP_H

#include <cstdint>

#include "vktimgio.h"

namespace eng {

struct PageClip {
    int32_t left, top, right, bottom;
    bool empty() const { return left > right || top > bottom; }
};

inline PageClip clipToPage(const CPict *page, const int32_t *rect) {
    PageClip c{rect[0], rect[1], rect[2], rect[3]};
    if (c.left < 0) c.left = 0;
    if (c.top < 0) c.top = 0;
    if (c.right > page->cje * 8 - 1) c.right = page->cje * 8 - 1;
    if (c.bottom > page->height - 1) c.bottom = page->height - 1;
    return c;
}

/* Valleys (V[i] > 0) closer than 4 columns thinned to one: the one on the lower profile P
 * stays, a tie moves to the middle (P there takes the left valley's value). */
void thinCloseValleys(int32_t *V, int32_t *P, int32_t n);

}  // namespace eng

#endif
