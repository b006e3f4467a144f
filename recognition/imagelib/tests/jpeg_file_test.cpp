/*
 * Exercises JPEG reading and writing from end to end, together with the general rules of the image
 * file calls. Most tests build a synthetic picture, write it with the test helpers or
 * SaveImageFileProc, and read it back through a FileRecord with LookImageInfo or
 * LoadImageFileProc. Failure tests also require that a failed load leaves the record cleared but
 * still named. The out-of-memory test exists only in builds with VQ_FAULT_INJECTION, and the last
 * test covers the check for whole JPEG bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "jpeg_check.h"
#include "synthetic_images.h"
#include "test_jpeg.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

// A record naming a file, as callers hand it to the loader.
struct FileRecord {
    // Declared before pict, so it is built first and destroyed last: pict's filename points into
    // this buffer.
    std::string path;
    Pict pict;
    // Short strings keep their characters inside the string object, so a moved or copied
    // FileRecord would still point at the buffer of the old one. Build it in place and leave path
    // unchanged.
    explicit FileRecord(std::string p) : path(std::move(p)) { pict->filename = path.data(); }
};

// A grey card (text on paper) and a colour card, both written by libjpeg directly.
std::string grayJpeg(const vqtest::JpegOptions &options = {}, const char *name = "grey.jpg") {
    Pict grey = vqtest::makeTextBlobs(120, 80, 300, 225, 35, 3);
    std::string path = scratchPath(name);
    EXPECT_TRUE(vqtest::writeJpeg(path, *grey, options));
    return path;
}

std::string colourJpeg(const vqtest::JpegOptions &options = {}, const char *name = "colour.jpg") {
    Pict card = vqtest::makeColorCard(150, 90, 300, 8);
    std::string path = scratchPath(name);
    EXPECT_TRUE(vqtest::writeJpeg(path, *card, options));
    return path;
}

// The state required after a failed load: no pixels and no size, so a caller cannot mistake the
// record for a loaded image.
void expectCleared(const CPict &p) {
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(p.depth, 0);
    EXPECT_NE(p.filename, nullptr);  // the caller's name survives
}

// The row size is rounded up to a multiple of four bytes: 150 colour pixels need 450 bytes and
// take 452, while 120 grey pixels fit exactly.
TEST(JpegProbe, HeaderFields) {
    struct Case {
        const char *name;
        std::string path;
        int32_t width, height;
        int16_t depth;
        int32_t cje;
    } cases[] = {
        {"grey", grayJpeg(), 120, 80, 8, 120},
        {"colour", colourJpeg(), 150, 90, 24, 452},
    };
    for (const Case &c : cases) {
        FileRecord file(c.path);
        // A wrong value on entry shows that the probe really sets the page count to 1 and does not
        // just leave it.
        file.pict->pages = 9;
        ASSERT_EQ(LookImageInfo(file.pict.get()), VI_FORMAT_JPEG) << c.name;
        EXPECT_EQ(file.pict->width, c.width);
        EXPECT_EQ(file.pict->height, c.height);
        EXPECT_EQ(file.pict->depth, c.depth);
        EXPECT_EQ(file.pict->cje, c.cje);
        EXPECT_EQ(file.pict->xres, 300);
        EXPECT_EQ(file.pict->res, 300);
        EXPECT_EQ(file.pict->format, VI_FORMAT_JPEG);
        EXPECT_EQ(file.pict->pages, 1);
        EXPECT_EQ(file.pict->page, 1);
        // A probe reads the header only and must not leave pixels behind.
        EXPECT_EQ(file.pict->data, nullptr);
    }
}

TEST(JpegProbe, DensityUnits) {
    // Unit 1 as it is; unit 2 per centimetre (118 -> 300, 47 -> 119); no density keeps the
    // record's values.
    struct Case {
        bool jfif;
        int unit, x, y;
        int16_t xres, yres;
    } cases[] = {{true, 1, 600, 300, 600, 300},
                 {true, 2, 118, 47, 300, 119},
                 {true, 0, 1, 1, 123, 45},
                 {false, 1, 600, 600, 123, 45}};
    for (const Case &c : cases) {
        vqtest::JpegOptions options;
        options.jfif = c.jfif;
        options.densityUnit = c.unit;
        options.xDensity = c.x;
        options.yDensity = c.y;
        FileRecord file(grayJpeg(options));
        // The two presets differ from each other and from every density in the table, so a kept
        // value can be told from one that was read. For unit 2, 118 x 2.54 = 299.7 rounds to 300
        // and 47 x 2.54 = 119.4 to 119.
        file.pict->xres = 123;
        file.pict->yres = 45;
        ASSERT_EQ(LookImageInfo(file.pict.get()), VI_FORMAT_JPEG);
        EXPECT_EQ(file.pict->xres, c.xres) << c.unit;
        EXPECT_EQ(file.pict->yres, c.yres) << c.unit;
        // The nominal resolution follows the horizontal one, also where the two differ.
        EXPECT_EQ(file.pict->res, c.xres) << c.unit;
    }
}

TEST(JpegLoad, ModesOfGreyAndColourFiles) {
    // File x mode -> result depth (mode 0 keeps the file's depth; 1 grey; 5, 6, 7 one bit).
    struct Case {
        std::string path;
        int16_t mode, parameter, depth;
    } cases[] = {
        {grayJpeg(), 0, 0, 8},   {grayJpeg(), 1, 0, 8},    {grayJpeg(), 5, 0, 1},
        {grayJpeg(), 6, 128, 1}, {grayJpeg(), 7, 0, 1},    {colourJpeg(), 0, 0, 24},
        {colourJpeg(), 1, 0, 8}, {colourJpeg(), 5, 10, 1}, {colourJpeg(), 6, 100, 1},
        {colourJpeg(), 7, 0, 1}, {colourJpeg(), 3, 0, 24},
    };
    // Mode 3 is expected to leave the colour file at 24 bits, as mode 0 does. The palette must be
    // null in each case, even for grey results, which are plain levels.
    for (const Case &c : cases) {
        FileRecord file(c.path);
        ASSERT_EQ(LoadImageFileProc(file.pict.get(), c.mode, c.parameter), VI_OK) << c.mode;
        const CPict &p = *file.pict;
        EXPECT_EQ(p.depth, c.depth) << c.path << " mode " << c.mode;
        EXPECT_EQ(p.cje, CalculateCje(p.width, p.depth));
        EXPECT_EQ(p.palette, nullptr);
        EXPECT_EQ(p.xres, 300);
        EXPECT_EQ(p.yres, 300);
        EXPECT_EQ(p.format, VI_FORMAT_JPEG);
        ASSERT_NE(p.data, nullptr);
    }
}

// Loading straight into a binary mode must give the same bits as loading the grey image with mode
// 1 and binarising it by hand with the same parameter. The table pairs each mode with its routine;
// lambdas without captures convert to the plain function pointer and fill in the arguments that
// differ.
TEST(JpegLoad, BinaryModesMatchTheirBinarisations) {
    FileRecord grey(colourJpeg());
    ASSERT_EQ(LoadImageFileProc(grey.pict.get(), 1, 0), VI_OK);
    struct Case {
        int16_t mode, parameter;
        int16_t (*binarize)(const CPict *, CPict *, int16_t);
    } cases[] = {
        {2, 6,
         [](const CPict *s, CPict *d, int16_t p) {
             CPict view = *s;  // shares the pixels; its nominal resolution may be set
             return VIDevideFixedGrayImage2(&view, d, p);
         }},
        {4, 9,
         [](const CPict *s, CPict *d, int16_t p) {
             return MakeBinDataFromGrayscaleData(s, d, p, 0);
         }},
        {5, 12,
         [](const CPict *s, CPict *d, int16_t p) { return VIMakeBinDataForWhole(s, d, p, 0); }},
        {6, 140,
         [](const CPict *s, CPict *d, int16_t p) { return VIMakeBinDataByThreshold(s, d, p, 0); }},
        {7, -4, CLMakeBinDataFromGrayscaleData},
    };
    for (const Case &c : cases) {
        Pict expected;
        ASSERT_EQ(c.binarize(grey.pict.get(), expected.get(), c.parameter), VI_OK);
        // The comparison below runs over whole rows, so unused bits at the row ends have to be
        // cleared here to match the loader's result.
        clearRowPadding(expected.get());
        FileRecord file(grey.path);
        ASSERT_EQ(LoadImageFileProc(file.pict.get(), c.mode, c.parameter), VI_OK);
        // Equal row sizes are required first, because memcmp steps through both buffers with the
        // size taken from expected.
        ASSERT_EQ(file.pict->cje, expected->cje);
        EXPECT_EQ(std::memcmp(file.pict->data, expected->data,
                              static_cast<size_t>(expected->cje) * expected->height),
                  0)
            << c.mode;
    }
    // The card load's mode 2: the two-pass card binarisation of the grey image.
    Pict expected;
    // Mode 2 of the card loader is a different binarisation from mode 2 of LoadImageFileProc. The
    // padding is not cleared on this side, so the two results must agree there as well.
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData2(grey.pict.get(), expected.get(), 3), VI_OK);
    FileRecord card(grey.path);
    ASSERT_EQ(CLLoadImageFileProc(card.pict.get(), 2, 3), VI_OK);
    EXPECT_EQ(card.pict->depth, 1);
    ASSERT_EQ(card.pict->cje, expected->cje);
    EXPECT_EQ(std::memcmp(card.pict->data, expected->data,
                          static_cast<size_t>(expected->cje) * expected->height),
              0);
}

TEST(JpegLoad, GreyFileIsTheSameInModes0And1) {
    FileRecord asStored(grayJpeg());
    FileRecord asGrey(asStored.path);
    ASSERT_EQ(LoadImageFileProc(asStored.pict.get(), 0, 0), VI_OK);
    ASSERT_EQ(LoadImageFileProc(asGrey.pict.get(), 1, 0), VI_OK);
    // At 120 pixels of one byte the rows carry no padding, so 120 * 80 covers the whole image.
    EXPECT_EQ(std::memcmp(asStored.pict->data, asGrey.pict->data, 120 * 80), 0);
}

TEST(JpegLoad, Cmyk) {
    // One uniform pixel colour, C = 255, M = 0, Y = 0, K = 255 (and a second file with
    // C = 0, M = 64, Y = 255, K = 51): with the Adobe marker the channels are inverted ink.
    struct Case {
        bool adobe;
        unsigned char c, m, y, k;
        unsigned char r, g, b;
    } cases[] = {
        {true, 255, 0, 0, 255, 255, 0, 0},
        {true, 0, 64, 255, 51, 0, 12, 51},     // X x K / 255
        {false, 0, 64, 255, 51, 204, 152, 0},  // (255 - X) x (255 - K) / 255
    };
    // Quotients are cut, not rounded. With the marker, M gives 64 x 51 / 255 = 12.8, stored as 12.
    // Without it, M gives 191 x 204 / 255 = 152.8, stored as 152, and C gives 255 x 204 / 255 =
    // 204.
    for (const Case &c : cases) {
        std::vector<uint8_t> samples;
        // Four interleaved bytes a pixel. One colour over the whole 16 x 16 picture lets the
        // values survive the lossy coding, so the checks can ask for equality.
        for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), {c.c, c.m, c.y, c.k});
        std::string path = scratchPath("cmyk.jpg");
        ASSERT_TRUE(vqtest::writeCmykJpeg(path, 16, 16, samples, c.adobe));
        FileRecord colour(path);
        ASSERT_EQ(LoadImageFileProc(colour.pict.get(), 0, 0), VI_OK);
        EXPECT_EQ(colour.pict->depth, 24);
        // Pixel 5 of row 7, at three bytes a pixel.
        const unsigned char *p = colour.pict.row(7) + 3 * 5;
        EXPECT_EQ(p[0], c.r);
        EXPECT_EQ(p[1], c.g);
        EXPECT_EQ(p[2], c.b);
        // Grey from CMYK goes through the same colours.
        FileRecord grey(path);
        ASSERT_EQ(LoadImageFileProc(grey.pict.get(), 1, 0), VI_OK);
        EXPECT_EQ(grey.pict->depth, 8);
        // The expected level is computed from the converted colour, so a grey load that took a
        // shortcut from the ink values would show up here.
        EXPECT_EQ(grey.pict.row(3)[3], grayFromRgb(c.r, c.g, c.b));
    }
}

TEST(JpegLoad, ProgressiveFileDecodesAsBaseline) {
    vqtest::JpegOptions progressive;
    progressive.progressive = true;
    FileRecord a(colourJpeg({}, "baseline.jpg"));
    FileRecord b(colourJpeg(progressive, "progressive.jpg"));
    ASSERT_EQ(LoadImageFileProc(a.pict.get(), 0, 0), VI_OK);
    ASSERT_EQ(LoadImageFileProc(b.pict.get(), 0, 0), VI_OK);
    int largest = 0;
    // Both files hold the same card, so the size of the first serves for both buffers. Bytes are
    // promoted to int before the subtraction, which keeps negative differences intact for abs.
    for (size_t i = 0; i < static_cast<size_t>(a.pict->cje) * a.pict->height; ++i) {
        largest = std::max(largest, std::abs(a.pict->data[i] - b.pict->data[i]));
    }
    EXPECT_LE(largest, 8);  // the same picture, up to rounding in the coefficients
}

TEST(ImageFile, MissingUnknownAndEmptyNames) {
    FileRecord missing(scratchPath("absent.jpg"));
    // A file that cannot be opened gives the same error from the probe and from the load.
    EXPECT_EQ(LookImageInfo(missing.pict.get()), VI_ERR_OPEN);
    EXPECT_EQ(LoadImageFileProc(missing.pict.get(), 0, 0), VI_ERR_OPEN);
    expectCleared(*missing.pict);

    std::string text = scratchPath("notes.txt");
    ASSERT_TRUE(vqtest::writeFileBytes(text, {'h', 'e', 'l', 'l', 'o', '\n'}));
    FileRecord unknown(text);
    // An unrecognised format is no error for the probe, which answers VI_NOTHING, but the load
    // turns it into VI_ERR_UNSUPPORTED.
    EXPECT_EQ(LookImageInfo(unknown.pict.get()), VI_NOTHING);
    EXPECT_EQ(LoadImageFileProc(unknown.pict.get(), 0, 0), VI_ERR_UNSUPPORTED);
    expectCleared(*unknown.pict);

    FileRecord empty("");
    EXPECT_EQ(LookImageInfo(empty.pict.get()), VI_ERR_PARAM);
    EXPECT_EQ(LoadImageFileProc(empty.pict.get(), 0, 0), VI_ERR_PARAM);
    Pict unnamed;
    EXPECT_EQ(LookImageInfo(unnamed.get()), VI_ERR_PARAM);
    EXPECT_EQ(LoadImageFileProc(nullptr, 0, 0), VI_ERR_PARAM);
    EXPECT_EQ(CLLoadImageFileProc(nullptr, 2, 0), VI_ERR_PARAM);
}

TEST(ImageFile, DamagedJpegFilesFailWithTheRecordCleared) {
    std::vector<uint8_t> good = vqtest::readFileBytes(colourJpeg());
    // Makes sure the cuts below mean what their names say: 40 bytes end inside the header, and
    // half of the file still leaves data after it.
    ASSERT_GT(good.size(), 600u);
    std::vector<uint8_t> progressiveGood = [] {
        vqtest::JpegOptions options;
        options.progressive = true;
        return vqtest::readFileBytes(colourJpeg(options, "p.jpg"));
    }();
    std::vector<uint8_t> garbage(4000);
    uint32_t state = 12345;
    // A congruential generator with a fixed start gives the same bytes on every run. The 32-bit
    // state wraps around by design, and each byte comes from bits 16 to 23.
    for (uint8_t &b : garbage) b = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 16);
    std::vector<uint8_t> garbageAfterStart = garbage;
    // The start-of-image marker and the first byte of a further marker, so that the data passes
    // for a JPEG at first sight and fails only in the header.
    garbageAfterStart[0] = 0xff;
    garbageAfterStart[1] = 0xd8;
    garbageAfterStart[2] = 0xff;
    // A header claiming 60000 x 60000 pixels in a file of a few hundred bytes.
    std::vector<uint8_t> huge = good;
    // FF C0 opens the baseline frame header. After the marker come two bytes of length and one of
    // precision, so the height sits at offsets 5 and 6 and the width at 7 and 8, high byte first.
    // 0xEA60 is 60000. Only the first match is patched.
    for (size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xff && huge[i + 1] == 0xc0) {
            huge[i + 5] = huge[i + 7] = 0xea;
            huge[i + 6] = huge[i + 8] = 0x60;
            break;
        }
    }
    // Data that ends early or a header larger than the file can hold: -123 (short file);
    // no readable header: no format (-131).
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int16_t status;
    } cases[] = {
        {"cut in the data", {good.begin(), good.begin() + good.size() / 2}, VI_ERR_READ},
        {"cut in the header", {good.begin(), good.begin() + 40}, VI_ERR_UNSUPPORTED},
        {"progressive, cut",
         {progressiveGood.begin(), progressiveGood.begin() + progressiveGood.size() / 3},
         VI_ERR_READ},
        {"garbage", garbage, VI_ERR_UNSUPPORTED},
        {"garbage after a start marker", garbageAfterStart, VI_ERR_UNSUPPORTED},
        {"huge header", huge, VI_ERR_READ},
        {"start marker only", {0xff, 0xd8}, VI_ERR_UNSUPPORTED},
    };
    for (const Case &c : cases) {
        std::string path = scratchPath("damaged.jpg");
        ASSERT_TRUE(vqtest::writeFileBytes(path, c.bytes));
        // Colour, grey and binary loads must all report the same status, so a failure in decoding
        // may not be hidden by the conversion that follows it.
        for (int16_t mode : {0, 1, 7}) {
            FileRecord file(path);
            EXPECT_EQ(LoadImageFileProc(file.pict.get(), mode, 0), c.status) << c.name;
            expectCleared(*file.pict);
        }
    }
}

TEST(JpegSave, WritesWhatTheReaderReadsBack) {
    // Source record x the grey or colour levels expected after a round trip (exact for blocks
    // of one value: a uniform 8 x 8 block keeps its level through the transform).
    Pict bits = vqtest::makeImage(32, 16, 1);
    // Two bytes of set bits are 16 black pixels, expected back as level 0; the clear bits on the
    // right come back as 255.
    for (int y = 0; y < 16; ++y) bits.row(y)[0] = bits.row(y)[1] = 0xff;  // left 16 black
    Pict nibbles = vqtest::makeImage(32, 16, 4);
    // Each 0xaa byte holds two pixels of value 10, so 8 bytes fill the left 16 pixels. Without a
    // palette the value is scaled by 16, giving 160.
    for (int y = 0; y < 16; ++y) std::memset(nibbles.row(y), 0xaa, 8);  // left 16 at 10
    Pict greyPalette = vqtest::makeImage(32, 16, 8);
    // Entries with equal red, green and blue make this a grey picture, so it is written with one
    // channel. Index 1 on the left gives 90, index 0 on the right gives 10.
    vqtest::setPalette(*greyPalette, {{10, 10, 10}, {90, 90, 90}});
    for (int y = 0; y < 16; ++y) std::memset(greyPalette.row(y), 1, 16);
    Pict colourPalette = vqtest::makeImage(32, 16, 8);
    // One real colour turns the file into a 24-bit one. Index 7 has no entry in this palette and
    // is expected to come out black, hence red 0 on the right.
    vqtest::setPalette(*colourPalette, {{200, 30, 40}});
    for (int y = 0; y < 16; ++y) std::memset(colourPalette.row(y) + 16, 7, 16);  // past the end
    struct Case {
        const char *name;
        CPict *src;
        int16_t depth;
        unsigned char left, right;  // grey levels, or the red of colour files
    } cases[] = {
        {"1 bit", bits.get(), 8, 0, 255},
        {"4 bits without palette", nibbles.get(), 8, 160, 0},
        {"8 bits, grey palette", greyPalette.get(), 8, 90, 10},
        {"8 bits, colour palette", colourPalette.get(), 24, 200, 0},
    };
    for (const Case &c : cases) {
        std::string path = scratchPath("written.jpg");
        c.src->filename = path.data();
        c.src->format = VI_FORMAT_JPEG;
        c.src->quality = 90;
        ASSERT_EQ(SaveImageFileProc(c.src), VI_OK) << c.name;
        c.src->filename = nullptr;
        FileRecord back(path);
        ASSERT_EQ(LoadImageFileProc(back.pict.get(), 0, 0), VI_OK) << c.name;
        EXPECT_EQ(back.pict->depth, c.depth) << c.name;
        // The samples at columns 4 and 27 lie well inside the two halves, which meet at column 16,
        // on a block boundary. Grey levels must match exactly; colour is allowed 3 levels because
        // it also passes through a rounded colour conversion.
        const int step = c.depth == 24 ? 3 : 1;
        EXPECT_NEAR(back.pict.row(8)[4 * step], c.left, c.depth == 24 ? 3 : 0) << c.name;
        EXPECT_NEAR(back.pict.row(8)[27 * step], c.right, c.depth == 24 ? 3 : 0) << c.name;
    }
}

TEST(JpegSave, DensityQualityAndProgression) {
    Pict card = vqtest::makeColorCard(120, 80, 0, 1);
    // Only the horizontal resolution is given, to show what the writer does with a missing
    // vertical one.
    card->xres = 200;
    card->yres = 0;
    std::string path = scratchPath("saved.jpg");
    card->filename = path.data();
    card->format = VI_FORMAT_JPEG;
    // A plain search of the bytes is enough to find a frame marker: inside the coded data a 0xff
    // byte is followed by a stuffed zero, so FF C0 or FF C2 does not turn up there by chance.
    auto hasMarker = [](const std::vector<uint8_t> &bytes, uint8_t marker) {
        for (size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xff && bytes[i + 1] == marker) return true;
        }
        return false;
    };
    for (int16_t progressive : {0, 1}) {
        card->progressive = progressive;
        ASSERT_EQ(SaveImageFileProc(card.get()), VI_OK);
        std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
        EXPECT_EQ(hasMarker(bytes, 0xc0), progressive == 0);  // baseline frame
        EXPECT_EQ(hasMarker(bytes, 0xc2), progressive == 1);  // progressive frame
        FileRecord back(path);
        ASSERT_EQ(LookImageInfo(back.pict.get()), VI_FORMAT_JPEG);
        EXPECT_EQ(back.pict->xres, 200);
        EXPECT_EQ(back.pict->yres, 200);  // yres 0 writes the x density twice
    }
    card->progressive = 0;
    card->quality = 20;
    ASSERT_EQ(SaveImageFileProc(card.get()), VI_OK);
    // Both saves go to the same path, so the size has to be taken before the second one overwrites
    // the file.
    const auto small = std::filesystem::file_size(path);
    card->quality = 100;
    ASSERT_EQ(SaveImageFileProc(card.get()), VI_OK);
    EXPECT_LT(small, std::filesystem::file_size(path));
    card->filename = nullptr;
}

TEST(ImageSave, FormatsAndRefusals) {
    Pict grey = vqtest::makeGrayRamp(16, 16);
    std::string path = scratchPath("format.out");
    grey->filename = path.data();
    struct Case {
        int16_t format, status;
        bool written;
    } cases[] = {
        {VI_FORMAT_NONE, VI_OK, false},  {VI_FORMAT_LIGHTTIFF, VI_OK, false},
        {42, VI_ERR_UNSUPPORTED, false}, {-1, VI_ERR_UNSUPPORTED, false},
        {VI_FORMAT_JPEG, VI_OK, true},
    };
    for (const Case &c : cases) {
        // Removed before each case, so that the later check tells whether this save wrote the file
        // and not an earlier one.
        std::filesystem::remove(path);
        grey->format = c.format;
        // VI_FORMAT_NONE and VI_FORMAT_LIGHTTIFF report success without writing anything, so VI_OK
        // alone does not prove that a file exists. Unknown format numbers are refused.
        EXPECT_EQ(SaveImageFileProc(grey.get()), c.status) << c.format;
        EXPECT_EQ(std::filesystem::exists(path), c.written) << c.format;
    }
    grey->filename = nullptr;
    EXPECT_EQ(SaveImageFileProc(grey.get()), VI_ERR_PARAM);
    // The folders in this path do not exist, and the save is expected to fail instead of creating
    // them.
    std::string folder = scratchPath("no/such/folder/x.jpg");
    grey->filename = folder.data();
    grey->format = VI_FORMAT_JPEG;
    EXPECT_EQ(SaveImageFileProc(grey.get()), VI_ERR_OPEN);
    grey->filename = nullptr;
    Pict empty;
    EXPECT_EQ(SaveImageFileProc(empty.get()), VI_ERR_PARAM);
    Pict deep = vqtest::makeImage(4, 4, 8);
    // Only the field changes; the buffer still holds rows of 8-bit pixels, so the save must refuse
    // the depth before it reads pixels by it.
    deep->depth = 32;
    deep->format = VI_FORMAT_JPEG;
    deep->filename = path.data();
    EXPECT_EQ(SaveImageFileProc(deep.get()), VI_ERR_UNSUPPORTED);
    deep->filename = nullptr;
}

TEST(ImageSave, RegionSaveReportsTheCutOut) {
    Pict grey = vqtest::makeGrayRamp(40, 30);
    std::string path = scratchPath("region.jpg");
    Pict target;
    target->filename = path.data();
    target->format = VI_FORMAT_JPEG;
    VIRect rect{5, 5, 20, 20};
    // Both calls take the rectangle through a pointer to a non-const record, so each gets its own
    // copy and neither can change the other's input.
    VIRect same = rect;
    Pict cut;
    const int16_t cutStatus = MakeSubPictImageFromPict(grey.get(), &same, cut.get());
    // The save must pass on the status of the cut itself, so the expected value is taken from
    // making the same cut directly and is not written out as a constant.
    EXPECT_EQ(SaveRegionImageFileProc(grey.get(), &rect, target.get()), cutStatus);
    // The target supplies only the name and format. The cut-out's pixels must not stay in it, and
    // its name must remain the caller's pointer.
    EXPECT_EQ(target->data, nullptr);
    EXPECT_EQ(target->filename, path.data());
    EXPECT_EQ(SaveRegionImageFileProc(grey.get(), nullptr, target.get()), VI_ERR_PARAM);
    target->filename = nullptr;
    EXPECT_EQ(SaveRegionImageFileProc(grey.get(), &rect, target.get()), VI_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(JpegLoad, OutOfMemoryClearsTheRecord) {
    std::string path = colourJpeg();
    for (int16_t mode : {0, 7}) {
        FileRecord file(path);
        // The argument is the number of allocations that still succeed, so 0 makes the very first
        // one fail, and -1 switches the fault off. It is switched off before the next checks so
        // that their own allocations work.
        vktalloc9FailAfter(0);
        EXPECT_EQ(LoadImageFileProc(file.pict.get(), mode, 0), VI_ERR_MEMORY);
        vktalloc9FailAfter(-1);
        expectCleared(*file.pict);
    }
    FileRecord file(path);
    vktalloc9FailAfter(1);  // the pixels load, the binary image does not
    EXPECT_EQ(LoadImageFileProc(file.pict.get(), 6, 100), VI_ERR_MEMORY);
    vktalloc9FailAfter(-1);
    expectCleared(*file.pict);
}
#endif

}  // namespace

namespace {

// The check of received card images: only bytes that decode to their end without a warning
// are a whole JPEG.
TEST(JpegCheck, OnlyAWholeUndamagedFileIsWhole) {
    for (const std::string &path : {grayJpeg(), colourJpeg()}) {
        const std::vector<uint8_t> whole = vqtest::readFileBytes(path);
        ASSERT_GT(whole.size(), 300u);
        EXPECT_TRUE(vi::jpegBytesAreWhole(whole.data(), whole.size())) << path;

        // Inverts every twentieth byte from the middle on, so the header stays readable and the
        // damage falls into the coded data.
        std::vector<uint8_t> flipped = whole;
        for (size_t i = flipped.size() / 2; i + 2 < flipped.size(); i += 20) {
            flipped[i] = static_cast<uint8_t>(~flipped[i]);
        }
        // The size check above guarantees that more than 100 bytes remain after this cut.
        const std::vector<uint8_t> cut(whole.begin(), whole.end() - 200);
        // Drops just the two-byte end-of-image marker: a file whose picture data is complete must
        // still be refused without it.
        std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 2);
        std::vector<uint8_t> tooTall = whole;  // a header announcing rows the scan lacks
        for (size_t i = 0; i + 8 < tooTall.size(); ++i) {
            if (tooTall[i] == 0xFF && tooTall[i + 1] == 0xC0) {
                // Offset 5 is the high byte of the height, so adding 1 announces 256 more rows:
                // 336 for the grey file's 80 and 346 for the colour file's 90.
                tooTall[i + 5] = static_cast<uint8_t>(tooTall[i + 5] + 1);
                break;
            }
        }
        for (const auto &bad : {flipped, cut, noEnd, tooTall}) {
            EXPECT_FALSE(vi::jpegBytesAreWhole(bad.data(), bad.size())) << path;
        }
    }
    const uint8_t garbage[] = {0xFF, 0xD8, 1, 2, 3, 4, 5};
    EXPECT_FALSE(vi::jpegBytesAreWhole(garbage, sizeof garbage));
    // No bytes at all is an ordinary negative answer, also with a null pointer.
    EXPECT_FALSE(vi::jpegBytesAreWhole(nullptr, 0));
}

}  // namespace
