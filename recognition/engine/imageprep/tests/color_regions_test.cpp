// Character regions by colour: the known colours claiming the extracted ones, the fallbacks to
// the known colours, the region images' layout, 4-bit drawing, and the two list measurements.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "color_forms.h"
#include "enomen.h"
#include "fault_runs.h"
#include "repre_list_scope.h"
#include "synthetic_images.h"

namespace {

using vqtest::ListScope;
using vqtest::Pict;

// Appends a colour of the kind, its YIQ computed from R, G, B.
void addKnown(ListScope &scope, int16_t kind, int16_t r, int16_t g, int16_t b) {
    repre_color *node = create_repre_list(&scope.list);
    ASSERT_NE(node, nullptr);
    const eng::YiqTriple yiq = eng::rgbToYiq(r, g, b);
    node->kind = kind;
    node->r = r, node->g = g, node->b = b;
    node->y = yiq.y, node->i = yiq.i, node->q = yiq.q;
}

// Text-like bars of index 1 on a ground of index 0, 60 x 30 with the rectangle at (10, 5).
Pict textCard(const std::vector<PaletteEntry> &palette) {
    return vqtest::makePaletteImage(60, 30, palette, 0,
                                    {{14, 8, 40, 10, 1}, {14, 14, 40, 16, 1}, {20, 8, 22, 25, 1}});
}

// Region images match the card's index plane over the rectangle: text where the index is 1,
// other where it is 0, both everywhere.
void expectRegions(const Pict &card, const int32_t rect[4], const Pict &other, const Pict &text,
                   const Pict &both) {
    for (int32_t y = rect[1]; y <= rect[3]; ++y)
        for (int32_t x = rect[0]; x <= rect[2]; ++x) {
            const bool ink = card.row(y)[x] == 1;
            const int32_t rx = x - rect[0], ry = y - rect[1];
            ASSERT_EQ(vqtest::bitAt(*text, rx, ry), ink) << x << "," << y;
            ASSERT_EQ(vqtest::bitAt(*other, rx, ry), !ink) << x << "," << y;
            ASSERT_TRUE(vqtest::bitAt(*both, rx, ry)) << x << "," << y;
        }
}

TEST(CharacterRegions, KnownTextColourClaimsTheExtractedOne) {
    Pict card = textCard({{255, 255, 255}, {0, 0, 0}});
    ListScope known;
    addKnown(known, 1, 0, 0, 0);
    Pict other, text, both;
    int32_t rect[4] = {49, 24, 10, 5};
    ASSERT_EQ(CharacterRegionExtranction(card.get(), rect, 1, &known.list, other.get(), text.get(),
                                         both.get()),
              1);
    EXPECT_EQ(rect[0], 10);
    EXPECT_EQ(rect[3], 24);
    // 40 pixels wide: rows of 8 bytes.
    for (const Pict *region : {&other, &text, &both}) {
        EXPECT_EQ((*region)->width, 40);
        EXPECT_EQ((*region)->height, 20);
        EXPECT_EQ((*region)->cje, 8);
        EXPECT_EQ((*region)->depth, 1);
        EXPECT_EQ((*region)->xres, 300);
    }
    expectRegions(card, rect, other, text, both);
    EXPECT_EQ(vqtest::countBits(*both), 40 * 20);
}

TEST(CharacterRegions, FallsBackToTheKnownColours) {
    // k = 0: drawn by the known colours themselves.
    Pict card = textCard({{255, 255, 255}, {0, 0, 0}});
    ListScope known;
    addKnown(known, 1, 0, 0, 0);
    addKnown(known, 2, 255, 255, 255);
    Pict other, text, both;
    int32_t rect[4] = {10, 5, 49, 24};
    ASSERT_EQ(CharacterRegionExtranction(card.get(), rect, 0, &known.list, other.get(), text.get(),
                                         both.get()),
              -301);
    expectRegions(card, rect, other, text, both);

    // A ground too close to the text: the spread is 80 or less.
    Pict dim = textCard({{40, 40, 40}, {0, 0, 0}});
    ListScope textOnly;
    addKnown(textOnly, 1, 0, 0, 0);
    Pict o2, t2, b2;
    int32_t rect2[4] = {10, 5, 49, 24};
    EXPECT_EQ(CharacterRegionExtranction(dim.get(), rect2, 1, &textOnly.list, o2.get(), t2.get(),
                                         b2.get()),
              -301);
    EXPECT_GT(vqtest::countBits(*t2), 0);  // the text drawn by the known colour
    EXPECT_EQ(vqtest::countBits(*o2), 0);  // nothing known is of kind 2

    // A known colour far from every colour of the image: matched poorly.
    ListScope red;
    addKnown(red, 1, 255, 0, 0);
    Pict o3, t3, b3;
    int32_t rect3[4] = {10, 5, 49, 24};
    EXPECT_EQ(
        CharacterRegionExtranction(card.get(), rect3, 1, &red.list, o3.get(), t3.get(), b3.get()),
        -302);
}

TEST(CharacterRegions, RefusedArguments) {
    Pict card = textCard({{255, 255, 255}, {0, 0, 0}});
    ListScope none;
    Pict text;
    int32_t rect[4] = {10, 5, 49, 24};
    EXPECT_EQ(
        CharacterRegionExtranction(card.get(), rect, 1, &none.list, nullptr, text.get(), nullptr),
        -132);
    EXPECT_EQ(
        CharacterRegionExtranction(card.get(), rect, 1, nullptr, nullptr, text.get(), nullptr),
        -132);
    ListScope known;
    addKnown(known, 1, 0, 0, 0);
    int32_t outside[4] = {100, 100, 120, 120};
    EXPECT_EQ(CharacterRegionExtranction(card.get(), outside, 1, &known.list, nullptr, text.get(),
                                         nullptr),
              -132);
    int32_t outside0[4] = {100, 100, 120, 120};
    EXPECT_EQ(CharacterRegionExtranction(card.get(), outside0, 0, &known.list, nullptr, text.get(),
                                         nullptr),
              -132);
    EXPECT_EQ(text->data, nullptr);
}

TEST(CharacterRegions, RegionImagesReplaceTheirBuffersAndFourBitColumnsStandAlone) {
    // 4-bit: column x holds index x % 2; the rectangle starts on an odd column.
    Pict image = vqtest::makeImage(11, 3, 4);
    vqtest::setPalette(*image, {{255, 255, 255}, {0, 0, 0}});
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t b = 0; b < 6; ++b) image.row(y)[b] = 0x01;
    ListScope known;
    addKnown(known, 1, 0, 0, 0);
    addKnown(known, 2, 255, 255, 255);
    Pict text = vqtest::makeBits(100, 50);  // a buffer of its own, freed and replaced
    vqtest::fillBits(*text, 0, 0, 99, 49);
    Pict other;
    int32_t rect[4] = {3, 0, 10, 2};
    ASSERT_EQ(eng::drawRegionsByRepreKind(image.get(), rect, &known.list, other.get(), text.get(),
                                          nullptr),
              1);
    EXPECT_EQ(text->width, 8);
    EXPECT_EQ(text->cje, 4);
    EXPECT_EQ(text->height, 3);
    for (int32_t x = 3; x <= 10; ++x) {
        EXPECT_EQ(vqtest::bitAt(*text, x - 3, 1), x % 2 == 1) << x;
        EXPECT_EQ(vqtest::bitAt(*other, x - 3, 1), x % 2 == 0) << x;
    }
    EXPECT_EQ(vqtest::countBits(*text), 12);

    // No list colours: the images are made and stay white.
    Pict plain;
    int32_t again[4] = {3, 0, 10, 2};
    ASSERT_EQ(
        eng::drawRegionsByRepreKind(image.get(), again, nullptr, nullptr, nullptr, plain.get()), 1);
    EXPECT_EQ(vqtest::countBits(*plain), 0);
}

TEST(ColourLists, NonDominantPixelsAndListComparison) {
    // White ground, black bars and a red block.
    Pict card =
        vqtest::makePaletteImage(60, 30, {{255, 255, 255}, {0, 0, 0}, {220, 0, 0}}, 0,
                                 {{5, 5, 30, 8, 1}, {5, 12, 30, 15, 1}, {40, 5, 50, 20, 2}});
    Pict out;
    int32_t rect[4] = {0, 0, 0, 0};
    ASSERT_EQ(eng::extractNonDominantColorPixels(card.get(), rect, 3, out.get()), 1);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 60; ++x)
            ASSERT_EQ(vqtest::bitAt(*out, x, y), card.row(y)[x] != 0) << x << "," << y;

    ListScope own;
    int32_t r1[4] = {0, 0, 0, 0};
    ASSERT_EQ(RepresentativeColorExtranction(card.get(), r1, 3, &own.list), 1);
    int32_t r2[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::repreColorsDiffer(card.get(), r2, 3, &own.list), 0);

    ListScope blue;
    addKnown(blue, 1, 0, 0, 255);
    int32_t r3[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::repreColorsDiffer(card.get(), r3, 3, &blue.list), 1);
    ListScope empty;
    int32_t r4[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::repreColorsDiffer(card.get(), r4, 3, &empty.list), 0);
    // More reference colours than extracted ones: the extra ones count as far away.
    ListScope many;
    for (int n = 0; n < 4; ++n) addKnown(many, 1, 255, 255, 255);
    int32_t r5[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::repreColorsDiffer(card.get(), r5, 2, &many.list), 1);
    int32_t r6[4] = {0, 0, 0, 0};
    EXPECT_EQ(eng::repreColorsDiffer(card.get(), r6, 9, &own.list), -132);  // k past the palette
}

#ifdef VQ_FAULT_INJECTION
TEST(CharacterRegions, RefusedMemoryGivesMinus111) {
    Pict card = textCard({{255, 255, 255}, {0, 0, 0}});
    ListScope known;
    addKnown(known, 1, 0, 0, 0);
    const int16_t status = vqtest::runUntilNoRefusal(
        60, 1,
        [&] {
            Pict other, text, both;
            int32_t rect[4] = {10, 5, 49, 24};
            return static_cast<int16_t>(CharacterRegionExtranction(
                card.get(), rect, 1, &known.list, other.get(), text.get(), both.get()));
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
