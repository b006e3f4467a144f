/*
 * band_handlers.cpp: the band-handler table, and the row of an image already in memory.
 *
 *   Table      vi::findBandHandler
 *   Counted skip  vi::countedBandSkip
 *   Row 0      vi::memoryBandOpen, vi::memoryBandRead, vi::memoryBandClose
 *
 * Row 0 hands out the lines of the image held by the context's probe record in place; rows 1
 * to 7 are the file formats (5, a BMP built from a DIB, shares the BMP row).
 */
#include <algorithm>

#include "band_io.h"
#include "record_helpers.h"

namespace vi {

namespace {

constexpr BandHandler kMemoryRow{memoryBandOpen, countedBandSkip, memoryBandRead, memoryBandClose};
constexpr BandHandler kSunRow{sunBandOpen, sunBandSkip, sunBandRead, sunBandClose};
constexpr BandHandler kTiffRow{tiffBandOpen, tiffBandSkip, tiffBandRead, tiffBandClose};
constexpr BandHandler kBmpRow{bmpBandOpen, countedBandSkip, bmpBandRead, bmpBandClose};
constexpr BandHandler kPngRow{pngBandOpen, pngBandSkip, pngBandRead, pngBandClose};
constexpr BandHandler kJpegRow{jpegBandOpen, jpegBandSkip, jpegBandRead, jpegBandClose};
constexpr BandHandler kLightTiffRow{lightTiffBandOpen, countedBandSkip, lightTiffBandRead,
                                    lightTiffBandClose};

}  // namespace

const BandHandler *findBandHandler(int16_t format) {
    switch (format) {
        case VI_FORMAT_NONE:
            return &kMemoryRow;
        case VI_FORMAT_SUNRASTER:
            return &kSunRow;
        case VI_FORMAT_TIFF:
            return &kTiffRow;
        case VI_FORMAT_BMP:
        case VI_FORMAT_DIB:
            return &kBmpRow;
        case VI_FORMAT_JPEG:
            return &kJpegRow;
        case VI_FORMAT_PNG:
            return &kPngRow;
        case VI_FORMAT_LIGHTTIFF:
            return &kLightTiffRow;
        default:
            return nullptr;
    }
}

/*
 * memoryBandOpen
 *   Copies the size, depth, resolutions and palette of the context's probe record (the image)
 *   into the record. 1; -132 no record, name, image or pixels; -111.
 */
int16_t memoryBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0' ||
        ctx->probe == nullptr || ctx->probe->data == nullptr) {
        return VI_ERR_PARAM;
    }
    const CPict *image = ctx->probe;
    pict->width = image->width;
    pict->cje = image->cje;
    pict->height = image->height;
    pict->depth = image->depth;
    pict->xres = image->xres;
    pict->yres = image->yres;
    pict->res = image->res;
    pict->palnum = image->palnum;
    pict->palette = nullptr;
    if (pict->palnum != 0) {
        pict->palette = copyPalette(image->palette, image->palnum);
        if (pict->palette == nullptr) {
            pict->palnum = 0;
            return VI_ERR_MEMORY;
        }
    }
    ctx->linesPassed = 0;
    return VI_OK;
}

int16_t countedBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n) {
    if (reader->remaining < n) return VI_NOTHING;
    notePassedLines(ctx, reader, n);
    return VI_OK;
}

int16_t memoryBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    if (ctx->probe == nullptr || ctx->probe->data == nullptr) return VI_ERR_READ;
    const int32_t n = std::min({reader->remaining, most, ctx->probe->height - ctx->linesPassed});
    for (int32_t i = 0; i < n; ++i) reader->bandLines[i] = rowAt(ctx->probe, ctx->linesPassed + i);
    noteReadLines(ctx, reader, std::max(n, 0));
    return VI_OK;
}

void memoryBandClose(BandFileContext *ctx) {
    ctx->probe = nullptr;
}

}  // namespace vi
