/*
 * rotate_right_angle.cpp: exact quarter and half turns of 1-bit images.
 *
 *   MRotation90, MRotation180, MRotation270
 *
 * Whole 8 x 8 blocks go through transposeBitBlock8x8 (sixteen table look-ups, eight stores);
 * only the partial edges are moved bit by bit. Half turns reverse whole bytes.
 */
#include <algorithm>

#include "bin_image.h"
#include "enomen.h"

namespace {

inline int32_t roundUp4(int32_t n) {
    return (n + 3) / 4 * 4;
}

inline bool bitAt(const unsigned char *row, int32_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

inline void setBit(unsigned char *row, int32_t x) {
    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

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

// A quarter turn, clockwise or not, into a prepared target. Group i of eight source rows fills
// target byte column i: bit k of a target byte comes from the group's row at first + k x step
// (step is a row down clockwise, a row up otherwise), and source column x lands on target row
// x clockwise, W - 1 - x otherwise. Whole 8 x 8 blocks go through transposeBitBlock8x8; the
// partial column and row edges are moved bit by bit.
void quarterTurn(const CPict *src, CPict *dst, bool clockwise) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    const int32_t s = src->cje;
    const int32_t c = dst->cje;
    const int32_t wholeColumns = w / 8;
    const int32_t groups = h / 8;
    const int32_t step = clockwise ? s : -s;
    auto targetRow = [&](int32_t x) { return eng::rowOf(dst, clockwise ? x : w - 1 - x); };
    for (int32_t i = 0; i < groups; ++i) {
        const unsigned char *first =
            src->data + static_cast<size_t>(clockwise ? h - 8 - 8 * i : 8 * i + 7) * s;
        for (int32_t j = 0; j < wholeColumns; ++j) {
            transposeBitBlock8x8(first + j, step, targetRow(8 * j) + i, clockwise ? c : -c);
        }
        for (int32_t x = 8 * wholeColumns; x < w; ++x) {
            unsigned char byte = 0;
            for (int k = 0; k < 8; ++k) {
                if (bitAt(first + static_cast<ptrdiff_t>(k) * step, x)) byte |= 1 << k;
            }
            targetRow(x)[i] = byte;
        }
    }
    const int32_t rest = h % 8;
    for (int32_t k = 0; k < rest; ++k) {
        const int32_t row = clockwise ? k : 8 * groups + k;
        const int32_t column = clockwise ? 8 * groups + rest - 1 - k : 8 * groups + k;
        const unsigned char *from = src->data + static_cast<size_t>(row) * s;
        for (int32_t x = 0; x < w; ++x) {
            if (bitAt(from, x)) setBit(targetRow(x), column);
        }
    }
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
    quarterTurn(src, dst, true);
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
    quarterTurn(src, dst, false);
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
