/*
 * png_write.cpp: PNG writer (libpng).
 *
 *   vi::pngWrite
 *
 * 24-bit records are written as RGB, every other depth as a palette image of the record's bit
 * depth: the record's palette, or white and black for 1 bit, 16 greys (16 i) for 4 bits and
 * 256 greys for 8 bits. The resolution goes into pHYs in pixels per metre.
 */
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>

#include "bitmap_layout.h"
#include "format_codecs.h"
#include "png_errors.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

struct PngTarget {
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_color colors[256] = {};
};

// The PLTE entries of the record: its palette (at most 2^depth entries, 256 for 24 bits), or
// the depth's grey ramp; 0 entries for a 24-bit record without palette.
int paletteOf(const CPict *pict, png_color *colors) {
    const int most = pict->depth == 24 ? 256 : 1 << pict->depth;
    if (vi::hasPalette(pict)) {
        const int count = std::min<int>(pict->palnum, most);
        for (int i = 0; i < count; ++i) {
            const PaletteEntry &e = pict->palette[i];
            colors[i] = {static_cast<png_byte>(e.red), static_cast<png_byte>(e.green),
                         static_cast<png_byte>(e.blue)};
        }
        return count;
    }
    if (pict->depth == 24) return 0;
    for (int i = 0; i < most; ++i) {
        int level = i;
        if (pict->depth == 1) level = i == 0 ? 255 : 0;
        if (pict->depth == 4) level = 16 * i;
        const auto g = static_cast<png_byte>(level);
        colors[i] = {g, g, g};
    }
    return most;
}

// Writes the file (inside a setjmp scope): 1, -120 for a libpng error, or the progress answer
// that stopped it.
int16_t writeOpened(const CPict *pict, PngTarget &target) {
    if (setjmp(png_jmpbuf(target.png)) != 0) return VI_ERR_CODEC;
    png_structp png = target.png;
    png_init_io(png, target.file);
    const bool rgb = pict->depth == 24;
    png_set_IHDR(png, target.info, static_cast<png_uint_32>(pict->width),
                 static_cast<png_uint_32>(pict->height), rgb ? 8 : pict->depth,
                 rgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                 pict->interlace == 1 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (pict->xres != 0) {
        const int32_t x = vi::pelsPerMeterFromDpi(pict->xres);
        const bool same = pict->yres == 0 || pict->yres == pict->xres;
        const int32_t y = same ? x : vi::pelsPerMeterFromDpi(pict->yres);
        if (x != 0) {
            png_set_pHYs(png, target.info, static_cast<png_uint_32>(x), static_cast<png_uint_32>(y),
                         PNG_RESOLUTION_METER);
        }
    }
    const int entries = paletteOf(pict, target.colors);
    if (entries > 0) png_set_PLTE(png, target.info, target.colors, entries);
    png_set_compression_level(png, std::clamp<int>(pict->level, 0, 9));
    png_write_info(png, target.info);
    const int passes = png_set_interlace_handling(png);

    int16_t answer = vi::progressStart(pict->height);
    if (answer != VI_OK) return answer;
    for (int pass = 0; pass < passes && answer == VI_OK; ++pass) {
        for (int32_t y = 0; y < pict->height; ++y) {
            png_write_row(png, vi::rowAt(pict, y));
            answer = vi::progressStep(y / passes, pict->height);
            if (answer != VI_OK) break;
        }
    }
    vi::progressEnd(pict->height);
    if (answer != VI_OK) return answer;
    png_write_end(png, nullptr);
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * pngWrite
 *   in:  pict, a valid record of depth 1, 4, 8 or 24 with filename, interlace (1 Adam7),
 *        level (clamped to 0..9) and resolutions
 *   Return: 1; -132 invalid record; -131 another depth; -121 no name or file not created;
 *           -111 no memory for libpng; -120 libpng error; -122 closing failed; a progress
 *           answer other than 1 (the file is left unfinished)
 * Notes:
 *   1. A palette longer than the bit depth can index is cut to 2^depth entries.
 *   2. The vertical resolution is the horizontal one when yres is 0.
 */
int16_t pngWrite(const CPict *pict) {
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->depth != 1 && pict->depth != 4 && pict->depth != 8 && pict->depth != 24) {
        return VI_ERR_UNSUPPORTED;
    }
    if (pict->filename == nullptr || pict->filename[0] == '\0') return VI_ERR_OPEN;
    PngTarget target;
    target.file = std::fopen(pict->filename, "wb");
    if (target.file == nullptr) return VI_ERR_OPEN;
    target.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngErrorJump, pngWarningIgnored);
    if (target.png != nullptr) target.info = png_create_info_struct(target.png);
    status = VI_ERR_MEMORY;
    if (target.info != nullptr) status = writeOpened(pict, target);
    if (target.png != nullptr) png_destroy_write_struct(&target.png, &target.info);
    if (std::fclose(target.file) != 0 && status == VI_OK) status = VI_ERR_WRITE;
    return status;
}

}  // namespace vi
