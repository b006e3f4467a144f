// The card boxes of composed platen scans: cards found and reported in the scan's pixels, the
// resolutions and depths the search takes, its limits and failures, and the row dilation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "card_platen_checks.h"
#include "card_search.h"
#include "fault_runs.h"

namespace {

using vqtest::PlatenCard;
using vqtest::PlatenLayout;

using cardcheck::kMm300;

struct Case {
    bool white;
    std::vector<PlatenCard> cards;
};

class CardBoxesOnA4 : public ::testing::TestWithParam<Case> {};

TEST_P(CardBoxesOnA4, FindsEveryCardWithinTwoMillimetres) {
    PlatenLayout layout;
    layout.whiteBackground = GetParam().white;
    layout.cards = GetParam().cards;
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTrackingAndDivision(scan.image.get(), &p, 0), 1);
    ASSERT_EQ(p.count, static_cast<int>(layout.cards.size()));
    std::vector<bool> used(p.count, false);
    for (size_t c = 0; c < layout.cards.size(); ++c) {
        const int i = cardcheck::nearestCard(p, scan.corners[c]);
        ASSERT_GE(i, 0);
        EXPECT_FALSE(used[i]) << "card " << c;
        used[i] = true;
        EXPECT_LT(cardcheck::cornerError(p, i, scan.corners[c]), 2 * kMm300) << "card " << c;
        EXPECT_NEAR(p.angle[0][i], 90 + layout.cards[c].turnDegrees, 0.5) << "card " << c;
    }
}

const std::vector<PlatenCard> kOne = {{91, 55, 900, 700, 6.5}};
const std::vector<PlatenCard> kTwo = {{91, 55, 700, 600, -9.5}, {55, 91, 1700, 2200, 3}};
const std::vector<PlatenCard> kFour = {{91, 55, 700, 600, 10},
                                       {91, 55, 1850, 650, -4},
                                       {91, 55, 700, 1900, -10},
                                       {55, 91, 1750, 2500, 1.5}};

INSTANTIATE_TEST_SUITE_P(WhiteAndDark, CardBoxesOnA4,
                         ::testing::Values(Case{true, kOne}, Case{false, kOne}, Case{true, kTwo},
                                           Case{false, kTwo}, Case{true, kFour},
                                           Case{false, kFour}));

TEST(CardBoxes, TouchingLandscapeCardsAreDividedWithDivisionOn) {
    const double w = vqtest::mmToPixels(91, 300);
    PlatenLayout layout;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 700, 900, 0}, {91, 55, 700 + w, 900, 0}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTrackingAndDivision(scan.image.get(), &p, 1), 1);
    ASSERT_EQ(p.count, 2);
    for (size_t c = 0; c < 2; ++c) {
        const int i = cardcheck::nearestCard(p, scan.corners[c]);
        // A divided card is laid out at the nominal 92 x 56 mm from one corner.
        EXPECT_LT(cardcheck::cornerError(p, i, scan.corners[c]), 4 * kMm300) << c;
    }
    EXPECT_NE(cardcheck::nearestCard(p, scan.corners[0]),
              cardcheck::nearestCard(p, scan.corners[1]));
}

TEST(CardBoxes, CardInAPlatenCornerIsFound) {
    const double w = vqtest::mmToPixels(91, 300), h = vqtest::mmToPixels(55, 300);
    PlatenLayout layout;
    layout.cards = {{91, 55, w / 2 + 2, h / 2 + 2, 0}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 1);
    ASSERT_EQ(p.count, 1);
    // The 3 mm band blackened round the scan takes the card's outer edge with it.
    EXPECT_LT(cardcheck::cornerError(p, 0, scan.corners[0]), 4 * kMm300);
}

TEST(CardBoxes, UnknownResolutionIsTakenAsThreeHundred) {
    PlatenLayout layout;
    layout.whiteBackground = false;
    layout.width = 1400;
    layout.height = 1000;
    layout.cards = {{91, 55, 650, 450, 3}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    scan.image->xres = 0;
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 1);
    EXPECT_EQ(scan.image->xres, 300);
    ASSERT_EQ(p.count, 1);
    EXPECT_LT(cardcheck::cornerError(p, 0, scan.corners[0]), 2 * kMm300);
}

TEST(CardBoxes, HundredDpiScanIsUsedAsItIs) {
    PlatenLayout layout;
    layout.width = 600;
    layout.height = 450;
    layout.dpi = 100;
    layout.cards = {{91, 55, 280, 220, -5}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 1);
    ASSERT_EQ(p.count, 1);
    // Not scaled: the corners lie in the 100-dpi scan's own pixels, 3 pixels inward.
    EXPECT_LT(cardcheck::cornerError(p, 0, scan.corners[0]), 2 * 100 / 25.4);
    EXPECT_EQ(scan.image->xres, 100);
}

TEST(CardBoxes, OneBitScanIsFound) {
    PlatenLayout layout;
    layout.width = 1400;
    layout.height = 1000;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 700, 500, 2}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    vqtest::Pict bits;
    ASSERT_EQ(VIMakeBinDataByThreshold(scan.image.get(), bits.get(), 128, 0), VI_OK);
    CARD_POSITION p{};
    ASSERT_EQ(extractNameCardBoxesByTracking(bits.get(), &p), 1);
    ASSERT_EQ(p.count, 1);
    EXPECT_LT(cardcheck::cornerError(p, 0, scan.corners[0]), 2 * kMm300);
}

TEST(CardBoxes, OtherDepthsBlankScansAndTheTwentyOneCardLimit) {
    vqtest::Pict nibbles = vqtest::makeImage(900, 600, 4, 300);
    CARD_POSITION p{};
    p.count = 5;
    p.x[2][4] = 77;
    EXPECT_EQ(extractNameCardBoxesByTracking(nibbles.get(), &p), -502);

    // Blank platens, white and black.
    for (uint8_t level : {255, 0}) {
        vqtest::Pict blank = vqtest::makeGray(2480, 3508, [&](int32_t, int32_t) { return level; });
        EXPECT_EQ(extractNameCardBoxesByTrackingAndDivision(blank.get(), &p, 1), 0) << +level;
    }
    EXPECT_EQ(p.count, 5);
    EXPECT_EQ(p.x[2][4], 77);

    // 24 cards in a grid at 100 dpi: the first 21 are reported.
    PlatenLayout grid;
    grid.dpi = 100;
    grid.width = 1650;
    grid.height = 1600;
    grid.whiteBackground = false;
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 4; ++c)
            grid.cards.push_back({91, 55, 220.0 + c * 400, 150.0 + r * 260});
    }
    vqtest::PlatenScan scan = vqtest::composePlatenScan(grid);
    ASSERT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 1);
    EXPECT_EQ(p.count, 21);
}

#ifdef VQ_FAULT_INJECTION
// A blank platen as the scanner gives it, with its noise (the level +-4), lid closed and open,
// grey and colour: its Otsu split lies inside the noise, two classes a few levels apart, which
// is no card against background. It is binarised at the fixed level instead, and no card is
// found.
TEST(CardBoxes, NoisyBlankScansHoldNoCard) {
    for (const bool white : {true, false})
        for (const bool colour : {false, true})
            for (const uint64_t seed : {1u, 2u}) {
                SCOPED_TRACE(testing::Message()
                             << "white " << white << " colour " << colour << " seed " << seed);
                PlatenLayout blank;
                blank.whiteBackground = white;
                blank.colour = colour;
                blank.seed = seed;
                vqtest::PlatenScan scan = vqtest::composePlatenScan(blank);
                CARD_POSITION p{};
                p.count = 3;
                p.x[1][2] = 55;
                EXPECT_EQ(extractNameCardBoxesByTrackingAndDivision(scan.image.get(), &p, 1), 0);
                EXPECT_EQ(extractNameCardBoxesByTracking(scan.image.get(), &p), 0);
                EXPECT_EQ(p.count, 3);
                EXPECT_EQ(p.x[1][2], 55);
            }
}

TEST(CardBoxes, EveryRefusedAllocationGivesItsCodeAndLeavesPositionsAlone) {
    PlatenLayout layout;
    layout.width = 500;
    layout.height = 400;
    layout.dpi = 100;
    layout.whiteBackground = false;
    layout.cards = {{91, 55, 240, 190, 4}};
    vqtest::PlatenScan scan = vqtest::composePlatenScan(layout);
    bool trackingRefused = false;
    for (short division : {0, 1}) {
        CARD_POSITION p{};
        const int16_t status = vqtest::runUntilNoRefusal(
            400, 7,
            [&] {
                std::memset(&p, 0x5A, sizeof p);
                return static_cast<int16_t>(
                    extractNameCardBoxesByTrackingAndDivision(scan.image.get(), &p, division));
            },
            [&](int16_t s, long n) {
                EXPECT_TRUE(s == 1 || s == 0 || s == -111 || (s <= -501 && s >= -510))
                    << s << " at " << n;
                if (s == -111) trackingRefused = true;
                if (s != 1) {
                    EXPECT_EQ(p.count, 0x5A5A) << s << " at " << n;
                }
            });
        EXPECT_EQ(status, 1);
        EXPECT_EQ(p.count, 1);
    }
    EXPECT_TRUE(trackingRefused);
}
#endif

TEST(DilateBinRows, SpreadsAcrossBytesAndKeepsTheTarget) {
    // Two rows of two bytes: one pixel at the end of the first byte of row 0.
    unsigned char source[4] = {0x01, 0x00, 0x00, 0x00};
    unsigned char target[4] = {0x01, 0x00, 0x00, 0x40};
    const unsigned char ones[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(eng::dilateBinRowsInto(source, target, 2, 2, ones, 3, 3), 1);
    EXPECT_EQ(target[0], 0x03);  // pixels 6, 7
    EXPECT_EQ(target[1], 0x80);  // pixel 8, in the next byte
    EXPECT_EQ(target[2], 0x03);
    EXPECT_EQ(target[3], 0xC0);  // pixel 8, and the pixel the target already held

    // A kernel of one row (3 wide, 1 high) spreads along the row only.
    unsigned char one[4] = {0x00, 0x10, 0x00, 0x00};
    unsigned char into[4] = {0x00, 0x10, 0x00, 0x00};
    const unsigned char row[3] = {1, 1, 1};
    ASSERT_EQ(eng::dilateBinRowsInto(one, into, 2, 2, row, 3, 1), 1);
    EXPECT_EQ(into[1], 0x38);
    EXPECT_EQ(into[3], 0x00);

    // Zero weights take no part: only the right neighbour (kernel 0 0 1) counts.
    unsigned char right[4] = {0x00, 0x10, 0x00, 0x00};
    const unsigned char lastOnly[3] = {0, 0, 1};
    ASSERT_EQ(eng::dilateBinRowsInto(one, right, 2, 2, lastOnly, 3, 1), 1);
    EXPECT_EQ(right[1], 0x30);
}

}  // namespace
