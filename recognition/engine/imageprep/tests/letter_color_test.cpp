// Letter and foreground colours under a 1-bit mask: the mean colour, the measured ColorInfo
// with its cells and box, grey and 4-bit images, the mask's last byte, and the two further
// measurements.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "bit_images.h"
#include "color_forms.h"
#include "enomen.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;
using Colour = std::tuple<int, int, int>;

using preptest::InfoScope;

// The colours of a node chain, first to last.
std::vector<Colour> coloursOf(const ColorInfoNode *node) {
    std::vector<Colour> out;
    for (; node != nullptr; node = node->next) out.emplace_back(node->r, node->g, node->b);
    return out;
}

// Red letters (two bars) on white, 24-bit, and the mask of the letters.
struct Letters {
    Pict image = vqtest::makeRgbImage(40, 20, {0, 0, 0, 0, 255, 255, 255},
                                      {{4, 4, 10, 15, 255, 0, 0}, {20, 4, 26, 15, 255, 0, 0}});
    Pict mask = vqtest::makeBits(40, 20);
    Letters() {
        vqtest::fillBits(*mask, 4, 4, 10, 15);
        vqtest::fillBits(*mask, 20, 4, 26, 15);
    }
};

TEST(LetterColour, RedLettersOnWhite) {
    Letters letters;
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t rgb[3] = {1, 1, 1};
    EXPECT_EQ(VIGetLetterColorFromCPICT(letters.image.get(), letters.mask.get(), rect, rgb), 1);
    EXPECT_EQ(Colour(rgb[0], rgb[1], rgb[2]), Colour(255, 0, 0));
    EXPECT_EQ(rect[2], 39);

    InfoScope measured;
    int32_t whole[4] = {0, 0, 0, 0};
    ASSERT_EQ(VIGetForegroundColorInfoFromCPICT(letters.image.get(), letters.mask.get(), whole,
                                                &measured.info),
              1);
    EXPECT_EQ(measured.info.status, 1);
    EXPECT_EQ(coloursOf(measured.info.chain),
              (std::vector<Colour>{{255, 0, 0}, {240, 0, 0}, {240, 0, 0}}));
    EXPECT_EQ(coloursOf(measured.info.cells), (std::vector<Colour>{{240, 0, 0}}));
    EXPECT_EQ(measured.info.cells->count, 2 * 7 * 12);
}

TEST(LetterColour, NoBlackMaskPixels) {
    Letters letters;
    Pict empty = vqtest::makeBits(40, 20);
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t rgb[3] = {9, 9, 9};
    EXPECT_EQ(VIGetLetterColorFromCPICT(letters.image.get(), empty.get(), rect, rgb), 0);
    EXPECT_EQ(Colour(rgb[0], rgb[1], rgb[2]), Colour(0, 0, 0));

    InfoScope measured;
    int32_t whole[4] = {0, 0, 0, 0};
    ASSERT_EQ(
        VIGetForegroundColorInfoFromCPICT(letters.image.get(), empty.get(), whole, &measured.info),
        1);
    EXPECT_EQ(coloursOf(measured.info.chain),
              (std::vector<Colour>{{0, 0, 0}, {255, 255, 255}, {0, 0, 0}}));
    EXPECT_EQ(measured.info.cells, nullptr);

    // Unusable arguments inside the measurement count as no letters.
    int32_t again[4] = {0, 0, 0, 0};
    EXPECT_EQ(VIGetLetterColorFromCPICT(nullptr, letters.mask.get(), again, rgb), 0);
    EXPECT_EQ(VIGetLetterColorFromCPICT(letters.image.get(), letters.mask.get(), nullptr, rgb), 0);
}

TEST(LetterColour, MaskOfAnotherDepthIsRefused) {
    Letters letters;
    Pict grey = vqtest::makeImage(40, 20, 8);
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t rgb[3] = {9, 9, 9}, low[3], high[3], fg[3], bg[3], fi = 0, bi = 0;
    EXPECT_EQ(VIGetLetterColorFromCPICT(letters.image.get(), grey.get(), rect, rgb), -132);
    InfoScope measured;
    EXPECT_EQ(
        VIGetForegroundColorInfoFromCPICT(letters.image.get(), grey.get(), rect, &measured.info),
        -132);
    EXPECT_EQ(measured.info.chain, nullptr);
    EXPECT_EQ(eng::letterColorRange(letters.image.get(), grey.get(), rect, low, high), -132);
    EXPECT_EQ(
        eng::letterAndBackgroundIndices(letters.image.get(), grey.get(), rect, fg, bg, &fi, &bi),
        -132);
    // A colour image of an unsupported depth leaves the histograms empty.
    Pict bits = vqtest::makeBits(40, 20);
    EXPECT_EQ(VIGetLetterColorFromCPICT(bits.get(), letters.mask.get(), rect, rgb), 0);
}

TEST(LetterColour, GreyAndFourBitImages) {
    // 8-bit grey: the three channels are equal.
    Pict grey = vqtest::makeGray(30, 10, [](int32_t x, int32_t) { return x < 15 ? 60 : 200; });
    Pict mask = vqtest::makeBits(30, 10);
    vqtest::fillBits(*mask, 0, 0, 19, 9);  // 15 columns of 60 and 5 of 200
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t rgb[3];
    ASSERT_EQ(VIGetLetterColorFromCPICT(grey.get(), mask.get(), rect, rgb), 1);
    EXPECT_EQ(rgb[0], (15 * 60 + 5 * 200) / 20);
    EXPECT_EQ(rgb[1], rgb[0]);
    EXPECT_EQ(rgb[2], rgb[0]);

    // 4-bit: column x is index x % 2 (high nibble for even columns); the mask takes columns
    // 3..6, two of each.
    Pict nibbles = vqtest::makeImage(9, 2, 4);
    vqtest::setPalette(*nibbles, {{0, 0, 200}, {100, 50, 0}});
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t b = 0; b < 5; ++b) nibbles.row(y)[b] = 0x01;
    Pict narrow = vqtest::makeBits(9, 2);
    vqtest::fillBits(*narrow, 3, 0, 6, 1);
    int32_t all[4] = {0, 0, 0, 0};
    ASSERT_EQ(VIGetLetterColorFromCPICT(nibbles.get(), narrow.get(), all, rgb), 1);
    EXPECT_EQ(Colour(rgb[0], rgb[1], rgb[2]), Colour(50, 25, 100));
}

TEST(LetterColour, TwentyFourBitRectangleEndingInsideAMaskByte) {
    // Black letters in columns 9..11; the rectangle ends at column 11, inside the mask's second
    // byte.
    Pict image = vqtest::makeRgbImage(20, 4, {0, 0, 0, 0, 255, 255, 255}, {{9, 0, 11, 3, 0, 0, 0}});
    Pict mask = vqtest::makeBits(20, 4);
    vqtest::fillBits(*mask, 9, 0, 11, 3);
    InfoScope measured;
    int32_t rect[4] = {11, 3, 0, 0};
    ASSERT_EQ(VIGetForegroundColorInfoFromCPICT(image.get(), mask.get(), rect, &measured.info), 1);
    ASSERT_NE(measured.info.cells, nullptr);
    EXPECT_EQ(measured.info.cells->count, 12);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[2], 11);
}

TEST(LetterColour, RectangleHeldToASmallerColourImage) {
    // The mask is wider and higher than the colour image: only the image's pixels are read.
    Pict image = vqtest::makeRgbImage(10, 5, {0, 0, 0, 0, 10, 20, 30}, {});
    Pict mask = vqtest::makeBits(64, 40);
    vqtest::fillBits(*mask, 0, 0, 63, 39);
    InfoScope measured;
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(VIGetForegroundColorInfoFromCPICT(image.get(), mask.get(), rect, &measured.info), 1);
    ASSERT_NE(measured.info.cells, nullptr);
    EXPECT_EQ(measured.info.cells->count, 50);
    EXPECT_EQ(rect[2], 9);
    EXPECT_EQ(rect[3], 4);
}

TEST(FindNearestColor, GreyLevelOrNearestPaletteEntry) {
    const int16_t probe[3] = {10, 20, 31};
    int16_t index = -1;
    Pict rgb = vqtest::makeImage(2, 2, 24);
    eng::findNearestColor(rgb.get(), probe, &index);
    EXPECT_EQ(index, 20);

    Pict palette = vqtest::makePaletteImage(
        2, 2, {{0, 0, 0}, {12, 20, 30}, {10, 20, 31}, {10, 20, 31}}, 0, {});
    eng::findNearestColor(palette.get(), probe, &index);
    EXPECT_EQ(index, 2);  // the first of the exact entries
    Pict single = vqtest::makePaletteImage(2, 2, {{10, 20, 31}}, 0, {});
    index = -1;
    eng::findNearestColor(single.get(), probe, &index);
    EXPECT_EQ(index, 0);
}

TEST(LetterMeasurements, RangeAndNearestEntries) {
    // Letters of two blues: 12 pixels of (0, 0, 100) and 6 of (0, 0, 160); a ground of white.
    Pict image =
        vqtest::makePaletteImage(20, 10, {{255, 255, 255}, {0, 0, 100}, {0, 0, 160}, {30, 30, 30}},
                                 0, {{2, 2, 7, 3, 1}, {10, 2, 15, 2, 2}});
    Pict mask = vqtest::makeBits(20, 10);
    vqtest::fillBits(*mask, 2, 2, 7, 3);
    vqtest::fillBits(*mask, 10, 2, 15, 2);
    int32_t rect[4] = {0, 0, 0, 0};
    int16_t low[3], high[3];
    ASSERT_EQ(eng::letterColorRange(image.get(), mask.get(), rect, low, high), 1);
    // Only B = 100 has more than 9 pixels; R and G sit at 0 (18 pixels).
    EXPECT_EQ(Colour(low[0], low[1], low[2]), Colour(0, 0, 99));
    EXPECT_EQ(Colour(high[0], high[1], high[2]), Colour(1, 1, 101));

    int16_t fg[3], bg[3], fi = -1, bi = -1;
    int32_t again[4] = {0, 0, 0, 0};
    ASSERT_EQ(eng::letterAndBackgroundIndices(image.get(), mask.get(), again, fg, bg, &fi, &bi), 1);
    EXPECT_EQ(Colour(fg[0], fg[1], fg[2]), Colour(0, 0, (12 * 100 + 6 * 160) / 18));
    EXPECT_EQ(Colour(bg[0], bg[1], bg[2]), Colour(255, 255, 255));
    EXPECT_EQ(fi, 1);
    EXPECT_EQ(bi, 0);

    Pict none = vqtest::makeBits(20, 10);
    int32_t third[4] = {0, 0, 0, 0};
    ASSERT_EQ(eng::letterColorRange(image.get(), none.get(), third, low, high), 1);
    EXPECT_EQ(Colour(low[0], low[1], low[2]), Colour(255, 255, 255));
    EXPECT_EQ(Colour(high[0], high[1], high[2]), Colour(0, 0, 0));
    int32_t fourth[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::letterAndBackgroundIndices(image.get(), none.get(), fourth, fg, bg, &fi, &bi),
              0);
    EXPECT_EQ(Colour(fg[0], fg[1], fg[2]), Colour(0, 0, 0));
    EXPECT_EQ(fi, 3);  // (0, 0, 0) is nearest to the dark grey
}

#ifdef VQ_FAULT_INJECTION
TEST(LetterColour, RefusedNodesLeaveTheRecordAsItWas) {
    Pict image = vqtest::makeRgbImage(48, 4, {0, 0, 0, 0, 255, 255, 255}, {});
    for (int32_t x = 0; x < 48; ++x) image.row(1)[3 * x] = static_cast<unsigned char>(x * 5);
    Pict mask = vqtest::makeBits(48, 4);
    vqtest::fillBits(*mask, 0, 1, 47, 1);  // 48 reds in 15 cells
    InfoScope measured;
    const int16_t status = vqtest::runUntilNoRefusal(
        30, 1,
        [&] {
            int32_t rect[4] = {0, 0, 0, 0};
            return static_cast<int16_t>(
                VIGetForegroundColorInfoFromCPICT(image.get(), mask.get(), rect, &measured.info));
        },
        [&](int16_t s, long n) {
            EXPECT_EQ(s, -111) << "refused from " << n;
            EXPECT_EQ(measured.info.chain, nullptr);
            EXPECT_EQ(measured.info.status, 0);
        });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(coloursOf(measured.info.cells).size(), 15u);
}
#endif

}  // namespace
