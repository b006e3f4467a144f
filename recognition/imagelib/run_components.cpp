/*
 * run_components.cpp: the image library's component labelling.
 *
 *   labelRunComponents, clearRectBits
 */
#include <algorithm>

#include "bit_rows.h"
#include "noise_labelling.h"
#include "run_labelling.h"

/*
 * labelRunComponents
 *   in/out: list, image; in: rect (null: the whole image), minSize, maxCount, keep
 *   Return: 1, 0 or -111
 * Notes:
 *   1. The rectangle is clamped to 8 x cje columns and the height; one without width or height
 *      (x from >= x to or y from >= y to) is not labelled.
 *   2. Boxes carry no pixel count; the run nodes go back to the pool at the end, which stays
 *      for the caller to free (freeNoisePools).
 */
int labelRunComponents(COMP_BOX **list, CPict *image, const VIRect *rect, int32_t minSize,
                       int32_t maxCount, int32_t keep) {
    if (image == nullptr || image->data == nullptr || image->cje <= 0 || image->height <= 0) {
        return VI_OK;
    }
    if (list == nullptr) return VI_ERR_PARAM;
    VIRect r = rect != nullptr ? *rect : VIRect{0, 0, image->width - 1, image->height - 1};
    r.right = std::min(r.right, image->cje * 8 - 1);
    r.bottom = std::min(r.bottom, image->height - 1);
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    if (r.left >= r.right || r.top >= r.bottom) return VI_OK;
    const engine_common::LabelRules rules{1, minSize, maxCount, keep != 0, false, false};
    return engine_common::labelRuns(list, image, r.left, r.top, r.right, r.bottom, rules);
}

/* clearRectBits: the rectangle's pixels become white. */
void clearRectBits(CPict *image, const VIRect *rect) {
    if (rect == nullptr) return;
    engine_common::clearBitRect(image, rect->left, rect->top, rect->right, rect->bottom);
}
