/*
 * convert_widen.cpp: conversions to more bits per pixel.
 *
 *   8 bits to 24 bits     Convert8BitImageTo24BitImage
 *   1 bit to grey         MakeGrayScaleDataFromBinData
 *   1 bit to colour       makeColorDataFromBinData
 */
#include <array>
#include <cstring>

#include "record_helpers.h"
#include "vktimgio.h"

namespace {

// The pixels of one byte of a 1-bit row, eight pixels of n bytes each: a set bit (black) gives
// 0 in every byte, a clear bit 255.
template <int N>
struct BitExpansion {
    std::array<std::array<unsigned char, 8 * N>, 256> pixels{};
    constexpr BitExpansion() {
        for (int v = 0; v < 256; ++v) {
            for (int bit = 0; bit < 8; ++bit) {
                unsigned char level = (v & (0x80 >> bit)) != 0 ? 0 : 255;
                for (int k = 0; k < N; ++k) pixels[v][bit * N + k] = level;
            }
        }
    }
};

// Widens the 1-bit src into dst at N bytes per pixel. The old pixel buffer of dst is released
// first; the new one keeps its zero padding.
template <int N>
int16_t widenBits(const CPict *src, CPict *dst) {
    static constexpr BitExpansion<N> kExpansion;
    if (CheckCPictParameter(src) != VI_OK || src->depth != 1 || dst == nullptr || dst == src) {
        return VI_ERR_PARAM;
    }
    vi::imageFree(dst->data);
    const int16_t depth = N == 1 ? 8 : 24;
    const int32_t cje = CalculateCje(src->width, depth);
    dst->data = vi::allocatePixels(cje, src->height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;
    vi::copyGeometry(src, dst, depth, cje);

    const int32_t full = src->width / 8;
    const int rest = src->width % 8;
    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        unsigned char *out = d;
        for (int32_t b = 0; b < full; ++b, out += 8 * N) {
            std::memcpy(out, kExpansion.pixels[s[b]].data(), 8 * N);
        }
        if (rest != 0) std::memcpy(out, kExpansion.pixels[s[full]].data(), rest * N);
    }
    return VI_OK;
}

}  // namespace

/*
 * Convert8BitImageTo24BitImage
 *   in:  src, a valid 8-bit record, with or without a palette
 *   out: dst: 24 bits, no palette; each pixel the colour of its palette entry, or (v, v, v)
 *        without a palette
 *   Return: 1; -132 bad source or no destination; -111 no memory
 * Notes:
 *   1. An index past the end of the palette gives black rather than reading beyond it.
 */
int16_t Convert8BitImageTo24BitImage(const CPict *src, CPict *dst) {
    if (CheckCPictParameter(src) != VI_OK || src->depth != 8 || dst == nullptr) {
        return VI_ERR_PARAM;
    }
    vi::PaletteColors colors = vi::paletteColors(src);
    if (!vi::hasPalette(src)) {
        for (int i = 0; i < 256; ++i) colors[i].fill(static_cast<unsigned char>(i));
    }
    const int32_t cje = CalculateCje(src->width, 24);
    dst->data = vi::allocatePixels(cje, src->height);
    if (dst->data == nullptr) return VI_ERR_MEMORY;
    vi::copyGeometry(src, dst, 24, cje);
    dst->palette = nullptr;
    dst->palnum = 0;

    const unsigned char *s = src->data;
    unsigned char *d = dst->data;
    for (int32_t y = 0; y < src->height; ++y, s += src->cje, d += dst->cje) {
        vi::expandPaletteRow(s, src->width, colors, d);
    }
    clearRowPadding(dst);
    return VI_OK;
}

/*
 * MakeGrayScaleDataFromBinData
 *   in:  src, a valid 1-bit record
 *   out: dst: 8-bit grey, black 0 and white 255; its old pixels are released first and its
 *        palette fields are not touched; the row padding stays 0
 *   Return: 1; -132 bad source or no destination; -111 no memory
 */
int16_t MakeGrayScaleDataFromBinData(const CPict *src, CPict *dst) {
    return widenBits<1>(src, dst);
}

/*
 * makeColorDataFromBinData
 *   in:  src, a valid 1-bit record
 *   out: dst: 24 bits, black (0, 0, 0) and white (255, 255, 255); otherwise as
 *        MakeGrayScaleDataFromBinData
 *   Return: 1; -132 bad source or no destination; -111 no memory
 */
int16_t makeColorDataFromBinData(const CPict *src, CPict *dst) {
    return widenBits<3>(src, dst);
}
