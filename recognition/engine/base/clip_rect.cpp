/*
 * clip_rect.cpp: a rectangle clipped to a page.
 *
 *   clipRectToImage
 */
#include "enomen.h"
#include "base/boxes_stage.h"

/*
 * clipRectToImage
 *   in/out: rect, left, top, right, bottom
 *   in:     pict
 * Notes:
 *   1. The width bound is the padded row, 8 x cje. Left and top are not clipped against the
 *      far edges, nor right and bottom against 0.
 */
void clipRectToImage(int32_t *rect, const CPict *pict) {
    if (rect == nullptr || pict == nullptr) return;
    if (rect[0] < 0) rect[0] = 0;
    if (rect[1] < 0) rect[1] = 0;
    if (rect[2] >= pict->cje * 8) rect[2] = pict->cje * 8 - 1;
    if (rect[3] >= pict->height) rect[3] = pict->height - 1;
}
