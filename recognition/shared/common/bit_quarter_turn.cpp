/*
 * bit_quarter_turn.cpp: the quarter turn of a 1-bit image in 8 x 8 blocks, shared by the
 * engine's and the image library's right-angle rotations.
 *
 *   engine_common::quarterTurnBits
 */
#include <stddef.h>

#include "bit_transpose.h"
#include "common_boxes.h"

namespace {

inline bool bitAt(const unsigned char *row, int32_t x) {
    return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
}

inline void setBit(unsigned char *row, int32_t x) {
    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

}  // namespace

namespace engine_common {

/*
 * Group i of eight source rows fills target byte column i: bit k of a target byte comes from
 * the group's row at first + k x step (step is a row down clockwise, a row up otherwise), and
 * source column x lands on target row x clockwise, W - 1 - x otherwise. Whole 8 x 8 blocks go
 * through transposeBitBlock8x8; the partial column and row edges are moved bit by bit.
 */
int quarterTurnBits(const CPict *src, CPict *dst, bool clockwise, BandReport afterBand) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    const int32_t s = src->cje;
    const int32_t c = dst->cje;
    const int32_t wholeColumns = w / 8;
    const int32_t groups = h / 8;
    const int32_t step = clockwise ? s : -s;
    auto targetRow = [&](int32_t x) {
        return dst->data + static_cast<size_t>(clockwise ? x : w - 1 - x) * static_cast<size_t>(c);
    };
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
        if (afterBand != nullptr) {
            const int answer = afterBand(8 * (i + 1), h);
            if (answer != 1) return answer;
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
    return 1;
}

}  // namespace engine_common
