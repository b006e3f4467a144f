/*
 * tiff_band.cpp: band-wise reading of TIFF pages through libtiff (row 2 of the band-handler
 * table).
 *
 *   vi::tiffBandOpen, vi::tiffBandSkip, vi::tiffBandRead, vi::tiffBandClose
 *
 * Lines are handed out as the file stores them (scanline by scanline); a white-is-one page
 * sets the context's zero-is-black flag, a palette page gives the record its palette.
 */
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "band_io.h"
#include "record_helpers.h"
#include "tiff_internal.h"

namespace {

struct TiffBand {
    TIFF *tif = nullptr;
    std::vector<unsigned char> line;  // one scanline, when it is longer than a band line
};

int16_t closeWith(vi::BandFileContext *ctx, int16_t status) {
    vi::tiffBandClose(ctx);
    return status;
}

// Reads scanline row into out (bytes of a band line): 1 or -123.
int16_t readScanline(TiffBand *band, unsigned char *out, size_t bytes, int32_t row) {
    const size_t size = static_cast<size_t>(TIFFScanlineSize(band->tif));
    unsigned char *target = size <= bytes ? out : band->line.data();
    if (TIFFReadScanline(band->tif, target, static_cast<uint32_t>(row), 0) < 0) return VI_ERR_READ;
    if (target != out) std::memcpy(out, target, bytes);
    return VI_OK;
}

}  // namespace

namespace vi {

/*
 * tiffBandOpen
 *   Opens the record's file at its page and fills its header fields (pages counted). 1; -132
 *   no record or name; -111; -121 not opened; -123 no such page, or a size that is not
 *   positive or far more than the file can hold.
 */
int16_t tiffBandOpen(CPict *pict, BandFileContext *ctx) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_PARAM;
    }
    auto *band = new (std::nothrow) TiffBand;
    if (band == nullptr) return VI_ERR_MEMORY;
    ctx->state = band;
    band->tif = openTiff(pict->filename, "r");
    if (band->tif == nullptr) return closeWith(ctx, VI_ERR_OPEN);
    int32_t pages = 1;
    while (TIFFReadDirectory(band->tif)) ++pages;
    pict->pages = static_cast<int16_t>(pages);
    const tdir_t wanted = static_cast<tdir_t>(pict->page >= 1 ? pict->page - 1 : 0);
    if (!TIFFSetDirectory(band->tif, pages < 2 ? 0 : wanted)) return closeWith(ctx, VI_ERR_READ);
    const uint16_t photometric = readTiffPageHeader(band->tif, pict);
    pict->palette = nullptr;
    if (photometric == PHOTOMETRIC_MINISBLACK) ctx->zeroIsBlack = 1;
    if (photometric == PHOTOMETRIC_PALETTE && pict->palnum > 0) {
        uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
        if (TIFFGetField(band->tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
            pict->palette = static_cast<PaletteEntry *>(
                imageCalloc(static_cast<size_t>(pict->palnum), sizeof(PaletteEntry)));
            if (pict->palette == nullptr) return closeWith(ctx, VI_ERR_MEMORY);
            for (int i = 0; i < pict->palnum; ++i) {
                pict->palette[i] = {static_cast<int16_t>(red[i] >> 8),
                                    static_cast<int16_t>(green[i] >> 8),
                                    static_cast<int16_t>(blue[i] >> 8)};
            }
        } else {
            pict->palnum = 0;
        }
    }
    // A header that declares more than the file can hold is refused before anything of its
    // size is allocated, as the whole-page reader refuses it.
    const int64_t scanline = static_cast<int64_t>(TIFFScanlineSize64(band->tif));
    if (pict->width <= 0 || pict->height <= 0 || pict->cje <= 0 || scanline <= 0 ||
        scanline > kMaxBandBufferBytes ||
        !tiffPageFitsItsStrips(band->tif, std::max<int64_t>(pict->cje, scanline), pict->height)) {
        releasePixels(pict);
        return closeWith(ctx, VI_ERR_READ);
    }
    try {
        band->line.resize(static_cast<size_t>(scanline) + 1);
    } catch (const std::bad_alloc &) {
        releasePixels(pict);
        return closeWith(ctx, VI_ERR_MEMORY);
    }
    ctx->linesPassed = 0;
    return VI_OK;
}

// Skipping decodes the first n scanlines (compressed strips read in order) and drops them.
int16_t tiffBandSkip(BandFileContext *ctx, BandReader *reader, int32_t n) {
    auto *band = static_cast<TiffBand *>(ctx->state);
    if (reader->remaining < n) return VI_NOTHING;
    const size_t bytes = static_cast<size_t>(reader->srcCje);
    for (int32_t row = 0; row < n; ++row) {
        if (readScanline(band, band->line.data(), band->line.size() - 1, row) != VI_OK) {
            return VI_NOTHING;
        }
    }
    if (reader->bandBuffer != nullptr) {
        std::memset(reader->bandBuffer, 0, bytes * static_cast<size_t>(reader->bandHeight));
    }
    notePassedLines(ctx, reader, n);
    return VI_OK;
}

// Reads up to `most` scanlines from the line counter on: 1, or -123 for a failed scanline.
int16_t tiffBandRead(BandFileContext *ctx, BandReader *reader, int32_t most) {
    auto *band = static_cast<TiffBand *>(ctx->state);
    const int32_t n = std::min(reader->remaining, most);
    const size_t bytes = static_cast<size_t>(reader->srcCje);
    for (int32_t i = 0; i < n; ++i) {
        unsigned char *line = reader->bandBuffer + static_cast<size_t>(i) * bytes;
        reader->bandLines[i] = line;
        if (readScanline(band, line, bytes, ctx->linesPassed + i) != VI_OK) return VI_ERR_READ;
    }
    noteReadLines(ctx, reader, n);
    return VI_OK;
}

void tiffBandClose(BandFileContext *ctx) {
    auto *band = static_cast<TiffBand *>(ctx->state);
    if (band == nullptr) return;
    if (band->tif != nullptr) TIFFClose(band->tif);
    delete band;
    ctx->state = nullptr;
}

}  // namespace vi
