/*
 * record_helpers.h: small record operations shared by the library's sources.
 */
#ifndef VKTIMGIO_RECORD_HELPERS_H
#define VKTIMGIO_RECORD_HELPERS_H

#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "image_alloc.h"
#include "vktimgio.h"

// A row loop also compiled for AVX2 where the processor has it (chosen once at load time);
// the arithmetic and its results are the same, only more values run at once. GCC only, as the
// other clones: a Clang build with the sanitizers instruments the copy-choosing resolver, which
// the loader runs before the sanitizer runtime is bound, and the program dies at load.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VI_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VI_ROW_CLONES
#endif

namespace vi {

// Pixel bytes a file may declare per byte it holds before its header is taken for damaged:
// deflate cannot pack more than about 1032 bytes into one, and the other codecs of these
// formats pack less. Images of up to 64 MiB always pass.
inline constexpr int64_t kBytesPerFileByte = 1100;
inline constexpr int64_t kBytesAlwaysAllowed = 64 * 1024 * 1024;

// True when an image of cje x height bytes is plausible for the open file fd (a cje or height
// that is not positive declares nothing); false when the file size cannot be read.
inline bool declaredBytesFitFile(int fd, int64_t cje, int64_t height) {
    struct stat info;
    if (fstat(fd, &info) != 0) return false;
    if (cje <= 0 || height <= 0) return true;
    if (cje > INT64_MAX / height) return false;
    const int64_t bytes = cje * height;
    return bytes <= kBytesAlwaysAllowed || bytes / kBytesPerFileByte <= info.st_size;
}

// Bytes of a cje x height pixel buffer, 0 when either is not positive.
inline size_t pixelBytes(int32_t cje, int32_t height) {
    if (cje <= 0 || height <= 0) return 0;
    return static_cast<size_t>(cje) * static_cast<size_t>(height);
}

inline size_t pixelBytes(const CPict *p) {
    return pixelBytes(p->cje, p->height);
}

// The first byte of row y.
inline unsigned char *rowAt(const CPict *p, int32_t y) {
    return p->data + static_cast<size_t>(y) * static_cast<size_t>(p->cje);
}

inline bool hasPalette(const CPict *p) {
    return p->palette != nullptr && p->palnum > 0;
}

// A zero-filled pixel buffer of cje x height bytes from the image allocator; null when no memory.
inline unsigned char *allocatePixels(int32_t cje, int32_t height) {
    size_t bytes = pixelBytes(cje, height);
    if (bytes == 0) return nullptr;
    return static_cast<unsigned char *>(imageCalloc(bytes, 1));
}

// A copy of count palette entries from the image allocator; null when no memory.
inline PaletteEntry *copyPalette(const PaletteEntry *palette, int16_t count) {
    if (palette == nullptr || count <= 0) return nullptr;
    auto *copy =
        static_cast<PaletteEntry *>(imageCalloc(static_cast<size_t>(count), sizeof(PaletteEntry)));
    if (copy != nullptr) {
        std::memcpy(copy, palette, static_cast<size_t>(count) * sizeof(PaletteEntry));
    }
    return copy;
}

// Palette colours as bytes (the low byte of each component), black past the palette's end.
using PaletteColors = std::array<std::array<unsigned char, 3>, 256>;

inline PaletteColors paletteColors(const CPict *p) {
    PaletteColors colors{};
    const int count = hasPalette(p) ? (p->palnum < 256 ? p->palnum : 256) : 0;
    for (int i = 0; i < count; ++i) {
        colors[i] = {static_cast<unsigned char>(p->palette[i].red),
                     static_cast<unsigned char>(p->palette[i].green),
                     static_cast<unsigned char>(p->palette[i].blue)};
    }
    return colors;
}

// Writes the R, G, B bytes of the colours of width 8-bit indices.
inline void expandPaletteRow(const unsigned char *row, int32_t width, const PaletteColors &colors,
                             unsigned char *out) {
    for (int32_t x = 0; x < width; ++x, out += 3) {
        const auto &c = colors[row[x]];
        out[0] = c[0];
        out[1] = c[1];
        out[2] = c[2];
    }
}

// Releases the record's pixels and palette (pointers null, palnum 0); other fields stay.
inline void releasePixels(CPict *p) {
    imageFree(p->data);
    p->data = nullptr;
    imageFree(p->palette);
    p->palette = nullptr;
    p->palnum = 0;
}

// The first palette entry with the greatest red + green + blue; -1 without palette entries.
inline int brightestEntry(const CPict *p) {
    if (!hasPalette(p)) return -1;
    int best = -1;
    int index = -1;
    for (int i = 0; i < p->palnum; ++i) {
        const PaletteEntry &e = p->palette[i];
        const int sum = e.red + e.green + e.blue;
        if (sum > best) {
            best = sum;
            index = i;
        }
    }
    return index;
}

// Gives dst a size, depth and row length, and the three resolutions of `resolutions` (pixels
// untouched).
inline void setFrame(CPict *dst, int32_t width, int32_t height, int16_t depth, int32_t cje,
                     const CPict *resolutions) {
    dst->width = width;
    dst->cje = cje;
    dst->height = height;
    dst->depth = depth;
    dst->xres = resolutions->xres;
    dst->yres = resolutions->yres;
    dst->res = resolutions->res;
}

// Gives dst the size and resolutions of src at a depth and row length (pixels untouched).
inline void copyGeometry(const CPict *src, CPict *dst, int16_t depth, int32_t cje) {
    setFrame(dst, src->width, src->height, depth, cje, src);
}

// Gives pict the pixels made from its own (releasing those): made's pixels, cje and height,
// with the depth. When the making failed (status other than 1) both records are cleared.
inline int16_t adoptPixels(CPict *pict, CPict *made, int16_t status, int16_t depth) {
    imageFree(pict->data);
    pict->data = nullptr;
    if (status != VI_OK) {
        ClearCPictInfo(made);
        ClearCPictInfo(pict);
        return status;
    }
    pict->data = made->data;
    pict->cje = made->cje;
    pict->height = made->height;
    pict->depth = depth;
    return VI_OK;
}

}  // namespace vi

#endif
