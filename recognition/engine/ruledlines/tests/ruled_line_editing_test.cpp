// Editing ruled-line lists: by rectangle and position, extraction again inside a rectangle,
// the small list operations, snapping, border removal, extension by judging and the sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

#include "ruled_line_editing.h"
#include "ruled_line_cards.h"
#include "ruled_line_fixture.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using enginetest::LineRow;
using linetest::DrawnRule;
using linetest::LineScope;
using linetest::onRule;
using linetest::PageInfo;
using linetest::PairScope;
using linetest::rows;
using vqtest::fillBits;
using Rows = std::vector<LineRow>;

// A page record without pixels: the add and extend operations read only its size.
CPict pageOfSize(int32_t cje, int32_t height) {
    // Value initialisation zeroes every field that is not set below, so the record carries no
    // pixels.
    CPict page{};
    page.cje = cje;
    // A row byte holds eight pixels, so 250 bytes make a page 2000 pixels wide.
    page.width = cje * 8;
    page.height = height;
    return page;
}

TEST(RuledLineEditing, AddsKeepTheirEndsInsideThePageAndAreFixed) {
    LineScope scope(250);
    PairScope p;
    const CPict page = pageOfSize(250, 1000);  // 2000 pixels wide
    // The numbers are start x, row and end x. The first call has an empty span, 300 to 300, and
    // the second a reversed one, 400 to 200; both still return ENG_OK.
    EXPECT_EQ(eng::addHRuledLineSegment(&p.pair.horizontal, 300, 50, 300, &page), ENG_OK);
    EXPECT_EQ(eng::addHRuledLineSegment(&p.pair.horizontal, 400, 50, 200, &page), ENG_OK);
    EXPECT_EQ(p.pair.horizontal, nullptr);  // start >= end adds nothing

    EXPECT_EQ(eng::addHRuledLineFullWidth(&p.pair.horizontal, 500, &page), ENG_OK);
    // Both ends lie too near the page edge and are pulled in to 48 and 2000 - 48 = 1952, the same
    // ends the full-width line gets.
    EXPECT_EQ(eng::addHRuledLineSegment(&p.pair.horizontal, 10, 100, 1990, &page), ENG_OK);
    // The line at y 100 was added last but stands first, so an add keeps the list in row order.
    EXPECT_EQ(rows(p.pair.horizontal),
              (Rows{{48, 100, 1952, 100, 1, 1}, {48, 500, 1952, 500, 1, 1}}));

    // The vertical calls take the whole pair instead of a list head, and their numbers are x,
    // start y and end y. On a page 1000 high the full line runs from 48 to 952.
    EXPECT_EQ(eng::addVRuledLineFullHeight(&p.pair, 700, &page), ENG_OK);
    EXPECT_EQ(eng::addVRuledLineSegment(&p.pair, 600, 20, 300, &page), ENG_OK);
    // Equal ends add nothing here either, which is why only two vertical lines are expected below.
    EXPECT_EQ(eng::addVRuledLineSegment(&p.pair, 600, 300, 300, &page), ENG_OK);
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{600, 48, 600, 300, 1, 1}, {700, 48, 700, 952, 1, 1}}));
}

TEST(RuledLineEditing, ExtendAcrossStretchesLinesReachingIntoTheRectangle) {
    LineScope scope(250);
    PairScope p;
    const CPict page = pageOfSize(50, 400);                   // 400 wide
    p.pair = enginetest::makeLinePair({{10, 100, 150, 100},   // enters from the left
                                       {180, 120, 390, 120},  // leaves to the right
                                       {10, 300, 150, 300},   // below the rectangle
                                       {10, 110, 390, 110}},  // spans it
                                      {{60, 10, 60, 200}});
    const int32_t rect[4] = {100, 90, 370, 130};
    // An end inside the rectangle moves to its far side: 150 would go to 370 but stops at 400 - 48
    // = 352, and the start at 180 goes back to 100. The end at 390 is already outside the
    // rectangle and stays, although it lies beyond 352.
    EXPECT_EQ(eng::extendHRuledLinesAcrossRect(&p.pair.horizontal, rect, &page), ENG_OK);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{10, 100, 352, 100},  // held 48 inside the page
                                             {10, 110, 390, 110},
                                             {100, 120, 390, 120},
                                             {10, 300, 150, 300}}));
    const int32_t vRect[4] = {50, 150, 70, 300};
    // The lower end at 200 is inside the rectangle and moves to its bottom, 300. The upper end at
    // 10 is outside and is not pulled in to 48.
    EXPECT_EQ(eng::extendVRuledLinesAcrossRect(&p.pair, vRect, &page), ENG_OK);
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{60, 10, 60, 300}}));
    // An empty list gives ENG_NOTHING, not an error, and its head is passed by address as before.
    RULED_LINE *none = nullptr;
    EXPECT_EQ(eng::extendHRuledLinesAcrossRect(&none, rect, &page), ENG_NOTHING);
}

TEST(RuledLineEditing, JoinAcrossJoinsTwoPiecesOfABrokenLineOnly) {
    LineScope scope(250);
    PairScope p;
    const int32_t rect[4] = {100, 90, 200, 130};
    p.pair = enginetest::makeLinePair({{10, 100, 150, 100}, {50, 300, 400, 300}});
    const Rows before = rows(p.pair.horizontal);
    // Only the line at y 100 reaches into the rectangle, so there is no second piece to join. The
    // call reports ENG_NOTHING and must not change the list.
    EXPECT_EQ(eng::joinHRuledLinesAcrossRect(&p.pair.horizontal, rect), ENG_NOTHING);
    EXPECT_EQ(rows(p.pair.horizontal), before);

    ASSERT_TRUE(enginetest::addLines(&p.pair.horizontal, {{170, 102, 300, 102}}));
    // The pieces end at 150 and start at 170, both inside the rectangle, and lie two rows apart.
    // The joined line runs from 10 to 300 and keeps y 100 from the left piece.
    EXPECT_EQ(eng::joinHRuledLinesAcrossRect(&p.pair.horizontal, rect), ENG_OK);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{10, 100, 300, 100}, {50, 300, 400, 300}}));

    // The lower piece is listed first, so the join may not rely on list order. The result takes x
    // 41 from the upper piece, which is also the longer one.
    ASSERT_TRUE(enginetest::addLines(&p.pair.vertical, {{40, 185, 40, 250}, {41, 10, 41, 180}}));
    const int32_t vRect[4] = {30, 170, 50, 200};
    EXPECT_EQ(eng::joinVRuledLinesAcrossRect(&p.pair, vRect), ENG_OK);
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{41, 10, 41, 250}}));
}

TEST(RuledLineEditing, EraseCutsSplitsAndDeletesInsideTheRectangle) {
    LineScope scope(250);
    PairScope p;
    p.pair = enginetest::makeLinePair(
        {
            {0, 0, 100, 15, 1},  // through: y 4.5 at 30 and 10.5 at 70, both rounded
            {0, 20, 40, 29},     // ends inside: its cut end truncated (26.75 -> 26)
            {40, 40, 100, 55},   // starts inside: 7.5 -> 8 at 70
            {35, 30, 60, 30},    // inside: deleted
            {30, 50, 50, 50},    // starts on the left side: kept
            {50, 60, 50, 60},    // a point: left alone
            {0, 200, 100, 200},  // below: kept
        },
        {
            {0, 0, 15, 100},   // through, its x truncated: 4.5 -> 4, 10.5 -> 10
            {50, 40, 50, 40},  // a point: left alone
        });
    // The rows from -5 to 80 hold the first six lines completely, so those lines meet only the
    // left and right sides, x 30 and x 70.
    const int32_t rect[4] = {30, -5, 70, 80};
    EXPECT_EQ(eng::eraseHRuledLinesInRect(&p.pair, rect), ENG_OK);
    // A split line leaves two pieces, and both carry its fifth value, 1. The list is again ordered
    // by the sum of both y values: the shortened line has 48 + 55 = 103 and so follows the one
    // with 50 + 50 = 100, although it came earlier in the input.
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{0, 0, 30, 5, 1},
                                             {70, 11, 100, 15, 1},
                                             {0, 20, 30, 26},
                                             {30, 50, 50, 50},
                                             {70, 48, 100, 55},
                                             {50, 60, 50, 60},
                                             {0, 200, 100, 200}}));
    const int32_t vRect[4] = {-5, 30, 80, 70};
    // The sloping line is split at y 30 and y 70. Its cut x values lose their fraction, whereas
    // the horizontal split above rounds 4.5 up to 5.
    EXPECT_EQ(eng::eraseVRuledLinesInRect(&p.pair, vRect), ENG_OK);
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{0, 0, 4, 30}, {10, 70, 15, 100}, {50, 40, 50, 40}}));

    RuledLinePair empty{nullptr, nullptr};
    // An empty pair gives ENG_NOTHING for both directions.
    EXPECT_EQ(eng::eraseHRuledLinesInRect(&empty, rect), ENG_NOTHING);
    EXPECT_EQ(eng::eraseVRuledLinesInRect(&empty, rect), ENG_NOTHING);
}

TEST(RuledLineEditing, ReextractErasesThenFindsTheRectanglesLinesInPageCoordinates) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(600, 400, 250));
    fillBits(*page.page(), 100, 200, 499, 201);
    const int32_t rect[4] = {50, 150, 550, 250};

    PairScope erased;
    // The line at y 50 lies above the rectangle and must survive. The one at y 200 is inside and
    // overshoots the drawn rule on both sides, so it can be told apart from a newly found one.
    erased.pair = enginetest::makeLinePair({{100, 50, 500, 50}, {60, 200, 540, 200}});
    // With 0xfe as the last argument the call only erases: the drawn rule at y 200 is not put
    // back.
    EXPECT_EQ(eng::reextractRuledLinesInRect(&erased.pair, page.page(), rect, 1, 0xfe), ENG_OK);
    EXPECT_EQ(rows(erased.pair.horizontal), (Rows{{100, 50, 500, 50}}));

    PairScope found;
    found.pair = enginetest::makeLinePair({{100, 50, 500, 50}, {60, 200, 540, 200}});
    // The same call with 0 erases first and then extracts, so the old line from 60 to 540 is
    // replaced by one that follows the pixels.
    EXPECT_EQ(eng::reextractRuledLinesInRect(&found.pair, page.page(), rect, 1, 0), ENG_OK);
    const Rows h = rows(found.pair.horizontal);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_EQ(h[0], (LineRow{100, 50, 500, 50}));
    // The row is 200 as on the page; counted from the top of the rectangle it would be 200 - 150 =
    // 50.
    EXPECT_EQ(h[1].y0, 200);
    EXPECT_EQ(h[1].y1, 200);
    // One pixel of tolerance covers an end given as the last drawn pixel or as the one after it.
    // The erased line's start at 60 would fail here.
    EXPECT_LE(std::abs(h[1].x0 - 100), 1);
    EXPECT_LE(std::abs(h[1].x1 - 499), 1);
    EXPECT_EQ(countRuledLines(found.pair.vertical), 0);
}

TEST(RuledLineEditing, ReextractOnAComposedCardFindsItsTableAgain) {
    LineScope scope(300);
    linetest::RuledCard card(300);
    PageInfo page(card.composer.render());
    // The table's rules come first: four across, five down.
    const std::vector<DrawnRule> table(card.rules.begin(), card.rules.begin() + 9);
    // The limits start at the opposite extremes, so the first rule replaces all four.
    int32_t rect[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const DrawnRule &r : table) {
        // The at value is a row for a horizontal rule and a column for a vertical one, so position
        // and extent swap axes here.
        const int32_t x0 = r.horizontal ? r.from : r.at,
                      x1 = r.horizontal ? r.to : r.at + r.thickness;
        const int32_t y0 = r.horizontal ? r.at : r.from,
                      y1 = r.horizontal ? r.at + r.thickness : r.to;
        // Ten pixels of room on each side keep the outer rules off the rectangle's edges, with
        // their full thickness inside.
        rect[0] = std::min(rect[0], x0 - 10);
        rect[1] = std::min(rect[1], y0 - 10);
        rect[2] = std::max(rect[2], x1 + 10);
        rect[3] = std::max(rect[3], y1 + 10);
    }
    // The first rule after the table's nine. The assertion makes sure it starts to the right of
    // the rectangle, so erasing cannot touch it.
    const DrawnRule &frameTop = card.rules[9];
    ASSERT_GT(frameTop.from, rect[2]);
    const LineRow outside{frameTop.from, frameTop.at, frameTop.to, frameTop.at};
    PairScope p;
    p.pair = enginetest::makeLinePair(
        {outside, {rect[0] + 5, rect[1] + 20, rect[2] - 5, rect[1] + 20}});  // inside: erased

    ASSERT_EQ(eng::reextractRuledLinesInRect(&p.pair, page.page(), rect, 1, 0), ENG_OK);
    std::vector<bool> found(table.size(), false);
    int kept = 0;
    for (const bool horizontal : {true, false}) {
        for (const LineRow &l : rows(horizontal ? p.pair.horizontal : p.pair.vertical)) {
            // The outside line must come back unchanged, so it is compared exactly. It belongs to
            // no table rule and would otherwise count as unmatched.
            if (horizontal && l == outside) {
                ++kept;
                continue;
            }
            bool matched = false;
            for (size_t i = 0; i < table.size(); ++i) {
                // The loop does not stop at the first hit, so one line may mark several rules as
                // found.
                if (table[i].horizontal == horizontal && onRule(table[i], l.x0, l.y0, l.x1, l.y1))
                    found[i] = matched = true;
            }
            EXPECT_TRUE(matched) << (horizontal ? "h " : "v ") << l;
        }
    }
    // Exactly one: zero would mean the outside line was lost or altered, two that it was
    // duplicated.
    EXPECT_EQ(kept, 1);
    // The other direction of the check: each table rule needs at least one line, and several
    // pieces on one rule are accepted.
    for (size_t i = 0; i < table.size(); ++i) EXPECT_TRUE(found[i]) << "rule " << i;
}

TEST(RuledLineEditing, ShiftMoveScaleAndStraightenedCopies) {
    LineScope scope(250);
    PairScope p, q;
    p.pair = enginetest::makeLinePair({{10, 20, 110, 25, 1, 2}}, {{50, 5, 55, 90, 0, 3}});
    // Both ends move by the same offset, x by 3 and y by -4, while the last two values of a row
    // stay as they are.
    EXPECT_EQ(eng::shiftRuledLinePair(&p.pair, 3, -4), ENG_OK);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{13, 16, 113, 21, 1, 2}}));
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{53, 1, 58, 86, 0, 3}}));

    // The copy levels each line at the mean of its two ends, without the fraction: (16 + 21) / 2
    // gives 18 and (53 + 58) / 2 gives 55. The source pair keeps its slopes, as the move below
    // shows.
    EXPECT_EQ(eng::copyRuledLinePairStraightened(&q.pair, &p.pair), ENG_OK);
    EXPECT_EQ(rows(q.pair.horizontal), (Rows{{13, 18, 113, 18, 1, 2}}));
    EXPECT_EQ(rows(q.pair.vertical), (Rows{{55, 1, 55, 86, 0, 3}}));

    EXPECT_EQ(eng::scaleRuledLineList(q.pair.horizontal, 2), ENG_OK);
    EXPECT_EQ(rows(q.pair.horizontal), (Rows{{26, 36, 226, 36, 1, 2}}));

    // The first argument is the source and ends up null; its lines follow those already in the
    // target.
    EXPECT_EQ(eng::moveRuledLines(&q.pair.horizontal, &p.pair.horizontal), ENG_OK);
    EXPECT_EQ(q.pair.horizontal, nullptr);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{13, 16, 113, 21, 1, 2}, {26, 36, 226, 36, 1, 2}}));
    // A null target is accepted and takes over the list. No scope owns this pointer, so the test
    // frees it by hand.
    RULED_LINE *target = nullptr;
    EXPECT_EQ(eng::moveRuledLines(&p.pair.vertical, &target), ENG_OK);
    EXPECT_EQ(rows(target), (Rows{{53, 1, 58, 86, 0, 3}}));
    freeRuledLineList(&target);
}

TEST(RuledLineEditing, EndsSnapWithinTheSnapDistance) {
    LineScope scope(300);  // hSnapDistance and vSnapDistance 12
    // The distances below, 11 and 13, are chosen around this value, so the test stops here if the
    // scaling gives another.
    ASSERT_EQ(RuledLineParams[RLP_hSnapDistance], 12);
    PairScope p;
    // 11 pixels away snaps, 13 does not.
    p.pair = enginetest::makeLinePair({{111, 50, 289, 50}, {113, 80, 287, 80}},
                                      {{100, 39, 100, 91}, {300, 37, 300, 69}});
    // The ends 111 and 289 are 11 from the verticals at 100 and 300 and move onto them; 113 and
    // 287 are 13 away and stay.
    eng::snapHRuledLineEndsToVLines(&p.pair);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{100, 50, 300, 50}, {113, 80, 287, 80}}));
    // Snapping can shorten as well as lengthen: 91 goes back to 80, and 69 goes on to 80. The line
    // at y 80 spans only 113 to 287, yet the ends at x 100 and x 300 snap to its row. The end at
    // 37 is 13 from y 50 and stays.
    eng::snapVRuledLineEndsToHLines(&p.pair);
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{100, 50, 100, 80}, {300, 37, 300, 80}}));
}

TEST(RuledLineEditing, BorderRemovalKeepsLinesStrictlyInsideTheMargin) {
    LineScope scope(250);
    PairScope p;
    // 10 / 250 inch at 250 dpi: 10 pixels; a page 100 high keeps 11 .. 88.
    p.pair = enginetest::makeLinePair(
        {{0, 10, 50, 10}, {0, 11, 50, 11}, {0, 88, 50, 88}, {0, 89, 50, 89}},
        {{10, 0, 10, 50}, {11, 0, 11, 50}, {148, 0, 148, 50}, {149, 0, 149, 50}});
    // The list is passed by value although its first line, y 10, is removed; the caller's pointer
    // still leads to the lines that remain. At the far side 100 - 1 - 10 = 89 is on the margin and
    // goes too.
    EXPECT_EQ(eng::removeHRuledLinesNearBorder(10, p.pair.horizontal, 100, 250), ENG_OK);
    EXPECT_EQ(rows(p.pair.horizontal), (Rows{{0, 11, 50, 11}, {0, 88, 50, 88}}));
    // 20 bytes: 160 pixels wide.
    EXPECT_EQ(eng::removeVRuledLinesNearBorder(10, p.pair.vertical, 20, 250), ENG_OK);
    // The last column is 159, so 159 - 10 = 149 is on the margin and 148 is the last one kept.
    EXPECT_EQ(rows(p.pair.vertical), (Rows{{11, 0, 11, 50}, {148, 0, 148, 50}}));
}

TEST(RuledLineEditing, ExtraSortsTurnLinesAndKeepEqualKeysInOrder) {
    LineScope scope(250);
    RULED_LINE *list = nullptr;
    // The sixth value numbers the lines, so the expected lists show where each one went.
    ASSERT_TRUE(enginetest::addLines(&list, {{40, 90, 42, 10, 0, 1},  // bottom to top: turned
                                             {30, 20, 30, 60, 0, 2},
                                             {32, 5, 30, 60, 0, 3},  // left edge 30, as 2
                                             {10, 20, 10, 70, 0, 4}}));
    eng::sortVRuledLinesByLeftEdge(list);
    EXPECT_EQ(rows(list), (Rows{{10, 20, 10, 70, 0, 4},
                                {30, 20, 30, 60, 0, 2},
                                {32, 5, 30, 60, 0, 3},
                                {42, 10, 40, 90, 0, 1}}));
    eng::sortVRuledLinesByTopEnd(list);
    EXPECT_EQ(rows(list), (Rows{{32, 5, 30, 60, 0, 3},
                                {42, 10, 40, 90, 0, 1},
                                {10, 20, 10, 70, 0, 4},
                                {30, 20, 30, 60, 0, 2}}));
    freeRuledLineList(&list);
}

TEST(RuledLineEditing, JudgingExtendsALineToItsDrawnEnd) {
    LineScope scope(250);  // snap step 10
    PageInfo page(vqtest::makeBits(600, 400, 250));
    fillBits(*page.page(), 100, 200, 499, 201);
    fillBits(*page.page(), 300, 50, 301, 349);
    PairScope p;
    // Both lines stop 59 pixels short of the drawn ends, at 440 instead of 499 and at 290 instead
    // of 349, which is several snap steps.
    p.pair = enginetest::makeLinePair({{100, 200, 440, 200}}, {{300, 50, 300, 290}});

    EXPECT_EQ(
        eng::extendHRuledLinesByJudging(p.pair.horizontal, p.pair.vertical, nullptr, page.page()),
        ENG_OK);
    const Rows h = rows(p.pair.horizontal);
    ASSERT_EQ(h.size(), 1u);
    // The extension advances in steps, so the end may miss the drawn one by up to a step of 10.
    // The other end already lies on the drawn start and must not drift further than that.
    EXPECT_LE(std::abs(h[0].x1 - 499), 10);
    EXPECT_LE(std::abs(h[0].x0 - 100), 10);
    EXPECT_EQ(h[0].y0, 200);
    EXPECT_EQ(h[0].y1, 200);

    // The lists swap roles, and the horizontal list passed here already holds the extended line.
    EXPECT_EQ(
        eng::extendVRuledLinesByJudging(p.pair.vertical, p.pair.horizontal, nullptr, page.page()),
        ENG_OK);
    const Rows v = rows(p.pair.vertical);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_LE(std::abs(v[0].y1 - 349), 10);
    EXPECT_LE(std::abs(v[0].y0 - 50), 10);
}

TEST(RuledLineEditing, JudgingStopsAtAnotherLineAndWithoutASnapStep) {
    LineScope scope(250);
    PageInfo page(vqtest::makeBits(600, 400, 250));
    fillBits(*page.page(), 100, 200, 499, 201);
    PairScope p;
    // A second line lies across the band right of the first one's end.
    p.pair = enginetest::makeLinePair({{100, 200, 440, 200}, {430, 201, 499, 201}});
    EXPECT_EQ(eng::extendHRuledLinesByJudging(p.pair.horizontal, nullptr, nullptr, page.page()),
              ENG_OK);
    // The drawn rule goes on to 499, but the second line already covers 430 to 499 one row lower,
    // so the first keeps its end.
    EXPECT_EQ(rows(p.pair.horizontal)[0].x1, 440);

    PairScope q;
    q.pair = enginetest::makeLinePair({{100, 200, 440, 200}});
    // This must follow LineScope, which scales the parameters. They are shared by the engine, so
    // the zero stays in force after this call.
    RuledLineParams[RLP_hSnapDistance] = 0;
    EXPECT_EQ(eng::extendHRuledLinesByJudging(q.pair.horizontal, nullptr, nullptr, page.page()),
              ENG_OK);
    // No other line blocks the way here and the pixels continue to 499, so the zero step alone
    // keeps the line as it was.
    EXPECT_EQ(rows(q.pair.horizontal), (Rows{{100, 200, 440, 200}}));
}

}  // namespace
