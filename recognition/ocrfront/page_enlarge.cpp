/*
 * page_enlarge.cpp: a low-resolution grey page doubled by bilinear interpolation.
 *
 *   doublePage
 */
#include "page_enlarge.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "page_turn.h"

namespace ocrfront {

namespace {

/* Doubles one row along x: out[2i] = (3 p[i] + p[i-1]) / 4, out[2i+1] = (3 p[i] + p[i+1]) / 4,
 * the border pixels repeated; the values stay in quarter levels (times 4). */
void doubleRow(const unsigned char *p, int32_t w, uint16_t *out) {
    for (int32_t i = 0; i < w; ++i) {
        const int left = p[i > 0 ? i - 1 : 0], right = p[i + 1 < w ? i + 1 : w - 1];
        out[2 * i] = static_cast<uint16_t>(3 * p[i] + left);
        out[2 * i + 1] = static_cast<uint16_t>(3 * p[i] + right);
    }
}

}  // namespace

int16_t doublePage(const CPict *src, CPict *dst) {
    if (src == nullptr || dst == nullptr || src == dst || src->data == nullptr || src->depth != 8 ||
        src->width <= 0 || src->height <= 0 || !turnsSmoothly(src)) {
        return VI_ERR_PARAM;
    }
    const int32_t w = src->width, h = src->height;
    if (w > std::numeric_limits<int32_t>::max() / 2 / 4 ||
        h > std::numeric_limits<int32_t>::max() / 2 / 4) {
        return VI_ERR_PARAM;
    }
    ClearCPictInfo(dst);
    InitCPictInfo(dst);
    dst->width = 2 * w;
    dst->height = 2 * h;
    dst->depth = 8;
    dst->format = src->format;
    dst->xres = static_cast<int16_t>(2 * src->xres);
    dst->yres = static_cast<int16_t>(2 * src->yres);
    dst->res = static_cast<int16_t>(2 * src->res);
    const int16_t status = CreateNewImageToCPictInfo(dst);
    if (status != VI_OK) {
        ClearCPictInfo(dst);
        return status;
    }
    /* Two rows of the source doubled along x, then each result row their 3:1 mean. */
    std::vector<uint16_t> above(static_cast<size_t>(2) * w), here(above.size()),
        below(above.size());
    auto rowOf = [&](int32_t y) { return src->data + static_cast<size_t>(y) * src->cje; };
    doubleRow(rowOf(0), w, here.data());
    above = here;
    for (int32_t y = 0; y < h; ++y) {
        doubleRow(rowOf(y + 1 < h ? y + 1 : h - 1), w, below.data());
        unsigned char *top = dst->data + static_cast<size_t>(2 * y) * dst->cje;
        unsigned char *bottom = top + dst->cje;
        for (int32_t x = 0; x < 2 * w; ++x) {
            top[x] = static_cast<unsigned char>((3 * here[x] + above[x] + 8) / 16);
            bottom[x] = static_cast<unsigned char>((3 * here[x] + below[x] + 8) / 16);
        }
        above.swap(here);
        here.swap(below);
    }
    return VI_OK;
}

}  // namespace ocrfront
