// Character image scaling by nearest neighbour and through outlines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "page_composer.h"
#include "test_lists.h"
#include "base/bits_stage.h"
#include "imageprep/imageprep_stage.h"

namespace {

using enginetest::PoolScope;
using preptest::Owned;
using vqtest::Pict;

class ScalingTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so this object lives exactly as long as one
    // test body. The contour lists built below are released before it goes.
    PoolScope pools;
};

TEST_F(ScalingTest, NearestNeighbourSizesAndPixels) {
    Pict src = vqtest::makeNoise(48, 30, 11, 0.4);
    // The checks below count on exactly 48 source columns, with white beyond them.
    src->width = 48;
    Owned same;
    ASSERT_EQ(scaleBinImageXY(&same.p, src.get(), 1, 1), 1);
    // 48 / 8 + 1 = 7 bytes, rounded up to 8. The reported width is that of the padded row, 8 * 8 =
    // 64, not the scaled 48.
    EXPECT_EQ(same.p.cje, 8);
    EXPECT_EQ(same.p.width, 64);
    EXPECT_EQ(same.p.height, 30);
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            // The test x < 48 comes first, so the source isn't read beyond its columns; the
            // output's columns 48 to 63 must be white.
            ASSERT_EQ(vqtest::bitAt(same.p, x, y), x < 48 && vqtest::bitAt(*src, x, y))
                << x << "," << y;
        }
    }

    // Doubling: each source pixel becomes a 2 x 2 block (column x' reads round(x' / 2)).
    Owned twice;
    ASSERT_EQ(scaleBinImageXY(&twice.p, src.get(), 2, 2), 1);
    EXPECT_EQ(twice.p.height, 60);
    EXPECT_EQ(twice.p.cje, 16);  // 96 / 8 + 1 = 13, rounded up to 16
    // Stops one short of 60 rows and 96 columns: row 59 would round to source row 30 and column 95
    // to source column 48, both outside the source.
    for (int32_t y = 0; y < 59; ++y) {
        for (int32_t x = 0; x < 95; ++x) {
            // The rounding shifts the blocks by one: columns 3 and 4 both read source column 2,
            // while column 0 alone reads source column 0.
            const int32_t sx = static_cast<int32_t>(x / 2.0 + 0.5);
            const int32_t sy = static_cast<int32_t>(y / 2.0 + 0.5);
            const bool expected = sx < 48 && sy < 30 && vqtest::bitAt(*src, sx, sy);
            ASSERT_EQ(vqtest::bitAt(twice.p, x, y), expected) << x << "," << y;
        }
    }

    Owned flat;
    // 30 * 0.01 is less than one row. The call still reports success, so a caller has to look at
    // data before using the image.
    ASSERT_EQ(scaleBinImageXY(&flat.p, src.get(), 1, 0.01), 1);
    EXPECT_EQ(flat.p.height, 0);
    EXPECT_EQ(flat.p.data, nullptr);
}

// Builds a contour from points.
CONTOUR *contourOf(CONTOUR **list, const std::vector<std::pair<int32_t, int32_t>> &points) {
    CONTOUR *c = appendContour(list);
    for (const auto &[x, y] : points) {
        CONTOUR_PT *p = appendContourPoint(&c->points);
        p->x = x;
        p->y = y;
    }
    // The points are appended through the point list alone, so the contour's count is set here by
    // hand.
    c->count = static_cast<int32_t>(points.size());
    // The contour stays owned by the list and is released with it by freeContourList.
    return c;
}

std::vector<std::pair<int32_t, int32_t>> pointsOf(const CONTOUR *c) {
    std::vector<std::pair<int32_t, int32_t>> out;
    // The point list is a ring whose anchor, c->points, holds no point of its own. The walk starts
    // behind the anchor and ends on meeting it again.
    for (const CONTOUR_PT *p = c->points->next; p != c->points; p = p->next)
        out.push_back({p->x, p->y});
    return out;
}

TEST_F(ScalingTest, ChainCodesAndJoinedPoints) {
    const int expected[3][3] = {{3, 2, 1}, {4, 8, 0}, {5, 6, 7}};  // [dy + 1][dx + 1]
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            EXPECT_EQ(chainCodeBetween(5, 5, 5 + dx, 5 + dy), expected[dy + 1][dx + 1]);
        }
    }
    // Code 8 stands for points that aren't neighbours as well as for no move at all, as the middle
    // of the table shows.
    EXPECT_EQ(chainCodeBetween(0, 0, 2, 0), 8);

    CONTOUR *list = nullptr;
    // A contour is closed, so the gap is filled on the way out and again on the way back: (1, 1)
    // appears twice and two points become four.
    CONTOUR *c = contourOf(&list, {{0, 0}, {2, 2}});
    ASSERT_EQ(connectContourPoints(list), 1);
    EXPECT_EQ(pointsOf(c),
              (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}, {2, 2}, {1, 1}}));
    EXPECT_EQ(c->count, 4);
    EXPECT_EQ(c->points->next->code, 7);

    // A steep step goes along y, a shallow one along x.
    CONTOUR *steep = contourOf(&list, {{0, 0}, {2, 6}, {0, 6}});
    ASSERT_EQ(connectContourPoints(list), 1);
    const auto pts = pointsOf(steep);
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto &a = pts[i];
        // The remainder takes the last point back to the first, so the closing step is checked
        // like the others.
        const auto &b = pts[(i + 1) % pts.size()];
        EXPECT_LE(std::abs(a.first - b.first), 1);
        EXPECT_LE(std::abs(a.second - b.second), 1);
    }
    EXPECT_EQ(steep->count, static_cast<int32_t>(pts.size()));
    freeContourList(&list);

    int32_t w = 0, h = 0;
    // An empty list still gets a size, 3 x 3, which is also the size the lone pixel below ends up
    // with.
    EXPECT_EQ(normaliseContourOrigin(nullptr, &w, &h), 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 3);
}

TEST_F(ScalingTest, LonePixelGivesAWhiteThreeByThree) {
    Pict src = vqtest::makeBits(16, 10);
    vqtest::setBitAt(*src, 5, 5);
    Owned out;
    ASSERT_EQ(scaleBinImageByContours(&out.p, src.get(), src->width, 2, 2), 1);
    EXPECT_EQ(out.p.height, 3);
    ASSERT_NE(out.p.data, nullptr);
    // The single black pixel is lost although the call reports success.
    EXPECT_EQ(vqtest::countBits(out.p), 0);
}

// A shape scaled through its outline keeps no hole: every pixel at least 2 pixels inside the
// scaled outline is black, and the area is that of the scaled shape within 5 %.
TEST_F(ScalingTest, OutlineScalingFillsDiscsAndSquares) {
    const double f = 2.5;
    struct Shape {
        const char *name;
        bool disc;
    };
    for (const Shape &shape : {Shape{"disc", true}, Shape{"square", false}}) {
        Pict src = vqtest::makeBits(40, 40);
        const double r = 10;  // disc radius, or half the square's side
        // A centre between pixels 15 and 16 makes the shapes symmetric. The square covers columns
        // 6 to 25, so 20 x 20 = 400 pixels, and its scaled area should be 2500 give or take 125.
        const double c = 15.5;
        for (int32_t y = 0; y < 40; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const double dx = x - c, dy = y - c;
                const bool in = shape.disc ? dx * dx + dy * dy <= r * r
                                           : std::fabs(dx) <= r && std::fabs(dy) <= r;
                if (in) vqtest::setBitAt(*src, x, y);
            }
        }
        const double sourceArea = static_cast<double>(vqtest::countBits(*src));
        Owned out;
        ASSERT_EQ(scaleBinImageByContours(&out.p, src.get(), 40, f, f), 1) << shape.name;
        const double area = static_cast<double>(vqtest::countBits(out.p));
        EXPECT_NEAR(area, sourceArea * f * f, sourceArea * f * f * 0.05) << shape.name;
        // The result is the outline's bounding box: its centre is the scaled centre.
        int32_t right = 0, bottom = 0;
        // Only the far edges are searched for, because the shape is taken to begin at column 0 and
        // row 0 of the result.
        for (int32_t y = 0; y < out.p.height; ++y) {
            for (int32_t x = 0; x < out.p.cje * 8; ++x) {
                if (vqtest::bitAt(out.p, x, y)) {
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        const double cx = right / 2.0, cy = bottom / 2.0;
        // Columns 0 to right are right + 1 pixels wide. With right = 49 the centre is 24.5 and R
        // is 25.
        const double R = (right + 1) / 2.0;
        int holes = 0;
        for (int32_t y = 0; y <= bottom; ++y) {
            for (int32_t x = 0; x <= right; ++x) {
                const double dx = x - cx, dy = y - cy;
                // Depth below the outline: measured along the radius for the disc, and from the
                // nearest side for the square.
                const double inside = shape.disc ? R - std::sqrt(dx * dx + dy * dy)
                                                 : R - std::max(std::fabs(dx), std::fabs(dy));
                if (inside >= 2 && !vqtest::bitAt(out.p, x, y)) ++holes;
            }
        }
        EXPECT_EQ(holes, 0) << shape.name;
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(ScalingTest, RefusedMemoryLeavesNoPixels) {
    Pict src = vqtest::makeBits(24, 24);
    vqtest::fillBits(*src, 4, 4, 18, 15);
    // Clears a window inside the block, so the outline work has an inner contour to handle besides
    // the outer one.
    vqtest::fillBits(*src, 8, 8, 12, 11, false);
    testing::internal::CaptureStderr();
    const auto status = vqtest::runUntilNoRefusal(
        300, 5,
        [&] {
            Owned out;
            const int s = scaleBinImageByContours(&out.p, src.get(), 24, 2, 1.5);
            if (s != 1) {
                EXPECT_EQ(out.p.data, nullptr);
            }
            // Pools are emptied and set up again after each run, so the next one starts from the
            // same state and doesn't live on nodes left by the last.
            freeAllNodePools();
            initNodePools();
            return static_cast<int16_t>(s);
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << n; });
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1);
    Owned xy;
    // Refuses from the first allocation on. The setting outlasts the call, so it is lifted again
    // with -1, and EXPECT rather than ASSERT makes sure that line is reached.
    vktalloc9FailAfter(0);
    EXPECT_EQ(scaleBinImageXY(&xy.p, src.get(), 2, 2), -111);
    vktalloc9FailAfter(-1);
}
#endif

// The byte-image tracer records each contour's box and flags it; the chain smoothing cuts the
// square corners of a traced square and keeps the chain closed.
TEST_F(ScalingTest, ByteTracerAndChainSmoothing) {
    Pict src = vqtest::makeBits(16, 8);
    vqtest::fillBits(*src, 1, 1, 4, 4);
    Owned bytes;
    const int32_t region[4] = {0, 0, 15, 7};
    ASSERT_EQ(unpackBinRectToBytes(src.get(), region, &bytes.p), 1);
    CONTOUR *list = nullptr;
    ASSERT_EQ(traceByteImageContours(&list, &bytes.p, region), 1);
    ASSERT_NE(list, nullptr);
    CONTOUR *c = list->next;
    // The list's head carries no contour, and the single contour leads straight back to it.
    ASSERT_EQ(c->next, list);
    EXPECT_EQ(c->flag, -1);
    EXPECT_EQ(std::vector<int32_t>(c->box, c->box + 4), (std::vector<int32_t>{1, 1, 4, 4}));
    // The border of a 4 x 4 square has 4 * 4 - 4 = 12 pixels.
    EXPECT_EQ(c->count, 12);
    ASSERT_EQ(smoothContourChainCorners(list), 1);
    // The walk meets three of the four corners (the one back into the start is not walked),
    // each after an even code: three points fewer.
    const auto pts = pointsOf(c);
    EXPECT_EQ(c->count, 9);
    ASSERT_EQ(pts.size(), 9u);
    int32_t i = 0;
    for (const CONTOUR_PT *p = c->points->next; p != c->points; p = p->next, ++i) {
        const auto &next = pts[(i + 1) % pts.size()];
        int32_t x = p->x, y = p->y;
        stepChainCode(&x, &y, p->code);
        // Following a point's code must lead to the next point, and from the last one to the
        // first, so codes and coordinates still agree after points were removed.
        EXPECT_EQ(std::make_pair(x, y), next) << i;
    }
    freeContourList(&list);
}

TEST_F(ScalingTest, FastPathIsNeverTaken) {
    EXPECT_EQ(getFastPathLevel(), 0);
    EXPECT_EQ(runFastFeaturePath(), 0);
}

}  // namespace
