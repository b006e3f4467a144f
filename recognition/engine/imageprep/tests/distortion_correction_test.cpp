// The automatic distortion correction and its corner search: the angle check, the corners of
// four lines, the line search, the depths taken, and composed pages seen at an angle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "distortion.h"
#include "imageprep/imageprep_stage.h"
#include "distortion_pages.h"
#include "fault_runs.h"
#include "lit_pages.h"
#include "owned_images.h"
#include "page_composer.h"
#include "synthetic_images.h"
#include "test_lists.h"

namespace {

using enginetest::PoolScope;
using preptest::samePixels;
using vqtest::Pict;

class DistortionCorrection : public testing::Test {
protected:
    void TearDown() override { releaseCorrectionWorkImage(); }
    PoolScope pools;
};

TEST(CorrectionAngles, TheCheckWantsPlausibleAnglesAndSomethingToCorrect) {
    struct {
        double top, bottom, left, right;
        int want;
    } cases[] = {{-30, 0, 0, 0, 1},  {30, 0, 0, 0, 1},    {0, 0, 0, -30.001, 0},
                 {-100, 1, 1, 1, 0}, {2, -50, 1, 1, 0},   {0.005, -0.005, 0, 0.0099, 0},
                 {0, 0, 0.01, 0, 1}, {0, 0, 0, -0.01, 1}, {3, -2, 1, 30.0001, 0}};
    for (const auto &c : cases) {
        EXPECT_EQ(eng::checkCorrectionAngles(c.top, c.bottom, c.left, c.right), c.want)
            << c.top << " " << c.bottom << " " << c.left << " " << c.right;
    }
}

// Corner 3 lies on the left line through corner 0 and the bottom line through corner 2;
// corner 1 on the top line through corner 0 and the right line through corner 2.
TEST(CorrectionAngles, TheCornersAreWhereTheLinesMeet) {
    const int32_t anchors[4] = {100, 80, 1200, 700};
    struct {
        double top, bottom, left, right;
    } cases[] = {{3, -2, 0, 0}, {3, -2, 1.5, -2.5}, {-1, 2, 0, 4}, {2, 2, -3, 0}};
    for (const auto &c : cases) {
        int x[4], y[4];
        eng::buildCornersFromLines(c.top, c.bottom, c.left, c.right, anchors, x, y);
        EXPECT_EQ(x[0], 100);
        EXPECT_EQ(y[0], 80);
        EXPECT_EQ(x[2], 1200);
        EXPECT_EQ(y[2], 700);
        const double tt = std::tan(c.top * std::numbers::pi / 180),
                     tb = std::tan(c.bottom * std::numbers::pi / 180);
        const double tl = std::tan(c.left * std::numbers::pi / 180),
                     tr = std::tan(c.right * std::numbers::pi / 180);
        if (c.left == 0) {
            EXPECT_EQ(x[3], x[0]);
        }
        if (c.right == 0) {
            EXPECT_EQ(x[1], x[2]);
        }
        // Each corner is truncated, so it may miss its lines by about a pixel.
        EXPECT_NEAR(x[3], x[0] + (y[3] - y[0]) * tl, 1.5) << c.left;
        EXPECT_NEAR(y[3], y[2] + (x[3] - x[2]) * tb, 1.5) << c.bottom;
        EXPECT_NEAR(y[1], y[0] + (x[1] - x[0]) * tt, 1.5) << c.top;
        EXPECT_NEAR(x[1], x[2] + (y[1] - y[2]) * tr, 1.5) << c.right;
    }
}

std::vector<VIPoint> rowsOfPoints(double degrees, const std::vector<int> &counts) {
    std::vector<VIPoint> points;
    const double t = std::tan(degrees * std::numbers::pi / 180);
    for (size_t line = 0; line < counts.size(); ++line) {
        for (int k = 0; k < counts[line]; ++k) {
            const int32_t x = 30 + k * 40;
            points.push_back({x, static_cast<int32_t>(std::lround(100 + line * 60 + x * t))});
        }
    }
    return points;
}

TEST(LineSearch, RowsOfPointsGiveTheirAngleAndAPointOfTheFullestRow) {
    for (const double degrees : {-4.0, 0.0, 2.5, 7.0}) {
        const auto points = rowsOfPoints(degrees, {12, 20, 12});
        double angle = -1;
        int32_t at[2] = {-1, -1};
        ASSERT_EQ(eng::searchLineAngleAndAnchor(
                      &angle, points.data(), static_cast<int32_t>(points.size()), at, 60, 120, 0.1),
                  1);
        EXPECT_NEAR(angle, degrees, 0.3);
        // The first point of the second row.
        EXPECT_EQ(at[0], points[12].x) << degrees;
        EXPECT_EQ(at[1], points[12].y) << degrees;
    }
}

TEST(LineSearch, TheAnchorTakesTheLowestFullestBinThenTheEarliestPoint) {
    const auto points = rowsOfPoints(0, {15, 15, 15});
    int32_t at[2] = {-1, -1};
    ASSERT_EQ(eng::findPeakLineAnchor(at, points.data(), static_cast<int32_t>(points.size()), 90,
                                      90, 0.1),
              1);
    EXPECT_EQ(at[0], 30);
    EXPECT_EQ(at[1], 100);
    EXPECT_EQ(eng::findPeakLineAnchor(at, points.data(), 1, 90, 90, 0.1), 0);
}

TEST(LineSearch, FewerThanTwoPointsWriteNothing) {
    const VIPoint one[1] = {{5, 5}};
    double angle = 77;
    int32_t at[2] = {-3, -4};
    EXPECT_EQ(eng::searchLineAngleAndAnchor(&angle, one, 1, at, 60, 120, 0.1), 0);
    EXPECT_EQ(eng::searchLineAngleAndAnchor(&angle, nullptr, 0, at, 60, 120, 0.1), 0);
    EXPECT_EQ(angle, 77);
    EXPECT_EQ(at[0], -3);
    EXPECT_EQ(at[1], -4);
}

TEST(LineSearch, BandsAndTies) {
    // Seven points one pixel apart, centred on 0, share bin 0 for every direction within 19.47
    // degrees of 90, and beyond that the two outer points leave it at once (score 5): a wide
    // band of equal best scores, of which the last direction wins.
    std::vector<VIPoint> seven;
    for (int32_t x = -3; x <= 3; ++x) seven.push_back({x, 0});
    double angle = 0;
    int32_t at[2];
    EXPECT_EQ(eng::searchLineAngleAndAnchor(&angle, seven.data(), 7, at, 60, 120, 0.1), 1);
    EXPECT_NEAR(angle, 19.4, 1e-6);

    // Five such points: a best score of 5 in a band above 5.6 answers 0 with angle 0.
    angle = 3;
    EXPECT_EQ(eng::searchLineAngleAndAnchor(&angle, seven.data() + 1, 5, at, 60, 120, 0.1), 0);
    EXPECT_EQ(angle, 0);

    // A clear row: the middle of a narrow band.
    const auto row = rowsOfPoints(0, {30});
    EXPECT_EQ(eng::searchLineAngleAndAnchor(&angle, row.data(), 30, at, 60, 120, 0.1), 1);
    EXPECT_NEAR(angle, 0, 0.05);
}

TEST_F(DistortionCorrection, APageWithoutTextGivesTheWholeImage) {
    Pict blank = vqtest::makeImage(900, 600, 1);
    int x[4] = {1, 1, 1, 1}, y[4] = {1, 1, 1, 1};
    EXPECT_EQ(searchTransformCoordinates(blank.get(), x, y), 0);
    EXPECT_EQ(std::vector<int>(x, x + 4), (std::vector<int>{0, 900, 900, 0}));
    EXPECT_EQ(std::vector<int>(y, y + 4), (std::vector<int>{0, 0, 600, 600}));
    EXPECT_EQ(searchTransformCoordinates_eco(blank.get(), x, y), 0);

    Pict sixteen = vqtest::makeImage(40, 30, 8);
    sixteen->depth = 16;
    EXPECT_EQ(searchTransformCoordinates(sixteen.get(), x, y), 0);
    EXPECT_EQ(x[1], 40);
    sixteen->depth = 8;
}

TEST_F(DistortionCorrection, OneBitAndSixteenBitImagesAreLeftAlone) {
    Pict bits = vqtest::makeRandomBits(64, 40, 3);
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(bits.get(), before.get()), 1);
    EXPECT_EQ(AutoDistortionCorrection(bits.get()), 0);
    EXPECT_TRUE(samePixels(*bits, *before));
    bits->depth = 16;
    EXPECT_EQ(AutoDistortionCorrection_eco(bits.get()), 0);
    bits->depth = 1;
    EXPECT_TRUE(samePixels(*bits, *before));
}

// Groups of three text lines tilted by 2.5 degrees, dense enough that the first tile row holds
// more than 80 boxes. One group near the top: the upright and the turned searches both find its
// full middle line, so the strips measure the top and bottom again (whole degrees). A second
// group near the bottom: each search finds its own group and the text lines' angle stays.
TEST_F(DistortionCorrection, OneLineFoundTwiceIsMeasuredAgainByStrips) {
    for (const bool second : {false, true}) {
        vqtest::PageComposer c(1300, 900, 300);
        const double t = std::tan(2.5 * std::numbers::pi / 180);
        static const char kText[] = "HELT0123456789AEFHXT";
        std::vector<int32_t> tops = {60, 110, 160};
        if (second) tops.insert(tops.end(), {660, 710, 760});
        for (size_t line = 0; line < tops.size(); ++line) {
            const int count = line % 3 == 1 ? 44 : 38;
            for (int i = 0; i < count; ++i) {
                const int32_t x = 40 + i * 28;
                c.glyph(kText[(i + line) % 20], x,
                        tops[line] + static_cast<int32_t>(std::lround(x * t)), 18, 36, 3);
            }
        }
        Pict page = c.render();
        int x[4], y[4];
        ASSERT_EQ(searchTransformCoordinates(page.get(), x, y), 1) << second;
        const double top = std::atan2(y[1] - y[0], x[1] - x[0]) * 180 / std::numbers::pi;
        if (!second) {
            EXPECT_GT(std::fabs(top - 2.5), 0.3) << top;
            EXPECT_LT(std::fabs(top - std::round(top)), 0.2) << top;
        } else {
            EXPECT_NEAR(top, 2.5, 0.15);
        }
    }
}

struct EndToEnd : DistortionCorrection, testing::WithParamInterface<int16_t> {};

// The grey form of a composed page and its view with the top lines tilting by +3 degrees and
// the bottom ones by -2: the text area is seen on that quadrilateral.
struct Views {
    vqtest::TextPage text;
    Pict grey, seen;
    int X[4], Y[4];
};

Views makeViews(int16_t dpi) {
    Views v;
    v.text = vqtest::composeTextPage(dpi);
    v.grey = vqtest::greyFromBits(*v.text.page, 30, 230);
    v.grey->res = v.grey->xres = v.grey->yres = dpi;
    vqtest::obliqueQuad(v.grey->width, v.grey->height, 3, -2, 0, 0, 60, v.X, v.Y);
    v.seen = vqtest::forwardWarp(*v.grey, v.X, v.Y, &v.text.area);
    return v;
}

TEST_P(EndToEnd, AStraightPageIsLeftAsItIs) {
    Views v = makeViews(GetParam());
    Pict before;
    ASSERT_EQ(VICopyCPictToCPict(v.grey.get(), before.get()), 1);
    EXPECT_EQ(AutoDistortionCorrection(v.grey.get()), 1);
    EXPECT_TRUE(samePixels(*v.grey, *before));
}

TEST_P(EndToEnd, APageSeenAtAnAngleComesBackLevel) {
    Views v = makeViews(GetParam());
    const auto tilted = vqtest::fitTextLines(*v.seen, 20, 15, 10);
    ASSERT_GE(tilted.size(), 10u);
    EXPECT_NEAR(tilted.front().angle, 3, 0.3);
    EXPECT_NEAR(tilted.back().angle, -2, 0.3);

    ASSERT_EQ(AutoDistortionCorrection(v.seen.get()), 1);
    const auto lines = vqtest::fitTextLines(*v.seen, 20, 15, 10);
    ASSERT_GE(lines.size(), 10u);
    for (const auto &line : lines) EXPECT_NEAR(line.angle, 0, 0.5) << "line at " << line.firstY;
    EXPECT_NEAR(vqtest::leftMarginAngle(lines), 0, 1);
}

TEST_P(EndToEnd, TheColourAndTheOneBitFormsGiveTheSameCorners) {
    Views v = makeViews(GetParam());
    Pict rgb, grey, bin;
    ASSERT_EQ(Convert8BitImageTo24BitImage(v.seen.get(), rgb.get()), 1);
    ASSERT_EQ(Convert24BitColorImageTo8BitGrayscaleImage(rgb.get(), grey.get()), 1);
    ASSERT_EQ(eng::binarizeGrayForCorrection(grey.get(), bin.get()), 1);
    int xc[4], yc[4], xb[4], yb[4];
    const int colour = searchTransformCoordinates(rgb.get(), xc, yc);
    EXPECT_EQ(colour, 1);
    EXPECT_EQ(searchTransformCoordinates(bin.get(), xb, yb), colour);
    EXPECT_EQ(std::vector<int>(xc, xc + 4), std::vector<int>(xb, xb + 4));
    EXPECT_EQ(std::vector<int>(yc, yc + 4), std::vector<int>(yb, yb + 4));
}

INSTANTIATE_TEST_SUITE_P(Resolutions, EndToEnd, testing::Values(int16_t{300}, int16_t{600}));

#ifdef VQ_FAULT_INJECTION
// Every refusal, from the search's to the warp's last allocation, leaves the caller's image as
// it was.
TEST_F(DistortionCorrection, RefusedMemoryLeavesTheImageAsItWas) {
    Views v = makeViews(300);
    Pict original;
    ASSERT_EQ(VICopyCPictToCPict(v.seen.get(), original.get()), 1);
    // The number of allocations of a whole run: the least n that refuses nothing. Every run
    // starts without the kept work image, so every run makes the same allocations.
    long allowedLeft = -1;
    const auto refusedAfter = [&](long n) {
        Pict image;
        VICopyCPictToCPict(original.get(), image.get());
        releaseCorrectionWorkImage();
        vktalloc9FailAfter(n);
        const int status = AutoDistortionCorrection(image.get());
        const long refused = vktalloc9FailedCount();
        allowedLeft = vktalloc9AllowedLeft();
        vktalloc9FailAfter(-1);
        // A refusal in the search may leave a side unfound (1, nothing corrected); from the
        // first refusal on every allocation is refused, so the warp never completes.
        if (refused > 0) {
            EXPECT_TRUE(samePixels(*image, *original)) << "refused after " << n;
            EXPECT_TRUE(status == 1 || status == -111) << status << " refused after " << n;
        }
        return refused;
    };
    // One run with an allowance it never uses up counts them; a run with a large allowance
    // makes a few more than the least that goes through, so step down from there.
    const long allowance = 1L << 40;
    ASSERT_EQ(refusedAfter(allowance), 0);
    long high = allowance - allowedLeft;
    ASSERT_GT(high, 0);
    while (high > 0 && refusedAfter(high - 1) == 0) --high;
    ASSERT_GT(high, 0);
    // The warp's own allocations are the last ones; spread further refusals over the search.
    for (long n = high - 2; n >= 0 && n >= high - 4; --n) refusedAfter(n);
    for (long n = 0; n < high; n += std::max(1L, high / 12)) refusedAfter(n);
}
#endif

}  // namespace
