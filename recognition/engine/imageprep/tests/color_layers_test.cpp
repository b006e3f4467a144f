// Colour reduction and the dominant-colour mask, colour layers, the ink threshold and the
// colour form search on composed forms.
#include <gtest/gtest.h>

#include <vector>

#include "color_layers.h"
#include "repre_list_scope.h"
#include "synthetic_images.h"
#include "imageprep/imageprep_stage.h"

namespace {

using vqtest::ListScope;
using vqtest::Pict;

class ColorLayers : public testing::Test {
protected:
    void SetUp() override { resetColorClusterContext(); }
    void TearDown() override { resetColorClusterContext(); }
};

uint8_t at(const CPict &p, int32_t x, int32_t y) {
    return p.data[static_cast<size_t>(y) * p.cje + x];
}

bool bitAt(const CPict &p, int32_t x, int32_t y) {
    return (p.data[static_cast<size_t>(y) * p.cje + (x >> 3)] & (0x80 >> (x & 7))) != 0;
}

void fillBits(CPict &p, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x)
            p.data[static_cast<size_t>(y) * p.cje + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
}

TEST_F(ColorLayers, TheDominantColourMaskMarksThePaper) {
    // White paper, dark text bars and a red band.
    Pict card = vqtest::makeRgbImage(
        300, 200, {0, 0, 299, 199, 250, 250, 248},
        {{20, 20, 200, 30, 20, 20, 30}, {20, 50, 180, 60, 20, 20, 30}, {0, 150, 299, 179, 210, 30, 40}});
    int32_t rect[4] = {0, 0, 299, 199};
    Pict mask;
    ASSERT_EQ(eng::dominantColorMask(card.get(), rect, mask.get()), 1);
    ASSERT_EQ(mask->depth, 8);
    EXPECT_EQ(at(*mask, 5, 5), 255);
    EXPECT_EQ(at(*mask, 250, 100), 255);
    EXPECT_EQ(at(*mask, 100, 25), 0);
    EXPECT_EQ(at(*mask, 100, 160), 0);

    Pict plain = vqtest::makeRgbImage(50, 40, {0, 0, 49, 39, 120, 130, 140}, {});
    int32_t whole[4] = {0, 0, 49, 39};
    Pict none;
    EXPECT_EQ(eng::dominantColorMask(plain.get(), whole, none.get()), -310);
    Pict grey = vqtest::makeGrayRamp(40, 40);
    EXPECT_EQ(eng::dominantColorMask(grey.get(), whole, none.get()), -132);
}

TEST_F(ColorLayers, OneWhiteLayerPerColour) {
    Pict image = vqtest::makeRgbImage(37, 21, {0, 0, 36, 20, 255, 255, 255}, {});
    ListScope colours;
    for (int k = 0; k < 3; ++k) ASSERT_NE(create_repre_list(&colours.list), nullptr);
    eng::ColorLayer *layers = nullptr;
    ASSERT_EQ(eng::makeColorLayers(image.get(), &colours.list, &layers), 1);
    int count = 0;
    for (eng::ColorLayer *n = layers->next; n != layers; n = n->next, ++count) {
        EXPECT_EQ(n->image->depth, 1);
        EXPECT_EQ(n->image->width, 37);
        EXPECT_EQ(n->image->height, 21);
        for (int32_t i = 0; i < n->image->cje * n->image->height; ++i)
            ASSERT_EQ(n->image->data[i], 0);
    }
    EXPECT_EQ(count, 3);
    // The list lets go of its nodes only: the images are the caller's.
    std::vector<CPict *> images;
    for (eng::ColorLayer *n = layers->next; n != layers; n = n->next) images.push_back(n->image);
    eng::freeLayerList(&layers);
    EXPECT_EQ(layers, nullptr);
    for (CPict *p : images) {
        EXPECT_NE(p->data, nullptr);
        ClearCPictInfo(p);
        FREE(p, sizeof(CPict));
    }
    eng::freeLayerListChecked(nullptr);
    ASSERT_EQ(eng::makeColorLayers(image.get(), nullptr, &layers), 1);
    EXPECT_EQ(layers, nullptr);
}

TEST_F(ColorLayers, TheInkThresholdLiesHalfwayPlusThirty) {
    ListScope colours;
    for (const auto &c : {std::vector<int16_t>{0, 0, 0}, std::vector<int16_t>{255, 255, 255}}) {
        repre_color *n = create_repre_list(&colours.list);
        n->r = c[0], n->g = c[1], n->b = c[2];
    }
    int16_t t[3];
    ASSERT_EQ(eng::formInkThreshold(&colours.list, t, 0), 1);
    EXPECT_EQ(t[0], 157);
    EXPECT_EQ(t[2], 157);
    ASSERT_EQ(eng::formInkThreshold(nullptr, t, 0), 1);
    EXPECT_EQ(t[1], 157);
    // A red ink and a cream paper, offset -10: each channel on its own.
    ListScope two;
    repre_color *ink = create_repre_list(&two.list);
    ink->r = 200, ink->g = 20, ink->b = 20;
    repre_color *paper = create_repre_list(&two.list);
    paper->r = 250, paper->g = 240, paper->b = 200;
    ASSERT_EQ(eng::formInkThreshold(&two.list, t, -10), 1);
    EXPECT_EQ(t[0], 200 + 25 + 20);
    EXPECT_EQ(t[1], 20 + 110 + 20);
    EXPECT_EQ(t[2], 20 + 90 + 20);
}

// 300 dpi: 1 mm 11 pixels, 4 mm 47, 10 mm 118, 44 mm 519, 48 mm 566, 80 mm 944.
TEST_F(ColorLayers, ThreeFormLinesWithin1MillimetreOf80) {
    struct Case {
        const char *name;
        std::vector<int32_t> lengths;  // x1 - x0 of lines 40 rows apart from row 100
        int expected;
    };
    const std::vector<Case> cases = {
        {"three exact", {944, 944, 944}, 1},
        {"10 pixels off still counts", {954, 934, 944}, 1},
        {"11 pixels off does not", {955, 944, 944}, -312},
        {"four lines", {944, 944, 944, 944}, -312},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pict bin = vqtest::makeImage(1100, 400, 1);
        for (size_t k = 0; k < c.lengths.size(); ++k) {
            const int32_t y = 100 + 40 * static_cast<int32_t>(k);
            fillBits(*bin, 50, y, 50 + c.lengths[k], y + 2);
        }
        const int32_t rect[4] = {0, 0, 1099, 399};
        int32_t box[4] = {};
        ASSERT_EQ(eng::findThreeFormLines(bin.get(), rect, box), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(box[0], 50);
            EXPECT_EQ(box[1], 100 - 47);
            EXPECT_EQ(box[3], 102 + 519);
        }
    }
}

TEST_F(ColorLayers, ACardSizedComponentWithin10Millimetres) {
    for (const int32_t extra : {0, 141}) {  // 12 mm too wide is 141 pixels
        Pict bin = vqtest::makeImage(1300, 800, 1);
        fillBits(*bin, 100, 120, 100 + 944 + extra, 120 + 566);
        fillBits(*bin, 20, 20, 60, 60);
        const int32_t rect[4] = {0, 0, 1299, 799};
        int32_t box[4] = {};
        const int status = eng::findCardSizedComponent(bin.get(), rect, box);
        if (extra == 0) {
            ASSERT_EQ(status, 1);
            EXPECT_EQ(box[0], 100);
            EXPECT_EQ(box[1], 120);
            EXPECT_EQ(box[2], 100 + 944);
            EXPECT_EQ(box[3], 120 + 566);
        } else {
            EXPECT_EQ(status, -312);
        }
    }
}

// A palette form at 300 dpi: three black printed lines of 80 mm from (50, 100), 40 rows apart
// (so the box's top is 53), field 1 at x 699..982, y 554..629 with red strokes, field 2 at
// x 658..705, y 265..525 left blank (one colour), and a blue mark outside the fields.
const std::vector<PaletteEntry> kFormPalette = {
    {255, 255, 255}, {0, 0, 0}, {220, 30, 30}, {30, 40, 200}};

TEST_F(ColorLayers, TheFormFieldsAreBinarisedByTheirOwnColours) {
    std::vector<vqtest::IndexRect> rects;
    for (int k = 0; k < 3; ++k) rects.push_back({50, 100 + 40 * k, 994, 102 + 40 * k, 1});
    for (int k = 0; k < 8; ++k) rects.push_back({710 + 30 * k, 570, 725 + 30 * k, 610, 2});
    rects.push_back({200, 400, 260, 440, 3});
    Pict form = vqtest::makePaletteImage(1100, 700, kFormPalette, 0, rects);
    int32_t rect[4] = {0, 0, 1099, 699};
    Pict out;
    ASSERT_EQ(eng::binarizeColorFormFields(form.get(), form.get(), rect, out.get(), 0), 1);
    ASSERT_EQ(out->depth, 1);
    EXPECT_TRUE(bitAt(*out, 500, 101));   // a printed line, by the ink threshold
    EXPECT_FALSE(bitAt(*out, 230, 420));  // blue outside the fields stays white
    EXPECT_TRUE(bitAt(*out, 715, 590));   // red text inside field 1 is black
    EXPECT_FALSE(bitAt(*out, 730, 590));  // the paper between its strokes is white
    EXPECT_FALSE(bitAt(*out, 680, 400));  // the uniform field keeps its white

    // Blue text in field 2 too: black in its place, the paper beside it white.
    rects.push_back({665, 300, 675, 400, 3});
    Pict both = vqtest::makePaletteImage(1100, 700, kFormPalette, 0, rects);
    int32_t whole[4] = {0, 0, 1099, 699};
    Pict out2;
    ASSERT_EQ(eng::binarizeColorFormFields(both.get(), both.get(), whole, out2.get(), 0), 1);
    EXPECT_TRUE(bitAt(*out2, 670, 350));
    EXPECT_FALSE(bitAt(*out2, 690, 350));
    EXPECT_TRUE(bitAt(*out2, 715, 590));
    rects.pop_back();

    // Without the third line the form is not found.
    rects.erase(rects.begin() + 2);
    Pict two = vqtest::makePaletteImage(1100, 700, kFormPalette, 0, rects);
    int32_t again[4] = {0, 0, 1099, 699};
    Pict none;
    EXPECT_EQ(eng::binarizeColorFormFields(two.get(), two.get(), again, none.get(), 0), -312);
}

}  // namespace
