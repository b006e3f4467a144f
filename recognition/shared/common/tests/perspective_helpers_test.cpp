// The perspective transform and the grey sampler shared with the capture libraries: the same
// checks run in the engine's build and in the helpers built alone.
#include <gtest/gtest.h>

#include <cmath>

#include "capture_helpers.h"
#include "synthetic_images.h"

namespace {

using engine_common::applyPerspectiveTransform;
using engine_common::interpolateGray8Bilinear;
using engine_common::solvePerspectiveCoefficients;

// Every output corner must land on its source corner.
void expectCornersMapped(const int u[4], const int v[4], const int X[4], const int Y[4]) {
    double c[8];
    ASSERT_EQ(solvePerspectiveCoefficients(u, v, X, Y, c), 1);
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0;
        applyPerspectiveTransform(c, &x, &y, u[k], v[k]);
        EXPECT_NEAR(x, X[k], 1e-9) << "corner " << k;
        EXPECT_NEAR(y, Y[k], 1e-9) << "corner " << k;
    }
}

TEST(PerspectiveHelpers, CoefficientsMapEachTargetCornerOntoItsSourceCorner) {
    struct {
        int u[4], v[4], X[4], Y[4];
    } cases[] = {
        // A target whose left edge is 0: the first diagonal element is 0 at its turn.
        {{0, 380, 380, 0}, {20, 20, 280, 280}, {0, 390, 370, 0}, {30, 10, 290, 270}},
        // A target at the origin.
        {{0, 99, 99, 0}, {0, 0, 49, 49}, {3, 97, 90, 8}, {5, 1, 47, 44}},
        // No zero anywhere.
        {{12, 300, 300, 12}, {15, 15, 200, 200}, {20, 310, 290, 5}, {25, 10, 215, 190}},
    };
    for (const auto &c : cases) expectCornersMapped(c.u, c.v, c.X, c.Y);
}

TEST(PerspectiveHelpers, AnUprightRectangleGivesTheIdentity) {
    const int u[4] = {10, 90, 90, 10}, v[4] = {5, 5, 60, 60};
    double c[8];
    ASSERT_EQ(solvePerspectiveCoefficients(u, v, u, v, c), 1);
    const double identity[8] = {1, 0, 0, 0, 1, 0, 0, 0};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(c[k], identity[k], 1e-12) << k;
    double x = 0, y = 0;
    applyPerspectiveTransform(c, &x, &y, 33.25, 41.5);
    EXPECT_NEAR(x, 33.25, 1e-9);
    EXPECT_NEAR(y, 41.5, 1e-9);
}

TEST(PerspectiveHelpers, GreySamplesAreBilinearAndTruncated) {
    // Pixels (0, 0) 0, (1, 0) 100, (0, 1) 200, (1, 1) 50.
    vqtest::Pict grey = vqtest::makeGray(4, 2, [](int32_t x, int32_t y) -> uint8_t {
        static const uint8_t v[2][2] = {{0, 100}, {200, 50}};
        return x < 2 ? v[y][x] : 0;
    });
    struct {
        double X, Y;
        int want;
    } cases[] = {{0, 0, 0},      {0.5, 0, 50},      {0, 0.5, 100},
                 {0.5, 0.5, 87}, {0.25, 0.75, 128}, {0.99, 0.01, 98}};
    for (const auto &c : cases) {
        EXPECT_EQ(interpolateGray8Bilinear(grey.get(), grey->data, c.X, c.Y), c.want)
            << c.X << ", " << c.Y;
    }
}

}  // namespace
