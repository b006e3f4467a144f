// The corners where a card's edge lines cross. Built twice: into the engine's tests and alone
// from the helper's source.
#include <gtest/gtest.h>

#include <vector>

#include "capture_helpers.h"

namespace {

TEST(CardCorners, CornersFromEdgeLines) {
    // A level top and bottom, upright sides: the corners are the crossings.
    const int top[2] = {50, 10}, bottom[2] = {80, 70}, left[2] = {5, 40}, right[2] = {120, 30};
    int X[4], Y[4];
    ASSERT_EQ(engine_common::calcCornersFromEdgeAngles(X, Y, top, bottom, left, right, 0, 0, 0, 0),
              1);
    EXPECT_EQ(std::vector<int>(X, X + 4), (std::vector<int>{5, 120, 120, 5}));
    EXPECT_EQ(std::vector<int>(Y, Y + 4), (std::vector<int>{10, 10, 70, 70}));
    // Equal slopes do not meet: corners 0 and 1 take the top point, 2 the right, 3 the left.
    ASSERT_EQ(
        engine_common::calcCornersFromEdgeAngles(X, Y, top, bottom, left, right, 30, 30, 60, 60), 1);
    EXPECT_EQ(std::vector<int>(X, X + 4), (std::vector<int>{50, 50, 120, 5}));
    EXPECT_EQ(std::vector<int>(Y, Y + 4), (std::vector<int>{10, 10, 30, 40}));
}

}  // namespace
