/*
 * ink_counts.cpp: how much of a rectangle of a 1-bit image is black.
 *
 *   countBlackPixelsInRect, blackRatioInRect, countRunsInRect
 *   Private   shrinkRect, sumRunLengths
 */
#include <algorithm>

#include "bit_rows.h"
#include "enomen.h"
#include "base/boxes_stage.h"

namespace {

struct Counted {
    int32_t left, top, right, bottom;
    bool empty;
};

// The rectangle shrunk by margin percent of its width and height on every side, divided by
// the scale and clipped to the image.
Counted shrinkRect(const CPict *image, const int32_t *rect, int32_t margin, int16_t scale) {
    const int32_t dx = margin * (rect[2] - rect[0]) / 100;
    const int32_t dy = margin * (rect[3] - rect[1]) / 100;
    Counted c;
    c.left = std::max((rect[0] + dx) / scale, 0);
    c.top = std::max((rect[1] + dy) / scale, 0);
    c.right = std::min((rect[2] - dx) / scale, image->cje * 8 - 1);
    c.bottom = std::min((rect[3] - dy) / scale, image->height - 1);
    c.empty = c.left >= c.right || c.top >= c.bottom;
    return c;
}

bool badArguments(const void *out, const CPict *image, const int32_t *rect, int16_t scale) {
    return out == nullptr || image == nullptr || image->data == nullptr || rect == nullptr ||
           scale < 1;
}

// The black pixels of the counted rectangle, through a buffer of the runs of one row.
int sumRunLengths(const CPict *image, const Counted &c, int32_t *count) {
    struct Run {
        int32_t first, last;
    };
    auto *runs =
        static_cast<Run *>(CALLOC(static_cast<unsigned long>(image->cje) * 4 + 4, sizeof(Run)));
    if (runs == nullptr) return ENG_ERR_MEMORY;
    int32_t total = 0;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        int32_t n = 0;
        engine_common::forEachBlackRun(row, c.left, c.right, [&](int32_t first, int32_t last) {
            runs[n++] = {first, last};
        });
        for (int32_t i = 0; i < n; ++i) total += runs[i].last - runs[i].first + 1;
    }
    FREE(runs, 0);
    *count = total;
    return ENG_OK;
}

}  // namespace

/*
 * countBlackPixelsInRect
 *   out: count, untouched for an empty rectangle
 *   Return: 1; -111 no run buffer; -132 a null argument or scale below 1
 * Notes:
 *   1. dx = margin x (right - left) / 100, dy likewise (integers); the counted rectangle is
 *      (left + dx) / scale .. (right - dx) / scale by (top + dy) / scale .. (bottom - dy) / scale.
 */
int countBlackPixelsInRect(int32_t *count, const CPict *image, const int32_t *rect, int32_t margin,
                           int16_t scale) {
    if (badArguments(count, image, rect, scale)) return ENG_ERR_PARAM;
    const Counted c = shrinkRect(image, rect, margin, scale);
    if (c.empty) return ENG_OK;
    return sumRunLengths(image, c, count);
}

/*
 * blackRatioInRect
 *   out: ratio, 100 x black / area of the counted rectangle; 0 for an empty one
 *   Return: 1; -111; -132
 */
int blackRatioInRect(double *ratio, const CPict *image, const int32_t *rect, int32_t margin,
                     int16_t scale) {
    if (badArguments(ratio, image, rect, scale)) return ENG_ERR_PARAM;
    const Counted c = shrinkRect(image, rect, margin, scale);
    if (c.empty) {
        *ratio = 0;
        return ENG_OK;
    }
    int32_t black = 0;
    const int status = sumRunLengths(image, c, &black);
    if (status != ENG_OK) return status;
    *ratio =
        100.0 * black /
        (static_cast<double>(c.right - c.left + 1) * static_cast<double>(c.bottom - c.top + 1));
    return ENG_OK;
}

/*
 * countRunsInRect
 *   out: count, the black runs of the counted rectangle summed over its rows (a run cut by a
 *        side counts once); untouched for an empty rectangle
 *   Return: 1; -132
 */
int countRunsInRect(int32_t *count, const CPict *image, const int32_t *rect, int32_t margin,
                    int16_t scale) {
    if (badArguments(count, image, rect, scale)) return ENG_ERR_PARAM;
    const Counted c = shrinkRect(image, rect, margin, scale);
    if (c.empty) return ENG_OK;
    int32_t runs = 0;
    for (int32_t y = c.top; y <= c.bottom; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        engine_common::forEachBlackRun(row, c.left, c.right, [&runs](int32_t, int32_t) { ++runs; });
    }
    *count = runs;
    return ENG_OK;
}
