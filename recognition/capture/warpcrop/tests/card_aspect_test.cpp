// The card's proportions from its corners: the main estimate through the camera, its fallback
// by edge angles and lengths, and the cases that must reach the fallback without a NaN.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "card_geometry.h"

namespace {

struct Quad {
    int32_t x[4], y[4];
    int64_t W() const { return std::max(x[1], x[2]) - std::min(x[0], x[3]) + 1; }
    int64_t H() const { return std::max(y[2], y[3]) - std::min(y[0], y[1]) + 1; }
};

struct Stretch {
    double a, b;
};

Stretch estimate(const Quad &q, int32_t width = 1000, int32_t height = 1000) {
    Stretch s{0, 0};
    EXPECT_EQ(cap::estimateCardAspect(q.x, q.y, &s.a, &s.b, q.W(), q.H(), width, height), 1);
    return s;
}

Stretch byAngles(const Quad &q) {
    Stretch s{0, 0};
    EXPECT_EQ(cap::estimateCardAspectByAngles(q.x, q.y, &s.a, &s.b), 1);
    return s;
}

// The fallback's length rule worked out here: edge lengths against the box ratio.
Stretch byLengths(const Quad &q) {
    const auto len = [&](int i, int j) { return std::hypot(q.x[j] - q.x[i], q.y[j] - q.y[i]); };
    const double rLen = (len(3, 2) + len(0, 1)) / (len(1, 2) + len(0, 3));
    const double rBox = double(q.W()) / double(q.H());
    return rLen < rBox ? Stretch{1, rBox / rLen} : Stretch{rLen / rBox, 1};
}

TEST(CardAspect, AnAxisAlignedRectangleTakesTheFallbackByLengths) {
    // k2 = k3 = 1: the length ratio 2 against the box ratio 201 / 101.
    const Quad q{{100, 300, 300, 100}, {100, 100, 200, 200}};
    double f = 0, R = 0;
    EXPECT_FALSE(cap::estimateCardCamera(q.x, q.y, 1000, 1000, &f, &R));
    const Stretch s = estimate(q);
    EXPECT_DOUBLE_EQ(s.a, 2.0 * 101 / 201);
    EXPECT_EQ(s.b, 1);
    EXPECT_DOUBLE_EQ(cap::aspectFromStretch(double(q.W()) / double(q.H()), s.a, s.b), 2);

    const Quad square{{100, 200, 200, 100}, {100, 100, 200, 200}};
    const Stretch t = estimate(square);
    EXPECT_EQ(t.a, 1);
    EXPECT_EQ(t.b, 1);
}

TEST(CardAspect, FallbackByEdgeAngles) {
    // Top and bottom edges about 15 degrees each way: 30 degrees apart stretch the width by
    // 1 + 30 / 50.
    const Quad wide{{0, 1000, 1000, 0}, {0, 268, 732, 1000}};
    const Stretch s = byAngles(wide);
    EXPECT_NEAR(s.a, 1.6, 1e-3);
    EXPECT_EQ(s.b, 1);
    // The same turned a quarter: left and right edges 30 degrees apart stretch the height.
    const Quad tall{{0, 1000, 732, 268}, {0, 0, 1000, 1000}};
    const Stretch t = byAngles(tall);
    EXPECT_EQ(t.a, 1);
    EXPECT_NEAR(t.b, 1.6, 1e-3);
    // 15 degrees apart stretch nothing: the lengths decide.
    const Quad narrow{{0, 1000, 1000, 0}, {0, 132, 868, 1000}};
    const Stretch u = byAngles(narrow);
    const Stretch want = byLengths(narrow);
    EXPECT_DOUBLE_EQ(u.a, want.a);
    EXPECT_DOUBLE_EQ(u.b, want.b);
    EXPECT_NE(u.a * u.b, 1);
}

TEST(CardAspect, MoreThanFiveFoldFallsBack) {
    // The camera estimate asks a height stretch of about 6.7 here.
    const Quad q{{243, 602, 958, 180}, {287, 260, 694, 755}};
    double f = 0, R = 0;
    ASSERT_TRUE(cap::estimateCardCamera(q.x, q.y, 1000, 1000, &f, &R));
    EXPECT_GT(double(q.W()) / (double(q.H()) * R), 5);
    const Stretch s = estimate(q);
    const Stretch want = byAngles(q);
    EXPECT_EQ(s.a, want.a);
    EXPECT_EQ(s.b, want.b);
}

TEST(CardAspect, NearlyParallelEdgesStillGiveAFiniteFocalLength) {
    // k2 = 0.99297, within 0.01 of 1.
    const Quad q{{120, 931, 967, 35}, {111, 130, 723, 697}};
    double f = 0, R = 0;
    ASSERT_TRUE(cap::estimateCardCamera(q.x, q.y, 1000, 1000, &f, &R));
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_NEAR(f, 1729.7, 0.5);
    EXPECT_NEAR(R, 1.3466, 1e-3);
    const Stretch s = estimate(q);
    EXPECT_EQ(s.a, 1);
    EXPECT_NEAR(s.b, 1.1303, 1e-3);
}

TEST(CardAspect, DegenerateCornersFallBackWithoutNaN) {
    const Quad cases[] = {
        {{0, 100, 200, 0}, {0, 0, 0, 100}},  // corners 0, 1, 2 on one line
        {{0, 1, 2, 3}, {0, 0, 0, 0}},        // all four on one line
        {{5, 5, 5, 5}, {7, 7, 7, 7}},        // one point
        {{0, 100, 100, 0}, {0, 0, 0, 0}},    // a box without height
    };
    for (const Quad &q : cases) {
        double f = 0, R = 0;
        EXPECT_FALSE(cap::estimateCardCamera(q.x, q.y, 640, 480, &f, &R));
        const Stretch s = estimate(q, 640, 480);
        EXPECT_TRUE(std::isfinite(s.a) && std::isfinite(s.b)) << s.a << " " << s.b;
        EXPECT_GT(s.a, 0);
        EXPECT_GT(s.b, 0);
    }
}

}  // namespace
