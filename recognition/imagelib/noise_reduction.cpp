/*
 * noise_reduction.cpp: removal of small black specks from a 1-bit image.
 *
 *   VINoiseReduction, VIAutoNoiseReduction
 */
#include "noise_labelling.h"
#include "vktimgio.h"

/*
 * VINoiseReduction
 *   in/out: image, 1-bit, changed in place
 *   in:     rect, x from, y from, x to, y to; null for the whole image
 *   in:     size, the speck limit in tenths of a pixel at 250 dpi, scaled by the horizontal
 *           resolution
 *   Return: 1; -132 not a 1-bit image; -111 out of memory (specks already erased stay erased)
 * Notes:
 *   1. s = size x xres x 4 / 10000 pixels (the product taken as a 32-bit integer): every
 *      8-connected black component whose width plus height is at most s is painted white over
 *      its whole bounding box, so other pixels inside that box go with it.
 *   2. When more than 5000 components of size 2 to 4 (or 5 to 9, 10 to 14) exist, all of that
 *      size and below go, whatever s is.
 *   3. The labelling pools are reset before and freed after.
 */
int16_t VINoiseReduction(CPict *image, const VIRect *rect, int32_t size) {
    if (image == nullptr || image->depth != 1) return VI_ERR_PARAM;
    resetNoisePools();
    const VIRect whole = {0, 0, image->width - 1, image->height - 1};
    const VIRect area = rect != nullptr ? *rect : whole;
    const auto product = static_cast<int32_t>(static_cast<int64_t>(size) * image->xres);
    const auto s = static_cast<int16_t>(static_cast<int32_t>(product * 4.0 / 100.0 / 100.0));
    COMP_BOX *list = nullptr;
    if (labelRunComponents(&list, image, &area, s, 1000000, 0) == VI_ERR_MEMORY) {
        freeNoisePools();
        return VI_ERR_MEMORY;
    }
    if (list != nullptr) {
        for (const COMP_BOX *b = list->next; b != list; b = b->next) {
            if ((b->box[2] - b->box[0] + 1) + (b->box[3] - b->box[1] + 1) > s) continue;
            const VIRect box = {b->box[0], b->box[1], b->box[2], b->box[3]};
            clearRectBits(image, &box);
        }
        releaseImgBoxList(&list);
    }
    freeNoisePools();
    return VI_OK;
}

/* VIAutoNoiseReduction: VINoiseReduction over the whole image with size 32. 1, -132, -111. */
int16_t VIAutoNoiseReduction(CPict *image) {
    if (image == nullptr || image->depth != 1) return VI_ERR_PARAM;
    return VINoiseReduction(image, nullptr, 32);
}
