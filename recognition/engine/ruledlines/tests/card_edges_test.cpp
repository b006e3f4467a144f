// Card edge lines and corners on drawn outlines at 100 dpi: upright and turned outlines, sides
// lost against the image border and rebuilt, and the corner crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "card_scans.h"
#include "card_search.h"
#include "fault_runs.h"
#include "platen_images.h"

namespace {

using vqtest::CardCorners;
using vqtest::Pict;
using vqtest::PlatenCard;

using cardscan::kDpi;
using cardscan::outlineImage;

struct Found {
    int status = 0;
    int X[4] = {}, Y[4] = {};
    double rho[4] = {}, angle[4] = {};
};

// The outline's bounding box within the image.
void boundsOf(const CPict &image, int32_t box[4]) {
    box[0] = image.width;
    box[1] = image.height;
    box[2] = -1;
    box[3] = -1;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            if (image.data[static_cast<size_t>(y) * image.cje + x] == 0) continue;
            box[0] = std::min(box[0], x);
            box[1] = std::min(box[1], y);
            box[2] = std::max(box[2], x);
            box[3] = std::max(box[3], y);
        }
    }
}

// findCardEdges as the card check calls it.
Found find(const CPict &image, short extraHits = 0) {
    Found f;
    int32_t box[4];
    boundsOf(image, box);
    f.status =
        eng::findCardEdges(&image, f.X, f.Y, extraHits, box, 0.0, 0.9, f.rho, f.angle, 1, 75);
    return f;
}

std::string describe(const Found &f, const CardCorners &c) {
    std::string text = "status " + std::to_string(f.status) + ":";
    for (int k = 0; k < 4; ++k) {
        text += " (" + std::to_string(f.X[k]) + "," + std::to_string(f.Y[k]) + ")/(" +
                std::to_string(c.X[k]) + "," + std::to_string(c.Y[k]) + ")";
    }
    return text;
}

void expectCorners(const Found &f, const CardCorners &c, int tolerance, const std::string &what) {
    for (int k = 0; k < 4; ++k) {
        EXPECT_LE(std::abs(f.X[k] - c.X[k]), tolerance)
            << what << " corner " << k << ": " << describe(f, c);
        EXPECT_LE(std::abs(f.Y[k] - c.Y[k]), tolerance)
            << what << " corner " << k << ": " << describe(f, c);
    }
}

const double kW = vqtest::mmToPixels(92, kDpi), kH = vqtest::mmToPixels(56, kDpi);

TEST(CardEdges, AnUprightOutline) {
    CardCorners corners;
    Pict image = outlineImage(600, 400, {92, 56, 300, 200, 0, 1}, corners);
    const Found f = find(*image);
    ASSERT_EQ(f.status, 1) << describe(f, corners);
    // Level and upright, up to the vote's tie of 0.1 degree (offsets are truncated, so the
    // next angle puts every point of a card's side in one bin too and wins the tie).
    EXPECT_NEAR(f.angle[0], 90, 0.1 + 1e-9);
    EXPECT_NEAR(f.angle[1], 90, 0.1 + 1e-9);
    EXPECT_NEAR(f.angle[2], 0, 0.1 + 1e-9);
    EXPECT_NEAR(f.angle[3], 0, 0.1 + 1e-9);
    // Within 3 pixels: offsets are truncated, the lines' feet once more.
    expectCorners(f, corners, 3, "upright");
    // The offsets are the lines' distances from the origin.
    EXPECT_NEAR(f.rho[0], corners.Y[0], 2);
    EXPECT_NEAR(f.rho[2], corners.X[0], 2);
}

TEST(CardEdges, AnOutlineTurnedClockwise) {
    for (const double turn : {10.0, -7.0, 3.0}) {
        CardCorners corners;
        Pict image = outlineImage(600, 500, {92, 56, 300, 250, turn, 1}, corners);
        const Found f = find(*image);
        ASSERT_EQ(f.status, 1) << turn << " " << describe(f, corners);
        EXPECT_NEAR(f.angle[0], 90 + turn, 0.25) << turn;
        EXPECT_NEAR(f.angle[1], 90 + turn, 0.25) << turn;
        EXPECT_NEAR(f.angle[2], turn, 0.25) << turn;
        EXPECT_NEAR(f.angle[3], turn, 0.25) << turn;
        expectCorners(f, corners, 2, "turned " + std::to_string(turn));
    }
}

TEST(CardEdges, SidesAlongTheImageBorderAreRebuilt) {
    // The card's outline lies along one or two image borders; the lost sides are rebuilt from
    // the others and the card's size. Landscape and portrait.
    struct Case {
        const char *what;
        double cx, cy;  // the centre, in card widths (w) and heights (h) from the image's
        bool portrait;  // top-left corner; a side on an image border lies at 0 or the end
    };
    for (const bool portrait : {false, true}) {
        const double w = portrait ? kH : kW, h = portrait ? kW : kH;
        const int32_t iw = static_cast<int32_t>(w) + 120, ih = static_cast<int32_t>(h) + 100;
        struct {
            const char *what;
            double cx, cy;
            int32_t imageW, imageH;
        } cases[] = {
            {"top", iw / 2.0, h / 2, iw, ih},
            {"bottom", iw / 2.0, ih - h / 2, iw, ih},
            {"left", w / 2, ih / 2.0, iw, ih},
            {"right", iw - w / 2, ih / 2.0, iw, ih},
            {"top and left", w / 2, h / 2, iw, ih},
            {"top and right", iw - w / 2, h / 2, iw, ih},
            {"bottom and left", w / 2, ih - h / 2, iw, ih},
            {"bottom and right", iw - w / 2, ih - h / 2, iw, ih},
            {"top and bottom", iw / 2.0, h / 2, iw, static_cast<int32_t>(h)},
            {"left and right", w / 2, ih / 2.0, static_cast<int32_t>(w), ih},
        };
        for (const auto &c : cases) {
            CardCorners corners;
            PlatenCard card{portrait ? 56.0 : 92.0, portrait ? 92.0 : 56.0, c.cx, c.cy, 0, 1};
            Pict image = outlineImage(c.imageW, c.imageH, card, corners);
            const Found f = find(*image);
            const std::string what = std::string(c.what) + (portrait ? ", portrait" : "");
            EXPECT_EQ(f.status, 1) << what << " " << describe(f, corners);
            expectCorners(f, corners, 3, what);
        }
    }
}

TEST(CardEdges, TooFewSidesAndBadArguments) {
    // Three sides on the image border.
    CardCorners corners;
    Pict image = outlineImage(static_cast<int32_t>(kW), static_cast<int32_t>(kH) + 60,
                              {92, 56, kW / 2, kH / 2, 0, 1}, corners);
    EXPECT_EQ(find(*image).status, -99);
    Pict plain = outlineImage(600, 400, {92, 56, 300, 200, 0, 1}, corners);
    EXPECT_EQ(find(*plain, 11).status, -7);
    EXPECT_EQ(find(*plain, 10).status, 1);
    // An image higher than wide, sampled every row and column, runs within its buffers.
    Pict tall = outlineImage(100, 300, {20, 60, 50, 150, 0, 1}, corners);
    const Found f = find(*tall, 10);
    EXPECT_EQ(f.status, 1) << describe(f, corners);
}

TEST(CardEdges, TheVoteOnPointSets) {
    // Points on a level line 400 pixels long, with two strays. Offsets are truncated, so the
    // angles 90 and 90.1 both put every point in one bin, and the later angle wins the tie;
    // the slope is the middle of the near-winning angles, 0.
    std::vector<CardPoint> points;
    for (int x = 0; x < 130; ++x) points.push_back({10 + 3 * x, 50});
    points.push_back({20, 80});
    points.push_back({60, 20});
    eng::cardEdges = eng::CardEdgeState{};
    eng::cardEdges.edgeIndex = 0;
    double slope = 99;
    int point[2] = {-1, -1};
    ASSERT_EQ(eng::searchEdgeLineAngle(&slope, points.data(), static_cast<int>(points.size()),
                                       point, 45, 135, 0.1),
              1);
    EXPECT_NEAR(slope, 0, 1e-9);
    EXPECT_EQ(point[0], 10);
    EXPECT_EQ(point[1], 50);
    EXPECT_NEAR(eng::cardEdges.angle[0], 90.1, 1e-9);
    EXPECT_EQ(eng::cardEdges.rho[0], 49);
    // A short line leaves a wider tie, which is no narrow spread: the slope is the winning
    // angle's, 0.4 for 40 points 3 pixels apart.
    ASSERT_EQ(eng::searchEdgeLineAngle(&slope, points.data(), 40, point, 45, 135, 0.1), 1);
    EXPECT_NEAR(slope, 0.4, 1e-9);
    // Fewer than two points: nothing written.
    slope = 99;
    EXPECT_EQ(eng::searchEdgeLineAngle(&slope, points.data(), 1, point, 45, 135, 0.1), 0);
    EXPECT_EQ(slope, 99);
    // Two lines of equal weight far apart in angle (normals 45 and 135): no clear line.
    std::vector<CardPoint> crossing;
    for (int x = 0; x < 20; ++x) {
        crossing.push_back({3 * x, 200 - 3 * x});
        crossing.push_back({3 * x + 1, 3 * x + 51});
    }
    EXPECT_EQ(eng::searchEdgeLineAngle(&slope, crossing.data(), 40, point, 45, 135, 0.1), 0);
    EXPECT_EQ(slope, 0);
}

#ifdef VQ_FAULT_INJECTION
TEST(CardEdges, RefusedMemory) {
    CardCorners corners;
    Pict image = outlineImage(600, 400, {92, 56, 300, 200, 5, 1}, corners);
    const auto status = vqtest::runUntilNoRefusal(
        50, 1, [&] { return static_cast<int16_t>(find(*image).status); },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << "refused from " << n; });
    EXPECT_EQ(status, 1);
}
#endif

}  // namespace
