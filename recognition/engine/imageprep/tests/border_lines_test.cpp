// The border-line corner search: a card photographed at a known quadrilateral, an upright
// card, the second round on a turned copy, the side codes, short images, the corner walks and
// level edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "border_lines.h"
#include "card_photos.h"
#include "fault_runs.h"
#include "owned_images.h"
#include "synthetic_images.h"

namespace {

using preptest::bytesOf;
using vqtest::Pict;

Pict copyOfPhoto(const CPict &p) {
    Pict c;
    VICopyCPictToCPict(&p, c.get());
    return c;
}

TEST(BorderLines, AWarpedCardGivesItsCornersWithinOnePercentOfTheWidth) {
    const int32_t W = 1000, H = 700;
    const int X[4] = {150, 830, 862, 118}, Y[4] = {122, 88, 604, 570};
    for (const int16_t depth : {int16_t{8}, int16_t{24}}) {
        vqtest::CardPhoto shot = vqtest::composeCardPhoto(W, H, depth, X, Y);
        const std::vector<uint8_t> before = bytesOf(*shot.photo);
        int x[4], y[4];
        ASSERT_EQ(searchTransformCoordinatesByEdgeHough(shot.photo.get(), x, y), 1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_LE(std::abs(x[k] - X[k]), W / 100) << "depth " << depth << " corner " << k;
            EXPECT_LE(std::abs(y[k] - Y[k]), W / 100) << "depth " << depth << " corner " << k;
        }
        EXPECT_EQ(bytesOf(*shot.photo), before);
    }
}

TEST(BorderLines, AnUprightCardGivesLevelLinesAndCornersAtTheirCrossings) {
    const int X[4] = {200, 799, 799, 200}, Y[4] = {150, 150, 549, 549};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(1000, 700, 8, X, Y);
    int x[4], y[4];
    VIPoint anchors[4] = {};
    double angles[4] = {5, 5, 5, 5};
    ASSERT_EQ(eng::searchCornersByBorderLines(shot.photo.get(), x, y, anchors, angles, 0), 1);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(angles[k], 0, 1e-9) << "side " << k;
    // The rectangle of the anchors, unwalked (the crossings truncated: within a pixel).
    const int L = std::min(anchors[eng::kTopSide].x, anchors[eng::kLeftSide].x);
    const int T = std::min(anchors[eng::kTopSide].y, anchors[eng::kLeftSide].y);
    const int R = std::max(anchors[eng::kBottomSide].x, anchors[eng::kRightSide].x);
    const int B = std::max(anchors[eng::kBottomSide].y, anchors[eng::kRightSide].y);
    const int wantX[4] = {L, R, R, L}, wantY[4] = {T, T, B, B};
    for (int k = 0; k < 4; ++k) {
        EXPECT_LE(std::abs(x[k] - wantX[k]), 1) << "corner " << k;
        EXPECT_LE(std::abs(y[k] - wantY[k]), 1) << "corner " << k;
        EXPECT_LE(std::abs(x[k] - X[k]), 2) << "corner " << k;
        EXPECT_LE(std::abs(y[k] - Y[k]), 2) << "corner " << k;
    }
}

TEST(BorderLines, ACardNearTheBorderIsSearchedAgainOnATurnedCopy) {
    const int32_t W = 800, H = 600;
    const int X[4] = {100, 798, 799, 98}, Y[4] = {100, 95, 500, 505};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(W, H, 24, X, Y);
    const std::vector<uint8_t> before = bytesOf(*shot.photo);
    int x[4], y[4];
    VIPoint anchors[4] = {};
    double angles[4] = {0, 0, 0, 0};
    ASSERT_EQ(eng::searchCornersByBorderLines(shot.photo.get(), x, y, anchors, angles, 0), 1);
    EXPECT_EQ(bytesOf(*shot.photo), before);

    // The same by hand: round one's anchors, round two on a copy turned clockwise.
    VIPoint first[4] = {};
    double firstAngles[4] = {0, 0, 0, 0};
    eng::findBorderLines(shot.photo.get(), firstAngles, first, 0);
    // The card runs past 98 % of the width: its right border lies beyond the scans.
    ASSERT_GT(std::max(first[eng::kBottomSide].x, first[eng::kRightSide].x), 0.98 * W);
    Pict turned = copyOfPhoto(*shot.photo);
    ASSERT_EQ(Make90DegreeRotatedImage(turned.get()), 1);
    VIPoint second[4];
    std::copy(first, first + 4, second);
    double turnedAngles[4] = {0, 0, 0, 0};
    std::copy(firstAngles, firstAngles + 4, turnedAngles);
    eng::findBorderLines(turned.get(), turnedAngles, second, 0);
    const int rect[4] = {std::min(second[0].x, second[2].x), std::min(second[0].y, second[2].y),
                         std::max(second[1].x, second[3].x), std::max(second[1].y, second[3].y)};
    int tx[4], ty[4];
    eng::refineCornersFromBorderLines(turnedAngles, rect, tx, ty, second, turned->width,
                                      turned->height);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(x[k], ty[(k + 1) % 4]) << "corner " << k;
        EXPECT_EQ(y[k], turned->width - tx[(k + 1) % 4]) << "corner " << k;
        EXPECT_EQ(anchors[k].x, first[k].x);
        EXPECT_EQ(anchors[k].y, first[k].y);
    }
    EXPECT_EQ(angles[eng::kTopSide], turnedAngles[eng::kRightSide]);
    EXPECT_EQ(angles[eng::kRightSide], turnedAngles[eng::kBottomSide]);
    EXPECT_EQ(angles[eng::kBottomSide], turnedAngles[eng::kLeftSide]);
    EXPECT_EQ(angles[eng::kLeftSide], turnedAngles[eng::kTopSide]);
    // The top-left corner, clear of the border, is found in the turned round.
    EXPECT_LE(std::abs(x[0] - X[0]), W / 100);
    EXPECT_LE(std::abs(y[0] - Y[0]), W / 100);
}

// A dark image with one bright block.
Pict blockImage(int32_t W, int32_t H, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return vqtest::makeGray(W, H, [=](int32_t x, int32_t y) {
        return static_cast<uint8_t>(x >= left && x <= right && y >= top && y <= bottom ? 220 : 40);
    });
}

TEST(BorderLines, ASideWithoutTwoEdgePointsGivesItsCodeAndKeepsItsAngle) {
    const int32_t W = 400, H = 300;
    struct {
        const char *name;
        int32_t block[4];
        int code;
    } cases[] = {
        {"touching the bottom", {120, 180, 280, H - 1}, -1},
        {"touching the top", {120, 0, 280, 120}, -10},
        {"touching the right", {240, 90, W - 1, 210}, -100},
        {"touching the left", {0, 90, 160, 210}, -1000},
    };
    for (const auto &c : cases) {
        Pict image = blockImage(W, H, c.block[0], c.block[1], c.block[2], c.block[3]);
        double angles[4] = {5, 6, 7, 8};
        VIPoint anchors[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
        EXPECT_EQ(eng::findBorderLines(image.get(), angles, anchors, 0), c.code) << c.name;
        const int side = c.code == -1 ? 0 : c.code == -10 ? 1 : c.code == -100 ? 2 : 3;
        const double kept = side < 2 ? 5 + side : 90 - (5 + side);
        EXPECT_EQ(angles[side], kept) << c.name;
        EXPECT_EQ(anchors[side].x, 1 + 2 * side) << c.name;
    }
    // No edge at all: every code, and a vertical angle of 0 stays 0.
    Pict plain = vqtest::makeGray(W, H, [](int32_t, int32_t) { return uint8_t{128}; });
    double angles[4] = {5, 6, 0, 3};
    VIPoint anchors[4] = {};
    EXPECT_EQ(eng::findBorderLines(plain.get(), angles, anchors, 1), -1111);
    EXPECT_EQ(angles[2], 0);
    EXPECT_EQ(angles[3], 87);
    EXPECT_EQ(eng::findBorderLinesOrder0(plain.get(), angles, anchors), 1);
    EXPECT_EQ(eng::findBorderLinesOrder1(plain.get(), angles, anchors), 1);
}

TEST(BorderLines, AnImage150PixelsHighIsSampledInEveryRow) {
    // A block from row 31: its top-left corner shows in row 30, an even row that a scan in
    // steps of 2 from the 1 % margin (row 1) would pass over.
    const int32_t W = 1000, H = 150;
    Pict image = blockImage(W, H, 100, 31, 900, 120);
    double angles[4] = {0, 0, 0, 0};
    VIPoint anchors[4] = {};
    EXPECT_EQ(eng::findBorderLines(image.get(), angles, anchors, 0), 1);
    EXPECT_NEAR(angles[eng::kTopSide], 0, 1e-9);
    EXPECT_NEAR(angles[eng::kBottomSide], 0, 1e-9);
    EXPECT_EQ(anchors[eng::kLeftSide].x, 99);
    EXPECT_EQ(anchors[eng::kLeftSide].y, 30);
    EXPECT_EQ(anchors[eng::kRightSide].y, 121);  // order 0 scans the right side upwards
    EXPECT_EQ(eng::findBorderLines(image.get(), angles, anchors, 1), 1);
    EXPECT_EQ(anchors[eng::kLeftSide].y, 121);
    EXPECT_EQ(anchors[eng::kRightSide].y, 30);
}

TEST(BorderLines, AHorizontalWalkThatReachesTheBorderRestoresTheCorner) {
    // A left line leaning 0.5 degree: corner 3 at the crossing is truncated onto the rectangle's
    // left edge, the bottom test puts it level with the bottom, and the left test walks it right.
    const double angles[4] = {0, 0, 0.5, 0};
    const int rect[4] = {100, 100, 101, 200};
    const VIPoint anchors[4] = {{100, 100}, {101, 200}, {100, 100}, {101, 200}};
    int x[4], y[4];
    ASSERT_EQ(eng::refineCornersFromBorderLines(angles, rect, x, y, anchors, 104, 300), 1);
    EXPECT_EQ(x[3], 100);  // 102 reached W - 2: put back
    EXPECT_EQ(y[3], 200);
    ASSERT_EQ(eng::refineCornersFromBorderLines(angles, rect, x, y, anchors, 200, 300), 1);
    // One step right agrees with the line; corners 2 and 3 then change places.
    EXPECT_EQ(x[2], 102);
    EXPECT_EQ(x[3], 101);
}

TEST(BorderLines, LevelTopAndBottomEdgesRunTheEdgeTestsWithoutDividing) {
    // The left line 0.2 degree off upright: its crossing with the level bottom lands 14 rows
    // short, so the bottom test runs with a bottom slope of 0 and keeps x3.
    const double angles[4] = {0, 0, 0.2, 0};
    const int rect[4] = {100, 100, 500, 400};
    const VIPoint anchors[4] = {{100, 100}, {500, 400}, {100, 100}, {500, 400}};
    int x[4], y[4];
    ASSERT_EQ(eng::refineCornersFromBorderLines(angles, rect, x, y, anchors, 640, 480), 1);
    const int wantX[4] = {100, 500, 500, 101}, wantY[4] = {100, 100, 400, 400};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(x[k], wantX[k]) << "corner " << k;
        EXPECT_EQ(y[k], wantY[k]) << "corner " << k;
    }
    // A degenerate rectangle of one point: every ratio has a zero denominator.
    const int point[4] = {50, 50, 50, 50};
    eng::refineCornersFromBorderLines(angles, point, x, y, anchors, 640, 480);
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(x[k], 0);
        EXPECT_LT(x[k], 640);
    }
}

TEST(BorderLines, QuadEdgeAnglesAreTestedAgainstTheLimits) {
    const int x[4] = {0, 100, 100, 0}, y[4] = {0, 0, 100, 100};
    EXPECT_EQ(eng::checkQuadEdgeAngles(x, y, -45, 45), 1);
    const int steep[4] = {0, 100, 100, 0}, fall[4] = {0, 101, 200, 100};
    EXPECT_EQ(eng::checkQuadEdgeAngles(steep, fall, -45, 45), 0);  // the top edge at 45.3
    EXPECT_EQ(eng::checkQuadEdgeAngles(steep, fall, -46, 46), 1);
}

#ifdef VQ_FAULT_INJECTION
TEST(BorderLines, RefusedMemoryGivesTheFailureAndLeaksNothing) {
    const int X[4] = {3, 290, 295, 2}, Y[4] = {40, 35, 200, 205};
    vqtest::CardPhoto shot = vqtest::composeCardPhoto(320, 240, 24, X, Y);
    const std::vector<uint8_t> before = bytesOf(*shot.photo);
    int x[4], y[4];
    const auto status = vqtest::runUntilNoRefusal(
        20, 1,
        [&] {
            return static_cast<int16_t>(
                searchTransformCoordinatesByEdgeHough(shot.photo.get(), x, y));
        },
        [&](int16_t s, long n) {
            EXPECT_TRUE(s == 1 || s == -111) << "refused from " << n << ": " << s;
            EXPECT_EQ(bytesOf(*shot.photo), before);
        });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
