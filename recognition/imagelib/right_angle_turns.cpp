/*
 * right_angle_turns.cpp: the pixel work of the quarter and half turns, one routine per turn
 * and depth.
 *
 *   vi::turnPixels
 *
 * 1 bit: 8 x 8 blocks of bits through the shared transposition tables; 4 bits: pairs of rows,
 * one nibble of each to a target byte; 8 bits: 8 x 8 blocks of bytes transposed in registers;
 * 24 bits: bands of rows whose columns become runs of target pixels, moved a 4-byte word a
 * pixel; half turns reverse each row.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "bit_transpose.h"
#include "geometry_internal.h"
#include "progress.h"
#include "record_helpers.h"
#include "right_angle.h"
#include "vktimgio.h"

namespace {

// Source rows moved together by the 24-bit turns: a run of 16 pixels (48 bytes) into each target
// row; longer runs measured markedly slower.
constexpr int32_t kBand = 16;

int bandReport(int32_t rowsDone, int32_t height) {
    return vi::progressStep(rowsDone, height);
}

// Reports rows y0 .. y1 - 1 of h, each by its index; the first answer other than 1 is returned.
int16_t reportRows(int32_t y0, int32_t y1, int32_t h) {
    for (int32_t y = y0; y < y1; ++y) {
        const int16_t status = vi::progressStep(y, h);
        if (status != VI_OK) return status;
    }
    return VI_OK;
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

// Transposes an 8 x 8 block of bytes held as eight little-endian words (byte k of word r is
// column k of row r): afterwards byte r of word k is that pixel. Three rounds exchange 1 x 1,
// 2 x 2 and 4 x 4 sub-blocks.
inline void transposeBytes8x8(uint64_t w[8]) {
    constexpr uint64_t kMask1 = 0x00FF00FF00FF00FFull;
    constexpr uint64_t kMask2 = 0x0000FFFF0000FFFFull;
    constexpr uint64_t kMask4 = 0x00000000FFFFFFFFull;
    for (int r = 0; r < 8; r += 2) {
        const uint64_t t = ((w[r] >> 8) ^ w[r + 1]) & kMask1;
        w[r + 1] ^= t;
        w[r] ^= t << 8;
    }
    for (int r : {0, 1, 4, 5}) {
        const uint64_t t = ((w[r] >> 16) ^ w[r + 2]) & kMask2;
        w[r + 2] ^= t;
        w[r] ^= t << 16;
    }
    for (int r = 0; r < 4; ++r) {
        const uint64_t t = ((w[r] >> 32) ^ w[r + 4]) & kMask4;
        w[r + 4] ^= t;
        w[r] ^= t << 32;
    }
}

// One source pixel of N bytes to its place in the turned target: clockwise src (x, y) goes to
// dst (h - 1 - y, x), otherwise to dst (y, w - 1 - x).
template <int N>
inline void movePixel(const CPict *src, CPict *dst, int32_t x, int32_t y, bool clockwise) {
    const int32_t tx = clockwise ? src->height - 1 - y : y;
    const int32_t ty = clockwise ? x : src->width - 1 - x;
    const unsigned char *from = vi::rowAt(src, y) + static_cast<size_t>(x) * N;
    unsigned char *to = vi::rowAt(dst, ty) + static_cast<size_t>(tx) * N;
    for (int k = 0; k < N; ++k) to[k] = from[k];
}

// 8 bits: bands of eight source rows, each 8 x 8 block transposed in registers and stored as
// one word per target row (byte-reversed clockwise, where the rows run backwards); the last
// w mod 8 columns and h mod 8 rows go pixel by pixel. Every row of a band is reported, by its
// index, once the band is done.
int16_t quarterTurnGray(const CPict *src, CPict *dst, bool clockwise) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    const int32_t wholeColumns = w / 8 * 8;
    for (int32_t y0 = 0; y0 < h; y0 += 8) {
        if (y0 + 8 <= h) {
            for (int32_t x0 = 0; x0 < wholeColumns; x0 += 8) {
                uint64_t block[8];
                for (int r = 0; r < 8; ++r) std::memcpy(&block[r], vi::rowAt(src, y0 + r) + x0, 8);
                transposeBytes8x8(block);
                for (int k = 0; k < 8; ++k) {
                    const int32_t x = x0 + k;
                    if (clockwise) {
                        const uint64_t v = __builtin_bswap64(block[k]);
                        std::memcpy(vi::rowAt(dst, x) + (h - 8 - y0), &v, 8);
                    } else {
                        std::memcpy(vi::rowAt(dst, w - 1 - x) + y0, &block[k], 8);
                    }
                }
            }
        }
        const int32_t y1 = std::min(y0 + 8, h);
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = y1 - y0 == 8 ? wholeColumns : 0; x < w; ++x) {
                movePixel<1>(src, dst, x, y, clockwise);
            }
        }
        const int16_t status = reportRows(y0, y1, h);
        if (status != VI_OK) return status;
    }
    return VI_OK;
}

// Moves n 3-byte pixels: pixel k of out from pixel k of in[k] at byte offset at (reversed: from
// in[n - 1 - k]). Every pixel but the last goes as a 4-byte word, whose fourth byte the next
// pixel overwrites; wordsSafe says that a word may be read at each source pixel (it is not the
// last pixel of its row).
template <bool Reversed>
inline void movePixelRun(const unsigned char *const *in, size_t at, int32_t n, unsigned char *out,
                         bool wordsSafe) {
    int32_t k = 0;
    if (wordsSafe) {
        for (; k + 1 < n; ++k) {
            uint32_t word;
            std::memcpy(&word, in[Reversed ? n - 1 - k : k] + at, 4);
            std::memcpy(out + 3 * k, &word, 4);
        }
    }
    for (; k < n; ++k) std::memcpy(out + 3 * k, in[Reversed ? n - 1 - k : k] + at, 3);
}

// 24 bits: bands of kBand source rows; each source column of a band becomes a run of pixels of
// one target row, written in one go. Every row of a band is reported, by its index, once the
// band is done.
int16_t quarterTurnColor(const CPict *src, CPict *dst, bool clockwise) {
    const int32_t w = src->width;
    const int32_t h = src->height;
    const unsigned char *rows[kBand];
    for (int32_t y0 = 0; y0 < h; y0 += kBand) {
        const int32_t y1 = std::min(y0 + kBand, h);
        const int32_t n = y1 - y0;
        for (int32_t k = 0; k < n; ++k) rows[k] = vi::rowAt(src, y0 + k);
        for (int32_t x = 0; x < w; ++x) {
            const size_t at = 3 * static_cast<size_t>(x);
            const bool wordsSafe = x + 1 < w;
            if (clockwise) {
                movePixelRun<true>(rows, at, n, vi::rowAt(dst, x) + 3 * static_cast<size_t>(h - y1),
                                   wordsSafe);
            } else {
                movePixelRun<false>(rows, at, n,
                                    vi::rowAt(dst, w - 1 - x) + 3 * static_cast<size_t>(y0),
                                    wordsSafe);
            }
        }
        const int16_t status = reportRows(y0, y1, h);
        if (status != VI_OK) return status;
    }
    return VI_OK;
}

// Source row r, reversed, becomes target row h - 1 - r; each row is reported by its index.
int16_t halfTurn(const CPict *src, CPict *dst) {
    const int32_t h = src->height;
    for (int32_t y = 0; y < h; ++y) {
        vi::mirrorRow(vi::rowAt(src, y), vi::rowAt(dst, h - 1 - y), src->width, src->depth);
        const int16_t status = reportRows(y, y + 1, h);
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
            return quarterTurnGray(src, dst, clockwise);
        default:
            return quarterTurnColor(src, dst, clockwise);
    }
}

}  // namespace vi
