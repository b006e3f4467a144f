/*
 * shrink_halving.cpp: the 2 x 2 OR halving of 1-bit images.
 *
 *   vi::scale::bitPairOrTable, vi::scale::halveBinaryByOr
 *
 * Each result pixel is black when any of its 2 x 2 source pixels is. The work goes a byte at a
 * time: bitPairOrTable turns one source byte into the four result pixels of its pairs, so two
 * source bytes of each of two rows give one result byte.
 */
#include <array>

#include "record_helpers.h"
#include "scale_internal.h"

namespace vi::scale {

namespace {

constexpr std::array<uint8_t, 256> makePairOrTable() {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        int out = 0;
        for (int k = 0; k < 4; ++k) {
            if (((b >> (2 * k)) & 3) != 0) out |= 1 << k;
        }
        table[b] = static_cast<uint8_t>(out);
    }
    return table;
}

constexpr std::array<uint8_t, 256> kPairOr = makePairOrTable();

// Halves one source row into out, ORing: n whole result bytes from byte pairs, and when the
// row has an odd number of bytes one more from its last byte. last is the row's last byte with
// the bits past the width cleared.
void orRowInto(const unsigned char *row, int32_t bytes, unsigned char last, int32_t n,
               unsigned char *out) {
    auto byteAt = [&](int32_t k) { return k == bytes - 1 ? last : row[k]; };
    for (int32_t k = 0; k < n; ++k) {
        out[k] |= static_cast<uint8_t>(kPairOr[byteAt(2 * k)] << 4 | kPairOr[byteAt(2 * k + 1)]);
    }
    if ((bytes & 1) != 0) out[n] |= static_cast<uint8_t>(kPairOr[byteAt(2 * n)] << 4);
}

}  // namespace

const std::array<uint8_t, 256> bitPairOrTable = kPairOr;

/*
 * halveBinaryByOr
 *   in:  src, 1 bit
 *   out: result, 1 bit, (W + 1) / 2 by (H + 1) / 2, no palette
 *   Return: 1 or -111
 * Notes:
 *   1. An odd last source row is halved alone; an odd last column pairs with a white pixel.
 *   2. Bits past the source width are read as white, whatever the row padding holds.
 */
int16_t halveBinaryByOr(const CPict *src, CPict *result) {
    result->depth = 1;
    result->width = (src->width + 1) / 2;
    result->height = (src->height + 1) / 2;
    result->cje = CalculateCje(result->width, 1);
    result->palette = nullptr;
    result->palnum = 0;
    result->data = allocatePixels(result->cje, result->height);
    if (result->data == nullptr) return VI_ERR_MEMORY;
    const int32_t bytes = (src->width + 7) / 8;
    const int32_t n = (result->width + 7) / 8 - ((bytes & 1) != 0 ? 1 : 0);
    const auto mask =
        static_cast<unsigned char>(src->width % 8 == 0 ? 0xff : 0xff00 >> (src->width % 8));
    for (int32_t y = 0; y < src->height; ++y) {
        const unsigned char *row = rowAt(src, y);
        orRowInto(row, bytes, static_cast<unsigned char>(row[bytes - 1] & mask), n,
                  rowAt(result, y / 2));
    }
    return VI_OK;
}

}  // namespace vi::scale
