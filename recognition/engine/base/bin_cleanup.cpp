/*
 * bin_cleanup.cpp: cleaning 1-bit images and stepping along contours.
 *
 *   removeSmallComponents, fillByNeighbourMajority, smoothContourCorners,
 *   smoothAllContourCorners, stepChainCode
 *   (removeDotClusters is with the dot-texture removal in dot_clusters.cpp)
 */
#include <algorithm>
#include <cstring>

#include "contour_corners.h"
#include "enomen.h"
#include "common_boxes.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

// A row buffer of pixels left - 1 .. right + 1 of row y (held inside the image); columns
// outside the image count as white.
void loadRow(unsigned char *buffer, int32_t left, int32_t right, int32_t y, const CPict *image) {
    const int32_t width = right - left + 3;
    std::memset(buffer, 0, static_cast<size_t>(width));
    const int32_t x0 = std::max(left - 1, 0);
    const int32_t x1 = std::min(right + 1, image->cje * 8 - 1);
    unpackBitRow(buffer + (x0 - (left - 1)), x0, x1, y, image);
}

}  // namespace

/*
 * removeSmallComponents
 *   in/out: image; in: rect or null; size, in tenths of a pixel at 250 dpi
 *   Return: 1; -111 out of memory; -132 no image or pixels
 * Notes:
 *   1. The limit is (int)(size x res x 4.0 / 100 / 100) pixels of width plus height. The
 *      labelling erases the components under it; those at it are cleared over their whole
 *      bounding box, so pixels of a larger component inside that box go too.
 *   2. Without a rectangle the image less a one-pixel border is cleaned; the rectangle is
 *      clipped with clipRectToImage.
 */
int removeSmallComponents(CPict *image, const int32_t *rect, int32_t size) {
    if (image == nullptr || image->data == nullptr) return ENG_ERR_PARAM;
    const auto limit =
        static_cast<int32_t>(size * static_cast<double>(image->res) * 4.0 / 100 / 100);
    int32_t area[4] = {1, 1, image->cje * 8 - 2, image->height - 2};
    if (rect != nullptr) std::copy(rect, rect + 4, area);
    clipRectToImage(area, image);
    COMP_BOX *list = nullptr;
    if (labelComponentBoxes(&list, image, area, 1, limit, 1000000, 0) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    if (list != nullptr) {
        for (const COMP_BOX *b = list->next; b != list; b = b->next) {
            if ((b->box[2] - b->box[0] + 1) + (b->box[3] - b->box[1] + 1) <= limit) {
                clearBinRect(image, b->box);
            }
        }
    }
    freeBoxList(&list);
    return ENG_OK;
}

/*
 * fillByNeighbourMajority
 *   in/out: image; in: rect (left and top raised to 0, right and bottom lowered to the image)
 *   Return: 1; -111 no row buffers; -132 no image, pixels or rectangle
 * Notes:
 *   1. Rows above the first and below the last image row repeat the edge row; columns outside
 *      the image count as white.
 *   2. Changed pixels count as black for the pixels after them, to the right and below.
 */
int fillByNeighbourMajority(CPict *image, const int32_t *rect) {
    if (image == nullptr || image->data == nullptr || rect == nullptr) return ENG_ERR_PARAM;
    const int32_t left = std::max(rect[0], 0);
    const int32_t top = std::max(rect[1], 0);
    const int32_t right = std::min(rect[2], image->cje * 8 - 1);
    const int32_t bottom = std::min(rect[3], image->height - 1);
    if (left >= right || top >= bottom) return ENG_OK;
    const auto width = static_cast<unsigned long>(right - left + 3);
    auto *above = static_cast<unsigned char *>(CALLOC(width, 1));
    auto *cur = static_cast<unsigned char *>(CALLOC(width, 1));
    auto *below = static_cast<unsigned char *>(CALLOC(width, 1));
    if (above == nullptr || cur == nullptr || below == nullptr) {
        FREE(above, 0);
        FREE(cur, 0);
        FREE(below, 0);
        return ENG_ERR_MEMORY;
    }
    loadRow(above, left, right, top - 1, image);
    loadRow(cur, left, right, top, image);
    loadRow(below, left, right, top + 1, image);
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            const int32_t i = x - left + 1;
            if (cur[i] != 0) continue;
            const int black = above[i - 1] + above[i] + above[i + 1] + cur[i - 1] + cur[i + 1] +
                              below[i - 1] + below[i] + below[i + 1];
            if (black > 4) {
                setBinPixel(image, x, y);
                cur[i] = 1;
            }
        }
        std::swap(above, cur);
        std::swap(cur, below);
        loadRow(below, left, right, y + 2, image);
    }
    FREE(above, 0);
    FREE(cur, 0);
    FREE(below, 0);
    return ENG_OK;
}

/*
 * smoothContourCorners
 * Notes:
 *   1. A square corner is two consecutive chain codes p, q whose difference is 2 modulo 4.
 *      An even code clears q's pixel. An odd code steps p once towards the axis between the
 *      two diagonals (code c + 1 when b = c + 2 modulo 8, else c - 1); a black pixel there
 *      clears q's pixel, a white one is set.
 *   2. After a corner the walk goes on past q; each contour takes at most count - 1 steps.
 *      The pixels are changed after the whole image is traced, contour by contour.
 */
int smoothContourCorners(CPict *image, const int32_t *rect) {
    CONTOUR *list = nullptr;
    if (traceOuterContours(&list, image, rect, 1, 1) != ENG_OK) {
        freeContourList(&list);
        return ENG_ERR_MEMORY;
    }
    if (list == nullptr) return ENG_OK;
    const int32_t width = image->cje * 8;
    const auto inside = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < image->height;
    };
    eng::walkSquareTurns(list, [&](CONTOUR *c, CONTOUR_PT *p, CONTOUR_PT *q, int axis) {
        if (axis < 0) {
            if (inside(q->x, q->y)) clearBinPixel(image, q->x, q->y);
        } else {
            int32_t sx = p->x, sy = p->y;
            stepChainCode(&sx, &sy, axis);
            if (inside(sx, sy) && testBinPixel(image, sx, sy)) {
                if (inside(q->x, q->y)) clearBinPixel(image, q->x, q->y);
            } else if (inside(sx, sy)) {
                setBinPixel(image, sx, sy);
            }
        }
        return q->next == c->points ? c->points->next : q->next;
    });
    freeContourList(&list);
    return ENG_OK;
}

int smoothAllContourCorners(CPict *image) {
    const int32_t rect[4] = {0, 0, image->cje * 8 - 1, image->height - 1};
    return smoothContourCorners(image, rect);
}

/*
 * stepChainCode
 *   in/out: x, y; in: code 0 right, 1 up-right, 2 up, 3 up-left, 4 left, 5 down-left, 6 down,
 *           7 down-right (y grows downwards); any other code moves nothing
 */
void stepChainCode(int32_t *x, int32_t *y, int32_t code) {
    static constexpr int8_t kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int8_t kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    if (x == nullptr || y == nullptr || code < 0 || code > 7) return;
    *x += kDx[code];
    *y += kDy[code];
}
