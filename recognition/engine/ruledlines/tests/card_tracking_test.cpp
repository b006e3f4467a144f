// Card region tracking on prepared 1-bit work images at 100 dpi (card areas black): cards found
// one by one, specks skipped, touching cards divided, the 21-card stop; the contour trace, the
// erasure inside a contour and the outline round a recorded card.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "capture_helpers.h"
#include "card_scans.h"
#include "card_search.h"
#include "platen_images.h"

namespace {

using vqtest::Pict;
using vqtest::PlatenCard;

using cardscan::kDpi;
constexpr double kPi = 3.141592653589793;

struct Corners {
    double x[4], y[4];
};

Corners cornersOf(const PlatenCard &c) {
    const double w = vqtest::mmToPixels(c.widthMm, kDpi), h = vqtest::mmToPixels(c.heightMm, kDpi);
    const double t = c.turnDegrees * kPi / 180, cs = std::cos(t), sn = std::sin(t);
    const double us[4] = {-w / 2, w / 2, w / 2, -w / 2}, vs[4] = {-h / 2, -h / 2, h / 2, h / 2};
    Corners out{};
    for (int k = 0; k < 4; ++k) {
        out.x[k] = c.centreX + us[k] * cs - vs[k] * sn;
        out.y[k] = c.centreY + us[k] * sn + vs[k] * cs;
    }
    return out;
}

void setBit(CPict &p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return;
    p.data[static_cast<size_t>(y) * p.cje + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
}

// The prepared work image: each card a black filled (turned) rectangle, plus black squares
// (left, top, side) as specks.
Pict workBits(int width, int height, const std::vector<PlatenCard> &cards,
              const std::vector<std::array<int, 3>> &specks = {}) {
    Pict p = vqtest::makeImage(width, height, 1, kDpi);
    for (const auto &c : cards) {
        const double w = vqtest::mmToPixels(c.widthMm, kDpi),
                     h = vqtest::mmToPixels(c.heightMm, kDpi);
        const double t = c.turnDegrees * kPi / 180, cs = std::cos(t), sn = std::sin(t);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double dx = x - c.centreX, dy = y - c.centreY;
                const double u = dx * cs + dy * sn, v = -dx * sn + dy * cs;
                if (std::fabs(u) <= w / 2 && std::fabs(v) <= h / 2) setBit(*p, x, y);
            }
        }
    }
    for (const auto &s : specks) {
        for (int y = s[1]; y < s[1] + s[2]; ++y) {
            for (int x = s[0]; x < s[0] + s[2]; ++x) setBit(*p, x, y);
        }
    }
    return p;
}

// Index of the table entry whose corner 0 is nearest the card's, and the largest corner error.
double worstCornerError(const CardRegionTable &table, const PlatenCard &card) {
    const Corners c = cornersOf(card);
    double best = 1e9;
    for (int i = 0; i < table.count; ++i) {
        double worst = 0;
        for (int k = 0; k < 4; ++k) {
            worst = std::max(
                worst, std::hypot(table.cornerX[i][k] - c.x[k], table.cornerY[i][k] - c.y[k]));
        }
        best = std::min(best, worst);
    }
    return best;
}

TEST(CardTracking, FindsEachSeparateCardAndSkipsSpecks) {
    const std::vector<PlatenCard> cards = {
        {91, 55, 250, 200, 4}, {91, 55, 600, 500, -7}, {55, 91, 300, 700, 2}};
    // Specks come first in the scan, each smaller than the resolution's contour length.
    Pict bits = workBits(850, 1000, cards, {{20, 10, 5}, {400, 12, 8}, {700, 30, 3}});
    CardRegionTable table;
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 0), 1);
    ASSERT_EQ(table.count, 3);
    for (const auto &c : cards) EXPECT_LT(worstCornerError(table, c), 6) << c.centreX;
    // The work image itself is left as it was.
    EXPECT_NE(bits.row(12)[400 / 8], 0);
}

TEST(CardTracking, BlankImageRecordsNothingAndClearsTheTable) {
    Pict bits = workBits(400, 300, {});
    CardRegionTable table;
    table.count = 7;
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 1), 1);
    EXPECT_EQ(table.count, 0);
    EXPECT_EQ(table.cornerX[49][3], 1);
    EXPECT_EQ(table.edgeAngles[10][2], 0);
}

TEST(CardTracking, TouchingCardsAreDividedWithDivisionOn) {
    const double w = vqtest::mmToPixels(91, kDpi);
    const std::vector<PlatenCard> cards = {{91, 55, 250, 200, 0}, {91, 55, 250 + w, 200, 0}};
    Pict bits = workBits(900, 420, cards);
    CardRegionTable table;
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 1), 1);
    ASSERT_EQ(table.count, 2);
    // A card divided off is laid out at the nominal 92 x 56 mm, a millimetre over the true one.
    for (const auto &c : cards) EXPECT_LT(worstCornerError(table, c), 12) << c.centreX;
    // Without division the one region is not taken for two cards.
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 0), 1);
    EXPECT_LE(table.count, 1);
}

TEST(CardTracking, StopsAtTheTwentyFirstCard) {
    // 24 cards in a grid of 4 columns and 6 rows.
    std::vector<PlatenCard> cards;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c) cards.push_back({91, 55, 220.0 + c * 400, 150.0 + r * 260});
    }
    Pict bits = workBits(1650, 1600, cards);
    CardRegionTable table;
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 0), 1);
    EXPECT_EQ(table.count, 21);
}

TEST(CardTracking, CardAtTheRightAndBottomBorder) {
    const double w = vqtest::mmToPixels(91, kDpi), h = vqtest::mmToPixels(55, kDpi);
    const PlatenCard card{91, 55, 600 - w / 2 - 1, 400 - h / 2 - 1, 0};
    Pict bits = workBits(600, 400, {card});
    CardRegionTable table;
    ASSERT_EQ(eng::trackCardRegions(bits.get(), &table, 1), 1);
    ASSERT_EQ(table.count, 1);
    EXPECT_LT(worstCornerError(table, card), 6);
}

TEST(ContourTrace, SinglePixelFullImageAndNothing) {
    int offsets[8];
    // A 4 x 3 image: one set pixel, then every pixel set.
    std::vector<unsigned char> px(4 * 3, 0);
    engine_common::fillNeighbourOffsets(offsets, 4);
    CardPoint points[13];
    int count = -1, box[4];
    EXPECT_EQ(
        eng::traceRegionContour(px.data(), 4, 4, 3, 75, {0, 0}, points, &count, 12, box, offsets),
        0);
    px[1 * 4 + 2] = 255;
    ASSERT_EQ(
        eng::traceRegionContour(px.data(), 4, 4, 3, 75, {0, 0}, points, &count, 12, box, offsets),
        1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(points[0].x, 2);
    EXPECT_EQ(points[0].y, 1);
    EXPECT_EQ(box[0], 2);
    EXPECT_EQ(box[3], 1);
    // After the start point on its row: nothing.
    EXPECT_EQ(
        eng::traceRegionContour(px.data(), 4, 4, 3, 75, {3, 1}, points, &count, 12, box, offsets),
        0);

    // Every pixel set: each neighbour off the image is replaced by one along the border, so the
    // trace walks the border clockwise and comes back to its start.
    std::fill(px.begin(), px.end(), 255);
    ASSERT_EQ(
        eng::traceRegionContour(px.data(), 4, 4, 3, 75, {0, 0}, points, &count, 12, box, offsets),
        1);
    const int want[11][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                             {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
    ASSERT_EQ(count, 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(points[i].x, want[i][0]) << i;
        EXPECT_EQ(points[i].y, want[i][1]) << i;
    }
    EXPECT_EQ(box[0], 0);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 3);
    EXPECT_EQ(box[3], 2);
    // The trace ends once capacity + 1 points are stored.
    ASSERT_EQ(
        eng::traceRegionContour(px.data(), 4, 4, 3, 75, {0, 0}, points, &count, 4, box, offsets),
        1);
    EXPECT_EQ(count, 5);
}

TEST(ContourTrace, EraseInsideClearsTheRegionWidenedByAMillimetre) {
    // Two blobs: a rectangle 20..60 x 10..40 and a column at 75 below it that is not erased.
    Pict grey = vqtest::makeGray(
        100, 60,
        [](int32_t x, int32_t y) {
            const bool rect = x >= 20 && x <= 60 && y >= 10 && y <= 40;
            return static_cast<uint8_t>(rect || (x == 75 && y >= 45) ? 255 : 0);
        },
        kDpi);
    int offsets[8];
    engine_common::fillNeighbourOffsets(offsets, grey->cje);
    std::vector<CardPoint> points(100 * 60 + 1);
    int count = 0, box[4];
    ASSERT_EQ(eng::traceRegionContour(grey->data, grey->cje, 100, 60, 75, {0, 0}, points.data(),
                                      &count, 6000, box, offsets),
              1);
    EXPECT_EQ(box[0], 20);
    EXPECT_EQ(box[1], 10);
    EXPECT_EQ(box[2], 60);
    EXPECT_EQ(box[3], 40);
    ASSERT_EQ(eng::eraseInsideContour(grey.get(), points.data(), count), 1);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(grey.row(y)[x], x == 75 && y >= 45 ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(ContourTrace, SortAndDropRepeatedValues) {
    struct Case {
        std::vector<int> in, out;
    };
    const Case cases[] = {{{}, {}},
                          {{5}, {5}},
                          {{3, 1, 3, 2, 1}, {1, 2, 3}},
                          {{7, 7, 7}, {7}},
                          {{-2, 4, -2, 9}, {-2, 4, 9}}};
    for (const auto &c : cases) {
        std::vector<int> v = c.in;
        int n = static_cast<int>(v.size());
        if (n > 0) qsort(v.data(), v.size(), sizeof(int), eng::compareIntsAscending);
        EXPECT_EQ(eng::dropRepeatedValues(v.data(), &n), 1);
        v.resize(static_cast<size_t>(n));
        EXPECT_EQ(v, c.out);
    }
}

CardRegionTable oneCard(const int X[4], const int Y[4]) {
    CardRegionTable t;
    eng::clearCardRegionTable(&t);
    t.count = 1;
    for (int k = 0; k < 4; ++k) {
        t.cornerX[0][k] = X[k];
        t.cornerY[0][k] = Y[k];
    }
    return t;
}

TEST(CardOutline, RunsRoundTheCardAndCutBeforeTheBorder) {
    std::vector<CardPoint> points(4000);
    int count = 0;
    const auto extent = [&](int &l, int &t, int &r, int &b) {
        l = t = 1 << 20;
        r = b = -1;
        for (int i = 0; i < count; ++i) {
            l = std::min(l, static_cast<int>(points[i].x));
            r = std::max(r, static_cast<int>(points[i].x));
            t = std::min(t, static_cast<int>(points[i].y));
            b = std::max(b, static_cast<int>(points[i].y));
        }
    };
    int l, t, r, b;
    {
        const int X[4] = {100, 300, 300, 100}, Y[4] = {50, 50, 200, 200};
        const CardRegionTable table = oneCard(X, Y);
        ASSERT_EQ(eng::makeCardOutline(&table, points.data(), &count, 1000, 1000), 1);
        // Four runs of length + 16 points; the last one ends on the first point.
        EXPECT_EQ(count, 2 * 216 + 2 * 166);
        extent(l, t, r, b);
        EXPECT_EQ(l, 92);
        EXPECT_EQ(t, 42);
        EXPECT_EQ(r, 307);
        EXPECT_EQ(b, 207);
        EXPECT_EQ(points[count - 1].x, points[0].x);
        EXPECT_EQ(points[count - 1].y, points[0].y);
    }
    {
        // At the right and bottom border the runs stop 17 pixels before it (plus their 15
        // points of overshoot), and the outline is closed back to its start.
        const int X[4] = {700, 999, 999, 700}, Y[4] = {800, 800, 999, 999};
        const CardRegionTable table = oneCard(X, Y);
        ASSERT_EQ(eng::makeCardOutline(&table, points.data(), &count, 1000, 1000), 1);
        extent(l, t, r, b);
        EXPECT_EQ(r, 1000 - 17 + 15 - 8);
        EXPECT_EQ(b, 1000 - 17 + 15 - 8);
        EXPECT_EQ(points[count - 1].x, points[0].x);
        EXPECT_EQ(points[count - 1].y, points[0].y);
    }
    {
        // A degenerate card: runs of length 0 get no rise; points stay inside 0 .. W, 0 .. H.
        const int X[4] = {5, 5, 5, 5}, Y[4] = {5, 5, 5, 5};
        const CardRegionTable table = oneCard(X, Y);
        ASSERT_EQ(eng::makeCardOutline(&table, points.data(), &count, 50, 50), 1);
        ASSERT_GT(count, 0);
        extent(l, t, r, b);
        EXPECT_GE(l, 0);
        EXPECT_GE(t, 0);
        EXPECT_LE(r, 50);
        EXPECT_LE(b, 50);
    }
}

}  // namespace
