/*
 * binarize_threshold.cpp: grey to one bit by a fixed threshold.
 *
 *   binarizeByThreshold, engine_common::packThresholdBits
 */
#include <array>

#include "engine_common.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The bits of each byte in reverse order: a compare mask holds the leftmost pixel in its lowest
// bit, a 1-bit row in its highest.
constexpr std::array<unsigned char, 256> kReversedBits = [] {
    std::array<unsigned char, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int bit = 0; bit < 8; ++bit) r |= ((v >> bit) & 1) << (7 - bit);
        table[v] = static_cast<unsigned char>(r);
    }
    return table;
}();

// Packs pixels [from, width) of one row, eight at a time through the lookup of black levels.
void packRowTail(const unsigned char *src, unsigned char *dst, int32_t from, int32_t width,
                 const unsigned char black[256]) {
    for (int32_t x = from; x < width; x += 8) {
        const int count = width - x < 8 ? width - x : 8;
        unsigned char byte = 0;
        for (int i = 0; i < count; ++i) {
            byte |= static_cast<unsigned char>(black[src[x + i]] << (7 - i));
        }
        dst[x / 8] = byte;
    }
}

#if defined(__SSE2__)
// Packs the first multiple of 16 pixels of one row, 16 at a time: a pixel is black when
// max(pixel, threshold) equals the threshold. Returns the pixels done.
int32_t packRowWide(const unsigned char *src, unsigned char *dst, int32_t width,
                    unsigned char threshold) {
    const __m128i t = _mm_set1_epi8(static_cast<char>(threshold));
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(pixels, t), t));
        dst[x / 8] = kReversedBits[mask & 0xff];
        dst[x / 8 + 1] = kReversedBits[(mask >> 8) & 0xff];
    }
    return x;
}
#endif

}  // namespace

namespace engine_common {

void packThresholdBits(const unsigned char *src, unsigned char *dst, int32_t width,
                       int16_t threshold) {
    if (width <= 0) return;
    int32_t done = 0;
#if defined(__SSE2__)
    if (threshold >= 0 && threshold <= 255) {
        done = packRowWide(src, dst, width, static_cast<unsigned char>(threshold));
    }
#endif
    if (done == width) return;
    // One lookup per grey level: bit set (black) at or below the threshold.
    unsigned char black[256];
    for (int v = 0; v < 256; ++v) black[v] = v <= threshold ? 1 : 0;
    packRowTail(src, dst, done, width, black);
}

}  // namespace engine_common

void binarizeByThreshold(const CPict *grey, CPict *bin, int16_t threshold) {
    if (grey == nullptr || bin == nullptr || grey->data == nullptr || bin->data == nullptr ||
        bin->width <= 0) {
        return;
    }
    const unsigned char *src = grey->data;
    unsigned char *dst = bin->data;
    for (int32_t y = 0; y < bin->height; ++y, src += grey->cje, dst += bin->cje) {
        engine_common::packThresholdBits(src, dst, bin->width, threshold);
    }
}
