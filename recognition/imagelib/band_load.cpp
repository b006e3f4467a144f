/*
 * band_load.cpp: loading an image file band by band, cut, scaled and converted line by line.
 *
 *   Defaults      InitImageOperateSet
 *   Load          LoadImageFileWithOperate
 *   Set-up        setUpGeometry, allocateReader (scaling windows, buffers)
 *   Mode paths    copy (mode 0), grey (mode 1), block binarisation (mode 2), median cut
 *                 (mode 3)
 *
 * The file is read through its row of the band-handler table (band_io.h); only one band of
 * source lines and one band of produced lines are held besides the result.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "band_io.h"
#include "geometry_internal.h"
#include "gray_level.h"
#include "median_cut.h"
#include "progress.h"
#include "record_helpers.h"

namespace vi {

namespace {

template <typename T>
T *allocate(size_t count) {
    return static_cast<T *>(imageCalloc(count == 0 ? 1 : count, sizeof(T)));
}

// Steps of one axis: k and the period P of the extra step; 1 and 1 for scale 1.0.
void axisSteps(double scale, int32_t resultSize, int32_t &k, int32_t &p) {
    if (scale == 1.0) {
        k = 1;
        p = 1;
        return;
    }
    const double r = scale < 1.0 ? 1.0 / scale : scale;
    k = static_cast<int32_t>(r);
    p = r == static_cast<double>(k)
            ? 2 * resultSize
            : static_cast<int32_t>(0.5 + 1.0 / (r - static_cast<double>(k)));
}

// The scaled size; -1 when it does not fit 32 bits.
int32_t scaledSize(int32_t size, double scale) {
    if (scale == 1.0) return size;
    const double scaled = size * scale + 0.5;
    return scaled < static_cast<double>(INT32_MAX) ? static_cast<int32_t>(scaled) : -1;
}

// Bytes of a cut line (in 64 bits: 24-bit lines of a wide clip pass 2^31).
int64_t cutBytes(int64_t width, int16_t depth) {
    switch (depth) {
        case 1:
            return (width + 7) / 8;
        case 4:
            return (width + 1) / 2;
        case 24:
            return 3 * width;
        default:
            return width;
    }
}

// Bytes of count lines of size bytes each, when they stay within one band buffer; -1 when not.
int64_t bandBytes(int64_t count, int64_t size) {
    if (count <= 0 || size <= 0 || size > kMaxBandBufferBytes / count) return -1;
    return count * size;
}

// The source window of every produced pixel. Shrinking: windows follow each other kx pixels
// apart, kx + 1 at every px-th pixel (sampling uses their first pixel). Enlarging: source
// pixel i stands kx times, once more at every px-th pixel (the 24-bit enlargement one pixel
// earlier). Unscaled: one pixel each.
void columnWindows(BandReader *r) {
    const int32_t w = r->outWidth;
    const int32_t last = r->clipWidth - 1;
    if (r->hScaling < 0) {
        int32_t s = 0;
        int32_t counter = 0;
        for (int32_t j = 0; j < w; ++j) {
            int32_t step = r->kx;
            if (++counter == r->px) {
                ++step;
                counter = 0;
            }
            const int32_t start = std::min(s, last);
            r->xStart[j] = start;
            r->xEnd[j] = std::max(start + 1, std::min(s + step, r->clipWidth));
            s += step;
        }
        return;
    }
    if (r->hScaling > 0) {
        int32_t j = 0;
        const bool early = r->depth == 24;
        for (int32_t i = 0; i < r->clipWidth && j < w; ++i) {
            const bool extra = early ? (i + 1) % r->px == 0 : i > 0 && i % r->px == 0;
            for (int32_t n = r->kx + (extra ? 1 : 0); n > 0 && j < w; --n, ++j) {
                r->xStart[j] = i;
                r->xEnd[j] = i + 1;
            }
        }
        for (; j < w; ++j) {
            r->xStart[j] = last;
            r->xEnd[j] = last + 1;
        }
        return;
    }
    for (int32_t j = 0; j < w; ++j) {
        r->xStart[j] = j;
        r->xEnd[j] = j + 1;
    }
}

// Orders and clamps the clip rectangle (right or bottom at 0 or less reach the last column or
// line), and sets the reader's cut and scaling: 1 or -132 for an empty result.
int16_t setUpGeometry(const ImageOperateSet *set, const CPict *pict, BandReader *r) {
    int32_t left = set->left, top = set->top;
    int32_t right = set->right > 0 ? set->right : pict->width - 1;
    int32_t bottom = set->bottom > 0 ? set->bottom : pict->height - 1;
    VIRect rect{left, top, right, bottom};
    orderAndClampRect(&rect, pict->width, pict->height);
    if (rect.right < rect.left || rect.bottom < rect.top) return VI_ERR_PARAM;
    r->left = rect.left;
    r->top = rect.top;
    r->clipWidth = rect.right - rect.left + 1;
    r->clipHeight = rect.bottom - rect.top + 1;
    const int64_t clipBytes = cutBytes(r->clipWidth, r->depth);
    if (clipBytes > kMaxBandBufferBytes) return VI_ERR_MEMORY;
    r->clipBytes = static_cast<int32_t>(clipBytes);
    r->remaining = r->top + r->clipHeight;
    r->outWidth = scaledSize(r->clipWidth, set->hScale);
    r->outHeight = scaledSize(r->clipHeight, set->vScale);
    if (r->outWidth < 1 || r->outHeight < 1) return VI_ERR_PARAM;
    r->hScaling = static_cast<int16_t>(set->hScale < 1.0 ? -1 : (set->hScale > 1.0 ? 1 : 0));
    r->vScaling = static_cast<int16_t>(set->vScale < 1.0 ? -1 : (set->vScale > 1.0 ? 1 : 0));
    axisSteps(set->hScale, r->outWidth, r->kx, r->px);
    axisSteps(set->vScale, r->outHeight, r->ky, r->py);
    int32_t band = set->bandHeight;
    if (band == 0) {
        band = r->clipHeight / 10;
    } else if (band > r->clipHeight || band < 0) {
        band = r->clipHeight;
    }
    if (r->hScaling != 0 || r->vScaling != 0) band = (band + 1) / 2;
    band = std::min(band, r->outHeight);
    band = std::max({band, r->ky, int32_t{1}});
    r->bandHeight = band;
    r->rowCounter = 1;
    return VI_OK;
}

// Chooses how produced pixels are made and what the produced lines hold.
void chooseOperation(const ImageOperateSet *set, int16_t mode, int16_t grayPalette, BandReader *r) {
    const bool scaled = r->hScaling != 0 || r->vScaling != 0;
    const bool shrinking = r->hScaling < 0 || r->vScaling < 0;
    if (!scaled) {
        r->pixelOp = PixelOp::Cut;
    } else if (shrinking && set->reduceMethod == 10 && r->depth != 4) {
        r->pixelOp = PixelOp::Average;
    } else if (r->depth == 1 && mode == 0 && set->hScale == 0.5 && set->vScale == 0.5) {
        r->pixelOp = PixelOp::Or;
    } else {
        r->pixelOp = PixelOp::Sample;
    }
    r->lineKind = LineKind::Source;
    if (r->depth == 1 && scaled && (mode == 1 || r->pixelOp == PixelOp::Average)) {
        r->lineKind = LineKind::Gray;
    } else if (r->depth == 8 && r->pixelOp == PixelOp::Average && r->palnum > 0 &&
               grayPalette == 0) {
        r->lineKind = LineKind::Color;
    }
    // Line sizes in 64 bits; one that passes the band cap is -1 (refused by allocateReader).
    int64_t bytes;
    if (!scaled) {
        bytes = (int64_t{r->clipBytes} + 3) & ~int64_t{3};
    } else if (r->lineKind == LineKind::Gray) {
        bytes = (int64_t{r->outWidth} + 3) & ~int64_t{3};
    } else {
        bytes = CalculateCje(r->outWidth, r->lineKind == LineKind::Color ? 24 : r->depth);
    }
    r->outBytes = bytes > 0 && bytes <= kMaxBandBufferBytes ? static_cast<int32_t>(bytes) : -1;
    r->operate = nextBandLines;
}

int16_t allocateReader(BandReader *r, bool inMemory) {
    // Every buffer is sized in 64 bits and held to the band cap before anything is allocated.
    const int64_t outBand = bandBytes(r->bandHeight, r->outBytes);
    const int64_t sourceBand = inMemory ? 0 : bandBytes(r->bandHeight, r->srcCje);
    if (outBand < 0 || sourceBand < 0 || bandBytes(4, r->outWidth) < 0) return VI_ERR_MEMORY;
    const size_t band = static_cast<size_t>(r->bandHeight);
    r->bandLines = allocate<unsigned char *>(band);
    r->produced = allocate<unsigned char *>(band);
    r->outLines = allocate<unsigned char *>(band);
    r->cutLine = allocate<unsigned char>(static_cast<size_t>(r->clipBytes) + 4);
    r->heldLine = allocate<unsigned char>(static_cast<size_t>(r->outBytes));
    r->outBuffer = allocate<unsigned char>(static_cast<size_t>(outBand));
    bool ok =
        r->bandLines && r->produced && r->outLines && r->cutLine && r->heldLine && r->outBuffer;
    if (!inMemory) {
        r->bandBytes = static_cast<int32_t>(sourceBand);
        r->bandBuffer = allocate<unsigned char>(static_cast<size_t>(sourceBand));
        ok = ok && r->bandBuffer != nullptr;
    }
    if (r->hScaling != 0 || r->vScaling != 0) {
        const size_t w = static_cast<size_t>(r->outWidth);
        r->xStart = allocate<int32_t>(w);
        r->xEnd = allocate<int32_t>(w);
        r->sums = allocate<int32_t>(4 * w);
        ok = ok && r->xStart && r->xEnd && r->sums;
        if (ok) columnWindows(r);
    }
    if (!ok) return VI_ERR_MEMORY;
    for (size_t i = 0; i < band; ++i)
        r->outLines[i] = r->outBuffer + i * static_cast<size_t>(r->outBytes);
    return VI_OK;
}

void copyRow(const BandReader *r, const unsigned char *line, unsigned char *row,
             const unsigned char *, const CPict *pict) {
    const int32_t bytes = r->pixelOp == PixelOp::Cut ? r->clipBytes : r->outBytes;
    std::memcpy(row, line, static_cast<size_t>(std::min(bytes, pict->cje)));
}

void tableRow(const BandReader *r, const unsigned char *line, unsigned char *row,
              const unsigned char *table, const CPict *) {
    for (int32_t x = 0; x < r->outWidth; ++x) row[x] = table[line[x]];
}

void nibbleRow(const BandReader *r, const unsigned char *line, unsigned char *row,
               const unsigned char *table, const CPict *) {
    for (int32_t x = 0; x < r->outWidth; ++x) {
        const unsigned char byte = line[x >> 1];
        row[x] = table[(x & 1) != 0 ? byte & 0x0F : byte >> 4];
    }
}

void bitsToGrayRow(const BandReader *r, const unsigned char *line, unsigned char *row,
                   const unsigned char *, const CPict *) {
    for (int32_t x = 0; x < r->outWidth; ++x) {
        row[x] = ((line[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 0 : 255;
    }
}

void colorToGrayRow(const BandReader *r, const unsigned char *line, unsigned char *row,
                    const unsigned char *, const CPict *) {
    const bool bgr = isBmp(r->format);
    for (int32_t x = 0; x < r->outWidth; ++x) {
        const unsigned char *p = line + 3 * static_cast<size_t>(x);
        row[x] = bgr ? grayOf(p[2], p[1], p[0]) : grayOf(p[0], p[1], p[2]);
    }
}

void cellRow(const BandReader *r, const unsigned char *line, unsigned char *row,
             const unsigned char *cellMap, const CPict *) {
    const bool bgr = isBmp(r->format);
    for (int32_t x = 0; x < r->outWidth; ++x) {
        const unsigned char *p = line + 3 * static_cast<size_t>(x);
        row[x] = bgr ? cellMap[colorCell(p[2], p[1], p[0])] : cellMap[colorCell(p[0], p[1], p[2])];
    }
}

// Produces every line and writes it into the result rows (bottom-up for order 1), with a
// progress step per band: (base + done x share) of the result height.
int16_t produceIntoRows(BandFileContext *ctx, BandReader *r, CPict *pict, RowConvert convert,
                        const unsigned char *table, int32_t base = 0, int32_t share = 1) {
    int32_t row = 0;
    while (row < r->outHeight) {
        const int32_t n = r->operate(ctx, r);
        if (n < 0) return static_cast<int16_t>(n);
        if (n == 0) break;
        for (int32_t i = 0; i < n && row < r->outHeight; ++i, ++row) {
            const int32_t y = r->order == 1 ? r->outHeight - 1 - row : row;
            convert(r, r->produced[i], rowAt(pict, y), table, pict);
        }
        const int16_t answer = progressStep(base + row / share, r->outHeight);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

// Counts the colours of every produced line (24-bit lines in the format's order).
int16_t countColors(BandFileContext *ctx, BandReader *r, std::vector<uint32_t> &histogram) {
    const bool bgr = isBmp(r->format);
    int32_t row = 0;
    while (row < r->outHeight) {
        const int32_t n = r->operate(ctx, r);
        if (n < 0) return static_cast<int16_t>(n);
        if (n == 0) break;
        for (int32_t i = 0; i < n; ++i, ++row) {
            const unsigned char *p = r->produced[i];
            for (int32_t x = 0; x < r->outWidth; ++x, p += 3) {
                ++histogram[static_cast<size_t>(bgr ? colorCell(p[2], p[1], p[0])
                                                    : colorCell(p[0], p[1], p[2]))];
            }
        }
        const int16_t answer = progressStep(row / 2, r->outHeight);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

// Mode 3 for colour lines: a median cut over the whole clip, then a second pass that writes
// each pixel's palette index.
int16_t medianCutPasses(BandFileContext *ctx, BandReader *r, CPict *pict) {
    std::vector<uint32_t> histogram;
    std::vector<unsigned char> cellMap;
    try {
        histogram.assign(kColorCells, 0);
        cellMap.assign(kColorCells, 0);
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }
    int16_t status = countColors(ctx, r, histogram);
    if (status != VI_OK) return status;
    PaletteEntry *palette = nullptr;
    int16_t count = 0;
    status =
        medianCut(histogram.data(), r->outWidth * r->outHeight, &palette, &count, cellMap.data());
    if (status != VI_OK) return status;
    imageFree(pict->palette);
    pict->palette = palette;
    pict->palnum = count;
    r->palette = nullptr;
    status = reopenBandSource(ctx, r, pict);
    if (status != VI_OK) return status;
    return produceIntoRows(ctx, r, pict, cellRow, cellMap.data(), r->outHeight / 2, 2);
}

void releasePalette(CPict *pict) {
    imageFree(pict->palette);
    pict->palette = nullptr;
    pict->palnum = 0;
}

// The palette's grey levels as bytes (levels beyond palnum 0).
void grayTable(const CPict *pict, unsigned char table[256]) {
    int16_t levels[256];
    makePaletteGrayTable(pict, levels);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(levels[i]);
}

// 4-bit levels: the palette's grey levels, or 16 x v when the file's black is 0, else
// 255 - 16 x v.
void nibbleTable(const CPict *pict, int16_t zeroIsBlack, unsigned char table[256], bool indexes) {
    if (indexes) {
        for (int i = 0; i < 16; ++i) table[i] = static_cast<unsigned char>(i);
    } else if (hasPalette(pict)) {
        grayTable(pict, table);
    } else {
        for (int i = 0; i < 16; ++i)
            table[i] = static_cast<unsigned char>(zeroIsBlack != 0 ? 16 * i : 255 - 16 * i);
    }
}

}  // namespace

RowConvert grayRowConverter(const BandFileContext *ctx, const BandReader *r, const CPict *pict,
                            unsigned char table[256]) {
    if (r->lineKind == LineKind::Gray) return copyRow;
    if (r->depth == 1) return bitsToGrayRow;
    if (r->depth == 4) {
        nibbleTable(pict, ctx->zeroIsBlack, table, false);
        return nibbleRow;
    }
    if (r->depth == 24 || r->lineKind == LineKind::Color) return colorToGrayRow;
    if (hasPalette(pict)) {
        grayTable(pict, table);
        return tableRow;
    }
    return copyRow;
}

namespace {

// Exchanges the first and third byte of every pixel of a 24-bit result.
void swapRedBlue(CPict *pict) {
    for (int32_t y = 0; y < pict->height; ++y) {
        unsigned char *p = rowAt(pict, y);
        for (int32_t x = 0; x < pict->width; ++x, p += 3) std::swap(p[0], p[2]);
    }
}

int16_t runMode(BandFileContext *ctx, BandReader *r, CPict *pict, const ImageOperateSet *set,
                int16_t mode) {
    unsigned char table[256] = {0};
    const int16_t depth = r->depth;
    switch (mode) {
        case 1:
            return produceIntoRows(ctx, r, pict, grayRowConverter(ctx, r, pict, table), table);
        case 2:
            return binarizeByBlocksBandwise(ctx, pict, set, r);
        case 3:
            if (depth == 24 || r->lineKind == LineKind::Color) return medianCutPasses(ctx, r, pict);
            if (depth == 1) {
                return produceIntoRows(
                    ctx, r, pict, r->lineKind == LineKind::Gray ? copyRow : bitsToGrayRow, nullptr);
            }
            if (depth == 4) {
                nibbleTable(pict, ctx->zeroIsBlack, table, hasPalette(pict));
                return produceIntoRows(ctx, r, pict, nibbleRow, table);
            }
            return produceIntoRows(ctx, r, pict, copyRow, nullptr);
        default:
            break;
    }
    if (depth == 8 && ctx->grayPalette != 0 && hasPalette(pict) && hasPalette(ctx->probe)) {
        grayTable(pict, table);
        releasePalette(pict);
        ctx->probe->palette = nullptr;
        ctx->probe->palnum = 0;
        return produceIntoRows(ctx, r, pict, tableRow, table);
    }
    if (depth == 1 && r->pixelOp == PixelOp::Average)
        return binarizeByBlocksBandwise(ctx, pict, set, r);
    const int16_t status = produceIntoRows(ctx, r, pict, copyRow, nullptr);
    if (status == VI_OK && pict->depth == 24 && !hasPalette(pict) &&
        (isBmp(r->format) ? r->order == 0 : r->order == 1)) {
        swapRedBlue(pict);
    }
    return status;
}

// Palette analysis of the opened record: 1-bit palettes are dropped (noting a black colour
// 0), grey 8-bit palettes are noted; the probe record borrows the palette.
void analysePalette(CPict *pict, BandFileContext *ctx, int16_t mode) {
    if (!hasPalette(pict)) return;
    if (pict->depth == 1) {
        if (pict->palette[0].blue == 0) ctx->zeroIsBlack = 1;
        releasePalette(pict);
    } else if (pict->depth == 8 && mode != 3 && isGrayPalette(pict) != 0) {
        ctx->grayPalette = 1;
        if (pict->palette[0].red == 0) ctx->zeroIsBlack = 1;
    }
    ctx->probe->palette = pict->palette;
    ctx->probe->palnum = pict->palnum;
}

// Everything after the open; the source is closed by the caller.
int16_t loadOpened(CPict *pict, const ImageOperateSet *set, BandFileContext *ctx, BandReader *r,
                   int16_t mode) {
    if (pict->depth != 1 && pict->depth != 4 && pict->depth != 8 && pict->depth != 24) {
        return VI_ERR_UNSUPPORTED;
    }
    analysePalette(pict, ctx, mode);
    r->depth = pict->depth;
    r->srcCje = pict->cje;
    r->order = set->order;
    r->palette = pict->palette;
    r->palnum = pict->palnum;
    r->invertBits = static_cast<int16_t>(pict->depth == 1 && ctx->zeroIsBlack != 0);
    int16_t status = setUpGeometry(set, pict, r);
    if (status != VI_OK) return status;
    chooseOperation(set, mode, ctx->grayPalette, r);
    status = allocateReader(r, r->format == VI_FORMAT_NONE);
    if (status != VI_OK) return status;
    int16_t depth = pict->depth;
    if (mode == 1 || mode == 3) {
        depth = 8;
    } else if (mode == 2 || (depth == 1 && r->pixelOp == PixelOp::Average)) {
        depth = 1;
    } else if (r->lineKind == LineKind::Color) {
        depth = 24;
    }
    pict->width = r->outWidth;
    pict->height = r->outHeight;
    pict->depth = depth;
    pict->cje = CalculateCje(r->outWidth, depth);
    pict->data = allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    status = progressStart(r->outHeight);
    if (status != VI_OK) return status;
    status = skipBandLines(ctx, r);
    if (status == VI_OK) status = runMode(ctx, r, pict, set, mode);
    progressEnd(r->outHeight);
    return status;
}

}  // namespace

}  // namespace vi

/*
 * InitImageOperateSet
 *   out: set: mode 0, order 0, band height 0, no clip, scales 1.0, methods 1 and 1, spare 1,
 *        binarisation parameter 0. A null set is ignored.
 */
void InitImageOperateSet(ImageOperateSet *set) {
    if (set == nullptr) return;
    std::memset(set, 0, sizeof *set);
    set->hScale = 1.0;
    set->vScale = 1.0;
    set->enlargeMethod = 1;
    set->reduceMethod = 1;
    set->spare = 1;
}

/*
 * LoadImageFileWithOperate
 *   in/out: pict with filename (and page for multipage TIFF); receives the result (its old
 *           pixels and palette are released)
 *   in:     set, the operations (InitImageOperateSet gives the defaults)
 *   Return: 1; -132 no record, name or set, a scale not above 0, or an empty result; -131 an
 *           unknown format or a depth other than 1, 4, 8, 24; the probe's or open's status;
 *           -123 a failed skip or read, or a source cut short while scaling; -111; a progress
 *           answer other than 1; mode 2 and the averaging shrink of a 1-bit file give the
 *           band-wise binarisation's status
 * Notes:
 *   1. The clip rectangle is ordered and clamped to the image; right or bottom at 0 or less
 *      reach the last column or line. Result size = clipped size x scale + 0.5, truncated.
 *   2. Mode 0 keeps the file's depth (8-bit grey palettes become grey levels; averaging a
 *      colour-palette image gives 24 bits); mode 1 gives 8-bit grey; mode 2 one bit; mode 3
 *      reduces colour to an 8-bit palette by a median cut over two passes.
 *   3. 1-bit results have set bits black, whatever the file stores.
 *   4. A record whose format reads 6 on entry is read through the light TIFF reader.
 *   5. On failure after the file was opened the record is cleared (filename kept).
 */
int16_t LoadImageFileWithOperate(CPict *pict, const ImageOperateSet *set) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0' ||
        set == nullptr) {
        return VI_ERR_PARAM;
    }
    if (!(set->hScale > 0.0) || !(set->vScale > 0.0) || !std::isfinite(set->hScale) ||
        !std::isfinite(set->vScale)) {
        return VI_ERR_PARAM;
    }
    CPict probe;
    InitCPictInfo(&probe);
    probe.filename = pict->filename;
    probe.page = pict->page;
    int16_t format = LookImageInfo(&probe);
    if (format == 0) return VI_ERR_UNSUPPORTED;
    if (format < 0) return format;
    if (format == VI_FORMAT_TIFF && pict->format == VI_FORMAT_LIGHTTIFF)
        format = VI_FORMAT_LIGHTTIFF;
    int16_t mode = set->mode;
    if (format == VI_FORMAT_JPEG && (mode == 1 || mode == 2)) {
        probe.depth = 8;
        probe.cje = (probe.width + 3) & ~3;
    }
    if (probe.depth == 1 && mode == 2) mode = 0;
    const vi::BandHandler *handler = vi::findBandHandler(format);
    if (handler == nullptr) return VI_ERR_UNSUPPORTED;
    vi::BandFileContext ctx{};
    ctx.mode = mode;
    ctx.probe = &probe;
    vi::releasePixels(pict);
    int16_t status = handler->open(pict, &ctx);
    if (status != VI_OK) return status;
    vi::BandReader reader{};
    reader.handler = handler;
    reader.read = handler->read;
    reader.format = format;
    status = vi::loadOpened(pict, set, &ctx, &reader, mode);
    if (status == VI_OK) {
        clearRowPadding(pict);
        if (pict->depth == 24 || mode == 1) {
            vi::imageFree(pict->palette);
            pict->palette = nullptr;
            pict->palnum = 0;
        }
    } else {
        ClearCPictInfo(pict);
    }
    vi::closeBandSource(&ctx, &reader);
    if (format == VI_FORMAT_NONE) handler->close(&ctx);
    vi::freeBandReader(&reader);
    return status;
}
