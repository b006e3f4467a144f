// PNG files: inputs of every colour type and bit depth written by libpng here, the writer's
// choices, and resolutions both ways.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format_codecs.h"
#include "pixels.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;
using Bytes = std::vector<uint8_t>;

// A PNG written by libpng from packed rows as PNG stores them.
struct PngSpec {
    uint32_t width = 0, height = 0;
    int bitDepth = 8;
    int colorType = PNG_COLOR_TYPE_GRAY;
    bool interlaced = false;
    // Pixels per metre; 11811 is 300 dpi. A ppmX of 0 leaves the resolution out of the file,
    // whatever ppmY holds.
    uint32_t ppmX = 0, ppmY = 0;
    std::vector<png_color> palette;
    // A separate flag, because the default colour, black, is itself a valid background.
    bool background = false;
    png_color_16 backgroundColor{};
    // One entry per image row, from the top. Each must hold the full packed row for the width,
    // colour type and bit depth, since png_write_row gets only a pointer and cannot check the
    // length.
    std::vector<Bytes> rows;
};

// Returns false when the file cannot be opened or closed, or when libpng reports an error.
bool writePng(const std::string &path, const PngSpec &s) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports an error by jumping back here, so this must
    // stand before the first call that writes. f, png and info are set earlier and not changed
    // afterwards, so they still hold their values for the clean-up.
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) {
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    }
    if (s.ppmX != 0) png_set_pHYs(png, info, s.ppmX, s.ppmY, PNG_RESOLUTION_METER);
    if (s.background) {
        // libpng copies the colour into info, so this local may end with the block.
        png_color_16 bg = s.backgroundColor;
        png_set_bKGD(png, info, &bg);
    }
    png_write_info(png, info);
    // This gives 7 for Adam7 and 1 otherwise. Each pass must be handed all the rows at full width;
    // libpng picks out the pixels that belong to the pass.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (const Bytes &row : s.rows) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a write that fails only here still counts as a
    // failure.
    return std::fclose(f) == 0;
}

// Writes the spec to a scratch file and loads it at once through the library's general loader. The
// load status is kept rather than checked, so a test must assert it before looking at the pixels.
// Mode 0 loads as stored, mode 1 as grey.
struct LoadedPng {
    // Declared before pict so that it is destroyed after it: the record's filename points into
    // this string.
    std::string path;
    Pict pict;
    int16_t status;
    LoadedPng(const PngSpec &s, int16_t mode, const char *name = "in.png")
        : path(vqtest::scratchPath(name)) {
        EXPECT_TRUE(writePng(path, s));
        pict->filename = path.data();
        status = LoadImageFileProc(pict.get(), mode, 0);
    }
};

// Packs values of bits each into a PNG row, leftmost in the high bits.
Bytes pack(const std::vector<int> &values, int bits) {
    // Rounded up to whole bytes: ten 1-bit values take two. The bytes start at 0, so values can be
    // ORed in and the unused bits at the end stay 0.
    Bytes row((values.size() * bits + 7) / 8);
    for (size_t i = 0; i < values.size(); ++i) {
        const size_t bit = i * bits;
        // The third 2-bit value starts at bit 4 and is shifted by 8 - 2 - 4 = 2. A width of 1, 2,
        // 4 or 8 never crosses a byte; a value too large for its width would spill into its left
        // neighbour.
        row[bit / 8] |= static_cast<uint8_t>(values[i] << (8 - bits - bit % 8));
    }
    return row;
}

TEST(PngRead, GreyDepths) {
    // 1-bit grey: 0 (black) becomes a set bit.
    PngSpec one;
    one.width = 10;
    one.height = 1;
    one.bitDepth = 1;
    one.rows = {pack({0, 1, 1, 0, 1, 1, 1, 1, 0, 1}, 1)};
    LoadedPng a(one, 0);
    ASSERT_EQ(a.status, VI_OK);
    EXPECT_EQ(a.pict->depth, 1);
    // The row is stored as 0110 1111 01. Inverted, the first byte is 1001 0000.
    EXPECT_EQ(a.pict->data[0], 0x90);
    // Only the two used bits are inverted, 01 to 10. The six unused ones must stay 0, or this
    // would be 0xbf.
    EXPECT_EQ(a.pict->data[1], 0x80);

    // 2-bit grey is widened to 8 bits (0, 85, 170, 255).
    PngSpec two = one;
    two.bitDepth = 2;
    two.width = 4;
    two.rows = {pack({0, 1, 2, 3}, 2)};
    LoadedPng b(two, 0);
    ASSERT_EQ(b.status, VI_OK);
    EXPECT_EQ(b.pict->depth, 8);
    EXPECT_EQ(Bytes(b.pict->data, b.pict->data + 4), (Bytes{0, 85, 170, 255}));

    // 4-bit grey stays 4 bits as stored; in grey mode it is widened to 8 bits.
    PngSpec four = one;
    four.bitDepth = 4;
    four.width = 3;
    four.rows = {pack({1, 15, 7}, 4)};
    LoadedPng c(four, 0);
    ASSERT_EQ(c.status, VI_OK);
    EXPECT_EQ(c.pict->depth, 4);
    EXPECT_EQ(c.pict->data[0], 0x1f);
    // The low half of this byte lies beyond the third pixel, so it is masked off.
    EXPECT_EQ(c.pict->data[1] & 0xf0, 0x70);
    LoadedPng cg(four, 1, "g4.png");
    ASSERT_EQ(cg.status, VI_OK);
    EXPECT_EQ(cg.pict->depth, 8);
    // Each level is multiplied by 255 / 15 = 17: 1 gives 17 and 7 gives 119.
    EXPECT_EQ(Bytes(cg.pict->data, cg.pict->data + 3), (Bytes{17, 255, 119}));

    // 16-bit grey keeps the high bytes.
    PngSpec sixteen = one;
    sixteen.bitDepth = 16;
    sixteen.width = 2;
    // Samples are stored high byte first: 0x12ff and 0xab01. Rounding the first to 8 bits would
    // give 0x13, so the expected 0x12 shows that the low byte is simply cut off.
    sixteen.rows = {{0x12, 0xff, 0xab, 0x01}};
    LoadedPng d(sixteen, 0);
    ASSERT_EQ(d.status, VI_OK);
    EXPECT_EQ(d.pict->depth, 8);
    EXPECT_EQ(d.pict->data[0], 0x12);
    EXPECT_EQ(d.pict->data[1], 0xab);
}

TEST(PngRead, PaletteDepths) {
    const std::vector<png_color> blackWhite = {{0, 0, 0}, {255, 255, 255}};
    const std::vector<png_color> colours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
    // 1 bit, black first: inverted, no palette.
    PngSpec one;
    one.width = 8;
    one.height = 1;
    one.bitDepth = 1;
    one.colorType = PNG_COLOR_TYPE_PALETTE;
    one.palette = blackWhite;
    one.rows = {{0x0f}};
    LoadedPng a(one, 0);
    ASSERT_EQ(a.status, VI_OK);
    EXPECT_EQ(a.pict->depth, 1);
    // Index 0 is black here and a set bit means black in a record, so 0x0f turns into 0xf0.
    EXPECT_EQ(a.pict->data[0], 0xf0);
    EXPECT_EQ(a.pict->palnum, 0);
    // White first: as stored.
    one.palette = {{255, 255, 255}, {0, 0, 0}};
    LoadedPng a2(one, 0, "w.png");
    ASSERT_EQ(a2.status, VI_OK);
    // Index 1 is already black, so the bits need no inversion.
    EXPECT_EQ(a2.pict->data[0], 0x0f);

    // 2 bits: one index a byte, palette kept.
    PngSpec two = one;
    two.bitDepth = 2;
    two.width = 5;
    two.palette = colours;
    two.rows = {pack({3, 2, 1, 0, 2}, 2)};
    LoadedPng b(two, 0);
    ASSERT_EQ(b.status, VI_OK);
    EXPECT_EQ(b.pict->depth, 8);
    EXPECT_EQ(b.pict->palnum, 4);
    EXPECT_EQ(Bytes(b.pict->data, b.pict->data + 5), (Bytes{3, 2, 1, 0, 2}));
    EXPECT_EQ(b.pict->palette[2].blue, 255);

    // 4 bits as stored with palette; grey through the palette's levels.
    PngSpec four = two;
    four.bitDepth = 4;
    four.rows = {pack({3, 2, 1, 0, 2}, 4)};
    LoadedPng c(four, 0);
    ASSERT_EQ(c.status, VI_OK);
    EXPECT_EQ(c.pict->depth, 4);
    EXPECT_EQ(c.pict->palnum, 4);
    // Two indices share a byte, the left pixel in the high half: 3 and 2 make 0x32.
    EXPECT_EQ(c.pict->data[0], 0x32);
    LoadedPng cg(four, 1, "g.png");
    ASSERT_EQ(cg.status, VI_OK);
    EXPECT_EQ(cg.pict->depth, 8);
    EXPECT_EQ(cg.pict->palnum, 0);
    // The third pixel has index 1, the green entry.
    EXPECT_EQ(cg.pict->data[2], grayFromRgb(0, 255, 0));

    // 8 bits; grey mode maps through grayFromRgb of the entries.
    PngSpec eight = two;
    eight.bitDepth = 8;
    eight.rows = {{3, 2, 1, 0, 2}};
    LoadedPng d(eight, 1);
    ASSERT_EQ(d.status, VI_OK);
    EXPECT_EQ(d.pict->depth, 8);
    EXPECT_EQ(d.pict->palnum, 0);
    EXPECT_EQ(Bytes(d.pict->data, d.pict->data + 5),
              (Bytes{grayFromRgb(9, 9, 9), grayFromRgb(0, 0, 255), grayFromRgb(0, 255, 0),
                     grayFromRgb(255, 0, 0), grayFromRgb(0, 0, 255)}));
}

TEST(PngRead, ColourSixteenBitsAndAlpha) {
    PngSpec rgb;
    rgb.width = 2;
    rgb.height = 1;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    rgb.rows = {{10, 20, 30, 200, 100, 50}};
    LoadedPng a(rgb, 0);
    ASSERT_EQ(a.status, VI_OK);
    EXPECT_EQ(a.pict->depth, 24);
    EXPECT_EQ(Bytes(a.pict->data, a.pict->data + 6), (Bytes{10, 20, 30, 200, 100, 50}));
    // Grey mode: red 6968, green 23434, blue 2366 of 32768.
    LoadedPng ag(rgb, 1, "g.png");
    ASSERT_EQ(ag.status, VI_OK);
    EXPECT_EQ(ag.pict->depth, 8);
    // The weights add up to 32768, and adding 16384 before the shift rounds to nearest. (10, 20,
    // 30) gives 609340, which becomes 19; (200, 100, 50) becomes 118. The checks below allow a
    // difference of 1 for another way of rounding.
    const auto weighted = [](int r, int g, int b) {
        return (6968 * r + 23434 * g + 2366 * b + 16384) >> 15;
    };
    EXPECT_NEAR(ag.pict->data[0], weighted(10, 20, 30), 1);
    EXPECT_NEAR(ag.pict->data[1], weighted(200, 100, 50), 1);

    PngSpec deep = rgb;
    deep.bitDepth = 16;
    // The high bytes repeat the 8-bit row above and the low bytes are 1 to 6, so a mix-up of the
    // byte order would show.
    deep.rows = {{10, 1, 20, 2, 30, 3, 200, 4, 100, 5, 50, 6}};
    LoadedPng b(deep, 0, "d.png");
    ASSERT_EQ(b.status, VI_OK);
    EXPECT_EQ(Bytes(b.pict->data, b.pict->data + 6), (Bytes{10, 20, 30, 200, 100, 50}));

    // Alpha is dropped; with a background colour the pixels are composited over it.
    PngSpec rgba = rgb;
    rgba.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba.rows = {{10, 20, 30, 255, 200, 100, 50, 0}};
    LoadedPng c(rgba, 0, "a.png");
    ASSERT_EQ(c.status, VI_OK);
    EXPECT_EQ(c.pict->depth, 24);
    // The second pixel is fully transparent, yet without a background its stored colour comes
    // through.
    EXPECT_EQ(Bytes(c.pict->data, c.pict->data + 6), (Bytes{10, 20, 30, 200, 100, 50}));
    rgba.background = true;
    rgba.backgroundColor.red = 255;
    rgba.backgroundColor.green = 255;
    rgba.backgroundColor.blue = 0;
    LoadedPng d(rgba, 0, "bg.png");
    ASSERT_EQ(d.status, VI_OK);
    // Alpha 255 keeps the pixel and alpha 0 gives the background exactly, so no rounding of a
    // blend enters the result.
    EXPECT_EQ(Bytes(d.pict->data, d.pict->data + 6), (Bytes{10, 20, 30, 255, 255, 0}));

    PngSpec greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{40, 255, 90, 0}};
    LoadedPng e(greyAlpha, 0, "ga.png");
    ASSERT_EQ(e.status, VI_OK);
    EXPECT_EQ(e.pict->depth, 8);
    EXPECT_EQ(Bytes(e.pict->data, e.pict->data + 2), (Bytes{40, 90}));
}

TEST(PngRead, InterlacedAndResolutions) {
    Pict card = vqtest::makeColorCard(37, 23, 300, 4);
    PngSpec s;
    s.width = 37;
    s.height = 23;
    s.colorType = PNG_COLOR_TYPE_RGB;
    s.interlaced = true;
    // 11811 * 0.0254 is 299.9994 and 7874 * 0.0254 is 199.9996, so the reader has to round:
    // cutting off would give 299 and 199.
    s.ppmX = 11811;
    s.ppmY = 7874;
    // Only the 37 * 3 pixel bytes are taken, without the record's row padding.
    for (int32_t y = 0; y < 23; ++y) s.rows.emplace_back(card.row(y), card.row(y) + 37 * 3);
    LoadedPng a(s, 0);
    ASSERT_EQ(a.status, VI_OK);
    // buffersEqual compares whole rows, padding included, so the card's padding must be cleared
    // first.
    clearRowPadding(card.get());
    EXPECT_TRUE(vqtest::buffersEqual(*a.pict, *card));
    EXPECT_EQ(a.pict->xres, 300);
    // With unequal resolutions, res follows xres.
    EXPECT_EQ(a.pict->res, 300);
    EXPECT_EQ(a.pict->yres, 200);
    EXPECT_EQ(a.pict->format, VI_FORMAT_PNG);
}

TEST(PngRead, RefusedFiles) {
    std::string path = vqtest::scratchPath("bad.png");
    PngSpec s;
    s.width = 4;
    s.height = 4;
    s.rows.assign(4, Bytes(4, 7));
    ASSERT_TRUE(writePng(path, s));
    Bytes good = vqtest::readFileBytes(path);
    // Each case damages a copy of the good file. Cutting 30 bytes removes the 12-byte end chunk
    // and reaches into the image data; the first 20 bytes end inside the header chunk, just after
    // the width.
    struct Case {
        const char *name;
        Bytes bytes;
        int16_t status;
    } cases[] = {
        {"signature",
         [&] {
             Bytes b = good;
             b[1] = 'Q';
             return b;
         }(),
         VI_ERR_CODEC},
        {"truncated", Bytes(good.begin(), good.end() - 30), VI_ERR_CODEC},
        {"header only", Bytes(good.begin(), good.begin() + 20), VI_ERR_CODEC},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vqtest::writeFileBytes(path, c.bytes));
        Pict p;
        p->filename = path.data();
        // The codec is called directly, so the status is its own and does not depend on how the
        // general loader picks a format.
        EXPECT_EQ(vi::pngRead(p.get(), 0), c.status);
        p->filename = nullptr;
    }
    // A record without a file name is refused as a file that cannot be opened.
    Pict unnamed;
    EXPECT_EQ(vi::pngProbe(unnamed.get()), VI_ERR_OPEN);
}

// Saves a record as PNG and loads it back as stored.
struct RoundTrip {
    std::string path;
    Pict back;
    int16_t saved, loaded;
    // Loading is tried even after a failed save, so check saved before loaded. The source record
    // keeps the PNG format set here.
    RoundTrip(CPict &pict, const char *name) : path(vqtest::scratchPath(name)) {
        pict.filename = path.data();
        pict.format = VI_FORMAT_PNG;
        saved = SaveImageFileProc(&pict);
        // The source record can outlive this object, as in the compression level test below, and
        // must not keep a pointer into path.
        pict.filename = nullptr;
        back->filename = path.data();
        loaded = LoadImageFileProc(back.get(), 0, 0);
    }
};

// The IHDR and PLTE of a written file, read back through libpng.
struct PngFacts {
    int bitDepth = 0, colorType = 0, interlace = 0, paletteCount = 0;
    png_color first{}, last{};
};

// Reads only as far as the image data, which is enough for these facts. The file must exist, so
// callers assert the save first.
PngFacts factsOf(const std::string &path) {
    PngFacts facts;
    FILE *f = std::fopen(path.c_str(), "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        facts.bitDepth = png_get_bit_depth(png, info);
        facts.colorType = png_get_color_type(png, info);
        facts.interlace = png_get_interlace_type(png, info);
        png_colorp colors = nullptr;
        // colors points into memory owned by info, so the entries are copied out before the
        // structures are destroyed. Without a palette the count stays 0.
        if (png_get_PLTE(png, info, &colors, &facts.paletteCount) != 0) {
            facts.first = colors[0];
            facts.last = colors[facts.paletteCount - 1];
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return facts;
}

TEST(PngWrite, EveryDepthRoundTrips) {
    // lastLevel is the red value of the last palette entry. At 1 bit it is black, because a set
    // bit is black; the 4-bit ramp rises in steps of 16 and ends at 15 * 16 = 240, not 255. At 24
    // bits there is no palette and the value is not looked at.
    struct Case {
        int16_t depth;
        int colorType, paletteCount;
        int lastLevel;
    } cases[] = {{1, PNG_COLOR_TYPE_PALETTE, 2, 0},
                 {4, PNG_COLOR_TYPE_PALETTE, 16, 240},
                 {8, PNG_COLOR_TYPE_PALETTE, 256, 255},
                 {24, PNG_COLOR_TYPE_RGB, 0, 0}};
    for (const Case &c : cases) {
        for (int16_t interlace : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.depth << " bits, interlace " << interlace);
            Pict p = vqtest::makeRandomPixels(19, 7, c.depth, 11);
            clearRowPadding(p.get());
            p->interlace = interlace;
            p->xres = 400;
            // A vertical resolution of 0 comes back as 400, the horizontal one standing in for it.
            p->yres = 0;
            RoundTrip t(*p, "out.png");
            ASSERT_EQ(t.saved, VI_OK);
            ASSERT_EQ(t.loaded, VI_OK);
            const PngFacts facts = factsOf(t.path);
            EXPECT_EQ(facts.colorType, c.colorType);
            // A 24-bit pixel is three samples of 8 bits, and PNG counts the bits per sample.
            EXPECT_EQ(facts.bitDepth, c.depth == 24 ? 8 : c.depth);
            EXPECT_EQ(facts.interlace, interlace);
            EXPECT_EQ(facts.paletteCount, c.paletteCount);
            if (c.paletteCount > 0) {
                EXPECT_EQ(facts.last.red, c.lastLevel);
            }
            EXPECT_EQ(t.back->xres, 400);
            EXPECT_EQ(t.back->yres, 400);
            if (c.depth == 1 || c.depth == 24) {
                EXPECT_TRUE(vqtest::buffersEqual(*t.back, *p));
            } else {
                // Grey records come back as palette images of their grey ramp: same indices.
                EXPECT_EQ(t.back->palnum, c.paletteCount);
                for (int32_t y = 0; y < 7; ++y)
                    for (int32_t x = 0; x < 19; ++x)
                        ASSERT_EQ(vqtest::pixelAt(*t.back, x, y), vqtest::pixelAt(*p, x, y));
            }
        }
    }
}

TEST(PngWrite, PaletteLevelAndProgress) {
    Pict p = vqtest::makeRandomPixels(6, 4, 8, 2);
    vqtest::setPalette(*p, {{255, 0, 0}, {0, 255, 0}});
    // The random values are replaced by a checkerboard of 0 and 1, since the palette has only
    // these two entries.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x) vqtest::setPixel(*p, x, y, (x + y) & 1);
    RoundTrip t(*p, "pal.png");
    ASSERT_EQ(t.saved, VI_OK);
    const PngFacts facts = factsOf(t.path);
    EXPECT_EQ(facts.paletteCount, 2);
    EXPECT_EQ(facts.first.red, 255);
    EXPECT_EQ(t.back->palnum, 2);
    EXPECT_EQ(t.back->palette[1].green, 255);

    // Levels outside 0..9 are clamped: -3 writes what 0 writes, 12 what 9 writes.
    Pict text = vqtest::makeTextBlobs(120, 60, 300, 230, 20, 4);
    // The file size stands in for the compression level, which cannot be read back from the
    // record. The image is the same each time, so equal levels give equal sizes.
    auto sizeAt = [&](int16_t level) {
        text->level = level;
        RoundTrip l(*text, "level.png");
        EXPECT_EQ(l.saved, VI_OK);
        EXPECT_EQ(l.loaded, VI_OK);
        return vqtest::readFileBytes(l.path).size();
    };
    EXPECT_EQ(sizeAt(-3), sizeAt(0));
    EXPECT_EQ(sizeAt(12), sizeAt(9));
    // Level 0 stores the data uncompressed, so its file must be the larger one.
    EXPECT_GT(sizeAt(0), sizeAt(9));

    // An interlaced file reports its rows seven times.
    static int steps;
    // Static, because the callback is a plain function and its lambda can capture nothing. It is
    // set to 0 separately so that a repeated run in the same process starts afresh.
    steps = 0;
    VISetProgressCallback(
        [](int32_t phase, int32_t, int32_t) {
            if (phase == VI_PROGRESS_STEP) ++steps;
            return 1;
        },
        nullptr);
    p->interlace = 1;
    RoundTrip i(*p, "inter.png");
    // Removed before the checks, so that later loads and saves no longer reach this counter.
    VIResetProgressCallback();
    EXPECT_EQ(i.saved, VI_OK);
    // Two directions, seven passes and four rows make 56 steps. All four rows count in each pass,
    // even in the third, which starts at row 4 and so has no pixels in an image this low.
    EXPECT_EQ(steps, 2 * 7 * 4);  // written, then read
}

}  // namespace
