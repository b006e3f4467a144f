/*
 * tiff_io.cpp: TIFF pages through libtiff (format code 2).
 *
 *   Set-up        vi::silenceTiff, vi::openTiff
 *   Page header   vi::readTiffPageHeader, vi::tiffPageFitsItsStrips, vi::tiffProbe
 *   Reading       vi::readTiffPage, vi::tiffRead
 *   Writing       vi::writeTiffPage, vi::tiffWrite
 *
 * Compressions: 1 none, 2 CCITT modified Huffman, 3 Group 3, 4 Group 4, 5 LZW, 6 old-style
 * JPEG (read only), 7 JPEG, 32773 PackBits, 32946 Deflate. JPEG-compressed and YCbCr pages
 * are decoded to red, green, blue.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "format_codecs.h"
#include "gray_level.h"
#include "progress.h"
#include "record_helpers.h"
#include "tiff_internal.h"

namespace {

// Moves image pages between TIFF files and picture records through libtiff. A read selects the
// page's directory, turns its tags into header fields, tests the declared size against the file,
// then allocates the pixels and decodes them by depth, either with a row converter or through an
// RGBA raster. The header step has to come first, since it fixes the size, photometric and colour
// mode that the later steps rely on. A write sets the tags, then the colour map, then passes the
// rows in order. The record carries the state between the steps, and a progress answer other than
// 1 ends a row loop early.
void quietHandler(const char *, const char *, va_list) {}

// Owns the handle for the length of a scope, so tiffProbe and tiffRead can return at any point.
// openPage stores the handle here before it selects the page, so a missing page still gets its
// file closed.
struct TiffCloser {
    TIFF *tif;
    ~TiffCloser() {
        if (tif != nullptr) TIFFClose(tif);
    }
};

// Opens the record's file and selects its page: 1, -121 not opened, -123 no such page.
int16_t openPage(const CPict *pict, TiffCloser &closer) {
    if (pict == nullptr || pict->filename == nullptr || pict->filename[0] == '\0') {
        return VI_ERR_OPEN;
    }
    closer.tif = vi::openTiff(pict->filename, "r");
    if (closer.tif == nullptr) return VI_ERR_OPEN;
    // Pages count from 1 and libtiff directories from 0, so page 3 selects directory 2. Pages 0
    // and 1 need no call, because opening the file has already loaded the first directory.
    if (pict->page >= 2 && !TIFFSetDirectory(closer.tif, static_cast<tdir_t>(pict->page - 1))) {
        return VI_ERR_READ;
    }
    return VI_OK;
}

// The palette from the ColorMap tag: the high byte of each 16-bit component.
int16_t readColorMap(TIFF *tif, CPict *pict) {
    uint16_t *red = nullptr;
    uint16_t *green = nullptr;
    uint16_t *blue = nullptr;
    // Without a usable map the page is not refused: palnum drops to 0 and the record goes on
    // without a palette.
    if (pict->palnum <= 0 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) {
        pict->palnum = 0;
        return VI_OK;
    }
    pict->palette = static_cast<PaletteEntry *>(
        vi::imageCalloc(static_cast<size_t>(pict->palnum), sizeof(PaletteEntry)));
    if (pict->palette == nullptr) return VI_ERR_MEMORY;
    for (int i = 0; i < pict->palnum; ++i) {
        // The shift undoes the scaling of setColorMap: 65280 in the file gives 255 here.
        pict->palette[i] = {static_cast<int16_t>(red[i] >> 8), static_cast<int16_t>(green[i] >> 8),
                            static_cast<int16_t>(blue[i] >> 8)};
    }
    return VI_OK;
}

// Clearing palnum together with the pointer matters, because paletteGrayTable indexes the palette
// for each entry below palnum.
void releasePalette(CPict *pict) {
    vi::imageFree(pict->palette);
    pict->palette = nullptr;
    pict->palnum = 0;
}

// Reads every scanline, hands it to `convert` with the record row, reports progress.
template <typename Convert>
int16_t readRows(TIFF *tif, CPict *pict, Convert convert) {
    // The extra byte keeps the buffer from being empty. It is taken off again below, so the
    // converters see the true scanline size as their limit.
    std::vector<unsigned char> line(static_cast<size_t>(TIFFScanlineSize(tif)) + 1);
    for (int32_t y = 0; y < pict->height; ++y) {
        // Rows are asked for in ascending order, since compressed strips can only be decoded from
        // their start onward.
        if (TIFFReadScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0) {
            return VI_ERR_READ;
        }
        convert(line.data(), line.size() - 1, vi::rowAt(pict, y));
        const int16_t answer = vi::progressStep(y, pict->height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

// The scanline and the record row may differ in length, so the shorter one sets the count. Bytes
// of the record row past the scanline keep what they held after allocation.
int16_t copyRows(TIFF *tif, CPict *pict) {
    const size_t cje = static_cast<size_t>(pict->cje);
    return readRows(tif, pict, [cje](const unsigned char *in, size_t size, unsigned char *out) {
        std::memcpy(out, in, std::min(size, cje));
    });
}

// Replaces each stored byte by its table entry, which suits pages of one byte a pixel. Inversion
// and palette-to-grey therefore share this loop and differ just in the table.
int16_t mapRows(TIFF *tif, CPict *pict, const unsigned char table[256]) {
    const size_t cje = static_cast<size_t>(pict->cje);
    return readRows(tif, pict, [&](const unsigned char *in, size_t size, unsigned char *out) {
        const size_t n = std::min(size, cje);
        for (size_t i = 0; i < n; ++i) out[i] = table[in[i]];
    });
}

// Widens two pixels a byte to one byte a pixel, with the left pixel in the high nibble: a first
// byte of 0xA3 gives out[0] = table[10] and out[1] = table[3]. The record rows must already be
// sized for 8 bits, which readTiffPage does before it allocates.
int16_t unpackNibbleRows(TIFF *tif, CPict *pict, const unsigned char table[16]) {
    const int32_t width = pict->width;
    return readRows(tif, pict, [&](const unsigned char *in, size_t size, unsigned char *out) {
        // With an odd width the low nibble of the last byte is not used: width 3 reads both halves
        // of byte 0 and the high half of byte 1. The second test stops at the end of a short
        // scanline.
        for (int32_t x = 0; x < width && static_cast<size_t>(x / 2) < size; ++x) {
            const unsigned char byte = in[x / 2];
            out[x] = table[(x & 1) != 0 ? byte & 0x0F : byte >> 4];
        }
    });
}

// Has to run before releasePalette, since it reads the entries. Indexes at or above palnum take
// the grey of black, so a stored value outside the palette still finds a defined table entry.
void paletteGrayTable(const CPict *pict, unsigned char *table, int entries) {
    for (int i = 0; i < entries; ++i) {
        const PaletteEntry &e = i < pict->palnum ? pict->palette[i] : PaletteEntry{0, 0, 0};
        table[i] = grayFromRgb(e.red, e.green, e.blue);
    }
}

// The RGBA path of JPEG-compressed and YCbCr pages: the decoded raster placed by the file's
// orientation; keeps red (8-bit records) or red, green, blue (24-bit records).
int16_t readRgbaPage(TIFF *tif, CPict *pict) {
    uint16_t orientation = 1;
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    const bool turned = orientation >= 5 && orientation <= 8;
    // libtiff's raster call can mirror an image but does not swap rows and columns. The tag is
    // therefore changed in memory to the mirroring part alone (2 mirrors left to right, 1 leaves
    // the raster as stored), and the turn is done by the loop at the end.
    if (orientation == 5 || orientation == 7) TIFFSetField(tif, TIFFTAG_ORIENTATION, 2);
    if (orientation == 6 || orientation == 8) TIFFSetField(tif, TIFFTAG_ORIENTATION, 1);
    // The raster keeps the stored layout, so the record's sides are swapped back for a turned
    // page. A record 100 wide and 200 high is decoded into a raster 200 wide and 100 high.
    const uint32_t rasterWidth = static_cast<uint32_t>(turned ? pict->height : pict->width);
    const uint32_t rasterHeight = static_cast<uint32_t>(turned ? pict->width : pict->height);
    std::vector<uint32_t> raster;
    try {
        raster.resize(static_cast<size_t>(rasterWidth) * rasterHeight);
    } catch (const std::bad_alloc &) {
        return VI_ERR_MEMORY;
    }
    // The final 0 tells libtiff to carry on past decoding errors where it can, so a partly damaged
    // page may still give an image.
    if (!TIFFReadRGBAImageOriented(tif, rasterWidth, rasterHeight, raster.data(),
                                   ORIENTATION_TOPLEFT, 0)) {
        return VI_ERR_READ;
    }
    // An 8-bit record takes red alone, because grey pixels have the same value in all three
    // components of the raster.
    const int bytes = pict->depth == 8 ? 1 : 3;
    auto put = [&](uint32_t x, uint32_t y, int32_t row, int32_t col) {
        const uint32_t p = raster[static_cast<size_t>(y) * rasterWidth + x];
        unsigned char *out = vi::rowAt(pict, row) + static_cast<size_t>(col) * bytes;
        out[0] = static_cast<unsigned char>(TIFFGetR(p));
        if (bytes == 3) {
            out[1] = static_cast<unsigned char>(TIFFGetG(p));
            out[2] = static_cast<unsigned char>(TIFFGetB(p));
        }
    };
    if (!turned) {
        for (uint32_t y = 0; y < rasterHeight; ++y) {
            for (uint32_t x = 0; x < rasterWidth; ++x)
                put(x, y, static_cast<int32_t>(y), static_cast<int32_t>(x));
            const int16_t answer = vi::progressStep(static_cast<int32_t>(y), pict->height);
            if (answer != VI_OK) return answer;
        }
        return VI_OK;
    }
    // Raster rows become record columns. With width 100 and height 200, raster point (0, 0) goes
    // to row 0, column 99 for orientation 6, and to row 199, column 0 for orientation 8.
    // Orientations 5 and 7 use the same two formulas, and the mirroring asked for above makes up
    // the difference.
    const bool towardTop = orientation == 5 || orientation == 8;
    for (uint32_t y = 0; y < rasterHeight; ++y) {
        const int32_t col =
            towardTop ? static_cast<int32_t>(y) : pict->width - 1 - static_cast<int32_t>(y);
        for (uint32_t x = 0; x < rasterWidth; ++x) {
            const int32_t row =
                towardTop ? pict->height - 1 - static_cast<int32_t>(x) : static_cast<int32_t>(x);
            put(x, y, row, col);
        }
        const int16_t answer = vi::progressStep(col, pict->height);
        if (answer != VI_OK) return answer;
    }
    return VI_OK;
}

// Picks the converter for the file's depth and brings the record's depth and palette into line
// with what is written. It relies on readTiffPage having set cje and allocated the rows for the
// resulting depth, so a case that changes the depth here needs its counterpart there.
int16_t readByDepth(TIFF *tif, CPict *pict, int16_t mode, uint16_t photometric) {
    const uint16_t compression = pict->compression;
    switch (pict->depth) {
        case 1: {
            const int16_t status = copyRows(tif, pict);
            // Black-is-zero pages are turned over after the copy, so that the record has one bit
            // meaning whichever way the file stores it.
            if (status == VI_OK && photometric == PHOTOMETRIC_MINISBLACK) {
                invertRowBytes(pict->data, pict->cje, pict->height);
            }
            return status;
        }
        case 4: {
            unsigned char table[16];
            if (photometric == PHOTOMETRIC_PALETTE && mode == 1) {
                // The table is built first because releasePalette drops the entries it comes from.
                // Afterwards the record is plain grey and no longer has a palette.
                paletteGrayTable(pict, table, 16);
                releasePalette(pict);
            } else if (photometric == PHOTOMETRIC_MINISWHITE) {
                // White-is-zero: nibble 0 becomes 255 and nibble 15 becomes 15.
                for (int i = 0; i < 16; ++i) table[i] = static_cast<unsigned char>(255 - 16 * i);
            } else if (photometric == PHOTOMETRIC_MINISBLACK) {
                // Black-is-zero: nibble 0 becomes 0 and nibble 15 becomes 240.
                for (int i = 0; i < 16; ++i) table[i] = static_cast<unsigned char>(16 * i);
            } else {
                // A palette page read as stored stays at 4 bits with its palette, so depth and cje
                // remain those of the file.
                return copyRows(tif, pict);
            }
            // Each path that gets here is covered by widen4 in readTiffPage. If one were not, the
            // rows would be sized for 4 bits and the unpacking would write past them.
            pict->depth = 8;
            return unpackNibbleRows(tif, pict, table);
        }
        case 8: {
            // White-is-zero pages go through the table in either mode. For other grey pages mode 1
            // builds an identity table, so their values stay unchanged.
            if (mode == 1 || photometric == PHOTOMETRIC_MINISWHITE) {
                unsigned char table[256];
                if (photometric == PHOTOMETRIC_PALETTE) {
                    paletteGrayTable(pict, table, 256);
                    releasePalette(pict);
                } else {
                    const bool invert = photometric == PHOTOMETRIC_MINISWHITE;
                    for (int i = 0; i < 256; ++i)
                        table[i] = static_cast<unsigned char>(invert ? 255 - i : i);
                }
                return mapRows(tif, pict, table);
            }
            return compression == COMPRESSION_JPEG ? readRgbaPage(tif, pict) : copyRows(tif, pict);
        }
        case 24: {
            if (mode == 1) {
                const int32_t width = pict->width;
                pict->depth = 8;
                return readRows(
                    tif, pict, [width](const unsigned char *in, size_t size, unsigned char *out) {
                        // Bounding by the third byte of the pixel keeps a short scanline from
                        // being read past its end: a size of 8 gives two pixels, since pixel 2
                        // would need byte 8.
                        for (int32_t x = 0; x < width && static_cast<size_t>(3 * x + 2) < size;
                             ++x) {
                            out[x] = vi::grayOf(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
                        }
                    });
            }
            // Such pages may not hold plain red, green, blue scanlines, so libtiff's raster
            // converts them. readTiffPage counts 4 bytes a pixel for them under the same
            // condition.
            const bool rgba = compression == COMPRESSION_JPEG || photometric == PHOTOMETRIC_YCBCR;
            return rgba ? readRgbaPage(tif, pict) : copyRows(tif, pict);
        }
        default:
            return VI_ERR_UNSUPPORTED;
    }
}

bool isOneOf(uint16_t value, std::initializer_list<uint16_t> allowed) {
    for (uint16_t a : allowed) {
        if (value == a) return true;
    }
    return false;
}

// Sets the tags of the page: 1 or -131 for a compression the depth cannot take.
int16_t setPageTags(TIFF *tif, const CPict *pict) {
    const uint16_t c = pict->compression;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(pict->width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(pict->height));
    const bool palette = vi::hasPalette(pict);
    switch (pict->depth) {
        case 1:
            if (!isOneOf(c, {1, 2, 3, 4, 5, 32773, 32946})) return VI_ERR_UNSUPPORTED;
            // Compression is set before the fax options, because libtiff knows those tags only
            // once the matching codec has been chosen.
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c);
            // The photometric for LZW is paired with the row inversion in writeTiffPage. Changing
            // one without the other would store the page as a negative.
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                         c == COMPRESSION_LZW ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
            if (c == COMPRESSION_CCITTFAX3 && pict->faxopts != 0) {
                TIFFSetField(tif, TIFFTAG_GROUP3OPTIONS, static_cast<uint32_t>(pict->faxopts));
            }
            if (c == COMPRESSION_CCITTFAX4 && pict->faxopts != 0) {
                TIFFSetField(tif, TIFFTAG_GROUP4OPTIONS, static_cast<uint32_t>(pict->faxopts));
            }
            break;
        case 4:
        case 8: {
            // Old-style JPEG (6) cannot be encoded: only new-style JPEG for 8-bit grey.
            const bool jpeg = c == COMPRESSION_JPEG && pict->depth == 8 && !palette;
            if (!isOneOf(c, {1, 5, 32773, 32946}) && !jpeg) return VI_ERR_UNSUPPORTED;
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(pict->depth));
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                         palette ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK);
            break;
        }
        case 24:
            if (!isOneOf(c, {1, 5, 7, 32773, 32946})) return VI_ERR_UNSUPPORTED;
            TIFFSetField(tif, TIFFTAG_COMPRESSION, c);
            TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
            break;
        default:
            return VI_ERR_UNSUPPORTED;
    }
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Strips hold 8192 rows, so a page of 10000 rows gets one strip of 8192 and one of 1808. The
    // call comes after the compression tag because a codec may adjust the strip height.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 8192));
    // Without a positive xres no resolution tags are written. A yres of 0 takes xres, so 300 and 0
    // are stored as 300 by 300.
    if (pict->xres > 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(pict->xres));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION,
                     static_cast<double>(pict->yres != 0 ? pict->yres : pict->xres));
    }
    return VI_OK;
}

// Lays the map out as libtiff expects it: the reds, then the greens, then the blues, each with as
// many entries as the bit depth can index. setPageTags must have run, since libtiff derives that
// count from the bits-per-sample tag. Entries from palnum on stay black.
int16_t setColorMap(TIFF *tif, const CPict *pict) {
    const size_t entries = pict->depth == 4 ? 16 : 256;
    std::vector<uint16_t> map(3 * entries, 0);
    for (size_t i = 0; i < entries && i < static_cast<size_t>(pict->palnum); ++i) {
        // Spreads 8 bits over the 16-bit component: 255 is stored as 65280, whose high byte is 255
        // again on reading.
        map[i] = static_cast<uint16_t>(pict->palette[i].red * 256);
        map[entries + i] = static_cast<uint16_t>(pict->palette[i].green * 256);
        map[2 * entries + i] = static_cast<uint16_t>(pict->palette[i].blue * 256);
    }
    // libtiff copies the three arrays, so the local vector may go out of scope before the
    // directory is written.
    TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + entries, map.data() + 2 * entries);
    return VI_OK;
}

}  // namespace

namespace vi {

// The handlers belong to the whole process, so this also quiets other users of libtiff in it.
// Failures have to be seen through return values.
void silenceTiff() {
    TIFFSetErrorHandler(quietHandler);
    TIFFSetWarningHandler(quietHandler);
}

TIFF *openTiff(const char *path, const char *mode) {
    silenceTiff();
    if (path == nullptr || path[0] == '\0') return nullptr;
    return TIFFOpen(path, mode);
}

uint16_t readTiffPageHeader(TIFF *tif, CPict *pict) {
    // TIFFGetField leaves its target alone when a tag is missing, so these starting values serve
    // as defaults. The targets pass through a variable argument list, where the compiler cannot
    // check them: each type must be exactly the one libtiff uses for the tag.
    uint16_t bits = 1, samples = 1, photometric = 0, compression = 0, unit = RESUNIT_INCH;
    uint32_t width = 0, length = 0, options = 0;
    float xres = 0, yres = 0;
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_CCITTFAX3) TIFFGetField(tif, TIFFTAG_GROUP3OPTIONS, &options);
    if (compression == COMPRESSION_CCITTFAX4) TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &options);
    pict->faxopts = static_cast<uint16_t>(options);
    pict->compression = compression;
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres);
    // The record keeps dots per inch. A value of 118 per centimetre becomes 299.72 and is cut to
    // 299.
    const double scale = unit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    // Resolutions above what the record holds are kept at its largest value.
    const double x = xres * scale, y = yres * scale;
    // A missing or zero resolution leaves the record's former value in place, and res follows
    // whichever xres results.
    if (x > 0) pict->xres = static_cast<int16_t>(std::min(x, static_cast<double>(INT16_MAX)));
    if (y > 0) pict->yres = static_cast<int16_t>(std::min(y, static_cast<double>(INT16_MAX)));
    pict->res = pict->xres;
    pict->format = VI_FORMAT_TIFF;
    // Depth counts the bits of a whole pixel: 3 samples of 8 bits give 24.
    pict->depth = static_cast<int16_t>(bits * samples == 2 ? 1 : bits * samples);
    if (photometric == PHOTOMETRIC_PALETTE) {
        pict->palnum = pict->depth == 4 ? 16 : (pict->depth == 8 ? 256 : 0);
    } else {
        pict->palnum = 0;
    }
    if (photometric == PHOTOMETRIC_YCBCR &&
        (compression == COMPRESSION_OJPEG || compression == COMPRESSION_JPEG)) {
        // Asks the JPEG codec for decoded red, green, blue. This must precede the taking of
        // scanline sizes, which depend on it, and the photometric reported to the caller is
        // changed to match.
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        photometric = PHOTOMETRIC_RGB;
    }
    if (compression == COMPRESSION_JPEG) {
        uint16_t orientation = 1;
        TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
        // Orientations 5 to 8 lie on their side, so the record gets the upright size: 3000 by 2000
        // stored with orientation 6 becomes 2000 wide and 3000 high. cje below is computed from
        // the swapped width.
        if (orientation >= 5 && orientation <= 8) std::swap(width, length);
    }
    pict->width = static_cast<int32_t>(width);
    pict->height = static_cast<int32_t>(length);
    pict->cje = CalculateCje(pict->width, pict->depth);
    return photometric;
}

bool tiffPageFitsItsStrips(TIFF *tif, int64_t rowBytes, int64_t height) {
    struct stat info {};
    if (fstat(TIFFFileno(tif), &info) != 0) return false;
    if (!declaredBytesFitFile(TIFFFileno(tif), rowBytes, height)) return false;
    // Tiled files are walked by tile and others by strip. A page that lists neither is refused.
    const uint32_t striles = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    if (striles == 0) return false;
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    uint64_t held = 0;
    for (uint32_t s = 0; s < striles; ++s) {
        int error = 0;
        const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, s, &error);
        if (error != 0) return false;
        const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, s, &error);
        // Comparing with the space left after the offset avoids a sum that could wrap around. In a
        // file of 1000 bytes, offset 900 with 200 bytes fails because just 100 remain.
        if (error != 0 || offset > fileSize || bytes > fileSize - offset) return false;
        held += bytes;
    }
    const int64_t declared = rowBytes * height;  // within int64: declaredBytesFitFile checked
    // Small pages pass whatever their strips hold. For larger ones the declared size is divided,
    // rather than the held bytes multiplied, which keeps the comparison from overflowing.
    return declared <= kBytesAlwaysAllowed ||
           declared / kBytesPerFileByte <= static_cast<int64_t>(held);
}

/*
 * tiffProbe
 *   in/out: pict with filename and page; receives the header fields of that page and pages
 *   Return: 1; -121 no name or file not opened; -123 no such page
 */
int16_t tiffProbe(CPict *pict) {
    TiffCloser closer{nullptr};
    const int16_t status = openPage(pict, closer);
    if (status != VI_OK) return status;
    // The header is read before the counting loop, because that loop moves the handle on to later
    // directories.
    readTiffPageHeader(closer.tif, pict);
    int32_t further = 0;
    while (TIFFReadDirectory(closer.tif)) ++further;
    // Counting starts at the selected page: page 3 of a file of 5 finds 2 further directories and
    // gives 5.
    pict->pages = static_cast<int16_t>(std::max<int32_t>(pict->page, 1) + further);
    return VI_OK;
}

int16_t readTiffPage(TIFF *tif, CPict *pict, int16_t mode) {
    const uint16_t photometric = readTiffPageHeader(tif, pict);
    // The former pointer is overwritten, not freed, so a caller that reuses a record must release
    // its palette first. The same holds for data below.
    pict->palette = nullptr;
    // Kept apart because readByDepth may set the record's depth to 8, while the clean-up at the
    // end goes by the depth in the file.
    const int16_t fileDepth = pict->depth;
    if (pict->width <= 0 || pict->height <= 0 || pict->cje <= 0) return VI_ERR_UNSUPPORTED;
    if (fileDepth != 1 && fileDepth != 4 && fileDepth != 8 && fileDepth != 24)
        return VI_ERR_UNSUPPORTED;
    const bool widen4 = fileDepth == 4 && (mode == 1 || photometric == PHOTOMETRIC_MINISWHITE ||
                                           photometric == PHOTOMETRIC_MINISBLACK);
    // Rows must be sized for the 8-bit result before the size test and the allocation, since
    // readByDepth writes one byte a pixel in these cases.
    if (widen4 || (mode == 1 && fileDepth == 24)) pict->cje = CalculateCje(pict->width, 8);
    // A header that declares more than the file and its strips can hold is refused before
    // anything of its size is allocated (the decoded RGBA raster of JPEG and YCbCr pages
    // counts at 4 bytes a pixel).
    const bool rgba = pict->compression == COMPRESSION_JPEG || photometric == PHOTOMETRIC_YCBCR;
    // Both the record row and libtiff's scanline buffer get allocated, so the larger one is
    // tested.
    int64_t rowBytes = std::max<int64_t>(pict->cje, TIFFScanlineSize64(tif));
    // Mode 1 does not use the raster. In other modes a row of 1000 pixels counts as at least 4000
    // bytes.
    if (rgba && mode != 1) rowBytes = std::max<int64_t>(rowBytes, int64_t{4} * pict->width);
    if (!tiffPageFitsItsStrips(tif, rowBytes, pict->height)) return VI_ERR_READ;
    int16_t status = VI_OK;
    if (photometric == PHOTOMETRIC_PALETTE) status = readColorMap(tif, pict);
    if (status != VI_OK) return status;
    pict->data = allocatePixels(pict->cje, pict->height);
    if (pict->data == nullptr) return VI_ERR_MEMORY;
    status = progressStart(pict->height);
    if (status != VI_OK) return status;
    status = readByDepth(tif, pict, mode, photometric);
    if (status == VI_OK) progressEnd(pict->height);
    // For other depths the pixels stay in the record after a failed decode and remain the caller's
    // to release.
    if (status != VI_OK && fileDepth == 1) {
        imageFree(pict->data);
        pict->data = nullptr;
    }
    return status;
}

/*
 * tiffRead
 *   in/out: pict with filename and page; receives the page's image
 *   in:     mode 1 grey, other values as stored
 *   Return: 1; -121; -123 no such page, a failed row, or a header declaring more pixels than
 *           the file and its strips can hold (refused before any allocation of that size);
 *           -131 a depth other than 1, 4, 8, 24;
 *           -111; a progress answer other than 1
 * Notes:
 *   1. 1-bit pages come out with set bits black; 4-bit grey pages as 8-bit grey; white-is-
 *      zero grey pages are inverted. Mode 1 makes palette and colour pages grey.
 */
int16_t tiffRead(CPict *pict, int16_t mode) {
    TiffCloser closer{nullptr};
    const int16_t status = openPage(pict, closer);
    if (status != VI_OK) return status;
    return readTiffPage(closer.tif, pict, mode);
}

// Writes the tags and rows but leaves the directory to the caller, which lets the multipage
// writers add one directory per page. Tags go first, because libtiff fixes the layout when the
// first row is written.
int16_t writeTiffPage(TIFF *tif, const CPict *pict) {
    int16_t status = setPageTags(tif, pict);
    if (status != VI_OK) return status;
    if (hasPalette(pict) && pict->depth != 1 && pict->depth != 24) setColorMap(tif, pict);
    status = progressStart(pict->height);
    if (status != VI_OK) return status;
    // 1-bit pages with LZW are stored black-is-zero: their rows are inverted on the way out.
    const bool invert = pict->depth == 1 && pict->compression == COMPRESSION_LZW;
    // The row copy writes cje bytes and libtiff reads a full scanline, so the buffer takes the
    // larger of the two. If cje is the smaller, the rest stays zero.
    const size_t lineBytes = std::max<size_t>(static_cast<size_t>(TIFFScanlineSize(tif)),
                                              static_cast<size_t>(pict->cje));
    std::vector<unsigned char> line(lineBytes, 0);
    for (int32_t y = 0; y < pict->height; ++y) {
        // Working on a copy keeps the inversion out of the caller's record, which is const here.
        std::memcpy(line.data(), rowAt(pict, y), static_cast<size_t>(pict->cje));
        if (invert) invertRowBytes(line.data(), pict->cje, 1);
        if (TIFFWriteScanline(tif, line.data(), static_cast<uint32_t>(y), 0) < 0)
            return VI_ERR_WRITE;
        status = progressStep(y, pict->height);
        if (status != VI_OK) return status;
    }
    progressEnd(pict->height);
    return VI_OK;
}

/*
 * tiffWrite
 *   in:  pict, a valid record with filename, compression and faxopts
 *   Return: 1; the status of CheckCPictParameter; -121 no name or file not created; the
 *           page's status
 */
int16_t tiffWrite(const CPict *pict) {
    // The record is checked before the file is opened, since mode "w" empties an existing file.
    int16_t status = CheckCPictParameter(pict);
    if (status != VI_OK) return status;
    if (pict->filename == nullptr || pict->filename[0] == '\0') return VI_ERR_OPEN;
    TIFF *tif = openTiff(pict->filename, "w");
    if (tif == nullptr) return VI_ERR_OPEN;
    status = writeTiffPage(tif, pict);
    if (status == VI_OK) TIFFFlushData(tif);
    // Closing also writes the pending directory, so a single page needs no separate directory
    // call. It runs after a failed page too, and the file then stays on disk.
    TIFFClose(tif);
    return status;
}

}  // namespace vi
