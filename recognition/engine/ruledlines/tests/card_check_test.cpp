// The card check on traced contours at 100 dpi: single cards, touching cards divided, sides not
// at right angles, a card traced twice; the corner completion and the size fit as tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "card_scans.h"
#include "card_search.h"
#include "platen_images.h"

namespace {

using vqtest::Pict;

using cardscan::kDpi;

const int kL = static_cast<int>(92 * kDpi / 25.4), kS = static_cast<int>(56 * kDpi / 25.4);

// The contour of the polygon through the corners, pixel by pixel along each side.
std::vector<CardPoint> contour(const std::vector<std::pair<double, double>> &corners) {
    std::vector<CardPoint> points;
    for (size_t i = 0; i < corners.size(); ++i) {
        const auto [x0, y0] = corners[i];
        const auto [x1, y1] = corners[(i + 1) % corners.size()];
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)));
        for (int s = 0; s < steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            points.push_back({static_cast<int32_t>(std::lround(x0 + t * (x1 - x0))),
                              static_cast<int32_t>(std::lround(y0 + t * (y1 - y0)))});
        }
    }
    return points;
}

// A rectangle w x h turned by degrees about its centre (cx, cy), corners clockwise from top left.
std::vector<std::pair<double, double>> rectangle(double cx, double cy, double w, double h,
                                                 double degrees = 0) {
    const double t = degrees * 3.141592653589793 / 180, c = std::cos(t), s = std::sin(t);
    std::vector<std::pair<double, double>> out;
    const double us[4] = {-w / 2, w / 2, w / 2, -w / 2}, vs[4] = {-h / 2, -h / 2, h / 2, h / 2};
    for (int k = 0; k < 4; ++k)
        out.push_back({cx + us[k] * c - vs[k] * s, cy + us[k] * s + vs[k] * c});
    return out;
}

Pict workImage() {
    return vqtest::makeGray(
        850, 1169, [](int32_t, int32_t) { return uint8_t{0}; }, kDpi);
}

class CardCheck : public testing::Test {
protected:
    int check(const std::vector<CardPoint> &points, short division) {
        return eng::checkCardRegion(grey.get(), points.data(), static_cast<int>(points.size()),
                                    table.count, &table, division);
    }
    Pict grey = workImage();
    CardRegionTable table{};
};

TEST_F(CardCheck, ASingleCard) {
    const auto corners = rectangle(300, 300, kL, kS, 4);
    EXPECT_EQ(check(contour(corners), 0), 1);
    ASSERT_EQ(table.count, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(table.cornerX[0][k], corners[k].first, 3) << k;
        EXPECT_NEAR(table.cornerY[0][k], corners[k].second, 3) << k;
    }
    EXPECT_NEAR(table.edgeAngles[0][0], 94, 0.3);
    EXPECT_NEAR(table.edgeAngles[0][2], 4, 0.3);
    // Division on: every side plausible, the corners stay.
    const int before[2] = {table.cornerX[0][0], table.cornerY[0][0]};
    const auto other = rectangle(300, 700, kL, kS, 0);
    EXPECT_EQ(check(contour(other), 1), 3);
    ASSERT_EQ(table.count, 2);
    EXPECT_EQ(table.cornerX[0][0], before[0]);
    EXPECT_EQ(table.cornerY[0][0], before[1]);
    // The same card traced again is dropped.
    EXPECT_EQ(check(contour(other), 1), -2);
    EXPECT_EQ(table.count, 2);
}

TEST_F(CardCheck, TouchingCardsAreDivided) {
    // Two landscape cards side by side: one region of 2L x S. One card is laid out from the
    // bottom-left corner.
    const auto region = rectangle(400, 300, 2 * kL, kS, 0);
    EXPECT_EQ(check(contour(region), 0), 1);
    EXPECT_EQ(check(contour(region), 1), 2);
    ASSERT_EQ(table.count, 2);
    const int32_t *X = table.cornerX[1], *Y = table.cornerY[1];
    EXPECT_NEAR(X[1] - X[0], kL, 3);
    EXPECT_NEAR(X[2] - X[3], kL, 3);
    EXPECT_NEAR(Y[3] - Y[0], kS, 3);
    EXPECT_NEAR(X[0], region[0].first, 3);
    EXPECT_NEAR(Y[3], region[3].second, 3);
}

TEST_F(CardCheck, SidesNotAtRightAngles) {
    // The top falls by 5 degrees, the others are upright and level: the top-left pair fails.
    const double drop = kL * std::tan(5 * 3.141592653589793 / 180);
    const std::vector<std::pair<double, double>> quad = {
        {200, 200}, {200 + kL, 200 + drop}, {200 + kL, 200 + kS}, {200, 200 + kS}};
    EXPECT_EQ(check(contour(quad), 0), 4);
    EXPECT_EQ(table.count, 0);
    // Too few points for any side.
    EXPECT_EQ(check({{5, 5}}, 0), -99);
    EXPECT_EQ(eng::checkCardRegion(grey.get(), nullptr, 0, 0, &table, 0), -132);
}

TEST(CardCheckRules, CompleteCornersByAngles) {
    // Which corner becomes the parallelogram's fourth, P[k] = P[a] + P[b] - P[c], by which edge
    // pairs meet at right angles (89 < difference < 91, bounds excluded).
    struct {
        double A[4];     // top, bottom, left, right
        int k, a, b, c;  // k -1: nothing changes
    } cases[] = {
        {{90, 90, 0, 0}, -1, 0, 0, 0},  // all at right angles
        {{90, 90, 5, 0}, 0, 1, 3, 2},   // left fails with top, right holds
        {{95, 90, 0, 0}, 1, 0, 2, 3},   // top fails with both sides, bottom holds with left
        {{90, 90, 0, 5}, 2, 1, 3, 0},   // right fails with top and bottom
        {{90, 95, 0, 0}, 3, 0, 2, 1},   // bottom fails with both sides
        {{90, 90, 5, 5}, -1, 0, 0, 0},  // both sides fail with top and bottom
        {{89, 90, 0, 0}, 1, 0, 2, 3},   // 89 exactly fails
        {{91, 90, 0, 0}, 1, 0, 2, 3},   // 91 exactly fails
    };
    for (const auto &c : cases) {
        int X[4] = {10, 110, 112, 9}, Y[4] = {20, 21, 80, 79};
        int wantX[4] = {10, 110, 112, 9}, wantY[4] = {20, 21, 80, 79};
        if (c.k >= 0) {
            wantX[c.k] = wantX[c.a] + wantX[c.b] - wantX[c.c];
            wantY[c.k] = wantY[c.a] + wantY[c.b] - wantY[c.c];
        }
        ASSERT_EQ(eng::completeCornersByAngles(X, Y, c.A), 1);
        EXPECT_EQ(std::vector<int>(X, X + 4), std::vector<int>(wantX, wantX + 4)) << c.A[0];
        EXPECT_EQ(std::vector<int>(Y, Y + 4), std::vector<int>(wantY, wantY + 4)) << c.A[0];
    }
}

TEST(CardCheckRules, FitCardSizeToCorners) {
    // L = 362, S = 220 at 100 dpi; the image is 2000 x 2000 unless a case puts a side on its
    // border. Corners: top left, top right, bottom right, bottom left.
    const double level[4] = {90, 90, 0, 0};
    struct Case {
        const char *what;
        int X[4], Y[4];
        int last;
        int status;
        int wantX[4], wantY[4];
    } cases[] = {
        {"a card: unchanged",
         {100, 462, 462, 100},
         {100, 100, 320, 320},
         1999,
         1,
         {100, 462, 462, 100},
         {100, 100, 320, 320}},
        {"two cards side by side: from the bottom left",
         {100, 824, 824, 100},
         {100, 100, 320, 320},
         1999,
         1,
         {100, 462, 462, 100},
         {100, 100, 320, 320}},
        {"two cards stacked: from the top left, top long",
         {100, 462, 462, 100},
         {100, 100, 540, 540},
         1999,
         1,
         {100, 462, 462, 100},
         {100, 100, 320, 320}},
        {"stacked, bottom nearer its length: from the bottom right",
         {100, 470, 462, 100},
         {100, 100, 540, 540},
         1999,
         1,
         {100, 462, 462, 100},
         {320, 320, 540, 540}},
        {"no side plausible",
         {100, 1100, 1100, 100},
         {100, 100, 1000, 1000},
         1999,
         -1,
         {100, 1100, 1100, 100},
         {100, 100, 1000, 1000}},
        {"stacked, the top on the image border: from the bottom right",
         {100, 462, 462, 100},
         {5, 5, 445, 445},
         1999,
         1,
         {100, 462, 462, 100},
         {225, 225, 445, 445}},
    };
    for (const auto &c : cases) {
        int X[4], Y[4];
        std::memcpy(X, c.X, sizeof X);
        std::memcpy(Y, c.Y, sizeof Y);
        EXPECT_EQ(eng::fitCardSizeToCorners(X, Y, level, kL, kS, c.last, c.last), c.status)
            << c.what;
        EXPECT_EQ(std::vector<int>(X, X + 4), std::vector<int>(c.wantX, c.wantX + 4)) << c.what;
        EXPECT_EQ(std::vector<int>(Y, Y + 4), std::vector<int>(c.wantY, c.wantY + 4)) << c.what;
    }
}

}  // namespace
