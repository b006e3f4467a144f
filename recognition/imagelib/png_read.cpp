/*
 * png_read.cpp: PNG probe and reader (libpng).
 *
 *   Header       vi::pngProbe
 *   Whole image  vi::pngRead
 *   Band row 7   vi::pngBandOpen, vi::pngBandSkip, vi::pngBandRead, vi::pngBandClose
 *
 * Bit depth to record depth: 1 gives 1 bit, 2 gives 8 bits (grey widened, palette indices one
 * a byte), 4 gives 4 bits, 8 and 16 give 24 bits for colour with or without alpha and 8 bits
 * otherwise. 16-bit samples keep their high byte, alpha is dropped (composited over the
 * file's background colour when it has one), and 1-bit grey and black-first palette images are
 * inverted so that a set bit is black.
 */
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <new>
#include <vector>

#include "band_io.h"
#include "bitmap_layout.h"
#include "format_codecs.h"
#include "png_errors.h"
#include "progress.h"
#include "record_helpers.h"

namespace {

// One open file with libpng's read structures; lives in the frame of the caller of setjmp.
struct PngSource {
    FILE *file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    int colorType = 0;
    int bitDepth = 0;
};

int16_t openSource(const CPict *pict, PngSource &src) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_OPEN;
    }
    src.file = std::fopen(pict->filename, "rb");
    if (src.file == nullptr) return VI_ERR_OPEN;
    src.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, vi::pngErrorJump,
                                     vi::pngWarningIgnored);
    if (src.png != nullptr) src.info = png_create_info_struct(src.png);
    return src.info != nullptr ? VI_OK : VI_ERR_MEMORY;
}

void closeSource(PngSource &src) {
    if (src.png != nullptr) png_destroy_read_struct(&src.png, &src.info, nullptr);
    if (src.file != nullptr) std::fclose(src.file);
}

// Reads the header into the record and sets the transformations (inside a setjmp scope).
// gray asks for colour to grey; the mode-1 widening of 4-bit grey to 8 bits goes with it.
int16_t readHeader(PngSource &src, CPict *pict, bool gray) {
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, src.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0) {
        return VI_ERR_CODEC;
    }
    png_set_sig_bytes(src.png, sizeof signature);
    png_init_io(src.png, src.file);
    png_read_info(src.png, src.info);
    png_uint_32 width = 0, height = 0;
    int interlace = 0;
    png_get_IHDR(src.png, src.info, &width, &height, &src.bitDepth, &src.colorType, &interlace,
                 nullptr, nullptr);
    const int type = src.colorType;
    const bool colour = type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_RGB_ALPHA;
    switch (src.bitDepth) {
        case 1:
            pict->depth = 1;
            break;
        case 2:
            pict->depth = 8;
            break;
        case 4:
            pict->depth = 4;
            break;
        case 8:
        case 16:
            pict->depth = colour ? 24 : 8;
            break;
        default:
            return VI_ERR_UNSUPPORTED;
    }
    pict->width = static_cast<int32_t>(width);
    pict->height = static_cast<int32_t>(height);
    const png_uint_32 ppmX = png_get_x_pixels_per_meter(src.png, src.info);
    const png_uint_32 ppmY = png_get_y_pixels_per_meter(src.png, src.info);
    if (ppmX != 0) pict->xres = vi::dpiFromPelsPerMeter(ppmX);
    if (ppmY != 0) pict->yres = vi::dpiFromPelsPerMeter(ppmY);
    pict->res = pict->xres;
    pict->pages = 1;
    pict->page = 1;
    pict->format = VI_FORMAT_PNG;
    pict->palnum = 0;
    pict->palette = nullptr;

    if (type == PNG_COLOR_TYPE_GRAY) {
        if (src.bitDepth == 2 || (gray && src.bitDepth == 4)) {
            png_set_expand(src.png);
            pict->depth = 8;
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE && src.bitDepth == 2) {
        png_set_packing(src.png);  // one index a byte
    } else if ((type & PNG_COLOR_MASK_ALPHA) != 0) {
        png_color_16p background = nullptr;
        if (png_get_bKGD(src.png, src.info, &background) != 0) {
            png_set_background(src.png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
        }
        png_set_strip_alpha(src.png);
    }
    if (src.bitDepth == 16) png_set_strip_16(src.png);
    if (gray && pict->depth == 24) {
        // Red 6968, green 23434, blue 2366 of 32768, whatever colour chunks the file carries.
        png_set_rgb_to_gray_fixed(src.png, 1, 21265, 71517);
        pict->depth = 8;
    }
    pict->cje = CalculateCje(pict->width, pict->depth);
    png_set_interlace_handling(src.png);
    png_read_update_info(src.png, src.info);
    if (png_get_rowbytes(src.png, src.info) > static_cast<size_t>(pict->cje)) return VI_ERR_CODEC;
    return VI_OK;
}

// The palette of a palette image into the record.
int16_t readPalette(PngSource &src, CPict *pict) {
    png_colorp colors = nullptr;
    int count = 0;
    if (png_get_PLTE(src.png, src.info, &colors, &count) == 0 || count <= 0) return VI_NOTHING;
    pict->palette = static_cast<PaletteEntry *>(
        vi::imageCalloc(static_cast<size_t>(count), sizeof(PaletteEntry)));
    if (pict->palette == nullptr) return VI_ERR_MEMORY;
    pict->palnum = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i)
        pict->palette[i] = {colors[i].red, colors[i].green, colors[i].blue};
    return VI_OK;
}

int16_t probeOpened(PngSource &src, CPict *pict) {
    if (setjmp(png_jmpbuf(src.png)) != 0) return VI_ERR_CODEC;
    return readHeader(src, pict, false);
}

bool sizeFitsFile(FILE *file, const CPict *pict) {
    return vi::declaredBytesFitFile(fileno(file), pict->cje, pict->height);
}

// Reads every pass into the record (inside a setjmp scope). grays maps 8-bit palette indices
// to grey levels through line when not null.
int16_t readRows(PngSource &src, CPict *pict, const unsigned char *grays, unsigned char *line) {
    const int passes = png_set_interlace_handling(src.png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < pict->height; ++y) {
            unsigned char *row = vi::rowAt(pict, y);
            png_read_row(src.png, grays != nullptr ? line : row, nullptr);
            if (grays != nullptr) {
                for (int32_t x = 0; x < pict->width; ++x) row[x] = grays[line[x]];
            }
            const int16_t answer = vi::progressStep(y / passes, pict->height);
            if (answer != VI_OK) return answer;
        }
    }
    return VI_OK;
}

int16_t readOpened(PngSource &src, CPict *pict, int16_t mode, unsigned char *volatile *line) {
    if (setjmp(png_jmpbuf(src.png)) != 0) return VI_ERR_CODEC;
    // 1-bit images are read as stored (the loader widens them).
    const bool gray = mode == 1;
    int16_t status = readHeader(src, pict, gray && src.bitDepth != 1);
    if (status != VI_OK) return status;
    if (src.colorType == PNG_COLOR_TYPE_PALETTE) {
        status = readPalette(src, pict);
        if (status != VI_OK) return status;
    }
    if (!sizeFitsFile(src.file, pict)) return VI_ERR_READ;
    unsigned char grays[256] = {};
    const bool mapped = gray && pict->depth == 8 && vi::hasPalette(pict);
    if (mapped) {
        for (int i = 0; i < pict->palnum; ++i) {
            const PaletteEntry &e = pict->palette[i];
            grays[i] = grayFromRgb(e.red, e.green, e.blue);
        }
        *line = static_cast<unsigned char *>(std::calloc(static_cast<size_t>(pict->cje), 1));
        if (*line == nullptr) return VI_ERR_MEMORY;
    }
    pict->data = vi::allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    vi::progressStart(pict->height);  // the reader goes on whatever the answer
    status = readRows(src, pict, mapped ? grays : nullptr, *line);
    vi::progressEnd(pict->height);
    if (status != VI_OK) return status;
    png_read_end(src.png, nullptr);
    if (pict->depth == 4 && gray && vi::hasPalette(pict)) {
        CPict made;
        InitCPictInfo(&made);
        if (Convert4BitColorImageTo8BitGrayscaleImage(pict, &made) == VI_OK) {
            vi::releasePixels(pict);
            pict->data = made.data;
            pict->depth = 8;
            pict->cje = made.cje;
        }
    }
    if (mapped) freeCPictPalette(pict);
    if (pict->depth == 1) {
        const bool blackFirst = vi::hasPalette(pict) && pict->palette[0].blue == 0;
        if (src.colorType == PNG_COLOR_TYPE_GRAY || blackFirst) {
            invertRowBytes(pict->data, pict->cje, pict->height);
        }
        freeCPictPalette(pict);
    }
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * pngProbe
 *   in/out: pict with filename; receives width, height, depth, cje, resolutions (from pHYs in
 *           pixels per metre), format 7, pages 1, page 1, no palette
 *   Return: 1; -121 no name or file not readable; -111 no memory for libpng; -120 not a PNG
 *           file or a libpng error; -131 unsupported bit depth
 */
int16_t pngProbe(CPict *pict) {
    PngSource src;
    int16_t status = openSource(pict, src);
    if (status == VI_OK) status = probeOpened(src, pict);
    closeSource(src);
    return status;
}

/*
 * pngRead
 *   in/out: pict with filename; receives the header fields and the pixels
 *   in:     mode: 1 grey (24-bit, palette and 4-bit grey images become 8-bit grey; 1-bit
 *           images stay 1 bit), any other value as stored
 *   Return: 1; the probe's failures; 0 a palette image without palette; -123 a header claiming
 *           far more pixels than the file can hold; -111 no memory; a progress answer other
 *           than 1 (the rest of the file is not read)
 * Notes:
 *   1. 4-bit palette images in mode 1 become grey through
 *      Convert4BitColorImageTo8BitGrayscaleImage; 8-bit ones through the palette's grey levels.
 *   2. On failure the record may keep a partly filled pixel buffer; the loader clears it.
 */
int16_t pngRead(CPict *pict, int16_t mode) {
    PngSource src;
    unsigned char *volatile line = nullptr;
    int16_t status = openSource(pict, src);
    if (status == VI_OK) status = readOpened(src, pict, mode, &line);
    closeSource(src);
    std::free(line);
    return status;
}

}  // namespace vi

namespace {

// The band state of one open PNG file; the read structures stay open between calls.
struct PngBand {
    PngSource src;
    std::vector<unsigned char> scratch;  // a row to drop while skipping
};

// Inside a setjmp scope: header, palette and the checks of a band read.
int16_t startPngBand(PngBand *band, CPict *pict) {
    if (setjmp(png_jmpbuf(band->src.png)) != 0) return VI_ERR_CODEC;
    int16_t status = readHeader(band->src, pict, false);
    if (status != VI_OK) return status;
    // Interlaced rows come pass by pass: a band could not hold whole rows.
    if (png_get_interlace_type(band->src.png, band->src.info) != PNG_INTERLACE_NONE) {
        return VI_ERR_UNSUPPORTED;
    }
    if (band->src.colorType == PNG_COLOR_TYPE_PALETTE) {
        status = readPalette(band->src, pict);
        if (status < 0) return status;
    }
    return sizeFitsFile(band->src.file, pict) ? VI_OK : VI_ERR_READ;
}

// Inside a setjmp scope: the next row into line.
int16_t readPngRow(PngBand *band, unsigned char *line) {
    if (setjmp(png_jmpbuf(band->src.png)) != 0) return VI_ERR_CODEC;
    png_read_row(band->src.png, line, nullptr);
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * pngBandOpen (row 7 of the band-handler table)
 *   Opens the record's file and reads its header and palette into the record. 1; -132 no
 *   record or name; -121 not opened; -111; -120 a libpng error; -131 an unsupported bit depth
 *   or an interlaced file. 8-bit grey files set the grey-palette flag, 1-bit grey files the
 *   zero-is-black flag (their black is 0).
 */
int16_t pngBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_PARAM;
    }
    auto *band = new (std::nothrow) PngBand;
    if (band == nullptr) return VI_ERR_MEMORY;
    int16_t status = openSource(pict, band->src);
    if (status == VI_OK) status = startPngBand(band, pict);
    if (status == VI_OK) {
        try {
            band->scratch.resize(static_cast<size_t>(pict->cje));
        } catch (const std::bad_alloc &) {
            status = VI_ERR_MEMORY;
        }
    }
    if (status != VI_OK) {
        freeCPictPalette(pict);
        closeSource(band->src);
        delete band;
        return status;
    }
    if (band->src.colorType == PNG_COLOR_TYPE_GRAY && pict->depth == 8) ctx->grayPalette = 1;
    if (band->src.colorType == PNG_COLOR_TYPE_GRAY && pict->depth == 1) ctx->zeroIsBlack = 1;
    ctx->state = band;
    ctx->linesPassed = 0;
    return VI_OK;
}

int16_t pngBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n) {
    auto *band = static_cast<PngBand *>(ctx->state);
    if (reader->remaining < n) return VI_NOTHING;
    for (int32_t i = 0; i < n; ++i) {
        if (readPngRow(band, band->scratch.data()) != VI_OK) return VI_NOTHING;
    }
    notePassedLines(ctx, reader, n);
    return VI_OK;
}

int16_t pngBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *band = static_cast<PngBand *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    for (int32_t i = 0; i < n; ++i) {
        unsigned char *line = reader->bandBuffer + static_cast<size_t>(i) * reader->srcCje;
        reader->bandLines[i] = line;
        if (readPngRow(band, line) != VI_OK) return VI_ERR_CODEC;
    }
    noteReadLines(ctx, reader, std::max(n, 0));
    return VI_OK;
}

void pngBandClose(BandFileContext *ctx) {
    auto *band = static_cast<PngBand *>(ctx->state);
    if (band == nullptr) return;
    closeSource(band->src);
    delete band;
    ctx->state = nullptr;
}

}  // namespace vi
