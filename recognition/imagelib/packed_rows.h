/*
 * packed_rows.h: rows of 1-bit and 4-bit pixels treated as bit strings, for the geometry
 * operations that move pixels to positions that do not fall on byte boundaries.
 *
 *   Bit strings     vi::bitsAt, vi::combineBits, vi::copyBits, vi::fillBits
 *   Pixel units     vi::packedBits (bits per pixel of a packed depth)
 *   Reversal        vi::mirrorPackedRow
 *   Any depth       vi::copyPixels, vi::fillPixels (1, 4, 8 and 24 bits)
 *
 * A 4-bit pixel is four bits of the string, so one routine serves both depths: pixel x of a
 * 4-bit row starts at bit 4x. Bit 0 of a row is the top bit of its first byte.
 */
#ifndef VKTIMGIO_PACKED_ROWS_H
#define VKTIMGIO_PACKED_ROWS_H

#include <cstdint>
#include <cstring>

namespace vi {

// Bits per pixel of the packed depths (1 and 4); 0 for any other depth.
inline int packedBits(int16_t depth) {
    return depth == 1 || depth == 4 ? depth : 0;
}

// Eight bits of a row of `bytes` bytes starting at bit p, the first in the top bit. Bits before
// the row or past its end read as 0, so p may be negative.
inline unsigned bitsAt(const unsigned char *row, int64_t bytes, int64_t p) {
    const int64_t i = p >> 3;
    const int shift = static_cast<int>(p & 7);
    const unsigned hi = i >= 0 && i < bytes ? row[i] : 0u;
    if (shift == 0) return hi;
    const unsigned lo = i + 1 >= 0 && i + 1 < bytes ? row[i + 1] : 0u;
    return ((hi << shift) | (lo >> (8 - shift))) & 0xFFu;
}

// For the n bits of dst from bit dx: each becomes op(byte of dst, the aligned eight source bits
// from bit sx on) at its position. op works on whole bytes and may ignore either argument; the
// bits of dst outside the range keep their values. src is read as a row of srcBytes bytes.
template <class Op>
inline void combineBits(unsigned char *dst, int64_t dx, const unsigned char *src, int64_t srcBytes,
                        int64_t sx, int64_t n, Op op) {
    if (n <= 0) return;
    const int64_t first = dx >> 3;
    const int64_t last = (dx + n - 1) >> 3;
    const int64_t delta = sx - dx;
    const unsigned firstMask = 0xFFu >> (dx & 7);
    const unsigned lastMask = (0xFF00u >> (((dx + n - 1) & 7) + 1)) & 0xFFu;
    for (int64_t k = first; k <= last; ++k) {
        unsigned m = 0xFFu;
        if (k == first) m &= firstMask;
        if (k == last) m &= lastMask;
        const unsigned d = dst[k];
        const unsigned s = bitsAt(src, srcBytes, k * 8 + delta);
        dst[k] = static_cast<unsigned char>((d & ~m) | (op(d, s) & m));
    }
}

// Copies n bits of src from bit sx to dst from bit dx (different rows). Whole bytes are copied
// at once when both positions share their bit offset.
inline void copyBits(unsigned char *dst, int64_t dx, const unsigned char *src, int64_t srcBytes,
                     int64_t sx, int64_t n) {
    if (n <= 0) return;
    const auto copy = [](unsigned, unsigned s) { return s; };
    if (((sx - dx) & 7) != 0 || n < 24) {
        combineBits(dst, dx, src, srcBytes, sx, n, copy);
        return;
    }
    // Aligned: a partial head byte, whole middle bytes, a partial tail byte.
    const int64_t head = (8 - (dx & 7)) & 7;
    combineBits(dst, dx, src, srcBytes, sx, head, copy);
    const int64_t whole = (n - head) / 8;
    std::memcpy(dst + (dx + head) / 8, src + (sx + head) / 8, static_cast<size_t>(whole));
    const int64_t done = head + whole * 8;
    combineBits(dst, dx + done, src, srcBytes, sx + done, n - done, copy);
}

// Sets the n bits of dst from bit dx to the bits of pattern at the same positions in a byte.
inline void fillBits(unsigned char *dst, int64_t dx, int64_t n, unsigned char pattern) {
    combineBits(dst, dx, nullptr, 0, 0, n, [pattern](unsigned, unsigned) { return pattern; });
}

// Writes the w pixels of a packed row (bits per pixel 1 or 4) into dst in reverse order: dst
// pixel x is src pixel w - 1 - x. The used bytes are reversed through a table (bit reversal, or
// the two nibbles exchanged), then the row is shifted left by the unused bits of its last byte.
// dst holds at least the used bytes; its bits after the last pixel come out 0.
void mirrorPackedRow(const unsigned char *src, unsigned char *dst, int32_t w, int bitsPerPixel);

// Copies n pixels of a row of the depth (1, 4, 8 or 24) from pixel sx of src (a row of srcBytes
// bytes) to pixel dx of dst, a different row.
inline void copyPixels(unsigned char *dst, int32_t dx, const unsigned char *src, int64_t srcBytes,
                       int32_t sx, int32_t n, int16_t depth) {
    if (n <= 0) return;
    const int bits = packedBits(depth);
    if (bits != 0) {
        copyBits(dst, static_cast<int64_t>(dx) * bits, src, srcBytes,
                 static_cast<int64_t>(sx) * bits, static_cast<int64_t>(n) * bits);
        return;
    }
    const size_t bytes = depth == 24 ? 3 : 1;
    std::memcpy(dst + dx * bytes, src + sx * bytes, n * bytes);
}

// Sets n pixels of a row of the depth from pixel x to value: a 1-bit pixel to bit value & 1, a
// 4-bit pixel to the nibble value & 15, an 8-bit pixel to value and each byte of a 24-bit pixel
// to value.
inline void fillPixels(unsigned char *row, int32_t x, int32_t n, int16_t depth, unsigned value) {
    if (n <= 0) return;
    switch (depth) {
        case 1:
            fillBits(row, x, n, (value & 1) != 0 ? 0xFF : 0x00);
            break;
        case 4:
            fillBits(row, static_cast<int64_t>(x) * 4, static_cast<int64_t>(n) * 4,
                     static_cast<unsigned char>((value & 15) * 0x11));
            break;
        case 8:
            std::memset(row + x, static_cast<int>(value & 0xFF), static_cast<size_t>(n));
            break;
        case 24:
            std::memset(row + 3 * static_cast<size_t>(x), static_cast<int>(value & 0xFF),
                        3 * static_cast<size_t>(n));
            break;
        default:
            break;
    }
}

}  // namespace vi

#endif
