// The fast corner search that fits one line per image side: its line fit, the dark-frame test,
// the missing sides, the quarter-turn retry and refused allocations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "camera_photos.h"
#include "corner_checks.h"
#include "corner_search.h"
#include "fault_runs.h"
#include "synthetic_images.h"
#include "warpcrop_smart.h"

namespace {

using vqtest::expectCornersNear;
using vqtest::Pict;

// A light rectangle (inclusive sides) on a dark ground, 8-bit grey.
Pict lightBox(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
              int32_t bottom) {
    return vqtest::makeGray(width, height, [=](int32_t x, int32_t y) -> uint8_t {
        return (x >= left && x <= right && y >= top && y <= bottom) ? 220 : 30;
    });
}

bool samePixelBytes(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.cje != b.cje)
        return false;
    return std::memcmp(a.data, b.data, size_t(a.cje) * size_t(a.height)) == 0;
}

TEST(DominantAngleByProjection, TooFewPointsAndTiesAndLines) {
    struct Case {
        const char *name;
        std::vector<VIPoint> points;
        double start, end, step;
        int result;
        double angle;
    };
    std::vector<VIPoint> flat, tilted, upright;
    for (int i = 0; i < 10; ++i) flat.push_back({i, 0});
    tilted = vqtest::pointsOnLine(20, 40, 10.0, 200);
    upright = vqtest::pointsOnLine(50, 10, 90.0, 150);
    const std::vector<Case> cases = {
        {"no points", {}, 60, 120, 0.1, 0, 0.0},
        {"one point", {{5, 5}}, 60, 120, 0.1, 0, 0.0},
        // 89 and 91 degrees both put the ten points in one bin: the later angle wins.
        {"tie to later", flat, 89, 91, 2, 1, 1.0},
        {"tilted 10 degrees", tilted, 60, 120, 0.1, 1, 10.0},
        {"upright", upright, 150, 210, 0.1, 1, 90.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        double angle = 99;
        VIPoint point{-1, -1};
        EXPECT_EQ(cap::findDominantAngleByProjection(&angle, c.points.data(), int(c.points.size()),
                                                     &point, c.start, c.end, c.step),
                  c.result);
        EXPECT_NEAR(angle, c.angle, 0.35);
        if (c.result == 1) {
            bool onSet = false;
            for (const VIPoint &p : c.points) onSet |= p.x == point.x && p.y == point.y;
            EXPECT_TRUE(onSet);
        }
    }
}

TEST(DarkFrameTest, BandsAndShares) {
    // Dark (0) where (x + y) mod 100 < share: every full row and column of a 100 x 100 image
    // holds exactly share dark pixels, so every band's dark share is share / 100.
    auto diagonal = [](int share) {
        return vqtest::makeGray(100, 100, [share](int32_t x, int32_t y) -> uint8_t {
            return (x + y) % 100 < share ? 0 : 200;
        });
    };
    struct Case {
        const char *name;
        int share;
        double fraction;
        int result;
    };
    const Case cases[] = {
        {"mean share 0.8", 80, 0.03, 0},
        {"mean share 0.79", 79, 0.03, 1},
        {"empty bands", 80, 0.0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pict grey = diagonal(c.share);
        EXPECT_EQ(cap::testDarkFrame(grey.get(), c.fraction), c.result);
    }
    // No dark pixel in the top band: not a dark frame whatever the others hold.
    Pict lightTop =
        vqtest::makeGray(100, 100, [](int32_t, int32_t y) -> uint8_t { return y < 10 ? 200 : 0; });
    EXPECT_EQ(cap::testDarkFrame(lightTop.get(), 0.03), 1);
    Pict colour = vqtest::makeImage(20, 20, 24);
    EXPECT_EQ(cap::testDarkFrame(colour.get(), 0.03), -1);
}

// The backdrop round a card is darker than the card: a frame; a card running off the photo
// leaves light paper in the bands: none.
TEST(DarkFrameTest, CardPhotos) {
    for (const double share : {0.55, 1.3}) {
        vqtest::CameraView view;
        view.width = 640;
        view.height = 480;
        view.cardShare = share;
        view.form = vqtest::PhotoForm::Grey;
        const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
        EXPECT_EQ(cap::testDarkFrame(photo.image.get(), 0.03), share < 1 ? 0 : 1) << share;
    }
}

TEST(EdgeLinesByHough, MissingSidesSum) {
    struct Case {
        const char *name;
        int32_t left, top, right, bottom;  // the light box; left > right for none
        int result;
    };
    // 400 x 300: a box wholly below row 150 is not seen from the top, one wholly right of
    // column 200 not from the left, and so on.
    const Case cases[] = {
        {"all four", 60, 50, 340, 250, 1},
        {"top", 60, 170, 340, 270, -1},
        {"bottom", 60, 20, 340, 130, -10},
        {"left", 220, 50, 370, 250, -100},
        {"right", 30, 50, 180, 250, -1000},
        {"top and left", 220, 170, 370, 270, -101},
        {"bottom and right", 30, 20, 180, 130, -1010},
        {"none", 1, 1, 0, 0, -1111},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pict image = lightBox(400, 300, c.left, c.top, c.right, c.bottom);
        cap::SideLines lines;
        int missing = -5;
        EXPECT_EQ(cap::findEdgeLinesByHough(image.get(), &lines, &missing), c.result);
        EXPECT_EQ(missing, c.result == 1 ? 0 : -c.result);
        // A missing side is the image side itself; a found one lies on the box's edge.
        const VIPoint sideMiddle[4] = {{200, 0}, {200, 299}, {0, 150}, {399, 150}};
        const int bits[4] = {cap::kMissingTop, cap::kMissingBottom, cap::kMissingLeft,
                             cap::kMissingRight};
        for (int k = 0; k < 4; ++k) {
            if (c.result != 1 && (-c.result / bits[k]) % 10 == 1) {
                EXPECT_EQ(lines.angle[k], 0.0) << k;
                EXPECT_EQ(lines.point[k].x, sideMiddle[k].x) << k;
                EXPECT_EQ(lines.point[k].y, sideMiddle[k].y) << k;
            } else {
                const int edge[4] = {c.top, c.bottom, c.left, c.right};
                const int at = k < 2 ? lines.point[k].y : lines.point[k].x;
                EXPECT_NEAR(at, edge[k], 3) << k;
                // Ties between the angles go to the later one, so a straight edge may lean by
                // a few tenths.
                EXPECT_NEAR(lines.angle[k], 0.0, 0.5) << k;
            }
        }
    }
    Pict bits = vqtest::makeImage(64, 64, 1);
    cap::SideLines lines;
    EXPECT_EQ(cap::findEdgeLinesByHough(bits.get(), &lines), -132);
}

// Only the width decides the shrink: a blank photo's sides (widths a multiple of 4, as the
// gradient of an 8-bit row runs into its padding) come back as the middles of the
// working image's sides, scaled back, so a shrunk photo loses its last row or column.
TEST(EdgeLinesByHough, OnlyTheWidthDecidesTheShrink) {
    struct Case {
        int32_t width, height;
        VIPoint bottom, right;
    };
    const Case cases[] = {
        {1000, 2001, {500, 2000}, {999, 1000}},   // taller than 1280: full size
        {1280, 700, {640, 699}, {1279, 350}},     // exactly 1280 wide: full size
        {2000, 1001, {1000, 1000}, {1998, 500}},  // wider: 1280 x 641, scaled back
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        Pict blank =
            vqtest::makeGray(c.width, c.height, [](int32_t, int32_t) -> uint8_t { return 128; });
        cap::SideLines lines;
        EXPECT_EQ(cap::findEdgeLinesByHough(blank.get(), &lines), -1111);
        EXPECT_EQ(lines.point[1].x, c.bottom.x);
        EXPECT_EQ(lines.point[1].y, c.bottom.y);
        EXPECT_EQ(lines.point[3].x, c.right.x);
        EXPECT_EQ(lines.point[3].y, c.right.y);
    }
}

TEST(CornersByEdgeHough, CardPhotosOnDarkAndLightBackdrops) {
    for (const vqtest::Backdrop backdrop : {vqtest::Backdrop::Dark, vqtest::Backdrop::Light}) {
        for (const vqtest::PhotoForm form : {vqtest::PhotoForm::Grey, vqtest::PhotoForm::Colour}) {
            vqtest::CameraView view;
            view.width = 1600;
            view.height = 1200;
            view.tiltX = 10;
            view.turn = 4;
            view.backdrop = backdrop;
            view.form = form;
            SCOPED_TRACE(testing::Message()
                         << "backdrop " << int(backdrop) << " form " << int(form));
            const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
            int32_t x[4], y[4];
            ASSERT_EQ(cap::searchCornersByEdgeHough(photo.image.get(), x, y), 1);
            expectCornersNear(x, y, photo.X, photo.Y, 0.01 * view.width);
        }
    }
}

// A card whose left edge lies within 1 % of the border: the search runs again on a turned copy,
// maps the corners back, and leaves the caller's image as it was.
TEST(CornersByEdgeHough, BorderCardRetriesOnTurnedCopy) {
    for (const bool colour : {false, true}) {
        SCOPED_TRACE(colour ? "colour" : "grey");
        Pict image = colour ? vqtest::makeRgbImage(640, 480, {0, 0, 639, 479, 30, 30, 30},
                                                   {{4, 80, 500, 400, 220, 220, 220}})
                            : lightBox(640, 480, 4, 80, 500, 400);
        Pict before;
        ASSERT_EQ(VICopyCPictToCPict(image.get(), before.get()), VI_OK);
        int32_t x[4], y[4];
        ASSERT_EQ(cap::searchCornersByEdgeHough(image.get(), x, y), 1);
        const double X[4] = {4, 500, 500, 4}, Y[4] = {80, 80, 400, 400};
        expectCornersNear(x, y, X, Y, 0.01 * 640);
        EXPECT_TRUE(samePixelBytes(*image, *before));
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(CornersByEdgeHough, RefusedAllocations) {
    vqtest::CameraView view;
    view.width = 160;
    view.height = 120;
    const vqtest::CameraCardPhoto photo = vqtest::makeCardPhoto(view);
    Pict border = lightBox(160, 120, 1, 20, 130, 100);
    for (const CPict *image : {photo.image.get(), static_cast<const CPict *>(border.get())}) {
        int32_t x[4], y[4];
        const int status = vqtest::runUntilNoRefusal(
            60, 13, [&] { return int16_t(cap::searchCornersByEdgeHough(image, x, y)); },
            [](int16_t s, long n) { EXPECT_EQ(s, VI_ERR_MEMORY) << "refusal after " << n; });
        EXPECT_EQ(status, 1);
    }
}
#endif

}  // namespace
