/*
 * Checks reading and writing of Sun raster files against bytes built by hand and against pictures
 * saved and loaded again. sunFile lays out a 32 byte header, colour map and rows; LoadedRaster
 * writes such bytes to a scratch file and loads them, while saveAs and loadBack make the round
 * trip. The expectations fix the library's own conventions: low byte first in the header, rows
 * padded to an even length, and 8-bit data without a map inverted on reading. Pictures only borrow
 * their file name from a string, so that string must live as long as the name is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format_codecs.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;
using vqtest::scratchPath;

void put32(std::vector<uint8_t> &out, uint32_t v) {
    // Low byte first: the default magic 0x59A66A95 becomes 95 6A A6 59 in the file. Tests can
    // therefore check a header value below 256 by its first byte alone.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A file of the library's Sun raster layout: header words, colour map, rows.
std::vector<uint8_t> sunFile(uint32_t width, uint32_t height, uint32_t depth, uint32_t type,
                             uint32_t mapType, const std::vector<uint8_t> &map,
                             const std::vector<uint8_t> &rows, uint32_t magic = 0x59A66A95u) {
    std::vector<uint8_t> out;
    // Eight words of four bytes put depth at offset 12, type at 20, map type at 24, map length at
    // 28 and the map or pixels at 32. Both lengths are counted in bytes and follow from the
    // vectors passed in.
    for (uint32_t v : {magic, width, height, depth, static_cast<uint32_t>(rows.size()), type,
                       mapType, static_cast<uint32_t>(map.size())}) {
        put32(out, v);
    }
    out.insert(out.end(), map.begin(), map.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The path is declared before the picture because the picture's file name points into it; members
// are destroyed in reverse order, so the string outlives the picture. The load status is stored,
// not checked, which leaves the expectation to each test.
struct LoadedRaster {
    std::string path;
    Pict pict;
    int16_t status;
    LoadedRaster(const std::string &name, const std::vector<uint8_t> &bytes, int16_t mode = 0)
        : path(scratchPath(name)) {
        EXPECT_TRUE(vqtest::writeFileBytes(path, bytes));
        pict->filename = path.data();
        status = LoadImageFileProc(pict.get(), mode, 0);
    }
};

std::string saveAs(CPict &p, const char *name) {
    std::string path = scratchPath(name);
    p.filename = path.data();
    p.format = VI_FORMAT_SUNRASTER;
    EXPECT_EQ(SaveImageFileProc(&p), VI_OK);
    // The name points into the local string, whose buffer may move when it is returned, so the
    // pointer is dropped first. The format set above stays on the caller's picture.
    p.filename = nullptr;
    return path;
}

Pict loadBack(const std::string &path, int16_t mode = 0) {
    Pict p;
    // The copy supplies a writable buffer for the file name, which the const path cannot.
    std::string name = path;
    p->filename = name.data();
    EXPECT_EQ(LoadImageFileProc(p.get(), mode, 0), VI_OK);
    p->filename = nullptr;
    return p;
}

// The two map cases sit on either side of the limit: 3 x 256 bytes are accepted as 256 colours, 3
// x 257 are refused. The six byte file has the right magic but ends inside the width, so it fails
// as a read error.
TEST(SunRaster, ProbeRefusesWrongMagicAndTypes) {
    struct Case {
        std::vector<uint8_t> bytes;
        int16_t status;
    } cases[] = {
        {sunFile(2, 1, 8, 1, 0, {}, {1, 2}, 0x956AA659u), VI_ERR_MAGIC},  // big-endian magic
        {sunFile(2, 1, 8, 2, 0, {}, {1, 2}), VI_ERR_UNSUPPORTED},
        {sunFile(2, 1, 8, 4, 0, {}, {1, 2}), VI_ERR_UNSUPPORTED},
        {sunFile(2, 1, 8, 1, 1, std::vector<uint8_t>(3 * 257), {1, 2}), VI_ERR_UNSUPPORTED},
        {{0x95, 0x6A, 0xA6, 0x59, 1, 0}, VI_ERR_READ},
        {sunFile(2, 1, 8, 1, 1, std::vector<uint8_t>(3 * 256), {1, 2}), VI_OK},
    };
    for (const Case &c : cases) {
        std::string path = scratchPath("probe.ras");
        ASSERT_TRUE(vqtest::writeFileBytes(path, c.bytes));
        Pict p;
        p->filename = path.data();
        EXPECT_EQ(vi::sunProbe(p.get()), c.status);
        if (c.status == VI_OK) {
            EXPECT_EQ(p->format, VI_FORMAT_SUNRASTER);
            EXPECT_EQ(p->palnum, 256);
            EXPECT_EQ(p->width, 2);
        }
        // Cleared on every pass because the path string ends with the loop body.
        p->filename = nullptr;
    }
}

TEST(SunRaster, RoundTrips) {
    for (int16_t depth : {1, 24}) {
        // Widths 7, 8 and 13 cover 1-bit rows that end inside a byte and on its edge, and 24-bit
        // rows with and without a padding byte.
        for (int32_t width : {7, 8, 13}) {
            Pict src =
                vqtest::makeRandomPixels(width, 5, depth, 11u + static_cast<uint32_t>(width));
            // The header has no word for a resolution, so the source is given none.
            src->xres = src->yres = src->res = 0;
            const std::string path = saveAs(*src, "round.ras");
            Pict back = loadBack(path);
            EXPECT_TRUE(vqtest::samePixels(*src, *back)) << depth << " " << width;
            EXPECT_EQ(back->format, VI_FORMAT_SUNRASTER);
            if (depth == 24) {
                const std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
                EXPECT_EQ(bytes[20], 3);  // type RGB
                EXPECT_EQ(bytes[24], 2);  // raw map
                // Odd widths pad each file row to an even length: 3 x width + 1.
                const size_t row = 3 * static_cast<size_t>(width) + (width % 2);
                // The exact size also shows that no map bytes are written. Width 7 gives rows of
                // 21 + 1 = 22 bytes and a file of 32 + 5 x 22 = 142; width 8 needs no padding and
                // gives 152.
                EXPECT_EQ(bytes.size(), 32 + 5 * row);
            }
        }
    }
}

// The inversion happens on reading, as OtherReadModesReadAsStored shows with a stored 10 that
// loads as 245. A picture saved and loaded once is therefore a negative, and the two strides are
// applied separately in the comparison.
TEST(SunRaster, GreyWithoutPaletteComesBackInverted) {
    Pict src = vqtest::makeGrayRamp(9, 3);
    const std::string path = saveAs(*src, "grey.ras");
    Pict back = loadBack(path);
    ASSERT_EQ(back->depth, 8);
    EXPECT_EQ(back->palnum, 0);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(back->data[y * back->cje + x], 255 - src->data[y * src->cje + x]);
    }
}

TEST(SunRaster, FourBitColourPaletteBecomesEightBitPaletteFile) {
    Pict src = vqtest::makePixels(
        5, 2, 4, [](int32_t x, int32_t y) { return static_cast<uint32_t>(x + 5 * y); });
    std::vector<PaletteEntry> palette;
    // Red rises while green falls, so swapped channels or entries would show: entry 3 is 48, 207,
    // 7.
    for (int i = 0; i < 16; ++i)
        palette.push_back({static_cast<int16_t>(16 * i), static_cast<int16_t>(255 - 16 * i), 7});
    vqtest::setPalette(*src, palette);
    const std::string path = saveAs(*src, "four.ras");
    const std::vector<uint8_t> bytes = vqtest::readFileBytes(path);
    EXPECT_EQ(bytes[12], 8);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[28], 48);
    // The map takes 16 x 3 = 48 bytes, and each row of five one-byte pixels is padded to 6.
    EXPECT_EQ(bytes.size(), 32 + 48 + 2 * 6u);
    Pict back = loadBack(path);
    ASSERT_EQ(back->depth, 8);
    ASSERT_EQ(back->palnum, 16);
    EXPECT_EQ(back->palette[3].red, 48);
    EXPECT_EQ(back->palette[3].green, 207);
    for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(back->data[back->cje + x], x + 5);
    Pict gray = loadBack(path, 1);
    EXPECT_EQ(gray->palnum, 0);
    // Mode 1 resolves the palette into grey: pixel 1 has index 1, which is the colour 16, 239, 7.
    // With a map present the values are not inverted.
    EXPECT_EQ(gray->data[1], grayFromRgb(16, 239, 7));
}

TEST(SunRaster, OneBitMapDecidesPolarity) {
    const std::vector<uint8_t> rows = {0xF0, 0x00};  // one row of 8 pixels, padded to 2 bytes
    // The map holds all reds, then greens, then blues, so 0, 255 three times means entry 0 is
    // black and entry 1 white. In memory a set bit stands for black, so the bits are flipped and
    // 0xF0 becomes 0x0F; with white first they stay as stored.
    LoadedRaster blackFirst("map0.ras", sunFile(8, 1, 1, 1, 1, {0, 255, 0, 255, 0, 255}, rows));
    ASSERT_EQ(blackFirst.status, VI_OK);
    EXPECT_EQ(blackFirst.pict->data[0], 0x0F);
    EXPECT_EQ(blackFirst.pict->palnum, 0);
    LoadedRaster whiteFirst("map1.ras", sunFile(8, 1, 1, 1, 1, {255, 0, 255, 0, 255, 0}, rows));
    ASSERT_EQ(whiteFirst.status, VI_OK);
    EXPECT_EQ(whiteFirst.pict->data[0], 0xF0);
}

TEST(SunRaster, ByteOrderOfColourFiles) {
    // Colour map type 2 with type 1: pixels stored blue, green, red.
    LoadedRaster bgr("bgr.ras", sunFile(2, 1, 24, 1, 2, {}, {1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(bgr.status, VI_OK);
    EXPECT_EQ(vqtest::pixelAt(*bgr.pict, 0, 0), 0x030201u);
    LoadedRaster rgb("rgb.ras", sunFile(2, 1, 24, 3, 2, {}, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(vqtest::pixelAt(*rgb.pict, 1, 0), 0x040506u);
    // The fourth byte of each pixel is dropped. Two pixels then need 6 bytes, and the row in
    // memory is padded to 8.
    LoadedRaster wide("rgbx.ras", sunFile(2, 1, 32, 3, 0, {}, {1, 2, 3, 9, 4, 5, 6, 9}));
    ASSERT_EQ(wide.status, VI_OK);
    EXPECT_EQ(wide.pict->depth, 24);
    EXPECT_EQ(wide.pict->cje, 8);
    EXPECT_EQ(vqtest::pixelAt(*wide.pict, 1, 0), 0x040506u);
    LoadedRaster gray("rgbgray.ras", sunFile(2, 1, 24, 3, 0, {}, {255, 0, 0, 4, 5, 6}), 1);
    EXPECT_EQ(gray.pict->depth, 8);
    EXPECT_EQ(gray.pict->data[0], grayFromRgb(255, 0, 0));
}

TEST(SunRaster, OtherReadModesReadAsStored) {
    std::string path = scratchPath("mode.ras");
    ASSERT_TRUE(vqtest::writeFileBytes(path, sunFile(2, 1, 8, 1, 0, {}, {10, 20})));
    Pict p;
    p->filename = path.data();
    // Mode 3 gives the same inverted value as mode 0: 255 - 10 = 245.
    EXPECT_EQ(vi::sunRead(p.get(), 3), VI_OK);
    EXPECT_EQ(p->data[0], 245);
    p->filename = nullptr;
}

// The counters are at namespace scope because the callbacks are lambdas without captures.
int gSteps = 0;
int gTruncatedEnds = 0;

TEST(SunRaster, TruncatedFileAndProgress) {
    gTruncatedEnds = 0;
    VISetProgressCallback(
        [](int32_t phase, int32_t, int32_t) {
            if (phase == 2) ++gTruncatedEnds;
            return 1;
        },
        nullptr);
    std::vector<uint8_t> bytes = sunFile(4, 3, 8, 1, 0, {}, std::vector<uint8_t>(12, 1));
    // Seven of the twelve pixel bytes remain, so the first row is complete and the second stops
    // after three bytes, while the header still promises all three rows.
    bytes.resize(bytes.size() - 5);
    std::string path = scratchPath("short.ras");
    ASSERT_TRUE(vqtest::writeFileBytes(path, bytes));
    Pict p;
    p->filename = path.data();
    EXPECT_EQ(vi::sunRead(p.get(), 0), VI_NOTHING);
    // The closing call with phase 2 must come exactly once even though the read fails.
    EXPECT_EQ(gTruncatedEnds, 1);
    ClearCPictInfo(p.get());
    p->filename = nullptr;

    // Answering 5 at the tenth step of a write stops it with ten rows written.
    gSteps = 0;
    VISetProgressCallback(
        [](int32_t phase, int32_t, int32_t) {
            // Returning 1 lets the work go on; the 5 is handed back as the result of the save.
            if (phase == 1 && ++gSteps == 10) return 5;
            return 1;
        },
        nullptr);
    Pict tall = vqtest::makeImage(6, 30, 8);
    std::string out = scratchPath("ten.ras");
    tall->filename = out.data();
    tall->format = VI_FORMAT_SUNRASTER;
    EXPECT_EQ(SaveImageFileProc(tall.get()), 5);
    tall->filename = nullptr;
    // The callback is global and would otherwise stay active for the tests that follow.
    VIResetProgressCallback();
    // The step is reported after its row is written, so the tenth row is in the file: 32 + 60 = 92
    // bytes.
    EXPECT_EQ(vqtest::readFileBytes(out).size(), 32 + 10 * 6u);
}

TEST(SunRaster, WriterRefusesOtherDepths) {
    Pict p = vqtest::makeImage(4, 4, 8);
    p->depth = 16;
    std::string out = scratchPath("bad.ras");
    p->filename = out.data();
    p->format = VI_FORMAT_SUNRASTER;
    EXPECT_EQ(SaveImageFileProc(p.get()), VI_ERR_PARAM);
    // The buffer was made for 8 bits, so the depth is restored before the picture is released.
    p->depth = 8;
    p->filename = nullptr;
}

}  // namespace
