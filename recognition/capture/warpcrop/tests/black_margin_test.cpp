// The black-margin elimination: the side scans on made line classes, and whole scans of every
// accepted form cut from the image as passed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera_photos.h"
#include "fault_runs.h"
#include "margin_scans.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using cap::LineClass;
using vqtest::Pict;

// Line classes from a string: '.' light, 'm' mixed, '#' dark.
std::vector<LineClass> lines(const std::string &s) {
    std::vector<LineClass> v;
    for (char c : s)
        v.push_back(c == '.' ? LineClass::Light : c == 'm' ? LineClass::Mixed : LineClass::Dark);
    return v;
}

TEST(MarginScans, RowScans) {
    struct Case {
        const char *what;
        std::string classes;
        int32_t count, want;
    };
    const std::string light17(17, '.');
    const Case cases[] = {
        {"all light: the first line, confirmed", light17 + "...", 20, 0},
        {"a band of 5 then light", "#####" + light17, 22, 5},
        {"light rows run out before confirming", "###" + std::string(10, '.'), 13, 3},
        {"a dark row restarts the run", "##....#" + light17, 24, 7},
        {"a mixed row after a candidate ends the scan", "##...m" + light17, 23, 2},
        // Mixed rows before any light row: 4 mixed against half of candidate 6 (3) give 0.
        {"mixed rows outweigh the candidate", "mmmm##" + light17, 23, 0},
        {"mixed rows within half the candidate", "mm######" + light17, 25, 8},
        // After a mixed row a dark row no longer restarts the run.
        {"dark rows after a mixed row keep the run", "m#....###" + light17, 26, 2},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cap::scanMarginRows(lines(c.classes), 0, 1, c.count), c.want) << c.what;
        // The same from the far side.
        std::string reversed(c.classes.rbegin(), c.classes.rend());
        const auto n = int32_t(reversed.size());
        const int32_t want = c.want == 0 ? n - 1 : n - 1 - c.want;
        EXPECT_EQ(cap::scanMarginRows(lines(reversed), n - 1, -1, c.count), want) << c.what;
    }
}

TEST(MarginScans, ColumnScans) {
    const std::string light17(17, '.');
    // A mixed column never ends a column scan; a dark column always restarts the run.
    EXPECT_EQ(cap::scanMarginRows(lines("##.m#" + light17), 0, 1, 22), 2);
    EXPECT_EQ(cap::scanMarginColumns(lines("##.m#" + light17), 0, 1, 22), 5);
    EXPECT_EQ(cap::scanMarginColumns(lines("m#....###" + light17), 0, 1, 26), 9);
    EXPECT_EQ(cap::scanMarginColumns(lines("mmmmmm##" + light17), 0, 1, 25), 0);
    EXPECT_EQ(cap::scanMarginColumns(lines("mm######" + light17), 0, 1, 25), 8);
    EXPECT_EQ(cap::scanMarginColumns(lines(light17 + "###"), 19, -1, 20), 16);
}

// The expected cut of src (MakeSubPictImageFromPict of the rectangle).
Pict cutOf(const Pict &src, VIRect rect) {
    Pict want;
    EXPECT_EQ(MakeSubPictImageFromPict(src.get(), &rect, want.get()), VI_OK);
    return want;
}

TEST(BlackMargin, NoBandGivesTheFullImage) {
    const Pict src = vqtest::makeScannedCard(300, 200, {}, vqtest::ScanForm::Grey);
    Pict dst;
    ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
    EXPECT_TRUE(vqtest::samePixels(dst, src));
}

TEST(BlackMargin, ATopBandOf30RowsIsConfirmedIn470Rows) {
    const Pict src = vqtest::makeScannedCard(300, 470, {30, 0, 0, 0}, vqtest::ScanForm::Grey);
    Pict dst;
    ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
    EXPECT_TRUE(vqtest::samePixels(dst, cutOf(src, {0, 30, 299, 469})));
}

TEST(BlackMargin, NarrowImagesHaveNoSideScans) {
    const Pict src = vqtest::makeScannedCard(9, 400, {20, 0, 3, 3}, vqtest::ScanForm::Grey);
    Pict dst;
    ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
    // Rows are all dark through the side bands (6 of 9 pixels light: mixed), so no light row.
    EXPECT_EQ(dst->width, 9);
}

TEST(BlackMargin, MixedRowsBeforeTheFirstLightRowMakeTheTopZero) {
    // 30 dark rows, 16 of them mixed (more than half of the candidate 30).
    const Pict src =
        vqtest::makeScannedCard(300, 470, {30, 0, 0, 0}, vqtest::ScanForm::Grey, 16, 4);
    Pict dst;
    ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
    EXPECT_EQ(dst->height, 470);
    // 14 mixed rows stay within half of it.
    const Pict fewer =
        vqtest::makeScannedCard(300, 470, {30, 0, 0, 0}, vqtest::ScanForm::Grey, 14, 4);
    ASSERT_EQ(eliminateBlackMargin(fewer.get(), dst.get()), WC_OK);
    EXPECT_EQ(dst->height, 440);
}

TEST(BlackMargin, TheBottomScanCoversAQuarterAndTheOthersATenth) {
    // Bands within the scanned range are cut; beyond it they are kept.
    struct Case {
        vqtest::ScanBands bands;
        VIRect want;
    };
    const int32_t W = 400, H = 400;
    const Case cases[] = {
        {{30, 40, 22, 20}, {22, 30, W - 21, H - 41}},
        // 60 rows at the bottom lie beyond a tenth but within the quarter scanned there.
        {{0, 60, 0, 0}, {0, 0, W - 1, H - 61}},
        // 45 rows at the top exceed the tenth scanned (40 rows): no light row is met.
        {{45, 0, 0, 0}, {0, 0, W - 1, H - 1}},
        // 110 rows at the bottom exceed the quarter (100 rows).
        {{0, 110, 0, 0}, {0, 0, W - 1, H - 1}},
    };
    for (const Case &c : cases) {
        const Pict src = vqtest::makeScannedCard(W, H, c.bands, vqtest::ScanForm::Grey);
        Pict dst;
        ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
        EXPECT_TRUE(vqtest::samePixels(dst, cutOf(src, c.want)))
            << dst->width << " x " << dst->height;
    }
}

// Bands on all four sides, narrow enough that the rows and columns crossing them stay light
// (under a fifth dark).
TEST(BlackMargin, BandsOnAllSidesAreCutFromTheImageAsPassed) {
    for (vqtest::ScanForm form : {vqtest::ScanForm::Bits, vqtest::ScanForm::Grey,
                                  vqtest::ScanForm::Palette, vqtest::ScanForm::Colour}) {
        SCOPED_TRACE(int(form));
        const Pict src = vqtest::makeScannedCard(500, 320, {20, 30, 25, 30}, form);
        Pict dst = vqtest::makeImage(4, 4, 8);  // a buffer the cut releases
        ASSERT_EQ(eliminateBlackMargin(src.get(), dst.get()), WC_OK);
        const Pict want = cutOf(src, {25, 20, 500 - 31, 320 - 31});
        EXPECT_TRUE(vqtest::samePixels(dst, want)) << dst->width << " x " << dst->height;
        EXPECT_EQ(dst->depth, src->depth);
    }
}

TEST(BlackMargin, OtherDepthsAndBadRecordsGiveMinus132) {
    const Pict four = vqtest::makeImage(64, 64, 4);
    Pict dst;
    EXPECT_EQ(eliminateBlackMargin(four.get(), dst.get()), WC_BAD_PARAMETER);
    EXPECT_EQ(eliminateBlackMargin(nullptr, dst.get()), WC_BAD_PARAMETER);
    EXPECT_EQ(eliminateBlackMargin(four.get(), nullptr), WC_BAD_PARAMETER);
    Pict empty;
    EXPECT_LT(eliminateBlackMargin(empty.get(), dst.get()), 0);
    EXPECT_EQ(dst->data, nullptr);
}

#ifdef VQ_FAULT_INJECTION
TEST(BlackMargin, EveryRefusedAllocationGivesMinus111) {
    for (vqtest::ScanForm form : {vqtest::ScanForm::Bits, vqtest::ScanForm::Grey,
                                  vqtest::ScanForm::Palette, vqtest::ScanForm::Colour}) {
        SCOPED_TRACE(int(form));
        const Pict src = vqtest::makeScannedCard(200, 180, {20, 30, 25, 22}, form);
        EXPECT_EQ(vqtest::runUntilNoRefusal(
                      100, 1,
                      [&] {
                          Pict dst;
                          return static_cast<int16_t>(eliminateBlackMargin(src.get(), dst.get()));
                      },
                      [](int16_t status, long n) { EXPECT_EQ(status, -111) << n; }),
                  WC_OK);
    }
}
#endif

}  // namespace
