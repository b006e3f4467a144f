/*
 * bit_transpose.h: the nibble-spreading tables behind transposeBitBlock8x8, for the quarter
 * turns that walk their blocks in other orders.
 *
 *   engine_common::SpreadTables, engine_common::kSpread
 */
#ifndef ENGINE_COMMON_BIT_TRANSPOSE_H
#define ENGINE_COMMON_BIT_TRANSPOSE_H

#include <stddef.h>
#include <stdint.h>

namespace engine_common {

/* entry[k][v]: for every set bit j (value 1 << j) of the nibble v, bit k set in byte j
 * (byte 0 the least significant). entry[0] is 0, 0x1, 0x100, 0x101, 0x10000, ... and
 * entry[k] is entry[0] shifted left by k. */
struct SpreadTables {
    uint32_t entry[8][16];
};
extern const SpreadTables kSpread;

}  // namespace engine_common

#endif
