// The edge-line tools of the card corner search: the line search, the tracing and point
// removal, the edge-pixel preparation and the border-line search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "camera_photos.h"
#include "edge_lines.h"
#include "fault_runs.h"
#include "synthetic_images.h"

namespace {

using vqtest::Pict;

// The ranges passed on are centred on 180 and 90 degrees, yet the tests expect 90 for a column and
// 0 for a row: the search range runs 90 degrees ahead of the line angle that comes back. A line at
// 75 degrees is therefore looked for at 165, inside 150 to 210, and one at -20 at 70, inside 60 to
// 120.
int hough(const std::vector<VIPoint> &points, double *angle, VIPoint *seed, bool nearVertical,
          int width = 1280, int height = 960) {
    return cap::findDominantLineByHough(angle, points.data(), int(points.size()), seed, width,
                                        height, nearVertical ? 150.0 : 60.0,
                                        nearVertical ? 210.0 : 120.0, 0.1);
}

// One bit per pixel, the leftmost pixel in the highest bit of its byte, rows cje bytes apart. For
// x = 10 this reads byte 1 and shifts by 5. In the binarization tests a set bit means a dark
// pixel.
bool bitSet(const CPict &bits, int x, int y) {
    return (bits.data[long(y) * bits.cje + (x >> 3)] >> (7 - (x & 7))) & 1;
}

// The values are fixed point with 65536 for 1.0. Indices 0, 300 and 600 match 60, 90 and 120
// degrees in steps of 0.1. The two ends of the cosine are not mirror images: 32767 at one and
// -32768 at the other, so a symmetric rounding would fail here.
TEST(HoughTables, EndsAndMiddle) {
    EXPECT_EQ(cap::houghCosine(0), 32767);
    EXPECT_EQ(cap::houghSine(0), 56755);
    EXPECT_EQ(cap::houghCosine(300), 0);
    EXPECT_EQ(cap::houghSine(300), 65536);
    EXPECT_EQ(cap::houghCosine(600), -32768);
    EXPECT_EQ(cap::houghSine(600), 56755);
}

TEST(HoughSearch, EarlyStopThresholds) {
    struct Case {
        int width, height;
        bool nearVertical;
        int want;
    };
    // The expected values fit 15 times the side along the line divided by the other side, with 15
    // as the least: 1280 x 15 / 960 = 20 and 1000 x 15 / 300 = 50, while 960 x 15 / 1280 = 11 is
    // raised to 15. Swapping width and height together with the direction gives the same value.
    const Case cases[] = {
        {1280, 960, false, 20}, {1280, 960, true, 15}, {960, 1280, false, 15},
        {960, 1280, true, 20},  {500, 500, false, 15}, {500, 500, true, 15},
        {1000, 300, false, 50}, {300, 1000, true, 50},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cap::houghEarlyStop(c.width, c.height, c.nearVertical), c.want)
            << c.width << " x " << c.height << (c.nearVertical ? " vertical" : " horizontal");
}

TEST(HoughSearch, ARowGivesAngleZeroAndAColumnNinety) {
    std::vector<VIPoint> row, column;
    for (int x = 100; x < 900; x += 2) row.push_back({x, 333});
    for (int y = 50; y < 800; y += 3) column.push_back({777, y});
    // The starting values of -1 cannot pass for a result, so an output left unwritten shows up in
    // the checks below.
    double angle = -1;
    VIPoint seed{-1, -1};
    ASSERT_EQ(hough(row, &angle, &seed, false), 1);
    EXPECT_NEAR(angle, 0.0, 1e-9);
    // Just the coordinate across the line is fixed; the seed may be any point along the row.
    EXPECT_EQ(seed.y, 333);
    ASSERT_EQ(hough(column, &angle, &seed, true), 1);
    EXPECT_NEAR(angle, 90.0, 1e-9);
    EXPECT_EQ(seed.x, 777);
}

TEST(HoughSearch, SlantedLinesAmongOutliers) {
    struct Case {
        double angle;
        bool nearVertical;
    };
    // Both families get a line on either side of their centre, 0 or 90 degrees, so a sign error in
    // the angle cannot cancel out.
    for (const Case c :
         {Case{10.0, false}, Case{-20.0, false}, Case{75.0, true}, Case{100.0, true}}) {
        std::vector<VIPoint> points = c.nearVertical ? vqtest::pointsOnLine(600, 100, c.angle, 700)
                                                     : vqtest::pointsOnLine(150, 480, c.angle, 900);
        vqtest::addOutliers(points, 0.2, 1280, 960, 7);
        double angle = 0;
        VIPoint seed{};
        ASSERT_EQ(hough(points, &angle, &seed, c.nearVertical), 1) << c.angle;
        // The tolerance is two of the 0.1 degree steps that hough() asks for.
        EXPECT_NEAR(angle, c.angle, 0.2);
        // The seed lies on the drawn line.
        const double a = c.angle * M_PI / 180.0;
        // These must repeat the start points given to pointsOnLine above, because the distance
        // below is measured from the line through them.
        const double x0 = c.nearVertical ? 600 : 150, y0 = c.nearVertical ? 100 : 480;
        // The cross product of the offset from the start point with the unit direction (cos a, sin
        // a) is the signed perpendicular distance in pixels. With y growing downwards, a positive
        // angle descends to the right.
        const double off = (seed.y - y0) * std::cos(a) - (seed.x - x0) * std::sin(a);
        EXPECT_LE(std::fabs(off), 1.5) << c.angle;
    }
}

TEST(HoughSearch, FlatAccumulatorsAndTinySetsGiveNoLine) {
    // Every point at one place: every angle holds the whole set.
    // Ten points at one place and one two columns away: every angle holds 10 or 11, the last
    // angle 10 (H above 4), the spread the whole family.
    std::vector<VIPoint> heap(10, VIPoint{400, 300});
    heap.push_back(VIPoint{402, 300});
    // The angle is preset to 5 before the calls that are checked for it, so the 0.0 afterwards
    // proves that a search without a line still writes the angle.
    double angle = 5;
    VIPoint seed{};
    EXPECT_EQ(hough(heap, &angle, &seed, false), 0);
    EXPECT_EQ(angle, 0.0);
    angle = 5;
    EXPECT_EQ(hough({VIPoint{3, 4}}, &angle, &seed, false), 0);
    EXPECT_EQ(angle, 0.0);
    // An empty set is an ordinary "no line" result of 0, not a parameter error.
    EXPECT_EQ(hough({}, &angle, &seed, true), 0);
    // Another family, or a point outside the image, is refused.
    const std::vector<VIPoint> two{{1, 1}, {2, 2}};
    // The range 0 to 60 is neither of the two that hough() passes. Both points lie inside the 10 x
    // 10 image, so the range is the reason for the refusal.
    EXPECT_EQ(cap::findDominantLineByHough(&angle, two.data(), 2, &seed, 10, 10, 0, 60, 0.1),
              VI_ERR_PARAM);
    const std::vector<VIPoint> outside{{1, 1}, {20, 2}};
    // The point (20, 2) has its x beyond a width of 10. The range is a valid one here, which
    // leaves the point as the cause.
    EXPECT_EQ(hough(outside, &angle, &seed, false, 10, 10), VI_ERR_PARAM);
}

// Neither state left by the first call nor the order in which points are examined may alter the
// second answer. The angles are compared exactly, without a tolerance.
TEST(HoughSearch, TheSameSetGivesTheSameAnswer) {
    std::vector<VIPoint> points = vqtest::pointsOnLine(100, 700, 3.0, 1000);
    vqtest::addOutliers(points, 0.5, 1280, 960, 99);
    double a1 = 0, a2 = 0;
    VIPoint s1{}, s2{};
    ASSERT_EQ(hough(points, &a1, &s1, false), 1);
    ASSERT_EQ(hough(points, &a2, &s2, false), 1);
    EXPECT_EQ(a1, a2);
    EXPECT_EQ(s1.x, s2.x);
    EXPECT_EQ(s1.y, s2.y);
}

TEST(ProjectionPeak, FirstPointOfTheSmallestTruncatedDistance) {
    // At 45 degrees the projections (int)(0.707 (x + y)) are 2, 0, 1, 1: the peak is 1. The
    // distances |1 - 0.707 (x + y)| truncate to 1, 0, 0, 0: the first of those is (0, 1).
    const std::vector<VIPoint> points{{3, 0}, {0, 1}, {1, 1}, {2, 0}};
    VIPoint p{-1, -1};
    // The point returned need not be one that voted for the peak: (0, 1) projects to 0.707, which
    // counts as 0, yet its distance to 1 is 0.293 and truncates to 0. It wins over (1, 1) and (2,
    // 0) by coming earlier in the list.
    ASSERT_EQ(cap::findProjectionPeakPoint(&p, points.data(), 4, 45, 45, 0.1), 1);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 1);
    // At 0 degrees the projection is x: peak 4, the first point with x = 4.
    const std::vector<VIPoint> columns{{3, 0}, {5, 3}, {4, 1}, {4, 2}, {4, 4}};
    ASSERT_EQ(cap::findProjectionPeakPoint(&p, columns.data(), 5, 0, 0, 0.1), 1);
    EXPECT_EQ(p.x, 4);
    EXPECT_EQ(p.y, 1);
}

// 640 x 480: M = 640, margin 8, gap limit 5.
TEST(LineTrace, AUniformImageStopsAfterTheGapLimit) {
    struct Case {
        const char *what;
        int darkAt;  // a dark pixel this far right of the seed, 0 none
        int wantFirstX;
    };
    // The seed at column 320 is light itself and counts as the first miss. Columns 320 to 324 make
    // five misses, so a dark pixel at 325 is still reached; 320 to 325 make six, and the trace has
    // ended before 326.
    const Case cases[] = {
        {"uniform: the end stays at the seed", 0, 320},
        {"a line pixel after 5 misses is reached", 5, 325},
        {"one after 6 misses is not", 6, 320},
    };
    for (const Case &c : cases) {
        Pict image = vqtest::drawEdgeLines(640, 480, {});
        if (c.darkAt) image.row(240)[320 + c.darkAt] = 30;
        VIPoint first{}, second{};
        ASSERT_EQ(cap::traceLineExtent(image.get(), VIPoint{320, 240}, &first, &second, 0, 0.0), 1);
        EXPECT_EQ(first.x, c.wantFirstX) << c.what;
        EXPECT_EQ(first.y, 240) << c.what;
        // Nothing dark lies to the left, so this end stays at the seed whatever the other
        // direction finds: the two directions are traced independently.
        EXPECT_EQ(second.x, 320) << c.what;
        EXPECT_EQ(second.y, 240) << c.what;
    }
}

TEST(LineTrace, GapsShorterThanTheLimitAreCrossed) {
    struct Case {
        int gap;
        int wantFirstX;
    };
    // The stroke runs from column 40 to 600 with a gap from column 400.
    for (const Case c : {Case{4, 600}, Case{5, 600}, Case{10, 399}}) {
        Pict image =
            vqtest::drawEdgeLines(640, 480, {{40, 200, 399, 200}, {400.0 + c.gap, 200, 600, 200}});
        VIPoint first{}, second{};
        ASSERT_EQ(cap::traceLineExtent(image.get(), VIPoint{300, 200}, &first, &second, 0, 0.0), 1);
        EXPECT_EQ(first.x, c.wantFirstX) << "gap " << c.gap;
        EXPECT_EQ(second.x, 40) << "gap " << c.gap;
    }
    // A vertical stroke, traced down and up.
    Pict column = vqtest::drawEdgeLines(640, 480, {{100, 60, 100, 420}});
    VIPoint first{}, second{};
    // The first end lies in the direction of growing coordinates, right for a row and down for a
    // column; the second lies the opposite way.
    ASSERT_EQ(cap::traceLineExtent(column.get(), VIPoint{100, 200}, &first, &second, 0, 90.0), 1);
    EXPECT_EQ(first.x, 100);
    EXPECT_EQ(first.y, 420);
    EXPECT_EQ(second.y, 60);
}

TEST(LineTrace, MarkAllReachesTheMargins) {
    Pict image = vqtest::drawEdgeLines(640, 480, {});
    VIPoint first{}, second{};
    // The fifth argument of 1 makes the trace ignore pixel values: this image has no stroke at
    // all, and both ends still run to the limits.
    ASSERT_EQ(cap::traceLineExtent(image.get(), VIPoint{320, 240}, &first, &second, 1, 0.0), 1);
    // The limits are 631 on the right and 9 on the left, so one more pixel is left free beyond the
    // margin of 8 on the left side, where columns count from 0.
    EXPECT_EQ(first.x, 640 - 8 - 1);
    EXPECT_EQ(second.x, 9);
    ASSERT_EQ(cap::traceLineExtent(image.get(), VIPoint{320, 240}, &first, &second, 1, 90.0), 1);
    EXPECT_EQ(first.y, 480 - 8 - 1);
    EXPECT_EQ(second.y, 9);
    // A slope of 10 degrees rises 0.176 per column.
    ASSERT_EQ(cap::traceLineExtent(image.get(), VIPoint{320, 240}, &first, &second, 1, 10.0), 1);
    EXPECT_EQ(first.x, 631);
    // From column 320 to 631 are 311 steps, and 311 x 0.1763 = 54.8, so the row is 294.8,
    // truncated to 294.
    EXPECT_EQ(first.y, static_cast<int>(240 + 311 * std::tan(10 * M_PI / 180)));
    // The three channels are equal, but it is still a colour image, and that alone is enough for
    // the parameter error.
    Pict colour = vqtest::uniformPaper(40, 40, {200, 200, 200});
    EXPECT_EQ(cap::traceLineExtent(colour.get(), VIPoint{5, 5}, &first, &second, 1, 0.0),
              VI_ERR_PARAM);
}

TEST(PointRemoval, KeepsThePointsOutsideTheBands) {
    // 1000 x 1000: tolerance 10.
    Pict image = vqtest::makeImage(1000, 1000, 8);
    struct Case {
        const char *what;
        int x1, y1, x2, y2;
        // points and kept run in parallel: kept[i] tells whether points[i] must survive.
        std::vector<VIPoint> points;
        std::vector<bool> kept;
    };
    // The band is open at its edges: a distance of exactly 10 is kept, 9 is removed. It also
    // reaches 10 beyond each end of the segment, so (100, 91) goes and (100, 90) stays. For the
    // shallow line the distance is taken vertically, at x = 100 from y = 50; for the steep one
    // horizontally, at y = 100 from x = 50.
    const Case cases[] = {
        {"vertical",
         100,
         100,
         100,
         300,
         {{100, 200},
          {90, 200},
          {91, 200},
          {110, 200},
          {100, 89},
          {100, 90},
          {100, 91},
          {100, 310},
          {109, 309}},
         {false, true, false, true, true, true, false, true, false}},
        {"shallow",
         0,
         0,
         200,
         100,
         {{100, 50}, {100, 60}, {100, 59}, {100, 40}, {100, 41}, {210, 105}, {209, 105}, {-10, 0}},
         {false, true, false, true, false, true, false, true}},
        {"steep",
         0,
         0,
         100,
         200,
         {{50, 100}, {60, 100}, {59, 100}, {40, 100}, {41, 100}, {50, 210}, {104, 209}},
         {false, true, false, true, false, true, false}},
    };
    for (const Case &c : cases) {
        // The call compacts the array in place, so it works on a copy and the case's own list
        // remains available for building want. Survivors keep their order, which the comparison by
        // index relies on.
        std::vector<VIPoint> points = c.points, want;
        for (size_t i = 0; i < c.points.size(); ++i)
            if (c.kept[i]) want.push_back(c.points[i]);
        int count = int(points.size());
        // The arguments go x1, x2, y1, y2, not point by point as in the case table. Swapping the
        // middle two would compile without a warning and test another line.
        ASSERT_EQ(
            cap::removePointsNearLine(image.get(), c.x1, c.x2, c.y1, c.y2, points.data(), &count),
            1);
        ASSERT_EQ(count, int(want.size())) << c.what;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(points[i].x, want[i].x) << c.what << " " << i;
            EXPECT_EQ(points[i].y, want[i].y) << c.what << " " << i;
        }
    }
}

TEST(LocalDeviation, GridStepAndWindow) {
    struct Case {
        int width, height;
        int16_t dpi;
        int step, half;
    };
    // The resolution gives the step as dpi / 50 in whole numbers: 72 gives 1, 300 gives 6 and 1199
    // gives 23. At 50 and below, and from 1200 up, the step is 20 instead. The half window is 7
    // for the larger steps on a 400 x 300 image and shrinks with the image, down to 1 for 15 x 12.
    const Case cases[] = {
        {400, 300, 72, 1, 2},   {400, 300, 300, 6, 7},   {400, 300, 0, 20, 7},
        {100, 60, 0, 20, 5},    {15, 12, 0, 20, 1},      {400, 300, 50, 20, 7},
        {100, 60, 1200, 20, 5}, {400, 300, 1199, 23, 7},
    };
    for (const Case &c : cases) {
        Pict image = vqtest::makeImage(c.width, c.height, 8, c.dpi);
        int step = 0, half = 0;
        cap::localDeviationGrid(image.get(), &step, &half);
        EXPECT_EQ(step, c.step) << c.width << " x " << c.height << " at " << c.dpi;
        EXPECT_EQ(half, c.half) << c.width << " x " << c.height << " at " << c.dpi;
    }
}

TEST(LocalDeviation, AFlatRegionIsDarkBelowNinetySixPercent) {
    // Step 20, u = 7: the windows cover columns and rows 12 .. 25, 32 .. 45, ...; a pixel in
    // 26 .. 31 is seen by none, so its level is that of the flat grid of 100 x 0.96 = 96,
    // enlarged as the function enlarges it.
    Pict grid = vqtest::makeGray(
        10, 10, [](int32_t, int32_t) { return uint8_t(96); }, 0);
    vqtest::Pict levels;
    // The expected level is taken from the same enlargement routine, not written as 96, so the
    // test does not depend on how that routine rounds or interpolates. The grid is 10 x 10 because
    // 200 / 20 = 10.
    ASSERT_EQ(MakeExpandImageFromPict(grid.get(), levels.get(), 1, 0, 20.0), 1);
    const int level = levels.row(28)[28];
    ASSERT_GT(level, 80);
    Pict image = vqtest::makeGray(
        200, 200, [](int32_t, int32_t) { return uint8_t(100); }, 0);
    // Both altered pixels lie in the strip that no window sees, so they leave the thresholds
    // unchanged. The first is one below its level and must be dark; the second equals its level
    // and must not be, since the comparison is strict.
    image.row(28)[28] = uint8_t(level - 1);
    image.row(29)[28] = levels.row(29)[28];
    vqtest::Pict bits;
    ASSERT_EQ(cap::binarizeByLocalDeviation(image.get(), bits.get(), -0.04, 100), 1);
    ASSERT_EQ(bits->depth, 1);
    ASSERT_EQ(bits->width, 200);
    EXPECT_TRUE(bitSet(*bits, 28, 28));
    EXPECT_FALSE(bitSet(*bits, 28, 29));
    int dark = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) dark += bitSet(*bits, x, y);
    // Counting the whole image also shows that no untouched pixel of 100 falls below its level.
    EXPECT_EQ(dark, 1);

    // Step 1 (72 dpi), u = 2: a pixel lies in its own 4 x 4 window. In flat 100, 94 gives the
    // mean 99.625 and sigma 1.5, so the level 99.625 x 0.9606 = 95: 94 is dark; 95 gives 95.75
    // truncated to 95 and is not.
    Pict flat = vqtest::makeGray(
        40, 40, [](int32_t, int32_t) { return uint8_t(100); }, 72);
    // The two altered pixels are 20 apart in each direction, so with windows of 4 x 4 neither
    // affects the threshold of the other.
    flat.row(10)[10] = 94;
    flat.row(30)[30] = 95;
    vqtest::Pict fine;
    ASSERT_EQ(cap::binarizeByLocalDeviation(flat.get(), fine.get(), -0.04, 100), 1);
    dark = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) dark += bitSet(*fine, x, y);
    EXPECT_TRUE(bitSet(*fine, 10, 10));
    EXPECT_EQ(dark, 1);
}

// The threshold of one pixel at step 1: the 2u x 2u window moved inward at the sides.
int referenceThreshold(const Pict &image, int x, int y, int u) {
    // Near the low side the window starts at the pixel, near the high side it ends there, and in
    // between it covers g - u to g + u - 1. With u = 2 and size 15, g = 1 gives 1 to 4, g = 2
    // gives 0 to 3 and g = 14 gives 11 to 14. A size of at least 3u - 1 keeps it inside.
    auto window = [u](int g, int size, int *first) {
        *first = g < u ? g : g > size - u ? g - 2 * u + 1 : g - u;
    };
    int left, top;
    window(x, image->width, &left);
    window(y, image->height, &top);
    double s = 0, q = 0;
    for (int j = top; j < top + 2 * u; ++j)
        for (int i = left; i < left + 2 * u; ++i) {
            s += image.row(j)[i];
            q += double(image.row(j)[i]) * image.row(j)[i];
        }
    const double n = 4.0 * u * u;
    // This is the sample deviation, divided by n - 1. The sums are whole numbers held exactly in a
    // double, so a flat window gives exactly 0 and not a tiny negative value under the root.
    const double sigma = std::sqrt((q * n - s * s) / ((n - 1) * n));
    // Without deviation the factor is 0.96; it rises to 1 as sigma reaches 100. The constants must
    // match the -0.04 and 100 that the tests pass to binarizeByLocalDeviation, and the result is
    // truncated before the comparison.
    return static_cast<int>((-0.04 * (1 - sigma / 100) + 1) * (s / n));
}

TEST(LocalDeviation, SmallImagesStayInside) {
    // At 0 dpi the step of 20 is larger than both sides of the image, and at 300 the step is 6.
    // For these two only the status is checked, because thresholds between grid points are
    // interpolated and the reference does not model that.
    for (int16_t dpi : {0, 72, 300}) {
        Pict image = vqtest::makeGray(
            15, 12, [](int32_t x, int32_t y) { return uint8_t((x * 37 + y * 91) % 256); }, dpi);
        vqtest::Pict bits;
        ASSERT_EQ(cap::binarizeByLocalDeviation(image.get(), bits.get(), -0.04, 100), 1) << dpi;
        if (dpi != 72) continue;
        // Step 1, u = 2: the window fits everywhere and every pixel is its own grid point.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 15; ++x)
                EXPECT_EQ(bitSet(*bits, x, y), image.row(y)[x] < referenceThreshold(image, x, y, 2))
                    << x << ", " << y;
    }
}

TEST(LocalDeviation, DestinationsAndDepths) {
    Pict colour = vqtest::uniformPaper(40, 30, {10, 20, 30});
    vqtest::Pict bits;
    // The two functions report an unsuitable depth differently: 0 here, -1 from the blob removal.
    EXPECT_EQ(cap::binarizeByLocalDeviation(colour.get(), bits.get(), -0.04, 100), 0);
    EXPECT_EQ(cap::removeSmallDarkBlobs(colour.get(), 0, 10, 0, 10, 128), -1);
    // A destination with a buffer is cleared; one too small is refused.
    Pict grey = vqtest::makeGray(
        40, 30, [](int32_t x, int32_t) { return uint8_t(x < 20 ? 250 : 0); }, 72);
    // The destination is 8 columns wider than the source and starts with every bit set, so a bit
    // left over from before is visible both outside the source and on its light half.
    Pict full = vqtest::makeImage(48, 30, 1);
    std::fill(full->data, full->data + full->cje * 30, 0xFF);
    ASSERT_EQ(cap::binarizeByLocalDeviation(grey.get(), full.get(), -0.04, 100), 1);
    EXPECT_FALSE(bitSet(*full, 45, 5)) << "outside the source: cleared";
    EXPECT_FALSE(bitSet(*full, 5, 5));
    // Rows of 39 and of 40 one-bit pixels both fit in 5 bytes, so comparing bytes per row would
    // not tell them apart; the missing column itself must cause the refusal.
    Pict small = vqtest::makeImage(39, 30, 1);
    EXPECT_EQ(cap::binarizeByLocalDeviation(grey.get(), small.get(), -0.04, 100), VI_ERR_MEMORY);
}

TEST(BlobRemoval, OutlinesStaySmallBlobsGo) {
    // M = 400: boxes from 99 pixels across stay.
    Pict image = vqtest::drawEdgeLines(400, 300,
                                       {{50, 40, 200, 40},
                                        {200, 40, 200, 160},
                                        {200, 160, 50, 160},
                                        {50, 160, 50, 40},   // a thin outline
                                        {300, 20, 399, 20},  // 100 wide: stays
                                        {300, 30, 398, 30},  // 99 wide: goes
                                        {250, 200, 260, 205},
                                        {330, 250, 330, 290}});
    for (int y = 220; y < 230; ++y)
        for (int x = 100; x < 110; ++x) image.row(y)[x] = 10;  // a square
    image.row(280)[20] = 0;                                    // a single pixel
    ASSERT_EQ(cap::removeSmallDarkBlobs(image.get(), 0, 100, 0, 100, 128), 1);
    EXPECT_EQ(image.row(40)[120], 30);
    EXPECT_EQ(image.row(100)[50], 30);
    EXPECT_EQ(image.row(100)[200], 30);
    EXPECT_EQ(image.row(20)[350], 30);
    EXPECT_EQ(image.row(30)[350], 255);
    EXPECT_EQ(image.row(200)[250], 255);
    EXPECT_EQ(image.row(270)[330], 255);
    EXPECT_EQ(image.row(225)[105], 255);
    EXPECT_EQ(image.row(280)[20], 255);
}

TEST(BlobRemoval, DiagonalNeighboursAreTracedTogetherAndJudgedApart) {
    // A bar 150 wide and a 5 x 5 square touching its right end only at a corner.
    Pict image = vqtest::makeGray(
        400, 300,
        [](int32_t x, int32_t y) {
            const bool bar = x >= 50 && x < 200 && y >= 50 && y < 53;
            const bool square = x >= 200 && x < 205 && y >= 53 && y < 58;
            return uint8_t(bar || square ? 20 : 230);
        },
        0);
    // The caller owns the contour buffer and passes its capacity; the trace writes border points
    // there and reports how many in c.points.
    std::vector<VIPoint> contour(400 * 300 / 2);
    cap::DarkComponent c{};
    ASSERT_EQ(
        cap::traceDarkComponent(image.get(), 0, 0, 128, contour.data(), int(contour.size()), &c),
        1);
    EXPECT_EQ(c.start.x, 50);
    EXPECT_EQ(c.start.y, 50);
    EXPECT_EQ(c.box.left, 50);
    EXPECT_EQ(c.box.top, 50);
    EXPECT_EQ(c.box.right, 204);
    EXPECT_EQ(c.box.bottom, 57);
    // The bar's border is 302 points and the square's 16. The last 2 come from the diagonal joint,
    // which the trace crosses once on the way out and once on the way back, giving 320.
    EXPECT_EQ(c.points, 2 * 149 + 2 * 2 + 2 * 4 + 2 * 4 + 2) << "every border point once";
    // A full buffer ends the trace; nothing dark after the start gives 0.
    ASSERT_EQ(cap::traceDarkComponent(image.get(), 0, 0, 128, contour.data(), 10, &c), 1);
    EXPECT_EQ(c.points, 10);
    // Ten points starting at (50, 50) run along the top edge to column 59, so the box covers just
    // the part traced so far.
    EXPECT_EQ(c.box.right, 59);
    // The search starts at row 58, one below the last row of the square, so nothing dark remains
    // to be found.
    EXPECT_EQ(cap::traceDarkComponent(image.get(), 0, 58, 128, contour.data(), 10, &c), 0);

    ASSERT_EQ(cap::removeSmallDarkBlobs(image.get(), 0, 100, 0, 100, 128), 1);
    EXPECT_EQ(image.row(51)[100], 20) << "the bar stays";
    EXPECT_EQ(image.row(55)[202], 255) << "the square, judged alone, goes";

    // One pixel: the contour buffer still takes the first point.
    Pict dot = vqtest::makeGray(
        1, 1, [](int32_t, int32_t) { return uint8_t(0); }, 0);
    ASSERT_EQ(cap::removeSmallDarkBlobs(dot.get(), 0, 5, 0, 5, 128), 1);
    EXPECT_EQ(dot.row(0)[0], 255);
}

TEST(ColourTest, GreySaturatedAndShort) {
    double chroma = -1;
    Pict grey = vqtest::uniformPaper(200, 100, {120, 120, 120});
    EXPECT_EQ(cap::isColourfulImage(grey.get(), &chroma), 0);
    EXPECT_EQ(chroma, 0.0);
    Pict red = vqtest::uniformPaper(200, 100, {200, 40, 40});
    EXPECT_EQ(cap::isColourfulImage(red.get(), &chroma), 1);
    // The measure is the spread of the channels relative to the largest, in percent: (200 - 40) /
    // 200 = 80.
    EXPECT_DOUBLE_EQ(chroma, 80.0);
    Pict faint = vqtest::uniformPaper(200, 100, {100, 95, 91});
    EXPECT_EQ(cap::isColourfulImage(faint.get(), &chroma), 0) << "9 %";
    // The largest channel is 0 here, so the relative spread has no defined value; the result must
    // still be "not colourful".
    Pict black = vqtest::uniformPaper(200, 100, {0, 0, 0});
    EXPECT_EQ(cap::isColourfulImage(black.get(), &chroma), 0);
    // An image with only 10 rows or 10 columns is reported as colourful even though it is plain
    // grey. Callers cannot take a 1 for such a size as proof of colour.
    Pict shortOne = vqtest::uniformPaper(200, 10, {120, 120, 120});
    EXPECT_EQ(cap::isColourfulImage(shortOne.get(), &chroma), 1);
    Pict narrow = vqtest::uniformPaper(10, 100, {120, 120, 120});
    EXPECT_EQ(cap::isColourfulImage(narrow.get(), &chroma), 1);
}

TEST(CaptureBorderLines, SideThresholds) {
    struct Case {
        double mean;
        int strength, want;
    };
    // The expected values fit strength x 0.07 x mean, with the factor held between 0.2 and 0.9 and
    // the product truncated: 3.2 gives 0.224 x 50 = 11, 20 gives 0.9 x 50 = 45, and a mean of 1 or
    // -1 gives 0.2 x 50 = 10.
    const Case cases[] = {{10, 50, 35}, {20, 50, 45}, {3.2, 50, 11}, {1, 50, 10},
                          {-1, 50, 10}, {30, 0, 0},   {0, 0, 0},     {100, 255, 229}};
    for (const Case &c : cases)
        EXPECT_EQ(cap::borderThreshold(c.mean, c.strength), c.want) << c.mean << " " << c.strength;
}

TEST(CaptureBorderLines, FlatImagesAndZeroStrength) {
    std::vector<cap::EdgeLine> h(cap::kEdgeLineSlots), v(cap::kEdgeLineSlots);
    // Counts other than 0 make it visible that a failed search leaves both of them alone.
    int hc = 3, vc = 2;
    Pict flat = vqtest::makeGray(
        400, 300, [](int32_t, int32_t) { return uint8_t(0); }, 0);
    EXPECT_LT(cap::findBorderLines(flat.get(), 50, h.data(), &hc, v.data(), &vc), 0);
    EXPECT_EQ(hc, 3);
    EXPECT_EQ(vc, 2);

    // With strength 0 a faint row of level 1 is a hit in every column.
    Pict faint = vqtest::makeGray(
        400, 300, [](int32_t, int32_t y) { return uint8_t(y == 40); }, 0);
    hc = vc = 0;
    // The status is not checked. With a threshold of 0 the level 1 still counts as a hit while the
    // zeros around it do not, so the comparison must be strict.
    cap::findBorderLines(faint.get(), 0, h.data(), &hc, v.data(), &vc);
    ASSERT_GE(hc, 1);
    EXPECT_EQ(h[0].seed.y, 40);
    EXPECT_NEAR(h[0].angle, 0.0, 1e-9);
    ASSERT_EQ(vc, 0);
}

// The distance of point (x, y) from the line through corners a and b of the photo.
double distanceToEdge(const vqtest::CameraCardPhoto &photo, int a, int b, double x, double y) {
    const double dx = photo.X[b] - photo.X[a], dy = photo.Y[b] - photo.Y[a];
    return std::fabs((x - photo.X[a]) * dy - (y - photo.Y[a]) * dx) / std::hypot(dx, dy);
}

TEST(CaptureBorderLines, ACardFillingTheFrame) {
    vqtest::CameraView view;
    view.cardShare = 0.9;
    view.face = vqtest::CardFace::Colour;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    const Pict gradient = vqtest::sobelGradient(photo.image);
    int largest = 0;
    for (int y = 0; y < gradient->height; ++y)
        for (int x = 0; x < gradient->width; ++x)
            largest = std::max<int>(largest, gradient.row(y)[x]);

    std::vector<cap::EdgeLine> h(cap::kEdgeLineSlots), v(cap::kEdgeLineSlots);
    // The counts are input as well as output: new lines are appended after those already counted.
    // Starting at 1 leaves h[0] alone, puts the top and bottom lines in h[1] and h[2] and ends at
    // 3.
    int hc = 1, vc = 0;
    ASSERT_EQ(
        cap::findBorderLines(gradient.get(), int(0.3 * largest), h.data(), &hc, v.data(), &vc), 1);
    ASSERT_EQ(hc, 3);
    ASSERT_EQ(vc, 2);
    const int p = 1280 / 80;
    struct Expect {
        // The entries refer directly to elements of h and v, so neither vector may be resized
        // while expects is in use.
        const cap::EdgeLine &line;
        int a, b;  // the corners of the drawn edge
        double angle;
        const char *what;
    };
    const Expect expects[] = {{h[1], 0, 1, 0.0, "top"},
                              {h[2], 3, 2, 0.0, "bottom"},
                              {v[0], 0, 3, 90.0, "left"},
                              {v[1], 1, 2, 90.0, "right"}};
    for (const Expect &e : expects) {
        EXPECT_LE(distanceToEdge(photo, e.a, e.b, e.line.seed.x, e.line.seed.y), 2.0) << e.what;
        EXPECT_NEAR(e.line.angle, e.angle, 0.3) << e.what;
        if (e.angle == 0.0) {
            EXPECT_EQ(e.line.first.x, 1280 - p - 1) << e.what;
            EXPECT_EQ(e.line.second.x, p + 1) << e.what;
        } else {
            EXPECT_EQ(e.line.first.y, 960 - p - 1) << e.what;
            EXPECT_EQ(e.line.second.y, p + 1) << e.what;
        }
        EXPECT_NEAR(e.line.length,
                    std::hypot(double(e.line.first.x - e.line.second.x),
                               double(e.line.first.y - e.line.second.y)),
                    1e-9);
    }
}

// A frame of bright lines d pixels inside the sides of a 1280 x 960 gradient image: the scans
// start 1 % in (12 columns, 9 rows), the tracing margin is 1280 / 80 = 16. Lines within it keep
// both ends at the seed (length 0); from 16 pixels in they span the image less that margin.
TEST(CaptureBorderLines, LinesInsideTheTracingMarginHaveNoLength) {
    const int p = 1280 / 80;
    // 12 is the first column scanned, 15 the last position inside the tracing margin and 16 the
    // first outside it, so these values test both sides of each limit.
    for (const int d : {12, 15, 16, 40}) {
        SCOPED_TRACE(d);
        Pict gradient = vqtest::makeGray(
            1280, 960,
            [d](int32_t x, int32_t y) {
                // Without this condition each bright line would run on to the image border instead
                // of ending at the corners of the frame.
                const bool inside = x >= d && x <= 1279 - d && y >= d && y <= 959 - d;
                const bool frame = x == d || x == 1279 - d || y == d || y == 959 - d;
                return uint8_t(inside && frame ? 200 : 0);
            },
            0);
        std::vector<cap::EdgeLine> h(cap::kEdgeLineSlots), v(cap::kEdgeLineSlots);
        int hc = 0, vc = 0;
        ASSERT_EQ(cap::findBorderLines(gradient.get(), 60, h.data(), &hc, v.data(), &vc), 1);
        ASSERT_EQ(hc, 2);
        ASSERT_EQ(vc, 2);
        const struct {
            const cap::EdgeLine &line;
            int at;  // the line's row or column
            bool across;
        } sides[] = {
            {h[0], d, true}, {h[1], 959 - d, true}, {v[0], d, false}, {v[1], 1279 - d, false}};
        for (const auto &side : sides) {
            EXPECT_EQ(side.across ? side.line.seed.y : side.line.seed.x, side.at);
            EXPECT_NEAR(side.line.angle, side.across ? 0.0 : 90.0, 1e-9);
            if (d < p) {
                EXPECT_TRUE(side.line.first.x == side.line.seed.x &&
                            side.line.first.y == side.line.seed.y &&
                            side.line.second.x == side.line.seed.x &&
                            side.line.second.y == side.line.seed.y);
                EXPECT_EQ(side.line.length, 0.0);
            } else {
                // This gives 1263 - 17 = 1246 across and 943 - 17 = 926 down. At d = 40 the frame
                // covers only columns 40 to 1239, yet the same length is expected: the ends come
                // from the margin, not from where the bright pixels stop.
                EXPECT_DOUBLE_EQ(side.line.length,
                                 side.across ? (1280 - p - 1) - (p + 1) : (960 - p - 1) - (p + 1));
            }
        }
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(EdgeLineFaults, EveryRefusedAllocationGivesMinusOneHundredEleven) {
    std::vector<VIPoint> points = vqtest::pointsOnLine(100, 500, 5.0, 600);
    vqtest::addOutliers(points, 0.2, 1280, 960, 3);
    // A refused allocation must come back as the memory error each time; n is the number of the
    // refused allocation, starting at 0. The final run, without a refusal, must give 1.
    auto expectMemory = [](int16_t status, long n) { EXPECT_EQ(status, VI_ERR_MEMORY) << n; };
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  100, 1,
                  [&] {
                      double angle = 0;
                      VIPoint seed{};
                      return int16_t(hough(points, &angle, &seed, false));
                  },
                  expectMemory),
              1);
    Pict image = vqtest::makeImage(1280, 960, 8);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  100, 1,
                  [&] {
                      // Removal shortens the list in place, so every run needs its own full copy;
                      // otherwise later runs would work on what an earlier one left.
                      std::vector<VIPoint> copy = points;
                      int count = int(copy.size());
                      return int16_t(cap::removePointsNearLine(image.get(), 100, 700, 500, 447,
                                                               copy.data(), &count));
                  },
                  expectMemory),
              1);
    Pict grey = vqtest::makeGray(
        300, 200, [](int32_t x, int32_t y) { return uint8_t((x * 7 + y * 13) % 256); }, 0);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  100, 1,
                  [&] {
                      // Created anew in each run, so the destination is empty and the call has to
                      // allocate it.
                      vqtest::Pict bits;
                      const int status =
                          cap::binarizeByLocalDeviation(grey.get(), bits.get(), -0.04, 100);
                      // A destination made by the call is released when it fails.
                      if (status != 1) {
                          EXPECT_EQ(bits->data, nullptr);
                      }
                      return int16_t(status);
                  },
                  expectMemory),
              1);
    Pict blobs = vqtest::drawEdgeLines(200, 100, {{10, 10, 20, 10}});
    EXPECT_EQ(
        vqtest::runUntilNoRefusal(
            100, 1,
            [&] { return int16_t(cap::removeSmallDarkBlobs(blobs.get(), 0, 50, 0, 50, 128)); },
            [](int16_t status, long n) {
                // The first allocation is the working copy's.
                EXPECT_EQ(status, n == 0 ? 5 : VI_ERR_MEMORY) << n;
            }),
        1);
    Pict edges = vqtest::drawEdgeLines(
        400, 300, {{20, 30, 380, 30}, {20, 270, 380, 270}, {30, 20, 30, 280}, {370, 20, 370, 280}},
        0, 200);
    EXPECT_EQ(vqtest::runUntilNoRefusal(
                  100, 1,
                  [&] {
                      std::vector<cap::EdgeLine> h(cap::kEdgeLineSlots), v(cap::kEdgeLineSlots);
                      int hc = 0, vc = 0;
                      const int status =
                          cap::findBorderLines(edges.get(), 200, h.data(), &hc, v.data(), &vc);
                      if (status == VI_ERR_MEMORY) {
                          // A failed search may have counted some lines already, but must not
                          // claim all four sides.
                          EXPECT_LT(hc + vc, 4);
                      }
                      return int16_t(status);
                  },
                  expectMemory),
              1);
}
#endif

}  // namespace
