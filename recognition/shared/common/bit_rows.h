/*
 * bit_rows.h: row-level work on 1-bit images shared by the labellers, the classifier and the
 * engine's bit utilities.
 *
 *   engine_common::forEachBlackRun   the maximal black runs of a row between two columns
 *   engine_common::clearBitRect      a rectangle cleared to white
 *   engine_common::setRunBits        one run of a row set to black
 */
#ifndef ENGINE_COMMON_BIT_ROWS_H
#define ENGINE_COMMON_BIT_ROWS_H

#include <stdint.h>
#include <string.h>

#include "vkt_image_record.h"

namespace engine_common {

namespace detail {

inline uint64_t load64(const unsigned char *p) {
    uint64_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace detail

/*
 * Calls emit(first, last) for each maximal run of set bits of row within columns x0..x1
 * (0 <= x0 <= x1, both inside the row), left to right; a run cut by x0 or x1 is reported up to
 * the bound. Whole zero bytes are skipped eight at a time and whole 0xFF bytes taken at once;
 * a mixed byte costs one count of leading zeros per run edge.
 */
template <class Emit>
inline void forEachBlackRun(const unsigned char *row, int32_t x0, int32_t x1, Emit &&emit) {
    const int32_t firstByte = x0 >> 3;
    const int32_t lastByte = x1 >> 3;
    bool open = false;
    int32_t start = 0;
    int32_t k = firstByte;
    while (k <= lastByte) {
        unsigned b = row[k];
        if (k == firstByte) b &= 0xFFu >> (x0 & 7);
        if (k == lastByte) b &= (0xFF00u >> ((x1 & 7) + 1)) & 0xFFu;
        if (b == 0) {
            if (open) {
                emit(start, k * 8 - 1);
                open = false;
            }
            ++k;
            while (k + 8 <= lastByte && detail::load64(row + k) == 0) k += 8;
            continue;
        }
        if (b == 0xFF) {
            if (!open) {
                start = k * 8;
                open = true;
            }
            ++k;
            continue;
        }
        const int32_t base = k * 8;
        int bit = 0;
        while (bit < 8) {
            // The bits from `bit` on, shifted to the top of a byte: set where the run state
            // changes (white for an open run, black otherwise).
            const unsigned rest = ((open ? ~b : b) << bit) & 0xFFu;
            if (rest == 0) break;
            bit += __builtin_clz(rest << 24);
            if (open) {
                emit(start, base + bit - 1);
            } else {
                start = base + bit;
            }
            open = !open;
        }
        ++k;
    }
    if (open) emit(start, x1);
}

/* Clears the rectangle left..right, top..bottom: each side held to 0 .. 8 x cje - 1 and
 * 0 .. height - 1, swapped when reversed. An image without pixels is left alone. */
void clearBitRect(CPict *image, int32_t left, int32_t top, int32_t right, int32_t bottom);

/* Sets the bits of columns xFrom - originX .. xTo - originX of the row (the most significant
 * bit leftmost). Nothing is written on a row outside the image, left of column 0 or right of
 * the row's bytes, nor for a run that ends before it starts. */
void setRunBits(CPict *image, int32_t originX, int32_t row, int32_t xFrom, int32_t xTo);

}  // namespace engine_common

#endif
