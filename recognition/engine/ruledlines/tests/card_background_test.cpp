// Clearing the background of a binarised platen scan: the 3 mm band, the fills from the corners
// and the corners where a card lies.
#include <gtest/gtest.h>

#include <vector>

#include "card_scans.h"
#include "card_search.h"
#include "platen_images.h"

namespace {

using vqtest::Pict;
using vqtest::PlatenCard;

// A 100-dpi platen of 8.5 x 11.69 inches: band 11 pixels, cards 358 x 216 (91 x 55 mm).
using cardscan::kDpi;
constexpr int32_t kPlatenWidth = 850, kPlatenHeight = 1169, kBand = 11;

uint8_t at(const Pict &p, int32_t x, int32_t y) {
    return p.row(y)[x];
}

// Whether (x, y) lies in the band round the image.
bool inBand(int32_t x, int32_t y) {
    return x < kBand || y < kBand || x >= kPlatenWidth - kBand || y >= kPlatenHeight - kBand;
}

TEST(CardBackground, AnOpenWhiteBackgroundTurnsBlackAndTheCardsStayWhite) {
    const std::vector<PlatenCard> cards = {{91, 55, 300, 300, 0, 3}, {91, 55, 480, 800, 10, 3}};
    const Pict before = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, true, cards);
    const Pict card = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, false, cards);
    Pict scan = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, true, cards);
    ASSERT_EQ(eng::clearBorderAndFill(scan.get()), 1);
    for (int32_t y = 0; y < kPlatenHeight; ++y) {
        for (int32_t x = 0; x < kPlatenWidth; ++x) {
            const uint8_t want = inBand(x, y) ? 0 : at(card, x, y);
            ASSERT_EQ(at(scan, x, y), want) << x << "," << y << " was " << int(at(before, x, y));
        }
    }
}

TEST(CardBackground, ACardInAPlatenCornerKeepsThatCorner) {
    // The card's border starts inside the band at the top left; its white area begins at the
    // corner point (12, 12).
    const double w = vqtest::mmToPixels(91, kDpi), h = vqtest::mmToPixels(55, kDpi);
    const std::vector<PlatenCard> cards = {{91, 55, 9 + w / 2, 9 + h / 2, 0, 3}};
    const Pict card = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, false, cards);
    Pict scan = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, true, cards);
    ASSERT_EQ(at(scan, kBand + 1, kBand + 1), 255);
    EXPECT_EQ(eng::cornerIsBackground(scan.get(), kBand + 1, kBand + 1, 0), 0);
    ASSERT_EQ(eng::clearBorderAndFill(scan.get()), 1);
    // The other corners fill the open background all round the card; the card stays white.
    for (int32_t y = 0; y < kPlatenHeight; ++y) {
        for (int32_t x = 0; x < kPlatenWidth; ++x) {
            const uint8_t want = inBand(x, y) ? 0 : at(card, x, y);
            ASSERT_EQ(at(scan, x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(at(scan, kBand + 1, kBand + 1), 255);
}

TEST(CardBackground, ADarkBackgroundFillsNothing) {
    const std::vector<PlatenCard> cards = {{91, 55, 300, 300, 0, 3}};
    const Pict before = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, false, cards);
    Pict scan = vqtest::makePlatenScan(kPlatenWidth, kPlatenHeight, kDpi, false, cards);
    ASSERT_EQ(eng::clearBorderAndFill(scan.get()), 1);
    for (int32_t y = 0; y < kPlatenHeight; ++y) {
        for (int32_t x = 0; x < kPlatenWidth; ++x)
            ASSERT_EQ(at(scan, x, y), inBand(x, y) ? 0 : at(before, x, y)) << x << "," << y;
    }
}

TEST(CardBackground, CornerRunsAgainstTheCardSides) {
    // White runs of gh along the row and gv down the column from (0, 0), corner 0; a card's
    // sides are L = 358 and S = 216 at 100 dpi.
    struct {
        int gh, gv, expected;
    } cases[] = {
        {300, 150, 0},  // a landscape card
        {150, 300, 0},  // a portrait card
        {179, 150, 0},  // the long run not above L / 2: not a card, not open either
        {540, 10, 1},   // over 1.5 L along the row: open background
        {10, 538, 1},   // over 1.5 L down the column
        {537, 537, 0},  // 1.5 L exactly is not over it
        {0, 0, 0},
    };
    for (const auto &c : cases) {
        Pict scan = vqtest::makeGray(
            600, 600,
            [&](int32_t x, int32_t y) {
                return static_cast<uint8_t>((y == 0 && x < c.gh) || (x == 0 && y < c.gv) ? 255 : 0);
            },
            kDpi);
        EXPECT_EQ(eng::cornerIsBackground(scan.get(), 0, 0, 0), c.expected)
            << c.gh << " x " << c.gv;
        // The same runs seen from the bottom-right corner, going left and up.
        Pict turned = vqtest::makeGray(
            600, 600,
            [&](int32_t x, int32_t y) {
                return static_cast<uint8_t>(
                    (y == 599 && 599 - x < c.gh) || (x == 599 && 599 - y < c.gv) ? 255 : 0);
            },
            kDpi);
        EXPECT_EQ(eng::cornerIsBackground(turned.get(), 599, 599, 2), c.expected)
            << "corner 2: " << c.gh << " x " << c.gv;
    }
    Pict scan = vqtest::makeGray(
        10, 10, [](int32_t, int32_t) { return uint8_t{255}; }, kDpi);
    EXPECT_EQ(eng::cornerIsBackground(scan.get(), 0, 0, 4), -1);
    EXPECT_EQ(eng::cornerIsBackground(scan.get(), 0, 0, -1), -1);
}

}  // namespace
