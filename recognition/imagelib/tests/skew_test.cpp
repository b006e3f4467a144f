/*
 * Checks skew measurement and straightening on synthetic pages whose turn is known, then the
 * pieces beneath: the angle search over points, the pixel sizes derived from the resolution,
 * rectangle filling and box merging. The page tests draw a picture, rotate it with
 * VIExtendRotation and expect the measured angle to be the opposite of that turn. Status, angle
 * and output picture are checked separately, because a refusal can still report an angle while
 * leaving the output empty. The box and region tests share the noise pools, which they free at
 * their end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "noise_labelling.h"
#include "skew_internal.h"
#include "synthetic_images.h"
#include "vktimgio.h"
#include "fault_runs.h"

namespace {

using vqtest::Pict;

// A grey card page of text lines at 300 dpi, turned by angle (enlarged canvas).
Pict turnedPage(double angle, uint32_t seed = 5) {
    Pict page = vqtest::makeTextBlobs(1050, 640, 300, 235, 25, seed);
    if (angle == 0) return page;
    Pict turned;
    // EXPECT is used because ASSERT needs a function returning void; after a failed rotation the
    // calling test still runs on.
    EXPECT_EQ(VIExtendRotation(page.get(), turned.get(), VI_CANVAS_ENLARGE, angle), VI_OK);
    return turned;
}

TEST(Skew, TurnedPagesAreMeasuredAndStraightened) {
    struct Case {
        double turn;
        int16_t order;
    };
    // Both signs of turn are tried with both orders, so a sign error or a fault tied to one order
    // shows up.
    for (const Case c : {Case{-2.0, 0}, Case{1.5, 0}, Case{-2.0, -1}, Case{1.5, -1}}) {
        Pict page = turnedPage(c.turn);
        Pict straight;
        double angle = 99;
        ASSERT_EQ(VIAutoSkewWhole(page.get(), straight.get(), c.order, 2, &angle, 1), VI_OK)
            << c.turn << " order " << c.order << " angle " << angle;
        EXPECT_NEAR(angle, -c.turn, 0.1) << c.turn << " order " << c.order;
        // Straightened: measured again, nothing is left to correct.
        double again = 99;
        Pict twice;
        // Even order -1 has a lower limit: what remains after straightening, within 0.2 degrees,
        // is refused as too small.
        EXPECT_EQ(VIAutoSkewWhole(straight.get(), twice.get(), c.order, 2, &again, 1),
                  VI_ERR_SKEW_TOO_SMALL);
        EXPECT_NEAR(again, 0, 0.2);
    }
}

TEST(Skew, BlankPageHasNoEstimate) {
    Pict blank = vqtest::makeGray(1050, 640, [](int32_t, int32_t) { return 240; });
    Pict out;
    // The start value 7 proves that the call itself writes 0 when there is no estimate;
    // VIAutoSkewRegion leaves the angle alone instead.
    double angle = 7;
    EXPECT_EQ(VIAutoSkewWhole(blank.get(), out.get(), 0, 2, &angle, 1), VI_ERR_SKEW_NONE);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(out->data, nullptr);
}

TEST(Skew, SmallSkewDependsOnTheOrder) {
    Pict page = turnedPage(-0.3);
    Pict out;
    double angle = 0;
    // With order 0 a skew of 0.3 degrees is measured and reported but not corrected. The output
    // stays empty, so the same picture can take the result of the next call, where order -1 does
    // correct it.
    EXPECT_EQ(VIAutoSkewWhole(page.get(), out.get(), 0, 2, &angle, 1), VI_ERR_SKEW_TOO_SMALL);
    EXPECT_NEAR(angle, 0.3, 0.1);
    EXPECT_EQ(out->data, nullptr);
    EXPECT_EQ(VIAutoSkewWhole(page.get(), out.get(), -1, 2, &angle, 1), VI_OK);
    EXPECT_NEAR(angle, 0.3, 0.1);
    EXPECT_NE(out->data, nullptr);
}

TEST(Skew, BeyondTwentyDegreesIsNotRotated) {
    // Long rules turned by 24 degrees: their borders give the contour method the angle.
    Pict rules = vqtest::makeGray(1050, 640, [](int32_t x, int32_t y) {
        // Gives eight dark rules 750 pixels long and 8 thick, one every 50 rows: the first covers
        // rows 120 to 127, the last 470 to 477.
        return x >= 150 && x < 900 && y >= 120 && y < 520 && (y - 120) % 50 < 8 ? 20 : 235;
    });
    Pict page;
    ASSERT_EQ(VIExtendRotation(rules.get(), page.get(), VI_CANVAS_ENLARGE, -24), VI_OK);
    Pict out;
    double angle = 0;
    // Order -1 lowers the limit for small angles but does not lift the upper one. The angle is
    // still reported, so a caller can see why nothing was rotated.
    EXPECT_EQ(VIAutoSkewWhole(page.get(), out.get(), -1, 2, &angle, 1), VI_ERR_SKEW_TOO_LARGE);
    EXPECT_GT(angle, 20);
    EXPECT_EQ(out->data, nullptr);
}

TEST(Skew, RegionIsStraightenedInPlace) {
    Pict page = turnedPage(-2.0);
    // Right and bottom are inclusive, so width - 41 leaves the same 40 pixel margin as the left
    // edge.
    VIRect rect{40, 40, page->width - 41, page->height - 41};
    double angle = 0;
    ASSERT_EQ(VIAutoSkewRegion(page.get(), &rect, 0, 2, &angle), VI_OK);
    EXPECT_NEAR(angle, 2.0, 0.1);
    // Blank: the angle stays as it was.
    Pict blank = vqtest::makeGray(600, 400, [](int32_t, int32_t) { return 240; });
    VIRect all{0, 0, 599, 399};
    angle = 3.5;
    EXPECT_EQ(VIAutoSkewRegion(blank.get(), &all, 0, 2, &angle), VI_ERR_SKEW_NONE);
    EXPECT_EQ(angle, 3.5);
    freeNoisePools();
}

TEST(SkewSearch, PointsOnTurnedLines) {
    // Points on lines descending to the right by 1 degree: the search gives +1.
    std::vector<VIPoint> points;
    const double slope = std::tan(1.0 * M_PI / 180);
    for (int line = 0; line < 6; ++line) {
        for (int x = 0; x < 1000; x += 25) {
            // y grows downwards, so a positive slope descends. At x = 975 the drop is 975 x
            // 0.01746 = 17.02, cut to 17 rows, well below the 80 rows between lines.
            points.push_back({x, static_cast<int32_t>(100 + 80 * line + x * slope)});
        }
    }
    double angle = 0;
    ASSERT_EQ(vi::searchProjectionAngle(points, &angle), vi::kSkewFound);
    EXPECT_NEAR(angle, 1.0, 0.1);
    // Too few points on any line: no peak above 5.
    std::vector<VIPoint> few = {{0, 0}, {10, 50}, {20, 100}};
    // The angle still holds about 1.0 from the first search, so the 0 checked next must have been
    // written by this failing one.
    EXPECT_EQ(vi::searchProjectionAngle(few, &angle), vi::kSkewNone);
    EXPECT_EQ(angle, 0);
}

TEST(SkewSizes, TenthsAndMillimetres) {
    // The sizes are kept as shared state: this call sets them for 300 dpi and skewSizes() reads
    // them back. The two conversions below take their resolution as an argument instead.
    vi::setSkewSizes(300);
    EXPECT_EQ(vi::skewSizes().largeComponent, 108);
    EXPECT_EQ(vi::skewSizes().smallComponent, 25);  // 16 raised to 25
    EXPECT_EQ(vi::skewSizes().smallContourBox, 120);
    EXPECT_EQ(vi::skewSizes().shortContour, 240);
    // An inch counts as 25 mm here: 10 x 400 / 25 = 160, where 25.4 would give 157.
    EXPECT_EQ(vi::mmToPixels(10, 400), 160);
    EXPECT_EQ(vi::tenthsToPixels(6, 400), 9);
}

TEST(FillBinRect, CornersInAnyOrderAndClamped) {
    Pict a = vqtest::makeBits(40, 10);
    Pict b = vqtest::makeBits(40, 10);
    const int32_t forward[4] = {3, 2, 20, 5};
    const int32_t backward[4] = {20, 5, 3, 2};
    fillBinRect(a.get(), forward);
    fillBinRect(b.get(), backward);
    EXPECT_TRUE(vqtest::sameBits(*a, *b));
    // Corners are left, top, right, bottom and inclusive: columns 3 to 20 are 18, rows 2 to 5 are
    // 4.
    EXPECT_EQ(vqtest::countBits(*a), 18 * 4);
    // Entirely right of the image: the last column of the padded row (8 x cje - 1).
    Pict c = vqtest::makeBits(40, 10);
    const int32_t beyond[4] = {500, 0, 600, 9};
    fillBinRect(c.get(), beyond);
    // Both x values clamp to one column, so each of the ten rows gets a single bit.
    EXPECT_EQ(vqtest::countBits(*c), 10);
    EXPECT_TRUE(vqtest::bitAt(*c, c->cje * 8 - 1, 4));
    // Within one byte.
    Pict d = vqtest::makeBits(40, 1);
    const int32_t inByte[4] = {2, 0, 4, 0};
    fillBinRect(d.get(), inByte);
    // The leftmost pixel is the highest bit: columns 2, 3 and 4 are 0x20, 0x10 and 0x08, together
    // 0x38.
    EXPECT_EQ(d.row(0)[0], 0x38);
}

TEST(MergeNeighbourBoxes, MergesWithinReachAndMargin) {
    resetNoisePools();
    COMP_BOX *list = nullptr;
    auto add = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
        COMP_BOX *box = appendImgBoxNode(&list);
        box->box[0] = l;
        box->box[1] = t;
        box->box[2] = r;
        box->box[3] = b;
    };
    add(100, 46, 120, 60);  // below, sharing the first's bottom row
    add(100, 10, 130, 46);
    add(200, 10, 220, 20);  // far right: stays
    add(131, 10, 140, 20);  // touches the grown box's right with margin 1, not with -1
    // The last box starts at 131, one past the right edge 130 of the second, so only the margin of
    // 1 joins them.
    ASSERT_EQ(mergeNeighbourBoxes(list, 5, 1), 1);
    ASSERT_EQ(countBoxList(list), 2);
    // The merged box is the union of three: left 100, top 10, right 140 from the last box and
    // bottom 60 from the first.
    EXPECT_EQ(list->next->box[0], 100);
    EXPECT_EQ(list->next->box[1], 10);
    EXPECT_EQ(list->next->box[2], 140);
    EXPECT_EQ(list->next->box[3], 60);
    freeBoxList(&list);
    freeNoisePools();
}

#ifdef VQ_FAULT_INJECTION
TEST(SkewFaults, NoMemoryIsReported) {
    Pict page = turnedPage(-2.0);
    bool sawMemory = false;
    const int16_t status = vqtest::runUntilNoRefusal(
        30, 1499,
        [&] {
            // A fresh output and angle for each run keep a refused attempt from influencing the
            // next.
            Pict out;
            double angle = 0;
            return VIAutoSkewWhole(page.get(), out.get(), 0, 2, &angle, 1);
        },
        [&](int16_t refused, long failAt) {
            EXPECT_EQ(refused, VI_ERR_MEMORY) << failAt;
            sawMemory = true;
        });
    EXPECT_EQ(status, VI_OK);
    // Without this check the test would also pass if no allocation had ever been refused.
    EXPECT_TRUE(sawMemory);
}
#endif

}  // namespace
