// The corner check of a card quadrilateral: each failure reached by a corner set made for it,
// the angle bounds from both sides, and the bounding rectangle and inverse mapping.
#include <gtest/gtest.h>

#include <cstdint>

#include "capture_helpers.h"
#include "card_geometry.h"

namespace {

struct CornerPoints {
    int32_t x[4], y[4];
};

TEST(CardQuadrilateral, EachTestFailsOnACornerSetMadeForIt) {
    struct Case {
        const char *what;
        CornerPoints q;
        short want;
    };
    const Case cases[] = {
        {"square", {{0, 100, 100, 0}, {0, 0, 100, 100}}, 1},
        {"top right not right of top left", {{0, 0, 100, 0}, {0, 0, 100, 100}}, -1},
        {"bottom left not below top left", {{0, 100, 100, 0}, {0, 0, 100, 0}}, -2},
        {"flat angle at corner 0", {{0, 100, 100, 200}, {0, 0, 100, 50}}, -3},
        {"bottom right not below top right", {{0, 100, 100, 0}, {0, 0, 0, 100}}, -4},
        {"flat angle at corner 1", {{0, 100, 300, 0}, {0, 0, 50, 100}}, -5},
        {"bottom right not right of bottom left", {{0, 100, 100, 100}, {0, 0, 100, 100}}, -6},
        {"wide angle at corner 2", {{0, 100, 100, 90}, {0, 0, 100, 300}}, -7},
        {"flat angle at corner 3", {{0, 100, 100, 40}, {0, 0, 100, 50}}, -8},
        // Differences taken in 64 bits: these would wrap in 32.
        {"corners at the ends of the range",
         {{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN},
          {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
         1},
        {"top right left of top left at the range's ends",
         {{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}, {0, 0, 100, 100}},
         -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cap::checkCardQuadrilateral(c.q.x, c.q.y, 30.0), c.want) << c.what;
    }
}

// Angles within 0.1 degree of the bounds 30 and 150, from both sides.
TEST(CardQuadrilateral, AnglesJustInsideTheBoundsPassAndJustOutsideFail) {
    struct Case {
        CornerPoints q;
        double angle;  // the angle the check measures at corner 0
        short want;
    };
    const Case cases[] = {
        // A parallelogram leaning at about 30 degrees: atan(578 / 1000) = 30.028.
        {{{0, 3000, 4000, 1000}, {0, 0, 578, 578}}, 30.0279, 1},
        {{{0, 3000, 4000, 1000}, {0, 0, 577, 577}}, 29.9849, -3},
        // A vertical left edge: the angle is |atan s - 90| of the top edge's slope s.
        {{{0, 1000, 1000, 0}, {0, -1731, 2000, 2000}}, 149.9849, 1},
        {{{0, 1000, 1000, 0}, {0, -1733, 2000, 2000}}, 150.0136, -3},
        {{{0, 1000, 1000, 0}, {0, 1731, 4000, 4000}}, 30.0151, 1},
        {{{0, 1000, 1000, 0}, {0, 1733, 4000, 4000}}, 29.9864, -3},
    };
    for (const Case &c : cases) {
        const double measured = cap::cornerAngleDegrees(c.q.x[1] - c.q.x[0], c.q.y[1] - c.q.y[0],
                                                        c.q.x[3] - c.q.x[0], c.q.y[3] - c.q.y[0]);
        EXPECT_NEAR(measured, c.angle, 0.001);
        EXPECT_LT(std::abs(measured - (c.angle < 90 ? 30 : 150)), 0.1);
        EXPECT_EQ(cap::checkCardQuadrilateral(c.q.x, c.q.y, 30.0), c.want) << c.angle;
    }
}

TEST(CardQuadrilateral, AnglesOfAxisParallelEdges) {
    EXPECT_EQ(cap::cornerAngleDegrees(0, 10, 0, -10), 90);  // both vertical
    EXPECT_EQ(cap::cornerAngleDegrees(10, 0, 0, 10), 90);   // horizontal and vertical
    EXPECT_NEAR(cap::cornerAngleDegrees(0, 10, 10, 10), 45, 1e-12);
    EXPECT_NEAR(cap::cornerAngleDegrees(10, 0, 10, 10), 45, 1e-12);
}

TEST(CardQuadrilateral, BoundingRectangleAndMappedCorners) {
    const int32_t x[4] = {12, 95, 101, 3}, y[4] = {7, 2, 80, 66};
    const cap::QuadRect box = cap::calcQuadBoundingRect(x, y);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 101);
    EXPECT_EQ(box.bottom, 80);
    EXPECT_EQ(box.width(), 99);
    EXPECT_EQ(box.height(), 79);

    // The source corners go back onto the target rectangle's corners, whatever the target.
    const int32_t u[4] = {-40, 300, 300, -40}, v[4] = {10, 10, 250, 250};
    double c[8];
    engine_common::solvePerspectiveCoefficients(u, v, x, y, c);
    int64_t mx[4], my[4];
    ASSERT_TRUE(cap::invertPerspectiveTransform(c, x, y, mx, my));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mx[k], u[k]) << k;
        EXPECT_EQ(my[k], v[k]) << k;
    }
    // A point on the horizon maps nowhere.
    const double horizon[8] = {1, 0, 0, 0, 1, 0, 1, 0};
    const int32_t hx[4] = {1, 1, 1, 1}, hy[4] = {0, 0, 0, 0};
    EXPECT_FALSE(cap::invertPerspectiveTransform(horizon, hx, hy, mx, my));
}

}  // namespace
