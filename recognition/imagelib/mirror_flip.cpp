/*
 * mirror_flip.cpp: copies of an image reversed left to right or top to bottom.
 *
 *   Left-right mirror     MakeMirrorImageFromPict
 *   Top-bottom flip       MakeUpsideDownImageFromPict
 *   Row reversal          vi::mirrorPackedRow, vi::mirrorRow
 */
#include <array>
#include <cstring>

#include "geometry_internal.h"
#include "packed_rows.h"
#include "record_helpers.h"
#include "vktimgio.h"

namespace {

struct ReverseTables {
    std::array<unsigned char, 256> bits{};     // the eight bits in reverse order
    std::array<unsigned char, 256> nibbles{};  // the two nibbles exchanged
    constexpr ReverseTables() {
        for (int v = 0; v < 256; ++v) {
            int r = 0;
            for (int k = 0; k < 8; ++k) r |= ((v >> k) & 1) << (7 - k);
            bits[v] = static_cast<unsigned char>(r);
            nibbles[v] = static_cast<unsigned char>(((v & 15) << 4) | (v >> 4));
        }
    }
};

constexpr ReverseTables kReverse;

// Gives dst the source's size, depth, resolutions and palette (the geometry of a mirror or flip),
// then a zero-filled buffer. -111 after a failed palette copy (the fields stay, no pixels) or a
// failed buffer (dst cleared).
int16_t prepareSameSize(const CPict *src, CPict *dst) {
    vi::releasePixels(dst);
    vi::copyGeometry(src, dst, src->depth, src->cje);
    if (vi::hasPalette(src)) {
        dst->palnum = src->palnum;
        dst->palette = vi::copyPalette(src->palette, src->palnum);
        if (dst->palette == nullptr) return VI_ERR_MEMORY;
    }
    dst->data = vi::allocatePixels(src->cje, src->height);
    if (dst->data == nullptr) {
        ClearCPictInfo(dst);
        return VI_ERR_MEMORY;
    }
    return VI_OK;
}

}  // namespace

namespace vi {

void mirrorPackedRow(const unsigned char *src, unsigned char *dst, int32_t w, int bitsPerPixel) {
    if (w <= 0) return;
    const int64_t bits = static_cast<int64_t>(w) * bitsPerPixel;
    const int64_t used = (bits + 7) / 8;
    const unsigned char *table = bitsPerPixel == 1 ? kReverse.bits.data() : kReverse.nibbles.data();
    for (int64_t j = 0; j < used; ++j) dst[used - 1 - j] = table[src[j]];
    const int shift = static_cast<int>(used * 8 - bits);
    if (shift == 0) return;
    for (int64_t j = 0; j < used; ++j) {
        const unsigned next = j + 1 < used ? dst[j + 1] : 0u;
        dst[j] = static_cast<unsigned char>((dst[j] << shift) | (next >> (8 - shift)));
    }
}

void mirrorRow(const unsigned char *src, unsigned char *dst, int32_t w, int16_t depth) {
    switch (depth) {
        case 1:
        case 4:
            mirrorPackedRow(src, dst, w, depth);
            break;
        case 8:
            for (int32_t x = 0; x < w; ++x) dst[x] = src[w - 1 - x];
            break;
        case 24:
            for (int32_t x = 0; x < w; ++x) std::memcpy(dst + 3 * x, src + 3 * (w - 1 - x), 3);
            break;
        default:
            break;
    }
}

}  // namespace vi

/*
 * MakeMirrorImageFromPict
 *   in:  src, a valid record (unchanged)
 *   out: dst: its old pixels and palette released, then src's size, depth, resolutions and
 *        palette; pixel x of row r is src pixel width - 1 - x of row r
 *   Return: 1; the status of CheckCPictParameter; -132 no dst or dst is src; -111 no memory
 * Notes:
 *   1. Bits and nibbles past the width and the padding bytes are 0; a depth other than 1, 4,
 *      8 and 24 gives a zero buffer.
 *   2. When the pixel buffer cannot be had dst is cleared; after a failed palette copy dst
 *      keeps the copied fields without pixels.
 */
int16_t MakeMirrorImageFromPict(const CPict *src, CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    if (prepareSameSize(src, dst) != VI_OK) return VI_ERR_MEMORY;
    for (int32_t y = 0; y < src->height; ++y) {
        vi::mirrorRow(vi::rowAt(src, y), vi::rowAt(dst, y), src->width, src->depth);
    }
    return VI_OK;
}

/*
 * MakeUpsideDownImageFromPict
 *   in:  src, a valid record (unchanged)
 *   out: dst as for the mirror; row r is src row height - 1 - r, all cje bytes of it
 *   Return: 1; the status of CheckCPictParameter; -132 no dst or dst is src; -111 no memory
 */
int16_t MakeUpsideDownImageFromPict(const CPict *src, CPict *dst) {
    const int16_t status = CheckCPictParameter(src);
    if (status != VI_OK) return status;
    if (dst == nullptr || dst == src) return VI_ERR_PARAM;
    if (prepareSameSize(src, dst) != VI_OK) return VI_ERR_MEMORY;
    for (int32_t y = 0; y < src->height; ++y) {
        std::memcpy(vi::rowAt(dst, y), vi::rowAt(src, src->height - 1 - y),
                    static_cast<size_t>(src->cje));
    }
    return VI_OK;
}
