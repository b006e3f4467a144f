/*
 * ce_placement.cpp: a character's box of the page placed on the ce glyph image.
 *
 *   Placement   placeGlyphImage
 *   Trimming    trimBoxToInk, trimBoxToStrongInk
 *
 * A box of at most 64 pixels each way is copied as it is to rows and columns 1 on; a larger
 * one is shrunk by 64 / its longer side with the image library's averaging shrink, trimmed to
 * its strong ink and thresholded back to 0 and 1.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "ce_classifier.h"
#include "enomen.h"
#include "vktimgio_geometry.h"
#include "vktimgio_scale.h"

namespace eng {

namespace {

// Longest side, in pixels, that a box keeps without being shrunk.
constexpr int32_t kPlaceSide = 64;

// One scan over the part of the box inside the image narrows the inclusive bounds to the outermost
// pixels isInk accepts. On 0 (unusable image, box wholly outside, no such pixel) the four bounds
// stay exactly as passed, since clipping works on local copies.
template <class IsInk>
int trimBox(const CPict *image, int32_t *top, int32_t *bottom, int32_t *left, int32_t *right,
            IsInk isInk) {
    if (image == nullptr || image->data == nullptr || image->depth != 8) return 0;
    const int32_t t = std::max(*top, 0), b = std::min(*bottom, image->height - 1);
    const int32_t l = std::max(*left, 0), r = std::min(*right, image->width - 1);
    if (b < t || r < l) return 0;
    // minX and maxX start crossed over, so the first ink pixel replaces both; first stays -1 until
    // ink is found.
    int32_t first = -1, last = -1, minX = r + 1, maxX = l - 1;
    for (int32_t y = t; y <= b; ++y) {
        const uint8_t *row = image->data + static_cast<size_t>(y) * image->cje;
        for (int32_t x = l; x <= r; ++x) {
            if (!isInk(row[x])) continue;
            if (first < 0) first = y;
            last = y;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    if (first < 0) return 0;
    *top = first;
    *bottom = last;
    *left = minX;
    *right = maxX;
    return 1;
}

}  // namespace

int trimBoxToInk(const CPict *image, int32_t *top, int32_t *bottom, int32_t *left, int32_t *right) {
    return trimBox(image, top, bottom, left, right, [](uint8_t v) { return v != 0; });
}

int trimBoxToStrongInk(const CPict *image, int32_t *top, int32_t *bottom, int32_t *left,
                       int32_t *right) {
    return trimBox(image, top, bottom, left, right, [](uint8_t v) { return v >= 128; });
}

// The box bounds are inclusive and may reach past the page. glyph must hold kCeGlyphBytes; it and
// the optional outputs are written only on success, and a failing shrink or cut passes its own
// status back.
int placeGlyphImage(const CPict *page, int32_t top, int32_t bottom, int32_t left, int32_t right,
                    uint8_t *glyph, int32_t *height, int32_t *width, double *scale) {
    if (page == nullptr || page->data == nullptr || glyph == nullptr) return ENG_ERR_PARAM;
    int32_t h = bottom - top + 1, w = right - left + 1;
    if (h < 1 || w < 1) return ENG_ERR_EMPTY_GLYPH_BOX;
    // Pixels outside the page stay 0, so the ink keeps its offset within an overhanging box.
    std::vector<uint8_t> box(static_cast<size_t>(h) * w, 0);
    for (int32_t y = std::max(top, 0); y <= std::min(bottom, page->height - 1); ++y) {
        const uint8_t *row = page->data + static_cast<size_t>(y) * page->cje;
        for (int32_t x = std::max(left, 0); x <= std::min(right, page->width - 1); ++x) {
            box[static_cast<size_t>(y - top) * w + (x - left)] = row[x] != 0 ? 1 : 0;
        }
    }
    // A 100 by 40 box gives 0.64 and is shrunk. One whose longer side is 32 gives 2: it is not
    // enlarged, yet scale still reports 2.
    const double factor = static_cast<double>(kPlaceSide) / std::max(h, w);
    if (factor < 1) {
        eng::OwnedPict grey, shrunk, cut;
        grey.pict.width = w;
        grey.pict.height = h;
        grey.pict.depth = 8;
        if (CreateNewImageToCPictInfo(&grey.pict) != 1) return ENG_ERR_MEMORY;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t *row = grey.pict.data + static_cast<size_t>(y) * grey.pict.cje;
            // Ink is spread to 255 so that averaging leaves grey levels showing how much ink each
            // shrunk pixel covers; 0 and 1 would leave no such range.
            for (int32_t x = 0; x < w; ++x) row[x] = box[static_cast<size_t>(y) * w + x] ? 255 : 0;
        }
        int status = MakeShrinkImageFromPict(&grey.pict, &shrunk.pict, VI_SHRINK_AVERAGE, factor);
        if (status != 1) return status;
        int32_t t = 0, b = shrunk.pict.height - 1, l = 0, r = shrunk.pict.width - 1;
        // The result can be ignored: with no pixel of 128 or more the bounds still span the whole
        // image, and no cut is made.
        trimBoxToStrongInk(&shrunk.pict, &t, &b, &l, &r);
        const CPict *result = &shrunk.pict;
        if (t != 0 || l != 0 || b != shrunk.pict.height - 1 || r != shrunk.pict.width - 1) {
            VIRect rect{l, t, r, b};
            status = MakeSubPictImageFromPict(&shrunk.pict, &rect, &cut.pict);
            if (status != 1) return status;
            result = &cut.pict;
        }
        h = std::min(result->height, kCeGlyphSide - 2);
        w = std::min(result->width, kCeGlyphSide - 2);
        box.assign(static_cast<size_t>(h) * w, 0);
        for (int32_t y = 0; y < h; ++y) {
            const uint8_t *row = result->data + static_cast<size_t>(y) * result->cje;
            // Lower than the trimming limit of 128: a pixel of 110 becomes ink inside the box but
            // could not have widened it.
            for (int32_t x = 0; x < w; ++x) box[static_cast<size_t>(y) * w + x] = row[x] > 100;
        }
    }
    std::memset(glyph, 0, kCeGlyphBytes);
    for (int32_t y = 0; y < h; ++y) {
        std::memcpy(glyph + (y + 1) * kCeGlyphSide + 1, box.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w));
    }
    // The size reported is that of the placed image, after any shrinking and trimming.
    if (height != nullptr) *height = h;
    if (width != nullptr) *width = w;
    if (scale != nullptr) *scale = factor;
    return 1;
}

}  // namespace eng
