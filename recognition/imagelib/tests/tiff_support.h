/*
 * tiff_support.h: TIFF files written by libtiff directly, for the tests of the TIFF reader,
 * the light reader and the band-wise load.
 */
#ifndef VKTIMGIO_TESTS_TIFF_SUPPORT_H
#define VKTIMGIO_TESTS_TIFF_SUPPORT_H

#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vqtest {

struct RawTiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 1;
    uint16_t samples = 1;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0;  // 0: libtiff's default
    uint16_t orientation = 0;   // 0: no tag
    bool resolution = true;     // 300 x 200 dpi tags
    std::vector<uint8_t> rows;  // height rows of the scanline size each
};

// Writes the pages with libtiff; mode "w", "wb" (big-endian) or "wl" (little-endian).
inline bool writeRawTiff(const std::string &path, const std::vector<RawTiffPage> &pages,
                         const char *mode = "w") {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF *tif = TIFFOpen(path.c_str(), mode);
    if (tif == nullptr) return false;
    bool ok = true;
    for (const RawTiffPage &page : pages) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        if (page.orientation != 0) TIFFSetField(tif, TIFFTAG_ORIENTATION, page.orientation);
        if (page.resolution) {
            TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
            TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0);
            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        }
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                     page.rowsPerStrip != 0 ? page.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
        const size_t line = static_cast<size_t>(TIFFScanlineSize(tif));
        std::vector<uint8_t> buffer(line);
        for (uint32_t y = 0; y < page.height && ok; ++y) {
            std::copy(page.rows.begin() + static_cast<ptrdiff_t>(y * line),
                      page.rows.begin() + static_cast<ptrdiff_t>((y + 1) * line), buffer.begin());
            ok = TIFFWriteScanline(tif, buffer.data(), y, 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// The number of directories of a TIFF file (0 when it cannot be opened).
inline int tiffPageCount(const std::string &path) {
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    if (tif == nullptr) return 0;
    int pages = 1;
    while (TIFFReadDirectory(tif)) ++pages;
    TIFFClose(tif);
    return pages;
}

}  // namespace vqtest

#endif
