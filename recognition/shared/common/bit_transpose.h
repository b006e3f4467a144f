/*
 * bit_transpose.h: the nibble-spreading tables behind transposeBitBlock8x8, for the quarter
 * turns that walk their blocks in other orders, and the quarter turn of a whole 1-bit image.
 *
 *   engine_common::SpreadTables, engine_common::kSpread
 *   engine_common::quarterTurnBits (bit_quarter_turn.cpp)
 */
#ifndef ENGINE_COMMON_BIT_TRANSPOSE_H
#define ENGINE_COMMON_BIT_TRANSPOSE_H

#include <stddef.h>
#include <stdint.h>

#include "vkt_image_record.h"

namespace engine_common {

/* entry[k][v]: for every set bit j (value 1 << j) of the nibble v, bit k set in byte j
 * (byte 0 the least significant). entry[0] is 0, 0x1, 0x100, 0x101, 0x10000, ... and
 * entry[k] is entry[0] shifted left by k. */
struct SpreadTables {
    uint32_t entry[8][16];
};
extern const SpreadTables kSpread;

/* Called after each whole band of eight source rows with the rows done and the source height;
 * an answer other than 1 stops the turn. */
typedef int (*BandReport)(int32_t rowsDone, int32_t height);

/*
 * quarterTurnBits
 *   in:  src, a 1-bit record
 *   out: dst, prepared: width src height, height src width, cje set, zero-filled pixels
 *   in:  clockwise: dst (x, y) = src (y, H - 1 - x); else dst (x, y) = src (W - 1 - y, x)
 *   in:  afterBand, null for none
 *   Return: 1; the report's answer when it is not 1 (dst then partly filled)
 * Notes:
 *   1. Bands of eight source rows run from the bottom band up clockwise, from the top band
 *      down otherwise; the remaining H mod 8 rows come last, without a report.
 */
int quarterTurnBits(const CPict *src, CPict *dst, bool clockwise, BandReport afterBand);

}  // namespace engine_common

#endif
