// The further grey and palette binarisations: band and local maxima, the edge image and the
// edge-assisted threshold, the biased threshold, palette channels, the region by mode number,
// fixed blocks and the histogram-peak analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "engine_common.h"
#include "fault_runs.h"
#include "other_binarize.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

namespace {

using vqtest::Pict;

Pict grey(int32_t w, int32_t h, const std::function<uint8_t(int32_t, int32_t)> &level,
          int16_t dpi = 300) {
    return vqtest::makeGray(w, h, level, dpi);
}

uint8_t pixel(const Pict &p, int32_t x, int32_t y) {
    return p.row(y)[x];
}

// Text-like strokes on light paper, with a gentle shading from left to right.
Pict textPage(int32_t w, int32_t h, int16_t dpi = 300) {
    return grey(
        w, h,
        [](int32_t x, int32_t y) {
            const bool stroke = (x % 23 < 3 && y % 40 > 8) || (y % 40 == 20 && x % 60 < 40);
            const int paper = 210 - x / 20;
            return static_cast<uint8_t>(stroke ? 40 + (x + y) % 7 : paper + (x * 7 + y) % 5);
        },
        dpi);
}

TEST(OtherBinarize, BandBlackensExactlyTheBand) {
    Pict g = grey(256, 3, [](int32_t x, int32_t) { return static_cast<uint8_t>(x); });
    struct Case {
        uint8_t low, high;
    } cases[] = {{50, 100}, {0, 255}, {200, 200}, {100, 50}};
    for (const Case &c : cases) {
        Pict out;
        ASSERT_EQ(eng::binarizeByBand(g.get(), out.get(), c.low, c.high), 1);
        EXPECT_EQ(out->depth, 1);
        EXPECT_EQ(out->width, 256);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 256; ++x)
                ASSERT_EQ(vqtest::bitAt(*out, x, y), x > c.low && x <= c.high) << x;
    }
    // A palette image is left alone.
    Pict pal = vqtest::makePaletteImage(16, 4, {{0, 0, 0}, {255, 255, 255}}, 0, {});
    Pict untouched;
    EXPECT_EQ(eng::binarizeByBand(pal.get(), untouched.get(), 0, 255), 1);
    EXPECT_EQ(untouched->data, nullptr);
}

TEST(OtherBinarize, ThresholdAndLocalMaxima) {
    // Dark everywhere (at or below 100), with a light ridge in column 5 and row 4, a dip in
    // column 8, and a light pixel (above the threshold) at (2, 2).
    Pict g = grey(12, 9, [](int32_t x, int32_t y) {
        if (x == 2 && y == 2) return uint8_t{180};
        if (x == 5 || y == 4) return uint8_t{90};
        if (x == 8) return static_cast<uint8_t>(20 + y);
        return static_cast<uint8_t>(40 + x + y);  // rising both ways: no maxima
    });
    Pict out;
    ASSERT_EQ(eng::binarizeByThresholdAndLocalMax(g.get(), out.get(), 100), 1);
    for (int32_t y = 0; y < 9; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const bool border = x == 0 || y == 0 || x == 11 || y == 8;
            const uint8_t v = pixel(g, x, y);
            bool expected = false;
            if (v <= 100) {
                const bool h = v >= pixel(g, x - (x > 0), y) && v >= pixel(g, x + (x < 11), y);
                const bool vert = v >= pixel(g, x, y - (y > 0)) && v >= pixel(g, x, y + (y < 8));
                expected = border || h || vert;
            }
            EXPECT_EQ(vqtest::bitAt(*out, x, y), expected) << x << "," << y;
        }
    }
    // Spot checks of the rules: the ridge is kept, the dip and the slope are not, the light
    // pixel is above the threshold.
    EXPECT_TRUE(vqtest::bitAt(*out, 5, 2));
    EXPECT_TRUE(vqtest::bitAt(*out, 3, 4));
    EXPECT_FALSE(vqtest::bitAt(*out, 8, 2));
    EXPECT_FALSE(vqtest::bitAt(*out, 3, 6));
    EXPECT_FALSE(vqtest::bitAt(*out, 2, 2));
    EXPECT_TRUE(vqtest::bitAt(*out, 0, 6));
    EXPECT_TRUE(vqtest::bitAt(*out, 11, 6));
}

TEST(OtherBinarize, EdgeImage) {
    Pict flat = grey(20, 10, [](int32_t, int32_t) { return uint8_t{90}; });
    Pict e;
    ASSERT_EQ(eng::edgeImageOfGray(flat.get(), e.get()), 1);
    EXPECT_EQ(e->depth, 8);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(pixel(e, x, y), 255);
    // A step of 20 levels at column 10: |gx| = 4 x 20 on the two columns beside it.
    Pict soft =
        grey(20, 10, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 ? 100 : 120); });
    Pict es;
    ASSERT_EQ(eng::edgeImageOfGray(soft.get(), es.get()), 1);
    for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 20; ++x) {
            const bool border = x == 0 || y == 0 || x == 19 || y == 9;
            const int expected = border ? 255 : (x == 9 || x == 10 ? 255 - 80 : 255);
            ASSERT_EQ(pixel(es, x, y), expected) << x << "," << y;
        }
    }
    // A full step saturates to 0; a diagonal corner adds both responses.
    Pict hard =
        grey(20, 10, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 ? 0 : 255); });
    Pict eh;
    ASSERT_EQ(eng::edgeImageOfGray(hard.get(), eh.get()), 1);
    EXPECT_EQ(pixel(eh, 9, 5), 0);
    EXPECT_EQ(pixel(eh, 10, 5), 0);
    EXPECT_EQ(pixel(eh, 9, 0), 255);
    Pict corner = grey(
        9, 9, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x >= 4 && y >= 4 ? 30 : 0); });
    Pict ec;
    ASSERT_EQ(eng::edgeImageOfGray(corner.get(), ec.get()), 1);
    EXPECT_EQ(pixel(ec, 4, 4), 255 - (3 * 30 + 3 * 30));  // gx = gy = 90
    EXPECT_EQ(pixel(ec, 3, 3), 255 - (30 + 30));
    // The edges' mean grey: none below the level gives 0.
    int16_t mean = -1;
    EXPECT_EQ(eng::meanGrayUnderEdges(&mean, soft.get(), es.get(), 100), 1);
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(eng::meanGrayUnderEdges(&mean, soft.get(), es.get(), 200), 1);
    EXPECT_EQ(mean, (100 + 120) / 2);
    Pict pal = vqtest::makePaletteImage(8, 8, {{0, 0, 0}}, 0, {});
    pal->depth = 4;
    EXPECT_EQ(eng::meanGrayUnderEdges(&mean, pal.get(), es.get(), 200), -132);
    EXPECT_EQ(mean, 128);
}

TEST(OtherBinarize, EdgeAssistedFollowsItsRule) {
    Pict page = textPage(200, 120);
    Pict out;
    ASSERT_EQ(eng::binarizeGrayEdgeAssisted(page.get(), out.get()), 1);
    int16_t g = 0, d = 0;
    ASSERT_EQ(calcOtsuThresholdOfGray(&g, page.get(), nullptr, nullptr), 1);
    Pict edges;
    ASSERT_EQ(eng::edgeImageOfGray(page.get(), edges.get()), 1);
    ASSERT_EQ(calcOtsuThresholdOfGray(&d, edges.get(), nullptr, nullptr), 1);
    const int low = static_cast<int>(0.95 * g), high = static_cast<int>(1.05 * g);
    int64_t black = 0;
    for (int32_t y = 0; y < 120; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            const int v = pixel(page, x, y);
            const bool expected = v < low || (v <= high && pixel(edges, x, y) < d);
            ASSERT_EQ(vqtest::bitAt(*out, x, y), expected) << x << "," << y;
            black += expected;
        }
    }
    EXPECT_GT(black, 0);
    // Another depth is refused before anything is written.
    Pict bits = vqtest::makeImage(16, 16, 1);
    Pict none;
    EXPECT_EQ(eng::binarizeGrayEdgeAssisted(bits.get(), none.get()), -132);
    EXPECT_EQ(none->data, nullptr);
}

TEST(OtherBinarize, BiasedThreshold) {
    // Spikes at 30 and 220: 30 + (int)(190 x 0.35) = 96.
    Pict spikes =
        grey(40, 20, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 10 ? 30 : 220); });
    int16_t t = 0;
    double sep = 0, dark = 0;
    ASSERT_EQ(eng::calcBiasedOtsuThresholdOfGray(&t, spikes.get(), &sep, &dark), 1);
    EXPECT_EQ(t, 96);
    EXPECT_DOUBLE_EQ(dark, 0.25);
    EXPECT_GT(sep, 0.99);
    Pict bits = vqtest::makeImage(8, 8, 1);
    EXPECT_EQ(eng::calcBiasedOtsuThresholdOfGray(&t, bits.get(), &sep, &dark), -132);
    EXPECT_EQ(t, 128);

    // Light writing on a dark card (dark share 0.75): polarity 0 keeps the normal binarisation,
    // polarity 1 reverses it so the writing comes out black.
    Pict card =
        grey(40, 20, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 30 ? 30 : 220); });
    Pict normal, reversed, reference;
    ASSERT_EQ(eng::binarizeGrayBiasedOtsu(card.get(), normal.get(), 0, 0), 1);
    ASSERT_EQ(eng::binarizeGrayBiasedOtsu(card.get(), reversed.get(), 0, 1), 1);
    ASSERT_EQ(makeBinImageByThreshold(card.get(), reference.get(), 96), 1);
    EXPECT_TRUE(vqtest::sameBits(*normal, *reference));
    EXPECT_EQ(vqtest::countBits(*normal), 30 * 20);
    EXPECT_EQ(vqtest::countBits(*reversed), 10 * 20);
    EXPECT_TRUE(vqtest::bitAt(*reversed, 35, 5));
}

Pict paletteCard(int32_t w, int32_t h, const std::vector<vqtest::IndexRect> &rects,
                 uint8_t background = 1) {
    return vqtest::makePaletteImage(w, h, {{40, 40, 40}, {220, 200, 180}}, background, rects);
}

TEST(OtherBinarize, PaletteThresholds) {
    // Text of (40, 40, 40) on (220, 200, 180) paper, width a multiple of 4 so every byte is a
    // pixel.
    Pict card = paletteCard(40, 20, {{4, 4, 13, 9, 0}});
    int16_t t[3];
    double sep[3], dark = 0;
    ASSERT_EQ(eng::calcPaletteOtsuThresholds(t, card.get(), sep, &dark), 1);
    EXPECT_EQ(t[0], 40);
    EXPECT_EQ(t[1], 40);
    EXPECT_EQ(t[2], 40);
    EXPECT_DOUBLE_EQ(dark, 60.0 / 800);
    Pict plain = paletteCard(40, 20, {});
    ASSERT_EQ(eng::calcPaletteOtsuThresholds(t, plain.get(), sep, &dark), 1);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[2], 0);
    Pict g = grey(8, 8, [](int32_t, int32_t) { return uint8_t{0}; });
    EXPECT_EQ(eng::calcPaletteOtsuThresholds(t, g.get(), sep, &dark), -132);
    EXPECT_EQ(t[0], 128);

    Pict out;
    ASSERT_EQ(eng::binarizePaletteOtsu(card.get(), out.get(), 1), 1);
    EXPECT_EQ(vqtest::countBits(*out), 60);
    EXPECT_TRUE(vqtest::bitAt(*out, 4, 4));
    EXPECT_TRUE(vqtest::bitAt(*out, 13, 9));
    EXPECT_FALSE(vqtest::bitAt(*out, 14, 9));
    const int16_t mid[3] = {100, 100, 100};
    Pict rev = vqtest::makeImage(40, 20, 1);
    eng::binarizePaletteByThresholdsReversed(card.get(), rev.get(), mid);
    EXPECT_EQ(vqtest::countBits(*rev), 800 - 60);
    EXPECT_EQ(eng::binarizePaletteOtsu(g.get(), out.get(), 1), -132);
}

TEST(OtherBinarize, PaletteBorderDecidesBetweenShares) {
    // A dark share of exactly 0.5 with one dark border pixel: the page stays normal.
    Pict one = paletteCard(40, 40, {{1, 1, 21, 38, 0}, {22, 1, 22, 1, 0}, {0, 0, 0, 0, 0}});
    int16_t t[3];
    double sep[3], dark = 0;
    ASSERT_EQ(eng::calcPaletteOtsuThresholds(t, one.get(), sep, &dark), 1);
    ASSERT_DOUBLE_EQ(dark, 0.5);
    Pict out;
    ASSERT_EQ(eng::binarizePaletteOtsu(one.get(), out.get(), 1), 1);
    EXPECT_EQ(vqtest::countBits(*out), 800);
    EXPECT_TRUE(vqtest::bitAt(*out, 10, 10));
    // Dark share about 0.44 with a dark border all round: reversed, the paper comes out black.
    Pict framed = paletteCard(40, 40, {{5, 5, 34, 34, 1}}, 0);
    Pict rev;
    ASSERT_EQ(eng::binarizePaletteOtsu(framed.get(), rev.get(), 1), 1);
    EXPECT_EQ(vqtest::countBits(*rev), 30 * 30);
    EXPECT_TRUE(vqtest::bitAt(*rev, 10, 10));
    // Polarity 0 makes the normal binarisation only.
    Pict plain;
    ASSERT_EQ(eng::binarizePaletteOtsu(framed.get(), plain.get(), 0), 1);
    EXPECT_EQ(vqtest::countBits(*plain), 1600 - 900);
    EXPECT_FALSE(vqtest::bitAt(*plain, 10, 10));
}

TEST(OtherBinarize, RegionWrappersPasteIntoTheRectangleOnly) {
    Pict spikes =
        grey(40, 20, [](int32_t x, int32_t) { return static_cast<uint8_t>(x < 20 ? 30 : 220); });
    Pict result = vqtest::makeImage(40, 20, 1);
    vqtest::fillBits(*result, 0, 0, 39, 19);
    int32_t rect[4] = {10, 5, 29, 60};  // clipped to the result
    ASSERT_EQ(eng::binarizeRegionBiasedOtsu(spikes.get(), rect, result.get(), 0), 1);
    EXPECT_EQ(rect[3], 19);
    for (int32_t y = 0; y < 20; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x <= 29 && y >= 5;
            EXPECT_EQ(vqtest::bitAt(*result, x, y), !inside || x < 20) << x << "," << y;
        }
    }
    // The peak analysis writes no pixel: its rectangle turns white.
    int32_t r2[4] = {0, 0, 9, 9};
    ASSERT_EQ(eng::binarizeRegionByHistogramPeaks(spikes.get(), r2, result.get()), 1);
    EXPECT_EQ(vqtest::countBits(*result), 40 * 20 - 20 * 15 + 10 * 15 - 100);
    Pict card = paletteCard(40, 20, {{0, 0, 39, 19, 0}});
    int32_t r3[4] = {30, 0, 39, 19};
    ASSERT_EQ(eng::binarizeRegionPaletteOtsu(card.get(), r3, result.get(), 0), 1);
    int32_t r4[4] = {0, 0, 39, 19};
    EXPECT_EQ(eng::binarizeRegionEdgeAssisted(spikes.get(), r4, result.get()), 1);
}

TEST(OtherBinarize, RegionByMode) {
    for (const int16_t dpi : {int16_t{300}, int16_t{400}}) {
        SCOPED_TRACE(dpi);
        Pict page = textPage(160, 120, dpi);
        const int32_t R = dpi == 300 ? 21 : 28;
        Pict byMode = vqtest::makeImage(160, 120, 1);
        Pict reference = vqtest::makeImage(160, 120, 1);
        int32_t rect[4] = {5, 5, 150, 110};
        int32_t same[4] = {5, 5, 150, 110};
        ASSERT_EQ(eng::binarizeRegionByMode(page.get(), nullptr, rect, byMode.get(), 3, 0), 1);
        ASSERT_EQ(binarizeRegionByLocalMeanDiff(page.get(), same, reference.get(), R, 10), 1);
        EXPECT_TRUE(vqtest::sameBits(*byMode, *reference));
        EXPECT_GT(vqtest::countBits(*byMode), 0);
    }
    Pict page = textPage(160, 120);
    // Modes 0, 5 and 4 without colour pixels: one global threshold with polarity.
    Pict reference = vqtest::makeImage(160, 120, 1);
    int32_t all[4] = {0, 0, 159, 119};
    ASSERT_EQ(eng::binarizeRegionGrayOtsu(page.get(), all, reference.get(), 1), 1);
    for (const int16_t mode : {int16_t{0}, int16_t{4}, int16_t{5}}) {
        Pict out = vqtest::makeImage(160, 120, 1);
        int32_t rect[4] = {0, 0, 159, 119};
        ASSERT_EQ(eng::binarizeRegionByMode(page.get(), nullptr, rect, out.get(), mode, 1), 1);
        EXPECT_TRUE(vqtest::sameBits(*out, *reference)) << mode;
    }
    // Mode 1 is the block method.
    Pict blocks = vqtest::makeImage(160, 120, 1), blockRef;
    int32_t rect[4] = {0, 0, 159, 119};
    ASSERT_EQ(eng::binarizeRegionByMode(page.get(), nullptr, rect, blocks.get(), 1, 0), 1);
    Pict copy;
    ASSERT_EQ(VICopyCPictToCPict(page.get(), copy.get()), VI_OK);
    ASSERT_EQ(binarizeGrayBlockOtsu(copy.get(), blockRef.get()), 1);
    EXPECT_TRUE(vqtest::sameBits(*blocks, *blockRef));
    // Mode 2 on an image of too little contrast (type -1) binarises nothing, and the paste of
    // the empty cut refuses.
    Pict flat = grey(
        60, 40, [](int32_t x, int32_t y) { return static_cast<uint8_t>((x + y) % 2 ? 126 : 120); });
    Pict out = vqtest::makeImage(60, 40, 1);
    int32_t r2[4] = {0, 0, 59, 39};
    EXPECT_EQ(eng::binarizeRegionByMode(flat.get(), nullptr, r2, out.get(), 2, 0), -132);
    // A failing colour binarisation reaches the caller of mode 4 (a 24-bit image is refused).
    Pict colour = vqtest::makeRgbImage(60, 40, {0, 0, 59, 39, 200, 200, 200}, {});
    EXPECT_EQ(eng::binarizeRegionByMode(flat.get(), colour.get(), r2, out.get(), 4, 1), -132);
    // A colour image of one colour (its 0) is no failure.
    Pict one = paletteCard(60, 40, {});
    EXPECT_EQ(eng::binarizeRegionByMode(flat.get(), one.get(), r2, out.get(), 4, 1), 1);
    // No result pixels, no grey pixels.
    Pict empty;
    EXPECT_EQ(eng::binarizeRegionByMode(flat.get(), nullptr, r2, empty.get(), 0, 0), -132);
    EXPECT_EQ(eng::binarizeRegionByMode(empty.get(), nullptr, r2, out.get(), 0, 0), -132);
}

TEST(OtherBinarize, BlockStatsClipped) {
    Pict g = grey(10, 10, [](int32_t x, int32_t y) { return static_cast<uint8_t>(x * 10 + y); });
    double sd = -1;
    int32_t empty[4] = {5, 5, 4, 9};
    EXPECT_EQ(eng::blockGrayStatsClipped(&sd, g.get(), empty), 0);
    EXPECT_EQ(sd, 0);
    int32_t off[4] = {20, 20, 30, 30};
    EXPECT_EQ(eng::blockGrayStatsClipped(&sd, g.get(), off), 0);
    int32_t one[4] = {3, 4, 3, 4};
    EXPECT_EQ(eng::blockGrayStatsClipped(&sd, g.get(), one), 34);
    EXPECT_EQ(sd, 0);
    int32_t clipped[4] = {-3, 8, 1, 40};                               // pixels 8, 9, 18, 19
    EXPECT_EQ(eng::blockGrayStatsClipped(&sd, g.get(), clipped), 14);  // 13.5 rounded up
    EXPECT_EQ(clipped[0], 0);
    EXPECT_EQ(clipped[3], 9);
    EXPECT_NEAR(sd, std::sqrt((2 * 5.5 * 5.5 + 2 * 4.5 * 4.5) / 3), 1e-12);
}

TEST(OtherBinarize, FixedBlocks) {
    // Levels 41 and 59 in a checker: mean 50, deviation a little over 9: the threshold
    // 50 - 90 wraps to 216 and the whole image turns black.
    Pict checker = grey(
        60, 45, [](int32_t x, int32_t y) { return static_cast<uint8_t>((x + y) % 2 ? 59 : 41); });
    Pict out;
    ASSERT_EQ(eng::binarizeGrayFixedBlocks(checker.get(), out.get()), 1);
    EXPECT_EQ(vqtest::countBits(*out), 60 * 45);
    // A flat light block has deviation 0 and thresholds at its own level: white.
    Pict flat = grey(60, 45, [](int32_t, int32_t) { return uint8_t{200}; });
    Pict white;
    ASSERT_EQ(eng::binarizeGrayFixedBlocks(flat.get(), white.get()), 1);
    EXPECT_EQ(vqtest::countBits(*white), 0);
    // Contrasty blocks threshold just below their mean: dark strokes black, paper white.
    Pict page = textPage(90, 60);
    Pict text;
    ASSERT_EQ(eng::binarizeGrayFixedBlocks(page.get(), text.get()), 1);
    EXPECT_TRUE(vqtest::bitAt(*text, 23, 30));
    EXPECT_FALSE(vqtest::bitAt(*text, 10, 30));
    // The helpers of grey images.
    Pict canvas = grey(10, 10, [](int32_t, int32_t) { return uint8_t{0}; });
    int32_t r[4] = {-5, 8, 3, 20};
    eng::fillGrayRect(7, canvas.get(), r);
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[3], 9);
    EXPECT_EQ(pixel(canvas, 3, 9), 7);
    EXPECT_EQ(pixel(canvas, 4, 9), 0);
    eng::setGrayPixel(9, canvas.get(), 9, 0);
    eng::setGrayPixel(9, canvas.get(), 10, 0);
    eng::setGrayPixel(9, canvas.get(), -1, 0);
    EXPECT_EQ(pixel(canvas, 9, 0), 9);
    EXPECT_EQ(pixel(canvas, 0, 1), 0);
    EXPECT_EQ(eng::returnOne(), 1);
}

TEST(OtherBinarize, HistogramPeaks) {
    int hist[256] = {};
    for (int i = 10; i <= 12; ++i) hist[i] = 90;
    hist[11] = 100;
    for (int i = 50; i <= 52; ++i) hist[i] = 95;  // starts 37 after the first run's end
    for (int i = 120; i <= 121; ++i) hist[i] = 86;
    hist[121] = 99;  // starts 67 after the joined run's end
    int peak[256] = {}, count = 0;
    ASSERT_EQ(eng::findHistogramPeaks(peak, &count, hist), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(peak[0], 11);
    EXPECT_EQ(peak[1], 121);
    hist[50] = hist[51] = hist[52] = 0;
    hist[57] = 95;  // starts 44 after the end: a run of its own
    ASSERT_EQ(eng::findHistogramPeaks(peak, &count, hist), 1);
    EXPECT_EQ(count, 3);

    int zero[256] = {}, density[256];
    std::memset(density, 0x55, sizeof density);
    ASSERT_EQ(eng::histogramSimilarityDensity(density, zero), 1);
    for (int d : density) ASSERT_EQ(d, 0);
    // Equal counts everywhere: every weight is 100, 27 of them.
    int even[256];
    for (int &h : even) h = 40;
    ASSERT_EQ(eng::histogramSimilarityDensity(density, even), 1);
    EXPECT_EQ(density[128], 2700);
    // At the ends the missing neighbours count as w(hist[i]) = 100 exp(-0.5 (40 / 18)^2).
    const double wEdge = std::exp(-0.5 * (40 / 18.0) * (40 / 18.0)) * 100;
    EXPECT_EQ(density[0], static_cast<int>(14 * 100 + 13 * wEdge + 0.5));

    // Descents: a row 200, 200, 100 counts levels 101..200 once.
    Pict steps = grey(3, 3, [](int32_t x, int32_t y) {
        return static_cast<uint8_t>(y == 2 && x == 2 ? 100 : 200);
    });
    int descent[256];
    ASSERT_EQ(eng::descentHistogramOfGray(descent, steps.get()), 1);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(descent[i], i > 100 && i <= 200 ? 255 : 0) << i;
    Pict flat = grey(8, 8, [](int32_t, int32_t) { return uint8_t{9}; });
    ASSERT_EQ(eng::descentHistogramOfGray(descent, flat.get()), 1);
    for (int d : descent) ASSERT_EQ(d, 0);

    // The analysis writes no pixel: a new output stays white.
    Pict page = textPage(80, 60), out;
    ASSERT_EQ(eng::binarizeGrayByHistogramPeaks(page.get(), out.get()), 1);
    EXPECT_EQ(out->depth, 1);
    EXPECT_EQ(vqtest::countBits(*out), 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(OtherBinarize, RefusedMemoryClearsThePreparedOutput) {
    Pict page = textPage(90, 60);
    using Method = int (*)(const CPict *, CPict *);
    const Method methods[] = {eng::binarizeGrayEdgeAssisted, eng::binarizeGrayFixedBlocks,
                              eng::binarizeGrayByHistogramPeaks};
    for (Method m : methods) {
        Pict out;
        const int16_t status = vqtest::runUntilNoRefusal(
            10, 1,
            [&] {
                ClearCPictInfo(out.get());
                return static_cast<int16_t>(m(page.get(), out.get()));
            },
            [&](int16_t s, long n) {
                EXPECT_EQ(s, -111) << n;
                EXPECT_EQ(out->data, nullptr) << n;
            });
        EXPECT_EQ(status, 1);
    }
}
#endif

}  // namespace
