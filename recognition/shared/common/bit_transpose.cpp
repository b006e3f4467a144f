/*
 * bit_transpose.cpp: transposition of an 8 x 8 block of bits through nibble-spreading tables.
 *
 *   transposeBitBlock8x8, engine_common::kSpread
 */
#include "bit_transpose.h"

#include "common_boxes.h"

namespace engine_common {

namespace {

// Table k, entry v: for every set bit j of the nibble v, bit k of byte j.
constexpr SpreadTables makeSpread() {
    SpreadTables t{};
    for (int k = 0; k < 8; ++k) {
        for (uint32_t v = 0; v < 16; ++v) {
            uint32_t e = 0;
            for (int j = 0; j < 4; ++j) {
                if (v & (1u << j)) e |= (1u << k) << (8 * j);
            }
            t.entry[k][v] = e;
        }
    }
    return t;
}

}  // namespace

constinit const SpreadTables kSpread = makeSpread();

}  // namespace engine_common

/*
 * transposeBitBlock8x8
 *   in:  src, srcStride: source byte k at src + k x srcStride
 *   out: dst, dstStride: target byte m at dst + m x dstStride
 * Notes:
 *   1. A collects the high nibbles, B the low ones, each spread by its row's table; the four
 *      bytes of A, most significant first, are target rows 0 to 3, those of B rows 4 to 7.
 */
void transposeBitBlock8x8(const unsigned char *src, int32_t srcStride, unsigned char *dst,
                          int32_t dstStride) {
    using engine_common::kSpread;
    uint32_t a = 0;
    uint32_t b = 0;
    for (int k = 0; k < 8; ++k) {
        const unsigned v = src[static_cast<ptrdiff_t>(k) * srcStride];
        a |= kSpread.entry[k][v >> 4];
        b |= kSpread.entry[k][v & 15];
    }
    for (int m = 0; m < 4; ++m) {
        dst[static_cast<ptrdiff_t>(m) * dstStride] = static_cast<unsigned char>(a >> (24 - 8 * m));
        dst[static_cast<ptrdiff_t>(m + 4) * dstStride] =
            static_cast<unsigned char>(b >> (24 - 8 * m));
    }
}
