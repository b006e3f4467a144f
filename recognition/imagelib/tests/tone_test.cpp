// Tone curves, the two colour models and the contrast stretch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "filter_test_images.h"
#include "filters_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using filtertest::allLevels;
using filtertest::samePixels;
using vqtest::makeGray;
using vqtest::makeImage;
using vqtest::Pict;

// Reads the pixel that held the given level before the correction. Sixteen levels lie in each row,
// so level 128 is at row 8, column 0.
int levelAt(const Pict &p, int level) {
    return p.row(level / 16)[level % 16];
}

TEST(Gamma, CurveOnGreyLevels) {
    // gamma -> (level, expected) pairs; 255 x (i / 255)^(1 / gamma) truncated.
    struct Case {
        double gamma;
        int level, expected;
    } cases[] = {
        {2.2, 128, 186}, {2.2, 0, 0},     {2.2, 255, 255}, {2.2, 64, 136},
        {0.5, 128, 64},  {0.5, 255, 255}, {5.0, 1, 84},    {1.0, 77, 77},
    };
    for (const Case &c : cases) {
        // The correction works in place, so every case needs a fresh image.
        Pict p = allLevels();
        ASSERT_EQ(VIGammaCorrection(p.get(), c.gamma), VI_OK) << c.gamma;
        EXPECT_EQ(levelAt(p, c.level), c.expected) << "gamma " << c.gamma << " level " << c.level;
    }
}

TEST(Gamma, RefusalsLeaveTheImageAlone) {
    struct Case {
        // Gamma is used as 1 / gamma, so 0 has no curve, and a NaN fails every ordered comparison,
        // so a range check has to be written to catch it. Depth 1 is a parameter error and depth 4
        // an unsupported one. Gamma 1.0 succeeds, but as the identity it must leave the bytes
        // alone as well.
        int16_t depth;
        double gamma;
        int16_t status;
    } cases[] = {
        {8, 0.0, VI_ERR_PARAM},  {8, -1.0, VI_ERR_PARAM},
        {8, 5.01, VI_ERR_PARAM}, {8, std::nan(""), VI_ERR_PARAM},
        {1, 2.0, VI_ERR_PARAM},  {4, 2.0, VI_ERR_UNSUPPORTED},
        {8, 1.0, VI_OK},
    };
    for (const Case &c : cases) {
        Pict p = makeImage(8, 3, c.depth);
        // The fill and the comparison cover cje x height bytes, so a change in row padding would
        // be noticed too.
        std::memset(p->data, 0x5a, static_cast<size_t>(p->cje) * p->height);
        std::vector<uint8_t> before(p->data, p->data + p->cje * p->height);
        EXPECT_EQ(VIGammaCorrection(p.get(), c.gamma), c.status) << c.depth << " " << c.gamma;
        EXPECT_EQ(std::vector<uint8_t>(p->data, p->data + p->cje * p->height), before);
    }
    EXPECT_EQ(VIGammaCorrection(nullptr, 2.0), VI_ERR_PARAM);
    Pict empty;
    EXPECT_EQ(VIAutoGammaCorrection(empty.get()), VI_ERR_PARAM);
}

TEST(Gamma, PaletteImagesChangeTheirPaletteNotTheirIndices) {
    Pict p = makeGray(4, 2, [](int32_t x, int32_t y) { return (x + y) % 3; });
    vqtest::setPalette(*p, {{128, 0, 255}, {64, 64, 64}, {255, 1, 0}});
    // Indices must survive exactly: running them through the curve would point the pixels at other
    // entries. Only the colours move, 128 to 186 and 64 to 136, as for grey levels.
    const std::vector<uint8_t> indices(p->data, p->data + p->cje * p->height);
    ASSERT_EQ(VIGammaCorrection(p.get(), 2.2), VI_OK);
    EXPECT_EQ(std::vector<uint8_t>(p->data, p->data + p->cje * p->height), indices);
    EXPECT_EQ(p->palette[0].red, 186);
    EXPECT_EQ(p->palette[0].green, 0);
    EXPECT_EQ(p->palette[0].blue, 255);
    EXPECT_EQ(p->palette[1].red, 136);
    EXPECT_EQ(p->palette[2].green, 20);  // 255 x (1/255)^(1/2.2) = 20.7
}

TEST(Gamma, TwentyFourBitsEveryChannelPaddingKept) {
    Pict p = makeImage(3, 2, 24);  // cje 12: three padding bytes a row
    for (int32_t y = 0; y < 2; ++y) {
        for (int i = 0; i < 9; ++i) p.row(y)[i] = static_cast<uint8_t>(128);
        // Padding gets a value the curve would change: 7 would become 49 at gamma 2.2, so a loop
        // running over the whole row would be seen.
        p.row(y)[9] = p.row(y)[10] = p.row(y)[11] = 7;
    }
    ASSERT_EQ(VIGammaCorrection(p.get(), 2.2), VI_OK);
    for (int32_t y = 0; y < 2; ++y) {
        for (int i = 0; i < 9; ++i) EXPECT_EQ(p.row(y)[i], 186);
        EXPECT_EQ(p.row(y)[11], 7);
    }
}

TEST(AutoGamma, GreyLightensColourDarkensHeldAtZero) {
    Pict grey = allLevels();
    ASSERT_EQ(VIAutoGammaCorrection(grey.get()), VI_OK);
    // Grey takes the square root curve: 255 x sqrt(64 / 255) = 127.75, truncated to 127.
    EXPECT_EQ(levelAt(grey, 64), 127);
    EXPECT_EQ(levelAt(grey, 0), 0);
    EXPECT_EQ(levelAt(grey, 255), 255);

    // 24 bits: 255 x (2d - sqrt d), never below 0.
    Pict colour = makeImage(4, 1, 24);
    // The colour curve crosses zero at d = 1/4, which is level 63.75. Level 10 is well below that
    // and 63 just below, so both must be held at 0.
    const uint8_t levels[4] = {10, 63, 128, 255};
    // Only the first channel of each pixel is set, which is why the checks step by three bytes.
    for (int i = 0; i < 4; ++i) colour.row(0)[3 * i] = levels[i];
    ASSERT_EQ(VIAutoGammaCorrection(colour.get()), VI_OK);
    EXPECT_EQ(colour.row(0)[0], 0);
    EXPECT_EQ(colour.row(0)[3], 0);
    EXPECT_EQ(colour.row(0)[6], 75);  // 255 x (1.00392 - 0.70849) = 75.3
    EXPECT_EQ(colour.row(0)[9], 255);

    // Palettes follow the colour curve, not the grey one: 200 becomes 174, where the square root
    // would give 225.
    Pict palette = makeImage(2, 1, 8);
    vqtest::setPalette(*palette, {{20, 200, 255}});
    ASSERT_EQ(VIAutoGammaCorrection(palette.get()), VI_OK);
    EXPECT_EQ(palette->palette[0].red, 0);
    EXPECT_EQ(palette->palette[0].green, 174);  // 255 x (1.56863 - 0.88561) = 174.2
    EXPECT_EQ(palette->palette[0].blue, 255);
}

// The second argument is the number of entries. Zero stands for the full count of the depth, 16 or
// 256, and a negative count changes nothing.
TEST(TonePalette, CountsByDepth) {
    double identity[256], half[256];
    for (int i = 0; i < 256; ++i) {
        identity[i] = i;
        half[i] = i / 2.0;
    }
    std::vector<PaletteEntry> palette(256, PaletteEntry{200, 100, 50});
    EXPECT_EQ(vi::applyTonePalette(1, 0, palette.data(), half), VI_ERR_UNSUPPORTED);
    EXPECT_EQ(vi::applyTonePalette(4, -3, palette.data(), half), VI_OK);  // nothing changes
    EXPECT_EQ(palette[0].red, 200);
    EXPECT_EQ(vi::applyTonePalette(4, 0, palette.data(), half), VI_OK);  // 16 entries
    EXPECT_EQ(palette[15].red, 100);
    EXPECT_EQ(palette[16].red, 200);
    EXPECT_EQ(vi::applyTonePalette(8, 0, palette.data(), identity), VI_OK);
    // Entry 0 is now halved a second time, its blue going 50, 25, 12.5 and truncated to 12. Entry
    // 255 was outside the 16-entry call and is halved once, so its green is 50.
    EXPECT_EQ(vi::applyTonePalette(8, 0, palette.data(), half), VI_OK);  // 256 entries
    EXPECT_EQ(palette[255].green, 50);
    EXPECT_EQ(palette[0].blue, 12);
}

TEST(ColourModels, LumaAndColourDifferences) {
    unsigned char r, g, b;
    // The arguments after the outputs are Y, R - Y and B - Y. Green loses 200 x 30 / 59, which is
    // 101 in integers.
    vi::convertYccToRgb(&r, &g, &b, 100, 200, 0);  // R held at 255, G 100 - 101 held at 0
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 100);

    // (100, 200, 0): Y 147, R - Y -47, B - Y -147; back, G comes out at 197 (the integer
    // weights 30/59 and 11/59 only approximate the luminance weights).
    unsigned char y;
    int16_t d, e;
    vi::convertRgbToYcc(100, 200, 0, &y, &d, &e);
    EXPECT_EQ(y, 147);
    EXPECT_EQ(d, -47);
    EXPECT_EQ(e, -147);
    // Each green term is truncated by itself: 47 x 30 / 59 gives 23 and 147 x 11 / 59 gives 27, so
    // green is 147 + 23 + 27 = 197. Dividing the summed products once would give 198.
    vi::convertYccToRgb(&r, &g, &b, y, d, e);
    EXPECT_EQ(r, 100);
    EXPECT_EQ(g, 197);
    EXPECT_EQ(b, 0);

    // Greys: R and B come back exactly; where the luma falls one short of the level, the
    // differences of 1 are too small for the integer weights and G stays one short.
    for (int level = 0; level < 256; ++level) {
        vi::convertRgbToYcc(level, level, level, &y, &d, &e);
        vi::convertYccToRgb(&r, &g, &b, y, d, e);
        EXPECT_EQ(r, level);
        EXPECT_EQ(g, y);
        EXPECT_EQ(b, level);
    }
}

TEST(ColourModels, HueLightnessSaturation) {
    // Hue is in degrees, saturation and lightness run from 0 to 1. Greys and black have no hue of
    // their own and must report 0 for both hue and saturation. Each case is then turned back and
    // must give the same three bytes.
    struct Case {
        unsigned char r, g, b;
        double h, s, l;
    } cases[] = {
        {255, 0, 0, 0, 1, 0.5},    {0, 255, 0, 120, 1, 0.5},   {0, 0, 255, 240, 1, 0.5},
        {255, 255, 0, 60, 1, 0.5}, {255, 0, 255, 300, 1, 0.5}, {128, 128, 128, 0, 0, 0.501961},
        {0, 0, 0, 0, 0, 0},        {1, 0, 0, 0, 1, 0.001961},
    };
    for (const Case &c : cases) {
        double h, s, l;
        convertRgbToHls(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_NEAR(h, c.h, 1e-9) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(s, c.s, 1e-9);
        EXPECT_NEAR(l, c.l, 1e-9);
        unsigned char r, g, b;
        convertHlsToRgb(&r, &g, &b, h, s, l);
        EXPECT_EQ(r, c.r);
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

// The steps 15, 17 and 5 all divide 255, so both ends of each channel are included; that makes 18
// x 16 x 52 = 14976 colours. ASSERT ends the test at the first colour that fails.
TEST(ColourModels, EveryColourOfAGridComesBack) {
    for (int r = 0; r < 256; r += 15) {
        for (int g = 0; g < 256; g += 17) {
            for (int b = 0; b < 256; b += 5) {
                double h, s, l;
                convertRgbToHls(r, g, b, &h, &s, &l);
                unsigned char r2, g2, b2;
                convertHlsToRgb(&r2, &g2, &b2, h, s, l);
                ASSERT_EQ(r2, r) << r << "," << g << "," << b;
                ASSERT_EQ(g2, g) << r << "," << g << "," << b;
                ASSERT_EQ(b2, b) << r << "," << g << "," << b;
            }
        }
    }
}

TEST(ColourModels, HueComponentTurnsAndHugeHuesEnd) {
    const double m1 = 0.2, m2 = 0.8;
    // The component rises from m1 to m2 over 0..60, stays at m2 up to 180, falls back by 240 and
    // then stays at m1. Halfway up (30) and halfway down (210) give 0.5. Hues outside one turn
    // wrap: 390 and -330 both act as 30. At 1e300, taking off 360 at a time would change nothing,
    // as the step is lost in rounding, so such a loop would not end.
    struct Case {
        double hue, expected;
    } cases[] = {
        {30, 0.5},  {60, 0.8},  {179, 0.8}, {210, 0.5},  {240, 0.2},   {359, 0.2},
        {390, 0.5}, {720, 0.2}, {-30, 0.2}, {-330, 0.5}, {1e300, 0.2},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(vi::hueToRgbComponent(c.hue, m1, m2), c.expected, 1e-12) << c.hue;
    }
    unsigned char r, g, b;
    // Converting a NaN to an unsigned char is undefined in C++, so it has to be caught before the
    // cast; the red byte must then be 0.
    convertHlsToRgb(&r, &g, &b, std::nan(""), std::nan(""), std::nan(""));  // no undefined cast
    EXPECT_EQ(r, 0);
}

TEST(ContrastStretch, TableCases) {
    // Levels 50..200 in equal shares.
    double hist[256] = {};
    for (int i = 50; i <= 200; ++i) hist[i] = 1.0 / 151;
    int16_t table[256];
    // With 1.0 the band is the full range: level 125 gives 75 x 255 / 150 + 0.5 = 128.
    ASSERT_EQ(vi::makeContrastStretchTable(hist, table, 1.0), VI_OK);
    EXPECT_EQ(table[50], 0);
    EXPECT_EQ(table[125], 128);
    EXPECT_EQ(table[200], 255);
    EXPECT_EQ(table[10], 0);     // below low: negative, held to the band's start
    EXPECT_EQ(table[230], 255);  // above high: held to the band's end

    // The factor is the upper end of the band, 192, and not its width of 128, which explains the
    // two values checked at its edges. Levels outside the band map to themselves.
    ASSERT_EQ(vi::makeContrastStretchTable(hist, table, 0.5), VI_OK);  // band 64..192
    for (int j : {0, 10, 63, 193, 255}) EXPECT_EQ(table[j], j) << j;
    EXPECT_EQ(table[64], 18);    // (14 x 192 / 150 + 0.5): inside the band, below its start
    EXPECT_EQ(table[192], 182);  // (142 x 192 / 150 + 0.5)

    // One occupied level: the identity instead of a division by zero.
    double single[256] = {};
    single[77] = 1;
    ASSERT_EQ(vi::makeContrastStretchTable(single, table, 1.0), VI_OK);
    for (int j = 0; j < 256; ++j) ASSERT_EQ(table[j], j);

    // A narrow range (100..101): far levels reach 32895, which must not wrap in 16 bits.
    double narrow[256] = {};
    narrow[100] = narrow[101] = 0.5;
    // Low and high are one apart, so level 229 computes 129 x 255 = 32895. Stored in 16 bits
    // before being limited, it would turn negative and be held at 0 instead of 255.
    ASSERT_EQ(vi::makeContrastStretchTable(narrow, table, 1.0), VI_OK);
    EXPECT_EQ(table[101], 255);
    EXPECT_EQ(table[229], 255);
    EXPECT_EQ(table[99], 0);

    EXPECT_EQ(vi::makeContrastStretchTable(nullptr, table, 1.0), VI_ERR_PARAM);
    EXPECT_EQ(vi::makeContrastStretchTable(hist, nullptr, 1.0), VI_ERR_PARAM);
    EXPECT_EQ(vi::makeContrastStretchTable(hist, table, std::nan("")), VI_ERR_PARAM);
}

TEST(ContrastStretch, GreyImage) {
    // One column for each level 50..200, the same spread as in the table test, so columns 0, 75
    // and 150 must give 0, 128 and 255.
    Pict src = makeGray(151, 4, [](int32_t x, int32_t) { return 50 + x; });
    Pict dst;
    ASSERT_EQ(VILinnerContrastEmphasis(src.get(), dst.get(), 1.0), VI_OK);
    EXPECT_EQ(dst->depth, 8);
    EXPECT_EQ(dst->cje, src->cje);
    EXPECT_EQ(dst->palette, nullptr);
    EXPECT_EQ(dst.row(2)[0], 0);
    EXPECT_EQ(dst.row(2)[75], 128);
    EXPECT_EQ(dst.row(2)[150], 255);
    EXPECT_EQ(src.row(2)[0], 50);  // the source is only read
}

TEST(ContrastStretch, PaletteImageGetsItsOwnStretchedPalette) {
    Pict src = makeGray(4, 4, [](int32_t x, int32_t) { return x; });
    vqtest::setPalette(*src, {{50, 50, 50}, {100, 100, 100}, {150, 150, 150}, {200, 200, 200}});
    Pict dst;
    ASSERT_EQ(VILinnerContrastEmphasis(src.get(), dst.get(), 1.0), VI_OK);
    ASSERT_NE(dst->palette, nullptr);
    // The target needs a palette of its own: stretching a shared one would change the source's
    // colours, which the last check rules out.
    EXPECT_NE(dst->palette, src->palette);
    EXPECT_EQ(dst->palnum, 4);
    EXPECT_TRUE(samePixels(*src, *dst));  // indices kept
    EXPECT_EQ(dst->palette[0].red, 0);
    EXPECT_EQ(dst->palette[3].green, 255);
    EXPECT_EQ(src->palette[3].green, 200);
}

TEST(ContrastStretch, ColourKeepsColourDifferences) {
    Pict src = makeImage(2, 1, 24);
    const uint8_t pixels[6] = {60, 40, 30, 220, 200, 210};
    std::memcpy(src->data, pixels, 6);
    Pict dst;
    ASSERT_EQ(VILinnerContrastEmphasis(src.get(), dst.get(), 1.0), VI_OK);
    // Lumas 44 and 207 stretch to 0 and 255; R - Y and B - Y stay (held to 0..255).
    const uint8_t expected[6] = {16, 0, 0, 255, 249, 255};
    EXPECT_EQ(std::memcmp(dst->data, expected, 6), 0);
}

TEST(ContrastStretch, Refusals) {
    Pict bits = makeImage(8, 8, 1);
    Pict grey = makeGray(8, 8, [](int32_t x, int32_t) { return x; });
    Pict dst;
    EXPECT_EQ(VILinnerContrastEmphasis(bits.get(), dst.get(), 1.0), VI_ERR_PARAM);
    EXPECT_EQ(VILinnerContrastEmphasis(grey.get(), nullptr, 1.0), VI_ERR_PARAM);
    // Source and target must be different records; stretching in place is refused.
    EXPECT_EQ(VILinnerContrastEmphasis(grey.get(), grey.get(), 1.0), VI_ERR_PARAM);
    EXPECT_EQ(VILinnerContrastEmphasis(grey.get(), dst.get(), std::nan("")), VI_ERR_PARAM);
    EXPECT_EQ(VILinnerContrastEmphasis(nullptr, dst.get(), 1.0), VI_ERR_PARAM);
    // None of the refused calls may have allocated pixels in the target.
    EXPECT_EQ(dst->data, nullptr);
    double hist[256];
    EXPECT_EQ(calcNormalizedHistogram(bits.get(), hist), VI_ERR_PARAM);
    EXPECT_EQ(calcNormalizedHistogram(grey.get(), nullptr), VI_ERR_PARAM);
    ASSERT_EQ(calcNormalizedHistogram(grey.get(), hist), VI_OK);
    // Entries are shares of all pixels: level 3 fills one column, 8 of 64.
    EXPECT_DOUBLE_EQ(hist[3], 1.0 / 8);
}

#ifdef VQ_FAULT_INJECTION
TEST(ContrastStretch, OutOfMemory) {
    Pict src = makeGray(4, 4, [](int32_t x, int32_t) { return x; });
    // The palette is what brings in a second allocation, so both failure points can be reached.
    vqtest::setPalette(*src, {{50, 50, 50}, {100, 100, 100}, {150, 150, 150}, {200, 200, 200}});
    // With 0 the pixel buffer fails; with 1 the pixels are allocated and the palette fails.
    for (long allowed : {0L, 1L}) {
        Pict dst;
        vktalloc9FailAfter(allowed);
        EXPECT_EQ(VILinnerContrastEmphasis(src.get(), dst.get(), 1.0), VI_ERR_MEMORY);
        // Switched back before the checks, so that allocations outside the tested call are not
        // affected.
        vktalloc9FailAfter(-1);
        EXPECT_EQ(dst->data != nullptr, allowed == 1);  // the new pixels stay in the target
        EXPECT_EQ(dst->palette, nullptr);
    }
}
#endif

}  // namespace
