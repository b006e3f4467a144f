/*
 * Checks what the TIFF writer puts on disk and what the reader makes of it, for single pages and
 * for multi-page files. saveTiff and loadFile wrap the image calls: they put a path and settings
 * into a record, make the call and take the path out again, so a test can save a generated
 * picture, load it and compare pixels. Tags and page counts are read back through libtiff itself,
 * and pages with chosen photometric or orientation tags come from writeRawTiff. The append calls
 * take no file handle: they work on the file MTIFFOpen left open, until MTIFFClose.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "format_codecs.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "tiff_support.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

// With a status pointer the result goes to the caller and the VI_OK check is dropped, which is how
// refusals are tested. Without one, a failed save is reported here with its name and compression.
// Format, compression and faxopts stay set in the record afterwards.
std::string saveTiff(CPict &p, uint16_t compression, const std::string &name, uint16_t faxopts = 0,
                     int16_t *status = nullptr) {
    std::string path = scratchPath(name);
    p.filename = path.data();
    p.format = VI_FORMAT_TIFF;
    p.compression = compression;
    p.faxopts = faxopts;
    const int16_t result = SaveImageFileProc(&p);
    if (status != nullptr) {
        *status = result;
    } else {
        EXPECT_EQ(result, VI_OK) << name << " compression " << compression;
    }
    // The record points into the buffer of a local string, so the pointer must not stay behind
    // when the call returns.
    p.filename = nullptr;
    return path;
}

// Pages count from 1. As in saveTiff, passing status replaces the VI_OK check, so a load that
// should fail can be examined by the caller.
Pict loadFile(const std::string &path, int16_t mode = 0, int16_t page = 1,
              int16_t *status = nullptr) {
    Pict p;
    // filename is a writable char pointer, so the const path is copied into a string of its own
    // first.
    std::string name = path;
    p->filename = name.data();
    p->page = page;
    const int16_t result = LoadImageFileProc(p.get(), mode, 0);
    if (status != nullptr) {
        *status = result;
    } else {
        EXPECT_EQ(result, VI_OK) << path;
    }
    p->filename = nullptr;
    return p;
}

Pict palettePixels(int32_t w, int32_t h, int16_t depth, uint32_t seed) {
    Pict p = vqtest::makeRandomPixels(w, h, depth, seed);
    std::vector<PaletteEntry> palette;
    const int entries = depth == 4 ? 16 : 256;
    for (int i = 0; i < entries; ++i) {
        // The three channels run differently, so swapped channels or shifted entries show up.
        // Entry 5, for example, is red 35, green 250, blue 15; the round-trip test looks at that
        // green.
        palette.push_back({static_cast<int16_t>(i * 7 % 256), static_cast<int16_t>(255 - i),
                           static_cast<int16_t>(i * 3 % 256)});
    }
    vqtest::setPalette(*p, palette);
    return p;
}

// Every lossless compression the writer takes, for each depth, written and read back.
TEST(TiffFile, LosslessCompressionsRoundTrip) {
    struct Case {
        int16_t depth;
        bool palette;
        // Codes 2, 3 and 4 are the bilevel fax codings of TIFF, so they stand only in the 1-bit
        // row.
        std::vector<uint16_t> compressions;
    } cases[] = {
        {1, false, {1, 2, 3, 4, 5, 32773, 32946}}, {8, false, {1, 5, 32773, 32946}},
        {8, true, {1, 5, 32773, 32946}},           {4, true, {1, 5, 32773, 32946}},
        {24, false, {1, 5, 32773, 32946}},
    };
    for (const Case &c : cases) {
        for (uint16_t compression : c.compressions) {
            // The compression code doubles as the random seed. At a width of 37 the 1-bit and
            // 4-bit rows end inside a byte (37 bits, 18.5 bytes), which covers the partly used
            // last byte too.
            Pict src = c.palette ? palettePixels(37, 23, c.depth, compression)
                                 : vqtest::makeRandomPixels(37, 23, c.depth, compression);
            src->xres = 300;
            src->yres = 200;
            // Compression 3 is the one case saved with fax options; the 4 given here must come
            // back in faxopts below.
            const std::string path = saveTiff(*src, compression, "c.tif", compression == 3 ? 4 : 0);
            Pict back = loadFile(path);
            EXPECT_TRUE(vqtest::samePixels(*src, *back)) << c.depth << " " << compression;
            EXPECT_EQ(back->compression, compression);
            EXPECT_EQ(back->xres, 300);
            EXPECT_EQ(back->yres, 200);
            EXPECT_EQ(back->palnum, c.palette ? src->palnum : 0);
            if (c.palette) {
                EXPECT_EQ(back->palette[5].green, 250);
            }
            if (compression == 3) {
                EXPECT_EQ(back->faxopts, 4);
            }
        }
    }
}

// Largest difference between two bytes at the same place. Each picture is stepped by its own cje,
// and the second bound on x keeps row padding out: 64 pixels at 24 bits compare 192 bytes. Size
// and depth come from a alone, so b must be at least as large.
int maxDifference(const CPict &a, const CPict &b) {
    int worst = 0;
    for (int32_t y = 0; y < a.height; ++y) {
        for (int32_t x = 0; x < a.cje && x < (a.width * a.depth) / 8; ++x) {
            worst = std::max(worst, std::abs(a.data[y * a.cje + x] - b.data[y * b.cje + x]));
        }
    }
    return worst;
}

TEST(TiffFile, JpegCompressionIsWrittenAndReadBack) {
    for (int16_t depth : {8, 24}) {
        Pict src =
            depth == 8 ? vqtest::makeGrayRamp(64, 40) : vqtest::makeColorCard(64, 40, 300, 3);
        const std::string path = saveTiff(*src, COMPRESSION_JPEG, "jpeg.tif");
        Pict back = loadFile(path);
        // This has to stop the test: maxDifference takes its row length from the source, and a
        // 24-bit source compared with an 8-bit result would run past the rows of the result.
        ASSERT_EQ(back->depth, depth);
        EXPECT_EQ(back->compression, COMPRESSION_JPEG);
        // JPEG is lossy, so the bytes are held to a tolerance instead of being compared for
        // equality.
        EXPECT_LE(maxDifference(*src, *back), 40) << depth;
    }
}

TEST(TiffFile, WriterRefusesWhatTheDepthCannotTake) {
    struct Case {
        Pict pict;
        uint16_t compression;
    };
    std::vector<Case> cases;
    // Each entry pairs a picture with a code its depth does not allow. Code 7 is refused for
    // 1-bit, 4-bit and palette pictures, 6 for grey and colour alike, and 4 for 24 bits.
    cases.push_back({vqtest::makeImage(8, 8, 1), 8});
    cases.push_back({vqtest::makeImage(8, 8, 1), 7});
    cases.push_back({palettePixels(8, 8, 8, 1), 7});
    cases.push_back({vqtest::makeImage(8, 8, 8), 6});  // old-style JPEG is read only
    cases.push_back({vqtest::makeImage(8, 8, 24), 6});
    cases.push_back({vqtest::makeImage(8, 8, 24), 4});
    cases.push_back({vqtest::makeImage(8, 8, 4), 7});
    for (Case &c : cases) {
        int16_t status = 0;
        saveTiff(*c.pict, c.compression, "refused.tif", 0, &status);
        EXPECT_EQ(status, VI_ERR_UNSUPPORTED) << c.pict->depth << " " << c.compression;
    }
    // The counterpart: 7 is taken at 24 bits, so the refusals above depend on the depth or the
    // palette and not on the code alone.
    Pict colour = vqtest::makeImage(8, 8, 24);
    int16_t status = 0;
    saveTiff(*colour, 7, "ok.tif", 0, &status);
    EXPECT_EQ(status, VI_OK);
}

TEST(TiffFile, GroupFourOptionsOnlyWhenGiven) {
    Pict src = vqtest::makeRandomPixels(40, 10, 1, 3);
    for (uint16_t faxopts : {0, 2}) {
        const std::string path = saveTiff(*src, 4, "g4.tif", faxopts);
        TIFF *tif = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tif, nullptr);
        // libtiff stores this tag through a 32-bit pointer, so the variable must be that wide.
        // TIFFGetField returns 0 when the tag is absent, which is what faxopts 0 has to give.
        uint32_t value = 99;
        EXPECT_EQ(TIFFGetField(tif, TIFFTAG_GROUP4OPTIONS, &value) != 0, faxopts != 0);
        if (faxopts != 0) {
            EXPECT_EQ(value, faxopts);
        }
        TIFFClose(tif);
    }
}

// The reader inverts 1-bit MINISBLACK pages, and LZW pages still round-trip, so the bits on disk
// are the inverse of the record's. The caller's own pixels must nevertheless be the same after the
// save.
TEST(TiffFile, OneBitLzwRecordIsUnchangedBySaving) {
    Pict src = vqtest::makeRandomPixels(30, 9, 1, 5);
    Pict before = vqtest::copyOf(*src);
    const std::string path = saveTiff(*src, COMPRESSION_LZW, "lzw.tif");
    EXPECT_TRUE(vqtest::buffersEqual(*src, *before));
    TIFF *tif = TIFFOpen(path.c_str(), "r");
    // 9 is neither of the two bilevel values, so a tag that could not be read fails the check
    // below.
    uint16_t photometric = 9;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFClose(tif);
    EXPECT_EQ(photometric, PHOTOMETRIC_MINISBLACK);
    // A failed write leaves it as it was too.
    src->compression = 9;
    int16_t status = 0;
    saveTiff(*src, 9, "lzw2.tif", 0, &status);
    EXPECT_TRUE(vqtest::buffersEqual(*src, *before));
}

TEST(TiffFile, PhotometricOfOneBitAndFourBitPages) {
    vqtest::RawTiffPage page;
    page.width = 8;
    page.height = 1;
    // One row of eight pixels, 11000011. The record keeps these bits for MINISWHITE and holds the
    // inverse, 00111100 or 0x3C, for MINISBLACK.
    page.rows = {0xC3};
    for (uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        page.photometric = photometric;
        const std::string path = scratchPath("ph.tif");
        ASSERT_TRUE(vqtest::writeRawTiff(path, {page}));
        Pict p = loadFile(path);
        EXPECT_EQ(p->data[0], photometric == PHOTOMETRIC_MINISWHITE ? 0xC3 : 0x3C);
    }
    vqtest::RawTiffPage four;
    four.width = 4;
    four.height = 1;
    four.bits = 4;
    // Two pixels to a byte, high half first: the values are 0, 15, 8 and 1. rows must hold height
    // times the scanline size, here two bytes, because writeRawTiff copies that many.
    four.rows = {0x0F, 0x81};
    for (uint16_t photometric : {PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_MINISBLACK}) {
        four.photometric = photometric;
        const std::string path = scratchPath("four.tif");
        ASSERT_TRUE(vqtest::writeRawTiff(path, {four}));
        // Both modes must widen four bits to eight in the same way. A value v becomes 16 x v for
        // MINISBLACK (15 gives 240, 8 gives 128) and 255 - 16 x v for MINISWHITE (15 gives 15).
        for (int16_t mode : {0, 1}) {
            Pict p = loadFile(path, mode);
            ASSERT_EQ(p->depth, 8);
            ASSERT_EQ(p->cje, 4);
            if (photometric == PHOTOMETRIC_MINISWHITE) {
                EXPECT_EQ(p->data[0], 255);  // file value 0
                EXPECT_EQ(p->data[1], 15);   // file value 15
            } else {
                EXPECT_EQ(p->data[1], 240);
                EXPECT_EQ(p->data[2], 128);
            }
        }
    }
}

// Every page has its own width, height and depth, so a page read from the wrong place cannot pass
// for the right one.
std::vector<Pict> threePages() {
    std::vector<Pict> pages;
    pages.push_back(vqtest::makeRandomPixels(20, 10, 1, 1));
    pages.push_back(vqtest::makeRandomPixels(31, 12, 8, 2));
    pages.push_back(vqtest::makeRandomPixels(9, 14, 24, 3));
    return pages;
}

// Writes the pages in order through the open, append, close sequence. Each record brings its own
// compression, and the file is closed before the path is returned so that readers find it
// complete.
std::string threePageFile(std::vector<Pict> &pages, const char *name = "three.tif") {
    std::string path = scratchPath(name);
    std::remove(path.c_str());  // MTIFFOpen appends to a file that exists
    EXPECT_EQ(MTIFFOpen(path.c_str()), VI_OK);
    for (Pict &p : pages) {
        p->compression = 32946;
        EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(p.get()), VI_OK);
    }
    MTIFFClose();
    return path;
}

TEST(TiffMultiPage, AppendsReadPageByPage) {
    std::vector<Pict> pages = threePages();
    const std::string path = threePageFile(pages);
    EXPECT_EQ(vqtest::tiffPageCount(path), 3);
    for (int16_t page = 1; page <= 3; ++page) {
        Pict back = loadFile(path, 0, page);
        // Page numbers start at 1 and the vector at 0, hence the minus one.
        EXPECT_TRUE(vqtest::samePixels(*pages[static_cast<size_t>(page - 1)], *back)) << page;
        EXPECT_EQ(back->pages, 3);
    }
    Pict probe;
    std::string name = path;
    probe->filename = name.data();
    probe->page = 2;
    EXPECT_EQ(LookImageInfo(probe.get()), VI_FORMAT_TIFF);
    EXPECT_EQ(probe->pages, 3);
    EXPECT_EQ(probe->width, 31);
    EXPECT_EQ(probe->height, 12);
    // One past the last page. tiffProbe answers with a read error, LookImageInfo with 0 in place
    // of a format, and the full load further down with VI_ERR_UNSUPPORTED.
    probe->page = 4;
    EXPECT_EQ(vi::tiffProbe(probe.get()), VI_ERR_READ);
    EXPECT_EQ(LookImageInfo(probe.get()), 0);
    probe->filename = nullptr;
    int16_t status = 0;
    loadFile(path, 0, 4, &status);
    EXPECT_EQ(status, VI_ERR_UNSUPPORTED);
}

TEST(TiffMultiPage, AppendWithoutOpenAndOpenFailures) {
    Pict p = vqtest::makeImage(4, 4, 8);
    // Makes sure no file is open from an earlier test, since an append would otherwise go into it.
    MTIFFClose();
    EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(p.get()), VI_ERR_OPEN);
    EXPECT_EQ(MTIFFOpen(nullptr), VI_ERR_PARAM);
    EXPECT_EQ(MTIFFOpen("/nonexistent-folder/x.tif"), VI_ERR_OPEN);
    // A failed append closes and forgets the file.
    std::string path = scratchPath("fail.tif");
    ASSERT_EQ(MTIFFOpen(path.c_str()), VI_OK);
    p->compression = 4;
    EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(p.get()), VI_ERR_UNSUPPORTED);
    // Compression 1 is valid at this depth, so the VI_ERR_OPEN that follows can only come from the
    // file having been closed by the failed append.
    p->compression = 1;
    EXPECT_EQ(AppendToMultiPageTiffFileFromCPict(p.get()), VI_ERR_OPEN);
}

TEST(TiffMultiPage, InsertAndReplaceAPage) {
    std::vector<Pict> pages = threePages();
    std::string source = threePageFile(pages);
    // The record plays two parts: its pixels and compression are the new page, while filename and
    // page name the source file and the place in it.
    Pict record = vqtest::makeRandomPixels(17, 5, 8, 9);
    record->filename = source.data();
    record->page = 2;
    record->compression = 5;
    struct Case {
        int16_t mode;
        int pages;
        // Mode 0 inserts before page 2, so the old second page moves to third; mode 1 puts the
        // record in place of page 2 and leaves the count at 3.
        std::vector<int> order;  // index into pages, -1 for the record
    } cases[] = {{0, 4, {0, -1, 1, 2}}, {1, 3, {0, -1, 2}}};
    for (const Case &c : cases) {
        std::string out = scratchPath("multi.tif");
        ASSERT_EQ(SaveMultiPageTiffFileProc(out.c_str(), record.get(), c.mode), VI_OK);
        ASSERT_EQ(vqtest::tiffPageCount(out), c.pages);
        for (size_t i = 0; i < c.order.size(); ++i) {
            Pict back = loadFile(out, 0, static_cast<int16_t>(i + 1));
            const CPict &expected =
                c.order[i] < 0 ? *record : *pages[static_cast<size_t>(c.order[i])];
            EXPECT_TRUE(vqtest::samePixels(expected, *back)) << c.mode << " page " << i + 1;
        }
    }
    // A missing source with page 1 gives a one-page file.
    std::string missing = scratchPath("missing.tif");
    record->filename = missing.data();
    record->page = 1;
    std::string out = scratchPath("one.tif");
    ASSERT_EQ(SaveMultiPageTiffFileProc(out.c_str(), record.get(), 0), VI_OK);
    EXPECT_EQ(vqtest::tiffPageCount(out), 1);
    record->filename = nullptr;
    EXPECT_EQ(SaveMultiPageTiffFileProc(out.c_str(), record.get(), 0), VI_ERR_PARAM);
    record->filename = const_cast<char *>("");
    EXPECT_EQ(SaveMultiPageTiffFileProc(out.c_str(), record.get(), 0), VI_ERR_OPEN);
    record->filename = nullptr;
}

TEST(TiffMultiPage, PagesFromAListOfFiles) {
    Pict colour = vqtest::makeColorCard(40, 30, 300, 2);
    std::string jpeg = scratchPath("list.jpg");
    ASSERT_TRUE(vqtest::writeJpeg(jpeg, *colour));
    Pict sun = vqtest::makeRandomPixels(12, 7, 24, 4);
    std::string ras = scratchPath("list.bmp");
    sun->filename = ras.data();
    sun->format = VI_FORMAT_BMP;
    ASSERT_EQ(SaveImageFileProc(sun.get()), VI_OK);
    sun->filename = nullptr;
    Pict bits = vqtest::makeRandomPixels(16, 16, 1, 5);
    std::string tif = scratchPath("list.png");
    bits->filename = tif.data();
    bits->format = VI_FORMAT_PNG;
    ASSERT_EQ(SaveImageFileProc(bits.get()), VI_OK);
    bits->filename = nullptr;
    // The list below holds raw pointers into these strings, so names must stay alive and unchanged
    // while the list is in use.
    std::vector<std::string> names = {jpeg, ras, tif};
    std::vector<char *> list;
    for (std::string &n : names) list.push_back(n.data());
    std::string out = scratchPath("fromlist.tif");
    // settings carries the output path and the compression for the pages, and work is the record
    // handed in for loading; it must end up without pixels.
    Pict settings;
    settings->filename = out.data();
    settings->compression = 32946;
    Pict work;
    ASSERT_EQ(SaveMultiPageTiffFileFromFilelist(settings.get(), list.data(), 3, work.get()), VI_OK);
    EXPECT_EQ(work->data, nullptr);
    EXPECT_EQ(vqtest::tiffPageCount(out), 3);
    EXPECT_TRUE(vqtest::samePixels(*sun, *loadFile(out, 0, 2)));
    EXPECT_TRUE(vqtest::samePixels(*bits, *loadFile(out, 0, 3)));
    // The first page went through JPEG, so its size and depth are checked and not its pixels.
    Pict first = loadFile(out, 0, 1);
    EXPECT_EQ(first->width, 40);
    EXPECT_EQ(first->depth, 24);
    // A file that cannot be loaded ends the list with its status.
    std::string bad = scratchPath("nothing.bin");
    ASSERT_TRUE(vqtest::writeFileBytes(bad, {1, 2, 3}));
    list[1] = bad.data();
    EXPECT_EQ(SaveMultiPageTiffFileFromFilelist(settings.get(), list.data(), 3, work.get()),
              VI_ERR_UNSUPPORTED);
    EXPECT_EQ(SaveMultiPageTiffFileFromFilelist(settings.get(), nullptr, 3, work.get()),
              VI_ERR_PARAM);
    // The list still holds the bad second entry, yet the result is VI_ERR_OPEN: the output fails
    // before that entry is reached.
    settings->filename = nullptr;
    EXPECT_EQ(SaveMultiPageTiffFileFromFilelist(settings.get(), list.data(), 3, work.get()),
              VI_ERR_OPEN);
}

TEST(TiffFile, JpegPageWithOrientationSixIsTurned) {
    vqtest::RawTiffPage page;
    page.width = 24;
    page.height = 16;
    page.bits = 8;
    page.samples = 3;
    page.photometric = PHOTOMETRIC_RGB;
    page.compression = COMPRESSION_JPEG;
    page.orientation = 6;
    // The whole page is a single strip of 16 rows.
    page.rowsPerStrip = 16;
    for (uint32_t y = 0; y < page.height; ++y) {
        for (uint32_t x = 0; x < page.width; ++x) {
            const uint8_t v = x < 12 ? 0 : 255;  // left half dark in the stored image
            page.rows.insert(page.rows.end(), {v, v, v});
        }
    }
    const std::string path = scratchPath("orient6.tif");
    ASSERT_TRUE(vqtest::writeRawTiff(path, {page}));
    Pict p = loadFile(path);
    // Orientation 6 is a quarter turn, so width and height change places.
    EXPECT_EQ(p->width, 16);
    EXPECT_EQ(p->height, 24);
    // Stored column x goes to record row x: the stored left half is the record's top half.
    EXPECT_LT(p->data[0], 60);
    // Row 20 comes from stored column 20, in the bright half. The limits 60 and 200 leave room for
    // JPEG loss.
    EXPECT_GT(p->data[static_cast<size_t>(20) * p->cje], 200);
}

}  // namespace
