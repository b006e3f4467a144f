/*
 * bitmap_layout.h: what the BMP files and the DIB records share (bmp_read.cpp, bmp_write.cpp,
 * dib_records.cpp).
 *
 *   Resolutions       vi::pelsPerMeterFromDpi, vi::dpiFromPelsPerMeter
 *   Row length        vi::bitmapRowBytes
 *   Byte order        vi::getLe16, vi::getLe32, vi::putLe16, vi::putLe32
 *   Colour order      vi::swapRedBlue
 *   Owned resources   vi::BmpFile, vi::BmpBuffer
 */
#ifndef VKTIMGIO_BITMAP_LAYOUT_H
#define VKTIMGIO_BITMAP_LAYOUT_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "image_alloc.h"

namespace vi {

// Dots per inch to pixels per metre: truncated (dpi x 100 / 2.54 + 0.5).
inline int32_t pelsPerMeterFromDpi(int32_t dpi) {
    return static_cast<int32_t>(dpi * 100 / 2.54 + 0.5);
}

// Pixels per metre to dots per inch: truncated (ppm x 2.54 / 100 + 0.5), kept in 16 bits.
inline int16_t dpiFromPelsPerMeter(int64_t ppm) {
    return static_cast<int16_t>(static_cast<int32_t>(static_cast<double>(ppm) * 2.54 / 100 + 0.5));
}

// Bytes of one bitmap row (padded to 4) of width pixels at bits per pixel; -1 when the width is
// not positive or the row does not fit in 32 bits.
inline int32_t bitmapRowBytes(int64_t width, int64_t bits) {
    if (width <= 0 || bits <= 0) return -1;
    const int64_t bytes = (width * bits + 31) / 32 * 4;
    return bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : -1;
}

inline uint32_t getLe16(const unsigned char *p) {
    return static_cast<uint32_t>(p[0] | (p[1] << 8));
}
inline uint32_t getLe32(const unsigned char *p) {
    return getLe16(p) | (getLe16(p + 2) << 16);
}
inline void putLe16(unsigned char *p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
inline void putLe32(unsigned char *p, uint32_t v) {
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}

// Exchanges the first and third byte of each of the count 3-byte pixels.
inline void swapRedBlue(unsigned char *row, int32_t count) {
    for (int32_t x = 0; x < count; ++x, row += 3) std::swap(row[0], row[2]);
}

// An open BMP file, closed when dropped.
struct BmpFileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using BmpFile = std::unique_ptr<FILE, BmpFileCloser>;

// A line or chunk buffer from imageAlloc, freed when dropped.
struct BmpBufferFree {
    void operator()(unsigned char *p) const { imageFree(p); }
};
using BmpBuffer = std::unique_ptr<unsigned char, BmpBufferFree>;

}  // namespace vi

#endif
