// The earlier card-search forms: narrow and wide edge votes, the single-card corner searches,
// the framed region search, and their small helpers as tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "card_scans.h"
#include "card_search.h"
#include "platen_images.h"

namespace {

using vqtest::CardCorners;
using vqtest::Pict;
using vqtest::PlatenCard;

using cardscan::kDpi;
using cardscan::outlineImage;

// Takes the largest absolute x or y difference, not a distance, and pairs corner k with corner k,
// so the right corners in another order still give a large error.
int worst(const int X[4], const int Y[4], const CardCorners &c) {
    int w = 0;
    for (int k = 0; k < 4; ++k) w = std::max({w, std::abs(X[k] - c.X[k]), std::abs(Y[k] - c.Y[k])});
    return w;
}

// Euclidean counterpart of worst for the fractional corners of composed scans. It is also index by
// index, so a shifted corner order fails as well.
double worstF(const int X[4], const int Y[4], const vqtest::CardCornersF &c) {
    double w = 0;
    for (int k = 0; k < 4; ++k) w = std::max(w, std::hypot(X[k] - c.x[k], Y[k] - c.y[k]));
    return w;
}

TEST(CardSearchVariants, NarrowEdgesAgreeWithTheCurrentOnesAndCompleteOneEdge) {
    CardCorners c;
    Pict image = outlineImage(500, 360, {91, 55, 250, 180, 0}, c);
    // Corners 0 and 2 are the top left and bottom right, so with an unturned card this box is the
    // outline widened by 2 pixels on each side.
    const int32_t box[4] = {c.X[0] - 2, c.Y[0] - 2, c.X[2] + 2, c.Y[2] + 2};
    int X[4], Y[4], NX[4], NY[4];
    double rho[4], angle[4], nrho[4], nangle[4];
    ASSERT_EQ(eng::findCardEdges(image.get(), X, Y, 0, box, 0.0, 0.9, rho, angle, 1, 75), 1);
    ASSERT_EQ(eng::findCardEdgesNarrow(image.get(), NX, NY, 0, box, 0.0, 0.9, nrho, nangle, 1, 75),
              1);
    // The current search is the reference here, not the drawn corners: the narrow form may differ
    // from it by 2 pixels per coordinate and 0.2 degrees per edge.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(NX[k], X[k], 2) << k;
        EXPECT_NEAR(NY[k], Y[k], 2) << k;
        EXPECT_NEAR(nangle[k], angle[k], 0.2) << k;
    }
    // The right side lying on the image border: completed as a parallelogram, flags returned.
    CardCorners cut;
    // 92 mm at 100 dpi is about 362.2 pixels, so a centre at 500 - w / 2 = 318.9 puts the right
    // side at x = 500, just past the last column, 499.
    const double w = vqtest::mmToPixels(92, kDpi);
    Pict lost = outlineImage(500, 360, {92, 56, 500 - w / 2, 180, 0, 1}, cut);
    // The right limit is the last column instead of corner + 2, which would lie outside the image.
    const int32_t lbox[4] = {cut.X[0] - 2, cut.Y[0] - 2, 499, cut.Y[2] + 2};
    const int r =
        eng::findCardEdgesNarrow(lost.get(), NX, NY, 0, lbox, 0.0, 0.9, nrho, nangle, 1, 75);
    // A completed result returns the flag of the missing side instead of 1, so a caller that
    // accepts only 1 would drop corners that are within 2 pixels of the true ones.
    EXPECT_EQ(r, eng::CARD_RIGHT_MISSING);
    EXPECT_LT(worst(NX, NY, cut), 3);
    // The fourth argument, 11 instead of 0, is the only difference from the call that succeeded
    // above, so -7 answers that value.
    EXPECT_EQ(eng::findCardEdgesNarrow(image.get(), NX, NY, 11, box, 0.0, 0.9, nrho, nangle, 1, 75),
              -7);
}

TEST(CardSearchVariants, CornersInImageOnADarkPlatenAndOtherDepths) {
    vqtest::PlatenLayout layout;
    layout.width = 500;
    layout.height = 380;
    layout.dpi = 100;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 250, 190, 4}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    int X[4], Y[4];
    ASSERT_EQ(eng::findCardCornersInImage(scan.image.get(), X, Y), 1);
    // The tolerance is 2 mm in pixels: 2 x 100 / 25.4 = 7.9.
    EXPECT_LT(worstF(X, Y, scan.corners[0]), 2 * kDpi / 25.4);
    double rho[4], angle[4];
    ASSERT_EQ(eng::findCardCornersInImageLines(scan.image.get(), X, Y, rho, angle), 1);
    // The angle is that of the edge's normal: a level top edge lies at 90 degrees, so a card
    // turned by 4 gives 94.
    EXPECT_NEAR(angle[0], 94, 0.5);
    EXPECT_EQ(eng::findCardCornersInImageUnused(scan.image.get(), X, Y, 7), 1);
    Pict sixteen = vqtest::makeImage(40, 30, 8, kDpi);
    // The buffer is still that of an 8-bit image and only the depth field changes, so -5 has to
    // come from the depth alone.
    sixteen->depth = 16;
    EXPECT_EQ(eng::findCardCornersInImage(sixteen.get(), X, Y), -5);
    EXPECT_EQ(eng::findCardCornersByRuns(sixteen.get(), X, Y, 0), -5);
}

TEST(CardSearchVariants, CornersByRunsOfAnUprightCard) {
    vqtest::PlatenLayout layout;
    layout.width = 500;
    layout.height = 380;
    layout.dpi = 100;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 240, 200, 0}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    int X[4], Y[4];
    ASSERT_EQ(eng::findCardCornersByRuns(scan.image.get(), X, Y, 0), 1);
    EXPECT_LT(worstF(X, Y, scan.corners[0]), 2);
    // A blank image keeps the image's corners.
    Pict blank = vqtest::makeImage(200, 100, 8, kDpi);
    // Finding nothing also returns 1, so the return value cannot tell a blank scan from a card.
    // The sign of it is corners at 0 and at size - 1, here 199 and 99.
    ASSERT_EQ(eng::findCardCornersByRuns(blank.get(), X, Y, 0), 1);
    EXPECT_EQ(X[2], 199);
    EXPECT_EQ(Y[2], 99);
    EXPECT_EQ(X[0], 0);
}

TEST(CardSearchVariants, PickWithALeastVote) {
    // A level line of 300 points: 30 x 10 votes, not 31 x 10.
    std::vector<CardPoint> line;
    for (int x = 0; x < 300; ++x) line.push_back({x, 50});
    // Starting from -1 shows whether the call writes the point: 50 after a hit, and still -1 after
    // the miss below.
    int point[2] = {-1, -1};
    EXPECT_EQ(eng::pickPointOnLineMinVotes(point, line.data(), 300, 90, 90, 0.1, 30), 1);
    EXPECT_EQ(point[1], 50);
    point[0] = point[1] = -1;
    EXPECT_EQ(eng::pickPointOnLineMinVotes(point, line.data(), 300, 90, 90, 0.1, 31), 0);
    EXPECT_EQ(point[0], -1);
    // 9 is far from the answer, so a value near 0 must have been written. The search runs over
    // normal angles from 60 to 120, and their middle, 90, is a level line with slope 0.
    double slope = 9;
    EXPECT_EQ(eng::searchEdgeLineAngleMinVotes(&slope, line.data(), 300, point, 60, 120, 0.1, 30),
              1);
    EXPECT_NEAR(slope, 0, 0.2);
    EXPECT_EQ(eng::searchEdgeLineAngleMinVotes(&slope, line.data(), 300, point, 60, 120, 0.1, 31),
              0);
}

TEST(CardSearchVariants, FramedTrackingRecordsBothCards) {
    // The 1-bit work image: two cards black.
    vqtest::PlatenLayout layout;
    layout.width = 900;
    layout.height = 420;
    layout.dpi = kDpi;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 230, 200, 3}, {91, 55, 650, 220, -2}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    // Only the card areas: bright pixels of the scan as black bits, text rows filled in.
    Pict bits = vqtest::makeImage(layout.width, layout.height, 1, kDpi);
    for (int32_t y = 0; y < layout.height; ++y) {
        for (int32_t x = 0; x < layout.width; ++x) {
            for (const PlatenCard &card : layout.cards) {
                // Each pixel centre (hence the 0.5) is turned back by the card's angle into the
                // card's own axes, where the test is simply half the width and half the height,
                // about 179 and 108 pixels. The scan's pixels are not read; the scan only supplies
                // the true corners.
                const double t = card.turnDegrees * 3.141592653589793 / 180;
                const double dx = x + 0.5 - card.centreX, dy = y + 0.5 - card.centreY;
                const double u = dx * std::cos(t) + dy * std::sin(t);
                const double v = -dx * std::sin(t) + dy * std::cos(t);
                if (std::fabs(u) <= vqtest::mmToPixels(91, kDpi) / 2 &&
                    std::fabs(v) <= vqtest::mmToPixels(55, kDpi) / 2)
                    bits.row(y)[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            }
        }
    }
    CardRegionTable table;
    // The table is reused without clearing it between the two runs. A count of 2 both times shows
    // that tracking starts it afresh, as adding to it would give 4.
    for (short flag : {0, 1}) {
        ASSERT_EQ(eng::trackCardRegionsFramed(bits.get(), &table, flag), 1);
        ASSERT_EQ(table.count, 2) << flag;
        for (size_t c = 0; c < 2; ++c) {
            // The order of the table entries is left open: each true card is compared with every
            // entry and the closest one counts.
            double best = 1e9;
            for (int i = 0; i < table.count; ++i)
                best = std::min(best, worstF(table.cornerX[i], table.cornerY[i], scan.corners[c]));
            EXPECT_LT(best, 6) << c;
        }
    }
    // Without a resolution the shorter side counts as 128 mm: 420 / 5.04 = 83 dpi here, so the
    // cards (91 mm at 100 dpi) still pass as cards of about 110 mm, outside the card check.
    CardRegionTable sameAs;
    // The cast cuts 83.3 to 83. This run with a stored resolution is the reference for the next
    // one, which has xres 0 and must reach the same count by itself.
    bits->xres = static_cast<int16_t>(420 / 5.039370078740157);
    ASSERT_EQ(eng::trackCardRegionsFramedNext(bits.get(), &sameAs), 1);
    bits->xres = 0;
    ASSERT_EQ(eng::trackCardRegionsFramedAlt(bits.get(), &table), 1);
    EXPECT_EQ(table.count, sameAs.count);
}

TEST(CardSearchVariants, SingleCardFrameOnACardImage) {
    vqtest::PlatenLayout layout;
    // 62 x 100 mm at 300 dpi is 732 x 1181 pixels, which leaves the 55 x 91 mm card a margin of a
    // few millimetres on each side.
    layout.width = static_cast<int32_t>(62 / 25.4 * 300);
    layout.height = static_cast<int32_t>(100 / 25.4 * 300);
    layout.whiteBackground = false;
    layout.cards = {{55, 91, layout.width / 2.0, layout.height / 2.0, 1}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    int X[4], Y[4];
    ASSERT_EQ(eng::findSingleCardFrame(scan.image.get(), X, Y), 1);
    EXPECT_LT(worstF(X, Y, scan.corners[0]), 2 * 300 / 25.4);
    ASSERT_EQ(eng::findSingleCardFrameAlt(scan.image.get(), X, Y), 1);
    // Only the resolution field changes. The same pixels passed at 300, while a value far below
    // and one far above it both give -6.
    for (int16_t res : {4, 4801}) {
        scan.image->xres = res;
        EXPECT_EQ(eng::findSingleCardFrame(scan.image.get(), X, Y), -6) << res;
    }
    Pict sixteen = vqtest::makeImage(40, 30, 8, 300);
    sixteen->depth = 16;
    EXPECT_EQ(eng::findSingleCardFrame(sixteen.get(), X, Y), -5);
}

TEST(CardSearchVariants, HelperTables) {
    // cornersInRanges
    const int X[4] = {10, 90, 90, 10}, Y[4] = {5, 5, 50, 50};
    // The corners lie exactly on the limits, so both ends of a range are included. Raising the
    // lower limit to 11 shuts out x = 10, and as a y range it shuts out y = 5.
    const int xr[2] = {10, 90}, yr[2] = {5, 50}, narrow[2] = {11, 90};
    EXPECT_EQ(eng::cornersInRanges(X, Y, xr, yr), 1);
    EXPECT_EQ(eng::cornersInRanges(X, Y, narrow, yr), 0);
    EXPECT_EQ(eng::cornersInRanges(X, Y, xr, narrow), 0);

    // edgeRangesForMissingEdges: {flags, box, result}
    struct RangeCase {
        int flags;
        int box[4];
        int result;
    } ranges[] = {
        {eng::CARD_TOP_MISSING, {10, 0, 90, 60}, 1},    // reaches the top
        {eng::CARD_TOP_MISSING, {10, 4, 90, 60}, -1},   // does not
        {eng::CARD_TOP_MISSING, {40, 0, 90, 60}, -1},   // starts beyond 0.3 of the width
        {eng::CARD_RIGHT_MISSING, {10, 5, 99, 60}, 1},  // reaches the right border
        {eng::CARD_LEFT_MISSING + eng::CARD_BOTTOM_MISSING, {0, 5, 60, 79}, 1},
        {eng::CARD_LEFT_MISSING, {0, 30, 60, 79}, -1},  // starts beyond 0.3 of the height
        {0, {40, 40, 50, 50}, 1},                       // nothing missing
    };
    for (const RangeCase &c : ranges) {
        // The image is 100 x 80, so the 0.3 limits are 30 across and 24 down, and the borders are
        // 0, 99 and 79. With two flags added together, both borders have to be reached.
        double out[4][2] = {};
        EXPECT_EQ(eng::edgeRangesForMissingEdges(c.flags, c.box, 100, 80, 0.1, out), c.result)
            << c.flags << " " << c.box[0] << " " << c.box[1];
        // Row 0 belongs to the top side, whose range shrinks to half a pixel either side of the
        // border when that side is missing.
        if (c.result == 1 && c.flags == eng::CARD_TOP_MISSING) {
            EXPECT_DOUBLE_EQ(out[0][0], -0.5);
            EXPECT_DOUBLE_EQ(out[0][1], 0.5);
        }
    }

    // nextScanStart and its Alt: {last card's right x, frame right, start or none}
    CardRegionTable table;
    eng::clearCardRegionTable(&table);
    const int frame[4] = {10, 10, 800, 600};
    CardPoint start{-1, -1};
    // An empty table has no last card to continue from and gives -1, which is distinct from the 0
    // for a frame with no room left.
    EXPECT_EQ(eng::nextScanStart(&table, frame, 360, 220, &start), -1);
    table.count = 1;
    const int cx[4] = {20, 380, 380, 20}, cy[4] = {30, 30, 250, 250};
    for (int k = 0; k < 4; ++k) {
        table.cornerX[0][k] = cx[k];
        table.cornerY[0][k] = cy[k];
    }
    ASSERT_EQ(eng::nextScanStart(&table, frame, 360, 220, &start), 1);
    EXPECT_EQ(start.x, 381);  // 381 + 0.8 x 360 fits in 800
    EXPECT_EQ(start.y, 30);
    // 381 + 432 = 813 is past 800, so the start returns to the frame's left at 10 and moves down
    // by 264, which is 1.2 times the height of 220.
    ASSERT_EQ(eng::nextScanStartAlt(&table, frame, 480, 220, &start), 1);
    EXPECT_EQ(start.x, 10);  // 381 + 0.9 x 480 does not
    EXPECT_EQ(start.y, 30 + 264);
    const int shortFrame[4] = {10, 10, 500, 400};
    EXPECT_EQ(eng::nextScanStart(&table, shortFrame, 360, 220, &start), 0);

    // nextStartFromContour
    const CardPoint contour[3] = {{10, 20}, {60, 25}, {30, 70}};
    // The contour spans 10 to 60 across and 20 to 70 down. The next start is 3 past its right
    // side, level with its top.
    EXPECT_EQ(eng::nextStartFromContour(contour, 3, 100, 200, &start), 1);
    EXPECT_EQ(start.x, 63);
    EXPECT_EQ(start.y, 20);
    // Now there is no room to the right, so the start moves to x = 0 and 3 below the contour, 73.
    // That is beyond the 70 rows, hence 0, though the start has been written.
    EXPECT_EQ(eng::nextStartFromContour(contour, 3, 68, 70, &start), 0);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 73);

    // findTableEntryBySize: entry 0 ends right, entry 1 starts at its top-right corner.
    table.count = 2;
    const int dx[4] = {385, 700, 700, 385}, dy[4] = {33, 33, 250, 250};
    for (int k = 0; k < 4; ++k) {
        table.cornerX[1][k] = dx[k];
        table.cornerY[1][k] = dy[k];
    }
    EXPECT_EQ(eng::findTableEntryBySize(&table, 400, 250, 1), 1);
    EXPECT_EQ(eng::findTableEntryBySize(&table, 800, 250, 1), -1);
}

TEST(CardSearchVariants, DrawingAndMarking) {
    const int X[4] = {5, 30, 30, 5}, Y[4] = {5, 5, 20, 20};
    Pict grey = vqtest::makeImage(40, 30, 8, kDpi);
    // The outline has three colour values and needs 24-bit pixels; an 8-bit image is refused with
    // 0.
    EXPECT_EQ(eng::drawQuadOutlineLines(grey.get(), X, Y, 1, 2, 3), 0);
    Pict colour = vqtest::makeImage(40, 30, 24, kDpi);
    ASSERT_EQ(eng::drawQuadOutlineLines(colour.get(), X, Y, 1, 2, 3), 1);
    const auto at = [](const Pict &p, int x, int y) { return p.row(y) + 3 * x; };
    EXPECT_EQ(at(colour, 17, 5)[0], 1);
    EXPECT_EQ(at(colour, 30, 12)[2], 3);
    EXPECT_EQ(at(colour, 17, 12)[0], 0);

    // A 3 x 3 dot into a 24-bit copy of a grey image.
    Pict page = vqtest::makeGray(
        20, 10, [](int32_t, int32_t) { return uint8_t{200}; }, kDpi);
    const CardPoint dot[1] = {{5, 5}};
    // The page is turned into a 24-bit image in place. The depth must be asserted before at() is
    // used, because its stride of 3 bytes per pixel would be wrong for the grey page.
    ASSERT_EQ(eng::markPointsInImage(page.get(), dot, 1, 9, 8, 7), 1);
    ASSERT_EQ(page->depth, 24);
    for (int y = 4; y <= 6; ++y) {
        for (int x = 4; x <= 6; ++x) EXPECT_EQ(at(page, x, y)[0], 9) << x << "," << y;
    }
    EXPECT_EQ(at(page, 7, 5)[0], 200);
    const CardPoint other[1] = {{15, 5}};
    // The page is already 24-bit this time. The two point lists get different colours: byte 0 is
    // full for the first list and byte 2 for the second.
    ASSERT_EQ(eng::markNodesInImage(page.get(), dot, 1, other, 1), 1);
    EXPECT_EQ(at(page, 5, 5)[0], 255);
    EXPECT_EQ(at(page, 15, 5)[2], 255);

    // Stretches along the edges of a drawn outline: one per edge, corner to corner.
    CardCorners c;
    Pict outline = outlineImage(400, 300, {91, 55, 200, 150, 0}, c);
    eng::EdgeStretches stretches[4];
    ASSERT_EQ(eng::traceEdgeStretches(outline.get(), c.X, c.Y, 75, stretches), 1);
    for (int e = 0; e < 4; ++e) EXPECT_EQ(stretches[e].count, 1) << e;
    EXPECT_NEAR(stretches[0].start[0].x, c.X[0], 2);
    EXPECT_NEAR(stretches[0].end[0].x, c.X[1], 2);

    // The region found inside a frame, and none outside it.
    const int frame[4] = {0, 0, 399, 299}, empty[4] = {0, 0, 15, 15};
    // One more element than the capacity passed below, since the contour trace can store capacity
    // + 1 points.
    std::vector<CardPoint> points(400 * 300 + 1);
    int count = 0, box[4];
    EXPECT_EQ(eng::traceRegionInFrame(outline.get(), empty, CardPoint{0, 0}, 75, points.data(),
                                      &count, 400 * 300, box),
              0);
    ASSERT_EQ(eng::traceRegionInFrame(outline.get(), frame, CardPoint{0, 0}, 75, points.data(),
                                      &count, 400 * 300, box),
              1);
    EXPECT_NEAR(box[0], c.X[0], 2);
    // The earlier region check records the card.
    CardRegionTable table;
    eng::clearCardRegionTable(&table);
    // Works on the points and count left by the successful trace just above, so the two calls must
    // stay in this order.
    ASSERT_EQ(eng::checkCardRegionNarrow(outline.get(), points.data(), count, &table), 1);
    ASSERT_EQ(table.count, 1);
    EXPECT_LT(worst(table.cornerX[0], table.cornerY[0], c), 4);
}

TEST(CardSearchVariants, WideAndRepeatedEdges) {
    CardCorners c;
    Pict image = outlineImage(500, 360, {91, 55, 250, 180, 2}, c);
    // The box is the whole image, so it gives no hint of where the card is. Turned by 2 degrees, a
    // long side also drifts 358 x sin 2, about 12 pixels, and is not confined to one row.
    const int32_t box[4] = {0, 0, 499, 359};
    int X[4], Y[4];
    ASSERT_EQ(eng::findCardEdgesWide(image.get(), X, Y, box, 75), 1);
    EXPECT_LT(worst(X, Y, c), 4);
    ASSERT_EQ(eng::findCardEdgesRepeated(image.get(), X, Y, box), 1);
    EXPECT_LT(worst(X, Y, c), 4);
}

}  // namespace
