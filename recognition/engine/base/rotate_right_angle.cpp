/*
 * rotate_right_angle.cpp: exact quarter and half turns of 1-bit images.
 *
 *   MRotation90, MRotation180, MRotation270
 *
 * Quarter turns go through engine_common::quarterTurnBits (whole 8 x 8 blocks by
 * transposeBitBlock8x8, only the partial edges bit by bit). Half turns reverse whole bytes.
 */
#include <algorithm>

#include "bin_image.h"
#include "bit_transpose.h"
#include "enomen.h"
#include "common_boxes.h"

namespace {

using eng::roundUp4;

// The target geometry of a turn; the three resolutions are copied unchanged. The buffer is
// the engine's zero-filled allocation. 1 or -111 (data then null).
int prepareTarget(const CPict *src, CPict *dst, int32_t width, int32_t height, int32_t cje) {
    dst->width = width;
    dst->height = height;
    dst->cje = cje;
    dst->xres = src->xres;
    dst->yres = src->yres;
    dst->res = src->res;
    dst->data = static_cast<unsigned char *>(
        CALLOC(static_cast<unsigned long>(cje) * static_cast<unsigned long>(height), 1));
    return dst->data != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

}  // namespace

/*
 * MRotation90: clockwise, dst (x, y) = src (y, H - 1 - x).
 *   Return: 1; -111 no pixel buffer
 * Notes:
 *   1. Target byte column i takes source rows H - 8 - 8i .. H - 1 - 8i; the top H mod 8 source
 *      rows fill the last byte column from its high bit, its low bits stay 0.
 */
int MRotation90(const CPict *src, CPict *dst) {
    const int32_t cje = roundUp4((src->height + 7) / 8);
    if (prepareTarget(src, dst, src->height, src->width, cje) != ENG_OK) return ENG_ERR_MEMORY;
    engine_common::quarterTurnBits(src, dst, true, nullptr);
    return ENG_OK;
}

/*
 * MRotation270: counter-clockwise, dst (x, y) = src (W - 1 - y, x).
 *   Return: 1; -111 no pixel buffer
 * Notes:
 *   1. Target byte column i takes source rows 8i .. 8i + 7; source byte column j fills target
 *      rows W - 1 - 8j down to W - 8 - 8j (the block walked from its bottom row, written
 *      upwards); the last H mod 8 source rows fill the last byte column from its high bit.
 */
int MRotation270(const CPict *src, CPict *dst) {
    const int32_t cje = roundUp4((src->height + 7) / 8);
    if (prepareTarget(src, dst, src->height, src->width, cje) != ENG_OK) return ENG_ERR_MEMORY;
    engine_common::quarterTurnBits(src, dst, false, nullptr);
    return ENG_OK;
}

/*
 * MRotation180: dst (x, y) = src (8n - 1 - x, H - 1 - y), n = (W + 7) / 8 used bytes a row.
 *   Return: 1; -111 no pixel buffer
 * Notes:
 *   1. Whole used bytes are reversed, so for a width that is not a multiple of 8 the content
 *      moves right by the 8n - W padding bits.
 *   2. Source rows are stepped at the source's own cje (a row length that is not a multiple of
 *      4 would otherwise read past the source).
 */
int MRotation180(const CPict *src, CPict *dst) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    const int32_t s = src->cje;
    if (prepareTarget(src, dst, w, h, roundUp4(s)) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t used = std::min((w + 7) / 8, s);
    const unsigned char *rev = eng::kByteReverse.entry;
    for (int32_t i = 0; i < h; ++i) {
        const unsigned char *from = src->data + static_cast<size_t>(i) * s;
        unsigned char *to = eng::rowOf(dst, h - 1 - i);
        for (int32_t j = 0; j < used; ++j) to[used - 1 - j] = rev[from[j]];
    }
    return ENG_OK;
}
