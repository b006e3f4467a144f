// The two-pass binarisation by layout with a stand-in of the card layout's field drivers: the
// mode record handed to the layout, the line boxes re-binarised, the colour flag, and refused
// memory on every path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "engine_common.h"
#include "fault_runs.h"
#include "field_layout_double.h"
#include "lit_pages.h"
#include "other_binarize.h"
#include "synthetic_images.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using vqtest::Pict;

class LayoutBinarizeDouble : public testing::Test {
protected:
    void SetUp() override {
        initTransformSearchParams();
        initLayoutParams();
        initVLayoutParams();
        layoutdouble::reset();
    }
    void TearDown() override { SetUp(); }
    PoolScope pools;
};

// Dark strokes on light paper.
Pict strokes(int32_t w, int32_t h) {
    return vqtest::makeGray(w, h, [](int32_t x, int32_t y) {
        const bool stroke =
            (x % 29 < 4 && y % 50 > 10 && y % 50 < 40) || (y % 50 == 25 && x % 80 < 50);
        return uint8_t{stroke ? uint8_t{35} : uint8_t{215}};
    });
}

// The coarse page as the first pass makes it: strong edges black, specks removed.
Pict coarsePage(const CPict *grey) {
    Pict edges, page;
    EXPECT_EQ(eng::edgeImageOfGray(grey, edges.get()), 1);
    int16_t level = 0;
    EXPECT_EQ(calcOtsuThresholdOfGray(&level, edges.get(), nullptr, nullptr), 1);
    EXPECT_EQ(makeBinImageByThreshold(edges.get(), page.get(), static_cast<uint8_t>(level)), 1);
    const int32_t whole[4] = {0, 0, page->width - 1, page->height - 1};
    EXPECT_EQ(removeSmallComponents(page.get(), whole, 100), 1);
    return page;
}

TEST_F(LayoutBinarizeDouble, ModeRecordOfTheLayout) {
    Pict grey = strokes(300, 200), result;
    ASSERT_EQ(eng::binarizeByLayoutOtsu(nullptr, grey.get(), result.get(), 0), 1);
    ASSERT_EQ(layoutdouble::state().calls, 1);
    ASSERT_EQ(layoutdouble::state().lastUserCount, 1);
    unsigned char expected[sizeof(fmode)] = {};
    expected[1] = 2;    // transaction
    expected[2] = 1;    // formStyle
    expected[4] = 1;    // modeFlagA
    expected[5] = 2;    // modeFlagB, the line recognition mode
    expected[8] = 1;    // modeFlagC
    expected[14] = 10;  // modeValueA, 16 bits
    expected[16] = 2;   // charZoom, 16 bits
    expected[18] = 4;   // letterDir
    expected[24] = 1;   // cellConnect
    expected[28] = 1;   // hdottedLine
    expected[29] = 1;   // vdottedLine
    EXPECT_EQ(std::memcmp(&layoutdouble::state().lastMode, expected, sizeof expected), 0);
    EXPECT_EQ(layoutdouble::state().lastBox[2], 299);
    EXPECT_EQ(layoutdouble::state().lastBox[3], 199);
}

TEST_F(LayoutBinarizeDouble, FailedLayoutLeavesTheResultUntouched) {
    Pict grey = strokes(300, 200);
    Pict result = vqtest::makeBits(64, 8);
    vqtest::fillBits(*result, 0, 0, 5, 5);
    layoutdouble::state().result = -5;
    EXPECT_EQ(eng::binarizeByLayoutLocalMeanDiff(nullptr, grey.get(), result.get(), 0, 21, 10), 0);
    EXPECT_EQ(result->width, 64);
    EXPECT_EQ(vqtest::countBits(*result), 36);
}

TEST_F(LayoutBinarizeDouble, LinesAreRebinarisedIntoTheCoarsePage) {
    // The double lays the page out as one field with one line around all its ink: the run
    // equals the coarse page with that line, widened by 2, binarised anew.
    Pict grey = strokes(300, 200), result;
    ASSERT_EQ(eng::binarizeByLayoutOtsu(nullptr, grey.get(), result.get(), 0), 1);
    Pict expected = coarsePage(grey.get());
    int32_t line[4] = {0, 0, 299, 199};
    ASSERT_EQ(eng::binarizeRegionGrayOtsu(grey.get(), line, expected.get(), 1), 1);
    EXPECT_TRUE(vqtest::sameBits(*result, *expected));
    // Every stroke pixel is black, the paper white.
    for (int32_t y = 0; y < 200; y += 7)
        for (int32_t x = 0; x < 300; x += 3)
            ASSERT_EQ(vqtest::bitAt(*result, x, y), grey.row(y)[x] < 128) << x << "," << y;
}

TEST_F(LayoutBinarizeDouble, ColourFlagWithoutColourPixelsHandsTheGreyImageOver) {
    // The colour binarisation refuses a grey image, so every line keeps its coarse pixels.
    Pict grey = strokes(300, 200), result, emptyColour;
    ASSERT_EQ(
        eng::binarizeByLayoutLocalMeanDiff(emptyColour.get(), grey.get(), result.get(), 1, 21, 10),
        1);
    EXPECT_TRUE(vqtest::sameBits(*result, *coarsePage(grey.get())));
    // With colour pixels the colour image is binarised.
    const vqtest::CameraPhoto photo = vqtest::makeCameraPhoto(400, 240, 300, 3);
    Pict g2, palette, colourResult;
    ASSERT_EQ(VICopyCPictToCPict(photo.grey.get(), g2.get()), VI_OK);
    ASSERT_EQ(VICopyCPictToCPict(photo.palette.get(), palette.get()), VI_OK);
    ASSERT_EQ(eng::binarizeByLayoutOtsu(palette.get(), g2.get(), colourResult.get(), 1), 1);
    EXPECT_FALSE(vqtest::sameBits(*colourResult, *coarsePage(g2.get())));
    EXPECT_GE(photo.black(*colourResult, vqtest::kInk), photo.count(vqtest::kInk) * 95 / 100);
}

TEST_F(LayoutBinarizeDouble, LineBoxesAndFieldKinds) {
    Pict white = vqtest::makeGray(40, 30, [](int32_t, int32_t) { return uint8_t{255}; });
    auto blackPage = [] {
        Pict page = vqtest::makeBits(40, 30);
        vqtest::fillBits(*page, 0, 0, 39, 29);
        return page;
    };
    // A line touching the page's corner is widened only up to the edges.
    FLD *fields = nullptr;
    FLD *text = appendFld(&fields);
    ASSERT_NE(text, nullptr);
    text->mode.areaType = 100;
    LINE_FLD *l1 = appendLineFld(&text->Lp);
    LINE_FLD *l2 = appendLineFld(&text->Lp);
    ASSERT_NE(l2, nullptr);
    const int32_t b1[4] = {0, 0, 10, 10}, b2[4] = {35, 25, 39, 29};
    std::memcpy(l1->box, b1, sizeof b1);
    std::memcpy(l2->box, b2, sizeof b2);
    Pict page = blackPage();
    ASSERT_EQ(eng::binarizeFieldLinesOtsu(text, white.get(), page.get(), 0), 1);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            const bool first = x <= 12 && y <= 12;
            const bool second = x >= 33 && y >= 23;
            ASSERT_EQ(vqtest::bitAt(*page, x, y), !(first || second)) << x << "," << y;
        }
    }
    // With the colour flag the grey image goes to the colour binarisation, which refuses it:
    // the page keeps its pixels.
    Pict kept = blackPage();
    ASSERT_EQ(eng::binarizeFieldLinesLocalMeanDiff(text, white.get(), kept.get(), 1, 21, 10), 1);
    EXPECT_EQ(vqtest::countBits(*kept), 40 * 30);
    // No pixels: nothing to do.
    Pict none;
    int32_t rect[4] = {0, 0, 5, 5};
    EXPECT_EQ(eng::binarizeLineBoxOtsu(none.get(), rect, kept.get(), 0), 1);
    EXPECT_EQ(vqtest::countBits(*kept), 40 * 30);

    // Picture fields are skipped; text and table cells of a table group are taken.
    text->mode.areaType = 101;
    FLD *group = appendFld(&fields);
    group->mode.areaType = 102;
    FLD *cell = appendFld(&group->subfld);
    cell->mode.areaType = 103;
    LINE_FLD *l3 = appendLineFld(&cell->Lp);
    const int32_t b3[4] = {20, 10, 24, 14};
    std::memcpy(l3->box, b3, sizeof b3);
    FLD *picture = appendFld(&group->subfld);
    picture->mode.areaType = 101;
    LINE_FLD *l4 = appendLineFld(&picture->Lp);
    const int32_t b4[4] = {2, 20, 6, 24};
    std::memcpy(l4->box, b4, sizeof b4);
    Pict fieldsPage = blackPage();
    ASSERT_EQ(eng::binarizeLayoutFieldsOtsu(white.get(), fields, fieldsPage.get(), 0), 1);
    EXPECT_EQ(vqtest::countBits(*fieldsPage), 40 * 30 - 9 * 9);
    EXPECT_FALSE(vqtest::bitAt(*fieldsPage, 18, 8));
    EXPECT_TRUE(vqtest::bitAt(*fieldsPage, 4, 22));
    Pict lmd = blackPage();
    ASSERT_EQ(eng::binarizeLayoutFieldsLocalMeanDiff(white.get(), fields, lmd.get(), 0, 21, 10), 1);
    EXPECT_EQ(vqtest::countBits(*lmd), 40 * 30 - 9 * 9);
    freeFldList(&fields);
}

#ifdef VQ_FAULT_INJECTION
TEST_F(LayoutBinarizeDouble, RefusedMemoryOnEveryPath) {
    Pict grey = strokes(160, 110);
    for (const bool otsu : {false, true}) {
        Pict result = vqtest::makeBits(32, 8);
        long refusedRuns = 0;
        const int16_t status = vqtest::runUntilNoRefusal(
            100000, 1,
            [&] {
                return static_cast<int16_t>(
                    otsu ? eng::binarizeByLayoutOtsu(nullptr, grey.get(), result.get(), 0)
                         : eng::binarizeByLayoutLocalMeanDiff(nullptr, grey.get(), result.get(), 0,
                                                              21, 10));
            },
            [&](int16_t s, long n) {
                ++refusedRuns;
                EXPECT_EQ(s, -111) << otsu << " " << n;
                EXPECT_EQ(result->width, 32) << otsu << " " << n;
            });
        EXPECT_EQ(status, 1);
        EXPECT_GT(refusedRuns, 10);
        EXPECT_EQ(result->width, 160);
    }
}
#endif

}  // namespace
