// The CJK classifier's features: the gold extraction run with the CJK differences (logarithmic
// shape bytes 192 and 193, 20 runs per row and column, one thickening retry) and the thickening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "feature_grid.h"
#include "gold/gold_classifier.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace cjkfeatures {

constexpr int32_t N = eng::kGoldGridSide;

using goldtest::Grid;

// Standard deviation of n consecutive positions (the moments of a solid bar).
double barSigma(int32_t n) {
    return std::sqrt((static_cast<double>(n) * n - 1) / 12);
}

TEST(CjkFeatures, ShapeBytesAreLogarithmsOfTheInkAndMomentRatios) {
    // Solid rectangles: ink box w x h; both bytes trunc(ln(ratio) x 25 + 64.5), clamped.
    struct Case {
        int32_t w, h;
    } cases[] = {{20, 40}, {40, 20}, {30, 30}, {90, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        Grid grid;
        grid.fill(2, 2, 1 + c.w, 1 + c.h);
        uint8_t features[eng::kGoldFeatureBytes];
        ASSERT_EQ(eng::extractCjkFeatures(grid.cells.data(), features), 0);
        auto expected = [](double ratio) {
            const auto v = static_cast<int32_t>(std::log(ratio) * 25 + 64.5);
            return std::clamp(v, 0, 127);
        };
        EXPECT_EQ(features[192], expected(static_cast<double>(c.h) / c.w));
        // The aspect limit of the moments changes no deviation below a ratio of 3.
        if (c.w <= 3 * c.h && c.h <= 3 * c.w) {
            EXPECT_EQ(features[193], expected(barSigma(c.h) / barSigma(c.w)));
        }
    }
    // The 2:1 glyph by number: ln 2 x 25 + 64.5 = 81.8.
    Grid tall;
    tall.fill(2, 2, 21, 41);
    uint8_t features[eng::kGoldFeatureBytes];
    ASSERT_EQ(eng::extractCjkFeatures(tall.cells.data(), features), 0);
    EXPECT_EQ(features[192], 81);
    EXPECT_EQ(features[193], 81);
    // A line 30 times wider than high: below 0, clamped.
    Grid flat;
    flat.fill(2, 2, 91, 4);
    ASSERT_EQ(eng::extractCjkFeatures(flat.cells.data(), features), 0);
    EXPECT_EQ(features[192], 0);
}

TEST(CjkFeatures, OtherwiseTheGoldExtraction) {
    // A glyph of few runs per line: the two extractions differ only in bytes 192 and 193.
    Grid gold, cjk;
    for (Grid *g : {&gold, &cjk}) {
        g->fill(10, 10, 70, 16);
        g->fill(37, 10, 43, 80);
        g->fill(15, 50, 65, 55);
    }
    uint8_t goldBytes[eng::kGoldFeatureBytes], cjkBytes[eng::kGoldFeatureBytes];
    ASSERT_EQ(eng::extractGoldFeatures(gold.cells.data(), goldBytes), 0);
    ASSERT_EQ(eng::extractCjkFeatures(cjk.cells.data(), cjkBytes), 0);
    for (int32_t i = 0; i < eng::kGoldFeatureBytes; ++i) {
        if (i == 192 || i == 193) continue;
        EXPECT_EQ(goldBytes[i], cjkBytes[i]) << "byte " << i;
    }
    EXPECT_EQ(goldBytes[192], (61 / 2 + 71 * 16) / 61);  // the ink box 61 x 71
    EXPECT_EQ(cjkBytes[192], static_cast<int32_t>(std::log(71.0 / 61) * 25 + 64.5));
    EXPECT_NE(goldBytes[192], cjkBytes[192]);
}

TEST(CjkFeatures, FailuresAndTheThickeningRetry) {
    uint8_t features[eng::kGoldFeatureBytes];
    // No ink (the border is cleared first).
    Grid empty;
    empty.at(0, 40) = 1;
    EXPECT_EQ(eng::extractCjkFeatures(empty.cells.data(), features), GOLD_ERR_NO_BLACK);

    // Three isolated dots in the last row and column: no contour, so the grid is thickened once
    // (blocks of 2 x 2, 3 x 2 and 2 x 3 held at the grid's edge, contours of 4 to 6 points),
    // still no contour of 7 points: -203 with the grid thickened once.
    Grid dots;
    dots.at(94, 94) = dots.at(88, 94) = dots.at(94, 88) = 1;
    EXPECT_EQ(eng::extractCjkFeatures(dots.cells.data(), features), GOLD_ERR_NO_CONTOUR);
    EXPECT_EQ(dots.inkCount(), 4 + 6 + 6);
    EXPECT_EQ(dots.at(93, 93), 1);
    EXPECT_EQ(dots.at(90, 93), 1);
    EXPECT_EQ(dots.at(93, 90), 1);
    // A second retry would have found a stroke: the bound is what gives -203.
    Grid again;
    again.at(94, 94) = again.at(88, 94) = again.at(94, 88) = 1;
    eng::GoldFeatureParams twice = eng::kCjkFeatureParams;
    twice.thickenRetries = 2;
    EXPECT_EQ(eng::extractGridFeatures(again.cells.data(), features, twice), 0);
    // The gold extraction does not thicken.
    Grid goldDots;
    goldDots.at(94, 94) = goldDots.at(88, 94) = goldDots.at(94, 88) = 1;
    EXPECT_EQ(eng::extractGoldFeatures(goldDots.cells.data(), features), GOLD_ERR_NO_CONTOUR);
    EXPECT_EQ(goldDots.inkCount(), 3);

    // 40 separate squares: too many contours, -203 at once, the grid not thickened.
    Grid squares;
    for (int32_t k = 0; k < 40; ++k) {
        const int32_t x = 4 + (k % 8) * 11, y = 4 + (k / 8) * 11;
        squares.fill(x, y, x + 3, y + 3);
    }
    const std::vector<uint8_t> before = squares.cells;
    EXPECT_EQ(eng::extractCjkFeatures(squares.cells.data(), features), GOLD_ERR_NO_CONTOUR);
    EXPECT_EQ(squares.cells, before);
}

TEST(CjkFeatures, ThickeningMovesDownRightAndInksTheNeighbours) {
    struct Case {
        int32_t x, y;            // the ink pixel
        int32_t x0, y0, x1, y1;  // the block it becomes
    } cases[] = {
        {40, 40, 40, 40, 42, 42},  // inside: 3 x 3 from the pixel down and right
        {1, 1, 1, 1, 3, 3},        // the first row and column
        {94, 50, 93, 50, 94, 52},  // the last column: held there
        {50, 94, 50, 93, 52, 94},  // the last row
        {94, 94, 93, 93, 94, 94},  // the corner
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Grid grid, expected;
        grid.at(c.x, c.y) = 1;
        expected.fill(c.x0, c.y0, c.x1, c.y1);
        ASSERT_EQ(eng::thickenGridInk(grid.cells.data()), 0);
        EXPECT_EQ(grid.cells, expected.cells);
    }
#ifdef VQ_FAULT_INJECTION
    Grid grid;
    grid.at(40, 40) = 1;
    const std::vector<uint8_t> before = grid.cells;
    vktalloc9FailAfter(0);
    const int status = eng::thickenGridInk(grid.cells.data());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, GOLD_ERR_MEMORY);
    EXPECT_EQ(grid.cells, before);
#endif
}

TEST(CjkFeatures, RunsBeyondTheLimitOfALineAreNotRecorded) {
    // One row of 30 one-pixel runs, every pixel a vertical-step mark (row class 0): each run
    // after the first adds 1 to crossing value 192 (row band 0, class 0 after class 0) and the
    // last run end adds to value 195. With 20 runs recorded the value is 19; with the gold
    // classifier's 48 it is 29.
    auto contours = std::make_unique<eng::GoldContours>();
    contours->count = 0;
    eng::GoldMaps maps{};
    for (int32_t i = 0; i < N; ++i) maps.X[i] = maps.Y[i] = static_cast<uint8_t>(i / 2);
    eng::GoldMoments moments;
    moments.sx = moments.sy = 1.0;
    struct Case {
        int32_t runsPerLine, value192;
    } cases[] = {{eng::kCjkFeatureParams.runsPerLine, 19},
                 {eng::kGoldFeatureParams.runsPerLine, 29}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.runsPerLine);
        Grid comb;
        for (int32_t k = 0; k < 30; ++k) comb.at(2 + 2 * k, 10) = 5;
        const eng::GoldInkBox box{10, 2, 10, 60};
        uint8_t features[eng::kGoldFeatureBytes] = {};
        eng::accumulateCrossingFeatures(comb.cells.data(), box, *contours, maps, moments, features,
                                        c.runsPerLine);
        EXPECT_EQ(features[262 + 192], c.value192);
        EXPECT_EQ(features[262 + 195], 1);
    }
}

}  // namespace cjkfeatures
