/*
 * right_angle_turns.cpp: the pixel work of the quarter and half turns, one routine per turn
 * and depth.
 *
 *   vi::turnPixels
 *
 * 1 bit: 8 x 8 blocks of bits through the shared transposition tables; 4 bits: pairs of rows,
 * one nibble of each to a target byte; 8 and 24 bits: bands of rows moved as tiles, so that
 * each target row receives a run of bytes at a time; half turns reverse each row.
 */
#include <algorithm>

#include "bit_transpose.h"
#include "geometry_internal.h"
#include "progress.h"
#include "record_helpers.h"
#include "right_angle.h"
#include "vktimgio.h"

namespace {

constexpr int32_t kBand = 32;  // source rows moved together by the byte turns

int bandReport(int32_t rowsDone, int32_t height) {
    return vi::progressStep(rowsDone, height);
}

inline unsigned nibbleAt(const unsigned char *row, int32_t x) {
    return (x & 1) != 0 ? row[x >> 1] & 15u : static_cast<unsigned>(row[x >> 1] >> 4);
}

// Pairs of source rows: the target byte p of target row t(x) takes the nibble of the pair's
// first row high and of its second row low. Clockwise the pairs run from the bottom; the odd
// row left over goes alone into the high nibble of the last byte.
int16_t quarterTurnNibbles(const CPict *src, CPict *dst, bool clockwise) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    auto target = [&](int32_t x) { return vi::rowAt(dst, clockwise ? x : w - 1 - x); };
    for (int32_t p = 0; p < h / 2; ++p) {
        const int32_t first = clockwise ? h - 1 - 2 * p : 2 * p;
        const int32_t second = clockwise ? first - 1 : first + 1;
        const unsigned char *a = vi::rowAt(src, first);
        const unsigned char *b = vi::rowAt(src, second);
        for (int32_t x = 0; x < w; ++x) {
            target(x)[p] = static_cast<unsigned char>(nibbleAt(a, x) << 4 | nibbleAt(b, x));
        }
        const int16_t status = vi::progressStep(2 * (p + 1), h);
        if (status != VI_OK) return status;
    }
    if ((h & 1) != 0) {
        const unsigned char *a = vi::rowAt(src, clockwise ? 0 : h - 1);
        for (int32_t x = 0; x < w; ++x) {
            target(x)[h / 2] = static_cast<unsigned char>(nibbleAt(a, x) << 4);
        }
    }
    return VI_OK;
}

// N bytes a pixel. Clockwise src (x, y) goes to dst (h - 1 - y, x), otherwise to
// dst (y, w - 1 - x). After each band every row of it is reported, by its index.
template <int N>
int16_t quarterTurnBytes(const CPict *src, CPict *dst, bool clockwise) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    for (int32_t y0 = 0; y0 < h; y0 += kBand) {
        const int32_t y1 = std::min(y0 + kBand, h);
        for (int32_t x = 0; x < w; ++x) {
            unsigned char *to = vi::rowAt(dst, clockwise ? x : w - 1 - x);
            const unsigned char *from = src->data + static_cast<size_t>(x) * N;
            for (int32_t y = y0; y < y1; ++y) {
                unsigned char *px = to + static_cast<size_t>(clockwise ? h - 1 - y : y) * N;
                const unsigned char *sp = from + static_cast<size_t>(y) * src->cje;
                for (int k = 0; k < N; ++k) px[k] = sp[k];
            }
        }
        for (int32_t y = y0; y < y1; ++y) {
            const int16_t status = vi::progressStep(y, h);
            if (status != VI_OK) return status;
        }
    }
    return VI_OK;
}

// Source row r, reversed, becomes target row h - 1 - r; each row is reported by its index.
int16_t halfTurn(const CPict *src, CPict *dst) {
    const int32_t h = src->height;
    for (int32_t y = 0; y < h; ++y) {
        vi::mirrorRow(vi::rowAt(src, y), vi::rowAt(dst, h - 1 - y), src->width, src->depth);
        const int16_t status = vi::progressStep(y, h);
        if (status != VI_OK) return status;
    }
    return VI_OK;
}

}  // namespace

namespace vi {

int16_t turnPixels(const CPict *src, CPict *dst, Turn turn) {
    const bool quarter = turn != Turn::Half;
    const int32_t width = quarter ? src->height : src->width;
    const int32_t height = quarter ? src->width : src->height;
    const int32_t cje = CalculateCje(width, src->depth);
    dst->width = width;
    dst->height = height;
    dst->cje = cje;
    dst->data = allocatePixels(cje, height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;
    if (!quarter) return halfTurn(src, dst);
    const bool clockwise = turn == Turn::Clockwise;
    switch (src->depth) {
        case 1:
            return static_cast<int16_t>(
                engine_common::quarterTurnBits(src, dst, clockwise, bandReport));
        case 4:
            return quarterTurnNibbles(src, dst, clockwise);
        case 8:
            return quarterTurnBytes<1>(src, dst, clockwise);
        default:
            return quarterTurnBytes<3>(src, dst, clockwise);
    }
}

}  // namespace vi
