/*
 * Checks loading an image file in bands, with clipping, scaling, row order and colour modes, over
 * many formats. Most tests write a synthetic picture to a scratch file, load it through BandLoad,
 * and compare the result with the whole-file loader or with pixels worked out from the source.
 * Others feed it missing, truncated or lying files, stops and failed allocations, and expect an
 * error status. The progress callback, the fault counter and the allocation hooks act beyond a
 * single call, so the tests reset what would disturb later work.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>

#include <string>
#include <vector>

#include "band_io.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "tiff_support.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

// Writes the record to a scratch file and returns its path. The format and compression stay
// changed in the caller's record, which is harmless for repeated saves because each call sets both
// again; the file name is cleared, since it points into the local string.
std::string saveAs(CPict &p, int16_t format, const std::string &name, uint16_t compression = 1) {
    std::string path = scratchPath(name);
    p.filename = path.data();
    p.format = format;
    p.compression = compression;
    EXPECT_EQ(SaveImageFileProc(&p), VI_OK) << name;
    p.filename = nullptr;
    return path;
}

// A band load of the file: the status, the record (with its file name cleared).
struct BandLoad {
    std::string path;
    Pict pict;
    int16_t status;
    // The load runs in the constructor, so one object stands for one load. Format 0 leaves it to
    // the loader to recognise the file; just the light TIFF sources name their reader.
    BandLoad(const std::string &file, const ImageOperateSet &set, int16_t format = 0) : path(file) {
        pict->filename = path.data();
        pict->format = format;
        status = LoadImageFileWithOperate(pict.get(), &set);
        pict->filename = nullptr;
    }
};

ImageOperateSet defaults() {
    ImageOperateSet set;
    InitImageOperateSet(&set);
    return set;
}

// The whole file loaded in a mode, then the rectangle cut out.
Pict wholeThenCut(const std::string &path, int16_t mode, VIRect rect) {
    Pict whole;
    // The record takes a writable char pointer, so the name is copied into a string that outlives
    // the load.
    std::string name = path;
    whole->filename = name.data();
    EXPECT_EQ(LoadImageFileProc(whole.get(), mode, 0), VI_OK);
    whole->filename = nullptr;
    Pict cut;
    EXPECT_EQ(MakeSubPictImageFromPict(whole.get(), &rect, cut.get()), VI_OK);
    return cut;
}

struct Source {
    const char *label;
    std::string path;
    int16_t format;  // 6 for the light reader
};

std::vector<Source> sources() {
    std::vector<Source> all;
    // The pictures are all 61 x 47. With 61 columns a 1-bit row ends inside a byte, and 47 rows do
    // not divide into bands of 7, so partial bytes and a short last band are covered for each
    // format.
    Pict bits = vqtest::makeRandomPixels(61, 47, 1, 1);
    all.push_back({"sun 1-bit", saveAs(*bits, VI_FORMAT_SUNRASTER, "b1.ras"), 0});
    Pict colour = vqtest::makeColorCard(61, 47, 300, 2);
    all.push_back({"sun 24-bit", saveAs(*colour, VI_FORMAT_SUNRASTER, "b24.ras"), 0});
    all.push_back({"tiff 1-bit", saveAs(*bits, VI_FORMAT_TIFF, "b1.tif", 4), 0});
    all.push_back({"tiff 1-bit lzw", saveAs(*bits, VI_FORMAT_TIFF, "b1lzw.tif", 5), 0});
    all.push_back(
        {"light tiff 1-bit", saveAs(*bits, VI_FORMAT_TIFF, "b1mh.tif", 2), VI_FORMAT_LIGHTTIFF});
    all.push_back(
        {"light tiff lzw", saveAs(*bits, VI_FORMAT_TIFF, "b1pb.tif", 32773), VI_FORMAT_LIGHTTIFF});
    Pict grey = vqtest::makeTextBlobs(61, 47, 300, 220, 30, 3);
    all.push_back({"tiff 8-bit", saveAs(*grey, VI_FORMAT_TIFF, "b8.tif", 32946), 0});
    all.push_back({"tiff 24-bit", saveAs(*colour, VI_FORMAT_TIFF, "b24.tif", 5), 0});
    Pict nibbles = vqtest::makeRandomPixels(61, 47, 4, 8);
    std::vector<PaletteEntry> palette;
    // No entry has three equal channels (the last is 240, 65, 75), so this cannot pass as a grey
    // palette, which the loader turns into plain grey levels.
    for (int i = 0; i < 16; ++i) {
        palette.push_back({static_cast<int16_t>(i * 16), static_cast<int16_t>(200 - i * 9),
                           static_cast<int16_t>(i * 5)});
    }
    vqtest::setPalette(*nibbles, palette);
    all.push_back({"tiff 4-bit palette", saveAs(*nibbles, VI_FORMAT_TIFF, "b4.tif", 32773), 0});
    // JPEG loses detail, which does no harm here: the sources are compared as two loads of the
    // same file and not with the original pixels.
    all.push_back({"jpeg grey", saveAs(*grey, VI_FORMAT_JPEG, "b8.jpg"), 0});
    all.push_back({"bmp 1-bit", saveAs(*bits, VI_FORMAT_BMP, "b1.bmp"), 0});
    all.push_back({"bmp 8-bit", saveAs(*grey, VI_FORMAT_BMP, "b8.bmp"), 0});
    all.push_back({"bmp 24-bit", saveAs(*colour, VI_FORMAT_BMP, "b24.bmp"), 0});
    all.push_back({"png 1-bit", saveAs(*bits, VI_FORMAT_PNG, "b1.png"), 0});
    all.push_back({"png 8-bit", saveAs(*grey, VI_FORMAT_PNG, "b8.png"), 0});
    all.push_back({"png 24-bit", saveAs(*colour, VI_FORMAT_PNG, "b24.png"), 0});
    all.push_back({"jpeg colour", saveAs(*colour, VI_FORMAT_JPEG, "b24.jpg"), 0});
    return all;
}

// Unscaled band loads equal the whole-file load followed by the cut and the conversion, at
// several band heights and clip rectangles, in modes 0 and 1.
TEST(BandLoad, UnscaledEqualsWholeLoadAndCut) {
    const VIRect rects[] = {{0, 0, 0, 0}, {3, 2, 10, 5}, {9, 4, 60, 46}, {13, 0, 40, 30}};
    for (const Source &s : sources()) {
        for (int16_t mode : {0, 1}) {
            for (const VIRect &r : rects) {
                // An all-zero rectangle means no clipping for the band loader, but the reference
                // cut needs real corners. They are inclusive, hence 60 and 46 for 61 x 47.
                const VIRect rect = r.right == 0 ? VIRect{0, 0, 60, 46} : r;
                Pict expected = wholeThenCut(s.path, mode, rect);
                // 0 asks for the default height, 1 is the smallest band, 7 leaves a remainder, and
                // 1000 is taller than the image.
                for (int16_t band : {0, 1, 7, 1000}) {
                    ImageOperateSet set = defaults();
                    set.mode = mode;
                    set.bandHeight = band;
                    set.left = r.left;
                    set.top = r.top;
                    set.right = r.right;
                    set.bottom = r.bottom;
                    BandLoad load(s.path, set, s.format);
                    ASSERT_EQ(load.status, VI_OK) << s.label;
                    EXPECT_TRUE(vqtest::samePixels(*expected, *load.pict))
                        << s.label << " mode " << mode << " band " << band << " left " << r.left;
                }
            }
        }
    }
}

// Written by the callback below. A lambda can be passed as a plain function pointer only if it
// captures nothing, so the counts live outside the test.
int gBandSteps = 0;
int gFirstTotal = 0;

TEST(BandLoad, DefaultBandsOfATenthWithProgress) {
    Pict grey = vqtest::makeGrayRamp(300, 200);
    const std::string path = saveAs(*grey, VI_FORMAT_TIFF, "ramp.tif");
    gBandSteps = 0;
    VISetProgressCallback(
        [](int32_t phase, int32_t, int32_t total) {
            // Phase 0 announces the total, here the 200 rows; phase 1 comes once per band. A tenth
            // of 200 is 20 rows, which makes the 10 steps expected below.
            if (phase == 0) gFirstTotal = total;
            if (phase == 1) ++gBandSteps;
            return 1;
        },
        nullptr);
    BandLoad load(path, defaults());
    // Reset before the ASSERT, which would otherwise leave the test with the callback still
    // installed.
    VIResetProgressCallback();
    ASSERT_EQ(load.status, VI_OK);
    EXPECT_EQ(gBandSteps, 10);
    EXPECT_EQ(gFirstTotal, 200);
    EXPECT_TRUE(vqtest::samePixels(*grey, *load.pict));

    VISetProgressCallback([](int32_t phase, int32_t, int32_t) { return phase == 1 ? 7 : 1; },
                          nullptr);
    BandLoad stopped(path, defaults());
    VIResetProgressCallback();
    EXPECT_EQ(stopped.status, 7);
    EXPECT_EQ(stopped.pict->data, nullptr);
}

TEST(BandLoad, ClipOfAOneBitFileShiftsTheBits) {
    Pict bits = vqtest::makeRandomPixels(20, 9, 1, 4);
    const std::string path = saveAs(*bits, VI_FORMAT_TIFF, "clip.tif");
    ImageOperateSet set = defaults();
    // The left edge is not on a byte boundary: the single output byte of a row takes columns 3 to
    // 10, which lie in two source bytes. Inclusive corners make 10 - 3 + 1 = 8 columns and 5 - 2 +
    // 1 = 4 rows.
    set.left = 3;
    set.top = 2;
    set.right = 10;
    set.bottom = 5;
    BandLoad load(path, set);
    ASSERT_EQ(load.status, VI_OK);
    EXPECT_EQ(load.pict->width, 8);
    EXPECT_EQ(load.pict->height, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 8; ++x) {
            EXPECT_EQ(vqtest::pixelAt(*load.pict, x, y), vqtest::pixelAt(*bits, x + 3, y + 2));
        }
    }
    // A reversed rectangle is ordered first.
    set.left = 10;
    set.right = 3;
    BandLoad reversed(path, set);
    EXPECT_TRUE(vqtest::samePixels(*load.pict, *reversed.pict));
}

TEST(BandLoad, GreyPaletteBecomesGreyLevels) {
    Pict src = vqtest::makePixels(
        16, 4, 8, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 16 + y); });
    std::vector<PaletteEntry> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<int16_t>(255 - i), static_cast<int16_t>(255 - i),
                           static_cast<int16_t>(255 - i)});
    vqtest::setPalette(*src, palette);
    const std::string path = saveAs(*src, VI_FORMAT_TIFF, "greypal.tif");
    BandLoad load(path, defaults());
    ASSERT_EQ(load.status, VI_OK);
    EXPECT_EQ(load.pict->depth, 8);
    EXPECT_EQ(load.pict->palnum, 0);
    // Pixel (1, 0) holds index 16, whose entry is 255 - 16 = 239. The byte has to be that level
    // and no longer the index, as the palette is gone.
    EXPECT_EQ(load.pict->data[1], 255 - 16);
}

TEST(BandLoad, HalfOfAOneBitFileIsTheOrOfEachBlock) {
    Pict bits = vqtest::makeRandomBits(40, 30, 9, 0.1);
    const std::string path = saveAs(*bits, VI_FORMAT_TIFF, "half.tif");
    ImageOperateSet set = defaults();
    set.hScale = set.vScale = 0.5;
    BandLoad load(path, set);
    ASSERT_EQ(load.status, VI_OK);
    ASSERT_EQ(load.pict->width, 20);
    ASSERT_EQ(load.pict->height, 15);
    for (int32_t y = 0; y < 15; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            // One black pixel in the 2 x 2 block is enough to make the result black, so thin
            // strokes survive the default shrink.
            const uint32_t any = vqtest::pixelAt(*bits, 2 * x, 2 * y) |
                                 vqtest::pixelAt(*bits, 2 * x + 1, 2 * y) |
                                 vqtest::pixelAt(*bits, 2 * x, 2 * y + 1) |
                                 vqtest::pixelAt(*bits, 2 * x + 1, 2 * y + 1);
            EXPECT_EQ(vqtest::pixelAt(*load.pict, x, y), any) << x << "," << y;
        }
    }
}

TEST(BandLoad, ShrinkSamplesItsOwnColumnsAndRows) {
    // Pixel (x, y) holds x in a 24-bit file's red byte and y in its green byte.
    Pict src = vqtest::makePixels(
        30, 30, 24, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x << 16 | y << 8); });
    const std::string path = saveAs(*src, VI_FORMAT_SUNRASTER, "grid.ras");
    for (int16_t band : {0, 3, 100}) {
        ImageOperateSet set = defaults();
        set.hScale = set.vScale = 0.4;
        set.bandHeight = band;
        BandLoad load(path, set);
        ASSERT_EQ(load.status, VI_OK);
        ASSERT_EQ(load.pict->width, 12);
        ASSERT_EQ(load.pict->height, 12);
        // The step is 1 / 0.4 = 2.5, so the exact positions are 0, 2.5, 5, 7.5, 10 and 12.5.
        // Columns round the halves down and rows round them up, which is why the lists differ. The
        // band height must not change which rows are picked.
        const int32_t columns[] = {0, 2, 5, 7, 10, 12};
        const int32_t rows[] = {0, 3, 5, 8, 10, 13};
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(vqtest::pixelAt(*load.pict, j, 0) >> 16, static_cast<uint32_t>(columns[j]))
                << band;
            EXPECT_EQ((vqtest::pixelAt(*load.pict, 0, j) >> 8) & 0xFF,
                      static_cast<uint32_t>(rows[j]))
                << band;
        }
    }
}

TEST(BandLoad, AveragingShrinkOfGrey) {
    Pict grey = vqtest::makeRandomPixels(20, 12, 8, 3);
    const std::string path = saveAs(*grey, VI_FORMAT_TIFF, "avg.tif");
    ImageOperateSet set = defaults();
    set.hScale = set.vScale = 0.5;
    set.reduceMethod = 10;
    BandLoad load(path, set);
    ASSERT_EQ(load.status, VI_OK);
    ASSERT_EQ(load.pict->width, 10);
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 10; ++x) {
            const uint32_t sum = vqtest::pixelAt(*grey, 2 * x, 2 * y) +
                                 vqtest::pixelAt(*grey, 2 * x + 1, 2 * y) +
                                 vqtest::pixelAt(*grey, 2 * x, 2 * y + 1) +
                                 vqtest::pixelAt(*grey, 2 * x + 1, 2 * y + 1);
            // The mean is truncated and not rounded: a sum of 7 gives 1.
            EXPECT_EQ(vqtest::pixelAt(*load.pict, x, y), sum / 4);
        }
    }
    // The averaging shrink of a 1-bit file in mode 1 gives grey levels, black 0.
    Pict bits = vqtest::makeImage(8, 8, 1);
    for (int32_t x = 0; x < 4; ++x) vqtest::setPixel(*bits, x, 0, 1);
    const std::string bitPath = saveAs(*bits, VI_FORMAT_TIFF, "avgbits.tif");
    // The half scale and the averaging method are still set from above; just the mode changes.
    set.mode = 1;
    BandLoad gray(bitPath, set);
    ASSERT_EQ(gray.status, VI_OK);
    EXPECT_EQ(gray.pict->depth, 8);
    EXPECT_EQ(gray.pict->data[0], 128);  // two of four pixels black: 255 - 255 x 2 / 4
    EXPECT_EQ(gray.pict->data[2], 255);
}

TEST(BandLoad, DoubleOfAColourFile) {
    Pict src = vqtest::makeRandomPixels(7, 5, 24, 6);
    const std::string path = saveAs(*src, VI_FORMAT_TIFF, "double.tif");
    for (int16_t band : {0, 1, 4}) {
        ImageOperateSet set = defaults();
        set.hScale = set.vScale = 2.0;
        set.bandHeight = band;
        BandLoad load(path, set);
        ASSERT_EQ(load.status, VI_OK);
        ASSERT_EQ(load.pict->width, 14);
        ASSERT_EQ(load.pict->height, 10);
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 14; ++x) {
                // Each source pixel fills a 2 x 2 square. With a band height of 1 or 4 the copies
                // must neither be lost nor doubled where one band ends and the next begins.
                EXPECT_EQ(vqtest::pixelAt(*load.pict, x, y), vqtest::pixelAt(*src, x / 2, y / 2))
                    << band;
            }
        }
    }
}

TEST(BandLoad, BottomUpOrderOfAJpegFile) {
    Pict colour = vqtest::makeColorCard(30, 20, 300, 5);
    const std::string path = saveAs(*colour, VI_FORMAT_JPEG, "order.jpg");
    BandLoad topDown(path, defaults());
    ImageOperateSet set = defaults();
    set.order = 1;
    BandLoad bottomUp(path, set);
    ASSERT_EQ(bottomUp.status, VI_OK);
    for (int32_t y = 0; y < 20; ++y) {
        const unsigned char *a = topDown.pict.row(y);
        const unsigned char *b = bottomUp.pict.row(19 - y);
        for (int32_t x = 0; x < 30; ++x) {
            // Order 1 reverses the rows and also the byte order inside a pixel, so the first byte
            // of one load is the third of the other. Two loads of the same file are compared,
            // since JPEG does not keep the source values.
            EXPECT_EQ(a[3 * x], b[3 * x + 2]);
            EXPECT_EQ(a[3 * x + 2], b[3 * x]);
        }
    }
}

TEST(BandLoad, MedianCutOfAColourFile) {
    // Four colours: the palette holds them and every pixel maps to its own colour.
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xF0F0F0};
    // Cells of 6 x 8 pixels; the second row of cells is shifted by one colour. Bands of 3 rows cut
    // through the cells, as 8 is not a multiple of 3.
    Pict src = vqtest::makePixels(
        24, 16, 24, [&](int32_t x, int32_t y) { return colours[(x / 6 + y / 8) % 4]; });
    const std::string path = saveAs(*src, VI_FORMAT_TIFF, "quant.tif");
    ImageOperateSet set = defaults();
    set.mode = 3;
    set.bandHeight = 3;
    BandLoad load(path, set);
    ASSERT_EQ(load.status, VI_OK);
    ASSERT_EQ(load.pict->depth, 8);
    ASSERT_GE(load.pict->palnum, 4);
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 24; ++x) {
            // The loaded pixel is an index into the palette, so the colours are compared through
            // its entry. The palette order is left open, and each channel may be off by 3.
            const PaletteEntry &e = load.pict->palette[vqtest::pixelAt(*load.pict, x, y)];
            const uint32_t want = vqtest::pixelAt(*src, x, y);
            EXPECT_NEAR(e.red, static_cast<int>(want >> 16), 3);
            EXPECT_NEAR(e.green, static_cast<int>((want >> 8) & 0xFF), 3);
            EXPECT_NEAR(e.blue, static_cast<int>(want & 0xFF), 3);
        }
    }
}

TEST(BandLoad, FailuresAndArguments) {
    Pict grey = vqtest::makeGrayRamp(20, 20);
    const std::string path = saveAs(*grey, VI_FORMAT_SUNRASTER, "fail.ras");
    ImageOperateSet set = defaults();
    Pict p;
    // Each of these calls is wrong in one respect: no record, no file name, no settings, then a
    // scale of 0. The file name is set in between, so the later refusals are not caused by its
    // absence.
    EXPECT_EQ(LoadImageFileWithOperate(nullptr, &set), VI_ERR_PARAM);
    EXPECT_EQ(LoadImageFileWithOperate(p.get(), &set), VI_ERR_PARAM);
    std::string name = path;
    p->filename = name.data();
    EXPECT_EQ(LoadImageFileWithOperate(p.get(), nullptr), VI_ERR_PARAM);
    set.hScale = 0;
    EXPECT_EQ(LoadImageFileWithOperate(p.get(), &set), VI_ERR_PARAM);
    p->filename = nullptr;
    std::string unknown = scratchPath("unknown.bin");
    // 64 equal bytes match no supported format, so the file opens but is not recognised. An absent
    // file fails earlier, with a different status.
    ASSERT_TRUE(vqtest::writeFileBytes(unknown, std::vector<uint8_t>(64, 7)));
    EXPECT_EQ(BandLoad(unknown, defaults()).status, VI_ERR_UNSUPPORTED);
    EXPECT_EQ(BandLoad(scratchPath("absent.ras"), defaults()).status, VI_ERR_OPEN);
    // Mode 2: the band-wise binarisation gives a 1-bit record.
    set = defaults();
    set.mode = 2;
    BandLoad binary(path, set);
    EXPECT_EQ(binary.status, VI_OK);
    EXPECT_EQ(binary.pict->depth, 1);
    // A source cut short gives -123 while scaling.
    std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
    // The header still declares the full height while the pixel data ends early, so the reader
    // runs out of lines during the shrink.
    bytes.resize(bytes.size() - 100);
    std::string cut = scratchPath("cut.ras");
    ASSERT_TRUE(vqtest::writeFileBytes(cut, bytes));
    set = defaults();
    set.hScale = set.vScale = 0.5;
    BandLoad shortSource(cut, set);
    EXPECT_EQ(shortSource.status, VI_ERR_READ);
    EXPECT_EQ(shortSource.pict->data, nullptr);
#ifdef VQ_FAULT_INJECTION
    // Moves the failing allocation along the load one by one. Success is allowed because a larger
    // n may exceed the number of allocations the load makes; any status other than the two is an
    // error. The counter is switched off before the result is checked.
    for (int n = 0; n <= 12; ++n) {
        vktalloc9FailAfter(n);
        BandLoad starved(path, set);
        vktalloc9FailAfter(-1);
        EXPECT_TRUE(starved.status == VI_OK || starved.status == VI_ERR_MEMORY) << n;
    }
#endif
}

// A 4.5 KB TIFF whose one strip declares width columns of samples x bits and rows rows.
std::string lyingTiff(const std::string &name, uint32_t width, uint16_t samples, uint16_t bits = 8,
                      uint32_t rows = 100) {
    std::vector<uint8_t> b{'I', 'I', 42, 0, 8, 0, 0, 0};
    // Low byte first, to match the II mark at the start of the file.
    auto put16 = [&](uint32_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // The layout is an 8-byte header, a 2-byte entry count, nine entries of 12 bytes and a 4-byte
    // link to the next directory, so the bit depths start at 122 and the strip at 130. Adding an
    // entry means changing the 9 here and in put16(9), and keeping the tags in ascending order.
    const uint32_t bitsAt = 8 + 2 + 9 * 12 + 4;
    const uint32_t dataAt = bitsAt + 8;
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(tag);
        put16(type);
        put32(count);
        put32(value);
    };
    put16(9);
    entry(256, 4, 1, width);                               // columns
    entry(257, 4, 1, rows);                                // rows
    // One 16-bit depth fits in the entry's 4-byte value field. Three need 6 bytes, so the entry
    // holds the offset of the list instead, and the bits argument is not used.
    entry(258, 3, samples, samples == 1 ? bits : bitsAt);  // bits per sample
    entry(259, 3, 1, 1);                                   // no compression
    entry(262, 3, 1, samples == 1 ? 1 : 2);                // grey or RGB
    entry(273, 4, 1, dataAt);                              // the strip
    entry(277, 3, 1, samples);                             // samples per pixel
    entry(278, 4, 1, rows);                                // rows per strip
    entry(279, 4, 1, 4096);                                // strip bytes
    put32(0);
    // Three depths are read for RGB; the fourth fills the gap up to the strip at 130.
    for (int i = 0; i < 4; ++i) put16(8);
    // From byte 130 to 4608 there are 4478 bytes, so the declared 4096 strip bytes really exist.
    // Just the image size is a lie.
    b.resize(4608, 0x55);
    const std::string path = scratchPath(name);
    EXPECT_TRUE(vqtest::writeFileBytes(path, b));
    return path;
}

// The peak resident size, which Linux gives in kilobytes. It never falls during the process, so a
// test takes it before and after and looks at the growth. Memory that is reserved but not touched
// does not show up in it.
long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A TIFF that declares 2^31 - 1 columns (or a 24-bit row past 2^31 bytes) in a 4.5 KB file is
// refused as damaged (-123), as the whole loader refuses it, before anything of its declared
// size is allocated.
TEST(BandLoad, ALyingTiffIsRefusedWithoutAllocatingItsSize) {
    // The first two declare 2^31 - 1 columns. The third has 715,827,883 columns of 3 bytes, which
    // is 2^31 + 1 bytes per row, just past what a signed 32-bit row size can hold.
    const std::string files[] = {lyingTiff("lying-bits.tif", 0x7FFFFFFF, 1, 1),
                                 lyingTiff("lying-grey.tif", 0x7FFFFFFF, 1),
                                 lyingTiff("lying-colour.tif", 0x2AAAAAAB, 3)};
    const long before = peakKilobytes();
    for (const std::string &file : files) {
        Pict whole;
        std::string name = file;
        whole->filename = name.data();
        const int16_t wholeStatus = LoadImageFileProc(whole.get(), 0, 0);
        whole->filename = nullptr;
        EXPECT_LT(wholeStatus, 0) << file;
        // Unscaled, shrinking and enlarging loads must all refuse the file.
        for (double scale : {1.0, 0.5, 2.0}) {
            ImageOperateSet set = defaults();
            set.hScale = set.vScale = scale;
            BandLoad lying(file, set);
            EXPECT_EQ(lying.status, VI_ERR_READ) << file << " x" << scale;
            EXPECT_EQ(lying.pict->data, nullptr);
        }
    }
    // The limit is 64 MB. A single 1-bit row of the declared width would already take 256 MB.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its runtime defines them; GCC ships no header).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *,
                                                                             size_t),
                                                         void (*free_hook)(const volatile void *));

// The largest block allocated anywhere in the process since the last reset (every malloc,
// calloc and new, libtiff's own included, passes the sanitizer's allocation hook).
std::atomic<size_t> g_largestBlock{0};
// Called for allocations on any thread, so the maximum is raised by compare and exchange: a failed
// exchange reloads seen, and the loop ends once the stored value is at least size. It must not
// allocate, as that would call the hook again.
void noteBlock(const volatile void *, size_t size) {
    size_t seen = g_largestBlock.load(std::memory_order_relaxed);
    while (size > seen && !g_largestBlock.compare_exchange_weak(seen, size)) {
    }
}
// The install call takes a pair of hooks. Releases do not matter, because the largest single
// request is measured and not the memory in use.
void noteRelease(const volatile void *) {}

// A TIFF of 4.6 KB that declares 100,000 x 100,000 pixels (10 GB at 8 bits, 30 GB at 24) is
// refused by the whole loader as the band loader refuses it, with no block over 100 MB
// allocated on the way.
TEST(BandLoad, TheWholeLoaderRefusesALyingTiffBeforeAllocatingItsSize) {
    const std::string files[] = {lyingTiff("lying-10g.tif", 100000, 1, 8, 100000),
                                 lyingTiff("lying-30g.tif", 100000, 3, 8, 100000)};
    // The static installs the pair once per process, even if the test is repeated; 1 is the result
    // for the first pair.
    static const int installed = __sanitizer_install_malloc_and_free_hooks(noteBlock, noteRelease);
    ASSERT_EQ(installed, 1);
    for (const std::string &file : files) {
        for (int16_t mode : {0, 1}) {
            // Reset after the files are built, so just this load and its small setup are measured.
            // Unlike the peak size, the hook also sees blocks that are requested and never
            // touched.
            g_largestBlock = 0;
            Pict whole;
            std::string name = file;
            whole->filename = name.data();
            EXPECT_EQ(LoadImageFileProc(whole.get(), mode, 0), VI_ERR_READ) << file;
            whole->filename = nullptr;
            EXPECT_EQ(whole->data, nullptr);
            EXPECT_LT(g_largestBlock.load(), size_t{100} << 20) << file << " mode " << mode;
        }
    }
}
#endif

// The band reader over an image already in memory (row 0) hands out the image's own lines.
TEST(BandLoad, MemoryRowHandsOutTheImageLines) {
    Pict image = vqtest::makeRandomPixels(10, 6, 8, 2);
    vi::BandFileContext ctx{};
    ctx.probe = image.get();
    Pict record;
    record->filename = const_cast<char *>("memory");
    const vi::BandHandler *row = vi::findBandHandler(VI_FORMAT_NONE);
    ASSERT_EQ(row->open(record.get(), &ctx), VI_OK);
    EXPECT_EQ(record->width, 10);
    unsigned char *lines[4];
    vi::BandReader reader{};
    // The reader starts with the image's 6 lines. Skipping 2 and reading 4 uses them up, so the
    // further skip reports VI_NOTHING.
    reader.remaining = 6;
    reader.bandLines = lines;
    EXPECT_EQ(row->skip(&ctx, &reader, 2), VI_OK);
    EXPECT_EQ(row->read(&ctx, &reader, 4), VI_OK);
    EXPECT_EQ(reader.lastRead, 4);
    // The pointers themselves are compared: lines lead into the image and are not copies, so they
    // are good only while the image lives.
    EXPECT_EQ(lines[0], image.row(2));
    EXPECT_EQ(row->skip(&ctx, &reader, 1), VI_NOTHING);
    row->close(&ctx);
    EXPECT_EQ(ctx.probe, nullptr);
    record->filename = nullptr;
}

TEST(PreRotatedFromFile, EqualsTheCutOutFromTheLoadedRecord) {
    Pict card = vqtest::makeColorCard(90, 60, 300, 7);
    for (int16_t depth : {1, 8, 24}) {
        Pict src = depth == 24 ? vqtest::copyOf(*card)
                               : (depth == 8 ? vqtest::makeTextBlobs(90, 60, 300, 220, 20, 4)
                                             : vqtest::makeRandomBits(90, 60, 3, 0.3));
        const std::string path = saveAs(*src, VI_FORMAT_TIFF, "rotated.tif");
        Pict loaded;
        std::string name = path;
        loaded->filename = name.data();
        ASSERT_EQ(LoadImageFileProc(loaded.get(), 0, 0), VI_OK);
        for (double angle : {0.0, 30.0, -60.0, -90.0}) {
            // Each call gets its own rectangle, since both take it by non-const pointer and a
            // change by the first must not reach the second.
            VIRect a{20, 10, 60, 40};
            VIRect b = a;
            Pict fromPict;
            Pict fromFile;
            const int16_t sa =
                MakePreRotatedSubPictImageFromPict(loaded.get(), &a, fromPict.get(), angle);
            const int16_t sb =
                MakePreRotatedSubPictImageFromFile(loaded.get(), &b, fromFile.get(), angle);
            // For each angle the two forms must at least agree on the status; pixels are compared
            // when the cut succeeds. Angle 0 is also checked against the source itself, where
            // inclusive corners make 60 - 20 + 1 = 41 columns.
            EXPECT_EQ(sa, sb) << depth << " " << angle;
            if (sa == VI_OK) {
                EXPECT_TRUE(vqtest::samePixels(*fromPict, *fromFile)) << depth << " " << angle;
            }
            if (angle == 0.0) {
                EXPECT_EQ(fromFile->width, 41);
                EXPECT_EQ(vqtest::pixelAt(*fromFile, 0, 0), vqtest::pixelAt(*src, 20, 10));
            }
        }
        loaded->filename = nullptr;
        // The file form reads through the record's file name, so with the name cleared it fails
        // even though the pixels are still loaded.
        Pict result;
        VIRect r{1, 1, 5, 5};
        EXPECT_EQ(MakePreRotatedSubPictImageFromFile(loaded.get(), &r, result.get(), 0.0),
                  VI_ERR_CODEC);
    }
}

}  // namespace
