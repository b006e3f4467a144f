// The band test of ruled lines, the removal of weak short lines and of crossed boxes, joining
// and bridging.
#include <gtest/gtest.h>

#include <vector>

#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::BoxRow;
using enginetest::LineRow;
using linetest::BoxScope;
using linetest::LineScope;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;
using vqtest::fillBits;

// Runs the horizontal band judge and hands back only its verdict, 1 for a line and 0 for none. The
// last argument is the highest black share in percent that a band may have, which the tests vary
// between 80 and 50.
int judgeH(const int32_t (&rect)[4], const RULED_LINE *crossing, const COMP_BOX *boxes,
           const CPict *page, double limit) {
    // Starts at a value that is neither verdict, so a judge that returned without writing its
    // result would fail both the 1 and the 0 expectations.
    int isLine = -1;
    // Only running out of memory fails here. Any other status is let through, so a test of an odd
    // band rests on the verdict alone.
    EXPECT_NE(judgeHRuledLineRect(&isLine, rect, crossing, boxes, page, 0.0, limit),
              ENG_ERR_MEMORY);
    return isLine;
}

TEST(RuledLineBands, AShortLineOverACleanLinePassesUnlessACharacterSitsInTheBand) {
    LineScope scope(250);  // b = 4, character veto: at least 4 high, under 50 wide
    PageInfo page(vqtest::makeBits(200, 60, 250));
    fillBits(*page.page(), 50, 30, 74, 31);  // 0.1 inch, 2 pixels
    // The drawn rows 30 and 31 widened by b = 4 on each side give rows 26 to 35, so 2 of 10 rows
    // are black, well under the limit of 80.
    const int32_t band[4] = {50, 26, 74, 35};
    EXPECT_EQ(judgeH(band, nullptr, nullptr, page.page(), 80), 1);
    BoxScope letter;
    // 21 wide and 26 high, so it meets both bounds of the veto, and it overlaps the band in
    // columns 60 to 74.
    letter.list = enginetest::makeBoxList({{60, 20, 80, 45}});
    EXPECT_EQ(judgeH(band, nullptr, letter.list, page.page(), 80), 0);
    // A thin box (a piece of the line itself) vetoes nothing.
    BoxScope piece;
    // Only 2 pixels high, under the 4 that the veto needs, although its width of 25 would qualify.
    piece.list = enginetest::makeBoxList({{50, 30, 74, 31}});
    EXPECT_EQ(judgeH(band, nullptr, piece.list, page.page(), 80), 1);
    // A band reaching out of the page is no line.
    const int32_t out[4] = {50, -1, 74, 35};
    EXPECT_EQ(judgeH(out, nullptr, nullptr, page.page(), 80), 0);
}

TEST(RuledLineBands, TheBlackRatioLimitsTheBand) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(200, 60, 250));
    // The ink runs past both ends of the band, so every column of the band has the same 3 black
    // rows and the share is exactly 60 %.
    fillBits(*page.page(), 0, 21, 199, 23);  // 3 of the 5 rows of the band: 60 % black
    const int32_t band[4] = {50, 20, 149, 24};
    EXPECT_EQ(judgeH(band, nullptr, nullptr, page.page(), 80), 1);  // the short-line check
    // Same page and same band as the line before: 60 % passes a limit of 80 and fails one of 50,
    // so the limit alone turns the verdict.
    EXPECT_EQ(judgeH(band, nullptr, nullptr, page.page(), 50), 0);  // the bridging
    fillBits(*page.page(), 0, 20, 199, 24);                         // all black
    EXPECT_EQ(judgeH(band, nullptr, nullptr, page.page(), 80), 0);
}

TEST(RuledLineBands, CrossingRulesAreAllowedForByTheirCount) {
    // At 400 dpi each crossing line allows 8 pixels of every profile row: two rules 8 pixels
    // thick leave the line alone in its band, two 9 pixels thick do not.
    for (const int32_t thickness : {8, 9}) {
        SCOPED_TRACE(thickness);
        LineScope scope(400);
        PageInfo page(vqtest::makeBits(200, 80, 400));
        fillBits(*page.page(), 60, 40, 119, 41);
        // Drawn over the full page height, so each of the band's 14 rows holds the rule's ink and
        // not just the two rows of the line.
        fillBits(*page.page(), 70, 0, 69 + thickness, 79);
        // With both rules drawn, a band row away from the line has 2 x 8 = 16 black pixels,
        // exactly the allowance for two crossings. At thickness 9 it has 18, and the 2 left over
        // count against the line.
        fillBits(*page.page(), 100, 0, 99 + thickness, 79);
        PairScope crossing;
        // The candidates carry just the first column of each rule, so the coordinates are the same
        // for both thicknesses and only the ink on the page differs.
        ASSERT_TRUE(
            enginetest::addLines(&crossing.pair.vertical, {{70, 0, 70, 79}, {100, 0, 100, 79}}));
        const int32_t band[4] = {60, 34, 119, 47};
        EXPECT_EQ(judgeH(band, crossing.pair.vertical, nullptr, page.page(), 80),
                  thickness == 8 ? 1 : 0);
    }
}

// The numbers are those of the first horizontal test with x and y exchanged: ink in columns 40 and
// 41, a band 4 columns wider on each side, 25 rows long.
TEST(RuledLineBands, VerticalBandsSwapTheAxes) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(80, 200, 250));
    fillBits(*page.page(), 40, 50, 41, 74);
    const int32_t band[4] = {36, 50, 45, 74};
    int isLine = -1;
    EXPECT_EQ(judgeVRuledLineRect(&isLine, band, nullptr, nullptr, page.page(), 0.0, 80), ENG_OK);
    EXPECT_EQ(isLine, 1);
    BoxScope letter;
    letter.list = enginetest::makeBoxList({{30, 60, 60, 80}});
    // isLine still holds 1 from the call above, so the 0 expected next proves that this call wrote
    // its own verdict.
    EXPECT_EQ(judgeVRuledLineRect(&isLine, band, nullptr, letter.list, page.page(), 0.0, 80),
              ENG_OK);
    EXPECT_EQ(isLine, 0);
}

TEST(RuledLineBands, WeakShortLinesGoAndLongOnesAreNotJudged) {
    LineScope scope(250);  // short: under 40 pixels
    PageInfo page(vqtest::makeBits(300, 100, 250));
    fillBits(*page.page(), 10, 20, 39, 21);  // drawn short line
    // 5 black pixels under a candidate 30 long: the candidate is short enough to be judged and has
    // too little ink to stay.
    fillBits(*page.page(), 10, 60, 14, 60);  // a speck under a candidate
    PairScope lines;
    // The third line is 101 pixels long with nothing drawn under it. It stays because length
    // exempts it from the judging, not because of any ink.
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                     {{10, 20, 39, 20}, {10, 60, 39, 60}, {100, 80, 200, 80}}));
    // The same pair of cases for the vertical pass: 29 pixels long and drawn by the next
    // statement, and 91 long with no ink at all.
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{250, 2, 250, 30}, {270, 5, 270, 95}}));
    fillBits(*page.page(), 250, 2, 251, 30);
    EXPECT_EQ(removeWeakShortHRuledLines(lines.pair.horizontal, lines.pair.vertical, nullptr,
                                         page.page()),
              ENG_OK);
    // The vertical pass takes the horizontal list as its crossing lines, by now without the
    // candidate over the speck.
    EXPECT_EQ(removeWeakShortVRuledLines(lines.pair.vertical, lines.pair.horizontal, nullptr,
                                         page.page()),
              ENG_OK);
    EXPECT_EQ(rows(lines.pair.horizontal),
              (std::vector<LineRow>{{10, 20, 39, 20}, {100, 80, 200, 80}}));
    EXPECT_EQ(rows(lines.pair.vertical),
              (std::vector<LineRow>{{250, 2, 250, 30}, {270, 5, 270, 95}}));
}

TEST(RuledLineBands, CrossedBoxesGoAndTheRestKeepTheirOrder) {
    enginetest::PoolScope pools;
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal, {{0, 200, 400, 200}}));
    // Entered right to left on purpose; the last expectation finds them ordered by x, so a caller
    // must expect its line list to be reordered by the removal.
    ASSERT_TRUE(
        enginetest::addLines(&lines.pair.vertical, {{300, 0, 300, 150}, {100, 0, 100, 150}}));
    BoxScope boxes;
    boxes.list = enginetest::makeBoxList({
        {350, 20, 380, 50},    // beside every line
        {150, 180, 180, 220},  // crossed by the horizontal line
        {280, 100, 320, 140},  // crossed by the second vertical line, right of the first
        {10, 20, 40, 50},      // beside every line
        {90, 20, 110, 40},     // crossed by the first vertical line
    });
    // The boxes to go are two neighbours in the list and its last entry, so unlinking is tried in
    // a run and at the tail.
    EXPECT_EQ(removeBoxesCrossedByRuledLines(boxes.list, &lines.pair), ENG_OK);
    EXPECT_EQ(enginetest::boxesOf(boxes.list),
              (std::vector<BoxRow>{{350, 20, 380, 50}, {10, 20, 40, 50}}));
    EXPECT_EQ(rows(lines.pair.vertical),
              (std::vector<LineRow>{{100, 0, 100, 150}, {300, 0, 300, 150}}));
}

// One join: the horizontal pieces, the vertical rules near them, and the horizontal list expected
// afterwards. Rows are x0, y0, x1, y1 with both ends included.
struct JoinCase {
    const char *name;
    std::vector<LineRow> horizontal, vertical, expected;
};

// The cases sit close to the limits of 20 along and 12 across: pieces ending at 99 and starting at
// 121 have 21 pixels between them, and rows 50 and 63 are 13 apart. For the length rule, 600
// against 40 is 15 times, so the end moves to y 55, while 1000 against 40 is 25 times and y stays
// 50.
TEST(RuledLineJoins, CollinearPiecesJoinUnlessDifferentRulesMeetTheirEnds) {
    const std::vector<JoinCase> cases = {
        {"10 apart", {{0, 50, 99, 50}, {110, 50, 199, 50}}, {}, {{0, 50, 199, 50}}},
        {"crossed between",
         {{0, 50, 99, 50}, {110, 50, 199, 50}},
         {{104, 0, 104, 100}},
         {{0, 50, 199, 50}}},
        {"two rules at the ends",
         {{0, 50, 99, 50}, {110, 50, 199, 50}},
         {{101, 0, 101, 50}, {108, 50, 108, 100}},
         {{0, 50, 99, 50}, {110, 50, 199, 50}}},
        {"too far",
         {{0, 50, 99, 50}, {121, 50, 199, 50}},
         {},
         {{0, 50, 99, 50}, {121, 50, 199, 50}}},
        {"too far across",
         {{0, 50, 99, 50}, {110, 63, 199, 63}},
         {},
         {{0, 50, 99, 50}, {110, 63, 199, 63}}},
        // A piece takes the longer line's end with its y; a line 20 times as long as the piece
        // only grows along x.
        {"takes the end", {{0, 50, 599, 50}, {610, 55, 649, 55}}, {}, {{0, 50, 649, 55}}},
        {"20 times", {{0, 50, 999, 50}, {1010, 55, 1049, 55}}, {}, {{0, 50, 1049, 50}}},
    };
    for (const JoinCase &c : cases) {
        SCOPED_TRACE(c.name);
        LineScope scope(250);  // hJoinGap 20, hJoinOffset 12
        PairScope lines;
        for (const LineRow &r : c.horizontal)
            ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal, {r}));
        for (const LineRow &r : c.vertical)
            ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {r}));
        // Sorting first puts the pieces in a defined order for the join, whatever order the
        // insertions one by one produced.
        sortHRuledLines(lines.pair.horizontal);
        sortVRuledLines(lines.pair.vertical);
        EXPECT_EQ(joinCollinearHRuledLines(lines.pair.horizontal, lines.pair.vertical), ENG_OK);
        EXPECT_EQ(rows(lines.pair.horizontal), c.expected);
    }
}

TEST(RuledLineJoins, VerticalPiecesJoinTheSameWay) {
    LineScope scope(250);
    PairScope lines;
    // 10 pixels apart along y and 2 across. The lengths 100 and 90 are far from 20 to 1, so the
    // joined line takes the second piece's end with its x and runs from column 50 to 52.
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{50, 0, 50, 99}, {52, 110, 52, 199}}));
    EXPECT_EQ(joinCollinearVRuledLines(lines.pair.vertical, nullptr), ENG_OK);
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{50, 0, 52, 199}}));
}

// At 250 dpi the limit of 0.24 inch is 60 pixels. A second line starting at 250 leaves 50 pixels
// open, one starting at 275 leaves 75. Both are beyond the join gap of 20, so these gaps are left
// to the bridging.
TEST(RuledLineBridges, AGapIsBridgedOnlyOverALineAndNeverBeyond024Inch) {
    struct Case {
        const char *name;
        int32_t secondStart;  // the first line ends at 199
        bool drawn;           // the gap shows the line
        std::vector<LineRow> expected;
    };
    const std::vector<Case> cases = {
        {"0.2 inch over a line", 250, true, {{0, 50, 449, 50}}},
        {"0.2 inch over white", 250, false, {{0, 50, 199, 50}, {250, 50, 449, 50}}},
        {"0.3 inch over a line", 275, true, {{0, 50, 199, 50}, {275, 50, 449, 50}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineScope scope(250);
        PageInfo page(vqtest::makeBits(480, 100, 250));
        fillBits(*page.page(), 0, 50, 199, 51);
        fillBits(*page.page(), c.secondStart, 50, 449, 51);
        // Fills the gap right up to the second line, so in the 0.3 inch case the ink is unbroken
        // and only the length of the gap can keep the pieces apart.
        if (c.drawn) fillBits(*page.page(), 200, 50, c.secondStart - 1, 51);
        PairScope lines;
        ASSERT_TRUE(enginetest::addLines(&lines.pair.horizontal,
                                         {{0, 50, 199, 50}, {c.secondStart, 50, 449, 50}}));
        EXPECT_EQ(bridgeHRuledLineGaps(lines.pair.horizontal, nullptr, nullptr, page.page()),
                  ENG_OK);
        EXPECT_EQ(rows(lines.pair.horizontal), c.expected);
    }
}

TEST(RuledLineBridges, ACharacterInTheGapKeepsTheVerticalPiecesApart) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(100, 480, 250));
    // One stroke through both pieces and the gap between them, so missing ink cannot be what stops
    // the first call.
    fillBits(*page.page(), 50, 0, 51, 449);
    PairScope lines;
    ASSERT_TRUE(enginetest::addLines(&lines.pair.vertical, {{50, 0, 50, 199}, {50, 250, 50, 449}}));
    BoxScope letter;
    // 31 by 31 pixels, wholly inside the gap of rows 200 to 249 and lying across the line's
    // column.
    letter.list = enginetest::makeBoxList({{40, 210, 70, 240}});
    EXPECT_EQ(bridgeVRuledLineGaps(lines.pair.vertical, nullptr, letter.list, page.page()), ENG_OK);
    EXPECT_EQ(rows(lines.pair.vertical).size(), 2u);
    // Repeats the call on the same list without the box. That the pieces now merge shows the box
    // alone held them apart, and that the first call left both usable.
    EXPECT_EQ(bridgeVRuledLineGaps(lines.pair.vertical, nullptr, nullptr, page.page()), ENG_OK);
    EXPECT_EQ(rows(lines.pair.vertical), (std::vector<LineRow>{{50, 0, 50, 449}}));
}

}  // namespace
