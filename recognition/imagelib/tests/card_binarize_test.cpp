#include <gtest/gtest.h>

#include <cstring>

#include "bit_images.h"
#include "lit_pages.h"
#include "card_local_contrast.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "fault_runs.h"

namespace {

using vqtest::makeBits;
using vqtest::PageBox;
using vqtest::Pict;

constexpr PageBox kText{60, 40, 1140, 200};
constexpr PageBox kBand{60, 300, 1140, 520};
constexpr PageBox kLetters{80, 320, 1120, 500};
constexpr PageBox kLogo{650, 540, 1140, 690};
constexpr PageBox kLowerText{60, 560, 600, 690};

// A card of black letters; with dense set, also a black band of white letters and a solid logo.
Pict cardBits(bool dense) {
    Pict bits = makeBits(1200, 720, 300);
    // Text in both halves: the card threshold measures the upper and the lower half.
    vqtest::drawGlyphs(*bits, kText, 24, 32, 4, true);
    vqtest::drawGlyphs(*bits, kLowerText, 24, 32, 4, true);
    if (dense) {
        vqtest::fillBits(*bits, kBand.left, kBand.top, kBand.right, kBand.bottom);
        vqtest::drawGlyphs(*bits, kLetters, 24, 32, 4, false);
        vqtest::fillBits(*bits, kLogo.left, kLogo.top, kLogo.right, kLogo.bottom);
    }
    return bits;
}

TEST(CardBinarization2, SparseCardIsTheFirstPass) {
    Pict grey = vqtest::greyFromBits(*cardBits(false), 40, 200);
    Pict first, dst;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData(grey.get(), first.get(), 10 + 5), VI_OK);
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData2(grey.get(), dst.get(), 5), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*first, *dst));
    EXPECT_EQ(dst->xres, 300);
    // A palette image and a colour image of the same greys give the same.
    Pict palette = vqtest::makeGray(
        1200, 720, [&](int32_t x, int32_t y) { return grey.row(y)[x] == 40 ? 0 : 1; });
    vqtest::setPalette(*palette, {{40, 40, 40}, {200, 200, 200}});
    Pict fromPalette;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData2(palette.get(), fromPalette.get(), 5), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*first, *fromPalette));
    Pict colour;
    ASSERT_EQ(Convert8BitImageTo24BitImage(grey.get(), colour.get()), VI_OK);
    Pict fromColour;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData2(colour.get(), fromColour.get(), 5), VI_OK);
    EXPECT_TRUE(vqtest::sameBits(*first, *fromColour));
}

TEST(CardBinarization2, DenseCardTakesTheSecondPassAndKeepsItsPolarity) {
    const Pict bits = cardBits(true);
    Pict grey = vqtest::greyFromBits(*bits, 40, 200);
    Pict dst;
    ASSERT_EQ(CLMakeBinDataFromGrayscaleData2(grey.get(), dst.get(), 0), VI_OK);
    ASSERT_EQ(dst->depth, 1);
    ASSERT_EQ(dst->width, 1200);
    // The second pass marks contrast: the middle of the solid logo comes out white.
    EXPECT_FALSE(
        vqtest::bitAt(*dst, (kLogo.left + kLogo.right) / 2, (kLogo.top + kLogo.bottom) / 2));
    // The band stays black with white letters, as in the input.
    int64_t bandPixels = 0, bandBlack = 0, letterPixels = 0, letterWhite = 0;
    for (int32_t y = kLetters.top; y <= kLetters.bottom; ++y) {
        for (int32_t x = kLetters.left; x <= kLetters.right; ++x) {
            const bool inkIn = vqtest::bitAt(*bits, x, y);
            const bool out = vqtest::bitAt(*dst, x, y);
            if (inkIn) {
                ++bandPixels;
                bandBlack += out;
            } else {
                ++letterPixels;
                letterWhite += !out;
            }
        }
    }
    EXPECT_GT(bandBlack, bandPixels * 9 / 10);
    EXPECT_GT(letterWhite, letterPixels * 9 / 10);
    // The black letters above stay black on white.
    int64_t textInk = 0, textFound = 0;
    for (int32_t y = kText.top; y <= kText.bottom; ++y) {
        for (int32_t x = kText.left; x <= kText.right; ++x) {
            if (!vqtest::bitAt(*bits, x, y)) continue;
            ++textInk;
            textFound += vqtest::bitAt(*dst, x, y);
        }
    }
    EXPECT_GT(textFound, textInk * 9 / 10);
}

TEST(CardBinarization2, Density) {
    Pict bits = makeBits(400, 300, 254);     // margin 20 pixels
    vqtest::fillBits(*bits, 0, 0, 399, 19);  // in the margin: not counted
    EXPECT_EQ(vi::isDenseBinaryImage(bits.get()), 0);
    vqtest::fillBits(*bits, 40, 40, 40 + 122 - 1, 40 + 100 - 1);  // 12200 of 120000
    EXPECT_EQ(vi::isDenseBinaryImage(bits.get()), 0);
    vqtest::fillBits(*bits, 200, 40, 200 + 2 - 1, 40 + 100 - 1);  // 12400: 0.1033
    EXPECT_EQ(vi::isDenseBinaryImage(bits.get()), 1);
    Pict low = makeBits(400, 40, 254);
    vqtest::fillBits(*low, 0, 0, 399, 39);
    EXPECT_EQ(vi::isDenseBinaryImage(low.get()), 0);
}

TEST(CardBinarization2, LocalContrastUsesTheMeanOutside) {
    // A flat image: no pixel differs from its windows, nothing is black.
    Pict flat = vqtest::makeGray(100, 80, [](int32_t, int32_t) { return 120; });
    Pict dst;
    ASSERT_EQ(vi::binarizeByLocalContrast(flat.get(), dst.get(), 28, 5), VI_OK);
    EXPECT_EQ(vqtest::countBits(*dst), 0);
    // A dark dot on paper is black, its surroundings are not.
    Pict dot = vqtest::makeGray(100, 80, [](int32_t x, int32_t y) {
        return x >= 48 && x < 52 && y >= 38 && y < 42 ? 20 : 200;
    });
    ASSERT_EQ(vi::binarizeByLocalContrast(dot.get(), dst.get(), 28, 10), VI_OK);
    EXPECT_EQ(vqtest::countBits(*dst), 16);
    EXPECT_TRUE(vqtest::bitAt(*dst, 50, 40));
}

// The vector rows of the local-contrast pass give the bits of the plain rule pixel by pixel:
// text on a card, noise, a gradient with edges, and images narrower or lower than a window.
TEST(CardBinarization2, LocalContrastVectorRowsEqualThePlainRule) {
    struct Case {
        const char *name;
        Pict grey;
        int32_t radius, offset;
    };
    uint32_t seed = 12345;
    auto noise = [&seed](int32_t, int32_t) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>(seed >> 24);
    };
    auto gradient = [](int32_t x, int32_t y) {
        return (x * 3 + y) % 256 < 40 ? 30 : 90 + (x + 2 * y) % 150;
    };
    Case cases[] = {
        {"card text", vqtest::greyFromBits(*cardBits(true), 40, 200), 28, 0},
        {"noise, odd width", vqtest::makeGray(333, 91, noise), 5, 3},
        {"noise, offset below zero", vqtest::makeGray(257, 64, noise), 3, -4},
        {"gradient", vqtest::makeGray(301, 203, gradient), 28, 6},
        {"gradient, radius 1", vqtest::makeGray(77, 45, gradient), 1, 0},
        {"narrower than a window", vqtest::makeGray(40, 120, gradient), 28, 2},
        {"lower than a window", vqtest::makeGray(200, 30, noise), 28, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pict vector, plain;
        ASSERT_EQ(
            vi::binarizeByLocalContrastWith(c.grey.get(), vector.get(), c.radius, c.offset, true),
            VI_OK);
        ASSERT_EQ(
            vi::binarizeByLocalContrastWith(c.grey.get(), plain.get(), c.radius, c.offset, false),
            VI_OK);
        EXPECT_TRUE(vqtest::sameBits(*vector, *plain));
        // The padding columns too: every byte of the rows.
        ASSERT_EQ(vector->cje, plain->cje);
        EXPECT_EQ(
            std::memcmp(vector->data, plain->data, static_cast<size_t>(plain->cje) * plain->height),
            0);
        EXPECT_GT(vqtest::countBits(*plain), 0);
    }
}

TEST(CardBinarization2, RefusesOtherDepths) {
    Pict bits = makeBits(100, 100);
    Pict dst;
    EXPECT_EQ(CLMakeBinDataFromGrayscaleData2(bits.get(), dst.get(), 0), VI_ERR_PARAM);
}

#ifdef VQ_FAULT_INJECTION
TEST(CardBinarization2Faults, NoMemoryIsReported) {
    Pict grey = vqtest::greyFromBits(*cardBits(true), 40, 200);
    const int16_t status = vqtest::runUntilNoRefusal(
        40, 1999,
        [&] {
            Pict dst;
            return CLMakeBinDataFromGrayscaleData2(grey.get(), dst.get(), 0);
        },
        [](int16_t refused, long failAt) { EXPECT_EQ(refused, VI_ERR_MEMORY) << failAt; });
    EXPECT_EQ(status, VI_OK);
}
#endif

}  // namespace
