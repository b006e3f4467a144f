// Settling ruled lines against the characters they cross, at 250 dpi (K = 10: minimum length
// min(1.5 charW, 80), judged up to 400 pixels (200 in TABLE_MODE), character boxes 6 to
// min(7 charH, 300) across the line, pieces under 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bit_images.h"
#include "enomen.h"
#include "common_boxes.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using enginetest::LineRow;
using enginetest::linesOf;
using enginetest::makeLinePair;
using enginetest::PoolScope;

// A 250-dpi region of 600 x 400 with 40 x 40 characters.
class Settling : public testing::Test {
protected:
    // Window edges are inclusive, so a 600 x 400 page gives 0..599 and 0..399. A failed assertion
    // here skips the test body, while TearDown still runs.
    void SetUp() override {
        initLayoutContext(&ctx);
        ASSERT_TRUE(layoutContextReady(&ctx));
        ctx.pict = page.get();
        CLInitFMode(&ctx.fmode);
        const int32_t window[4] = {0, 0, 599, 399};
        std::copy(window, window + 4, ctx.labelRect);
        std::copy(window, window + 4, ctx.regionRect);
        // These sizes set the thresholds the tests work around: the minimum length is min(1.5 x
        // 40, 80) = 60, and the tallest character box across a line is min(7 x 40, 300) = 280.
        ctx.charW = ctx.charH = 40;
    }
    // Runs before the fixture's members are destroyed, so line and box nodes go back while the
    // pools still exist.
    void TearDown() override {
        enginetest::freeLinePair(lines);
        freeLayoutContext(&ctx);
    }
    // Appends to the component list, so several calls in one test build up a single list.
    void boxes(std::initializer_list<BoxRow> rows) { enginetest::addBoxes(&ctx.compList, rows); }
    // Settles the fixture's lines in place and returns the status, 1 on success. Without cells, no
    // dotted-line fields take part.
    int settle(CellStruct *cells = nullptr) {
        return resolveRuledLinesAndChars(&lines, &ctx, cells);
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(600, 400, 250);
    LayoutContext ctx;
    // Each list is a ring with a head node: the first line is head->next, and a walk ends when it
    // is back at the head.
    RuledLinePair lines{nullptr, nullptr};
};

// At 60 pixels the line just meets the minimum length, so only the character, which holds 40 of
// those pixels, can switch it off. Off means state 0: the node stays in the list, and the
// character box stays too.
TEST_F(Settling, ALineMostlyThroughOneCharacterGoesOff) {
    lines = makeLinePair({{100, 100, 159, 100}});  // 60 long: r1 = 40 / 60 = 66, r2 = 100
    boxes({{110, 80, 149, 119}});
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(lines.horizontal->next->state, 0);
    EXPECT_EQ(countBoxList(ctx.compList), 1);
}

// The five characters cover 5 x 6 = 30 of 300 pixels, too small a share to make the line a stroke.
// Once the line is kept, flat boxes lying on it are removed as parts of it. The box at y 300 is
// just as flat but touches no line, which shows that flatness alone removes nothing.
TEST_F(Settling, AnUnderlineStaysAndTakesItsPiecesAlong) {
    lines = makeLinePair({{100, 200, 399, 200}});
    // Five characters 6 wide and 30 high standing on the line: r1 = 30 / 300 = 10.
    boxes({{120, 171, 125, 200},
           {170, 171, 175, 200},
           {220, 171, 225, 200},
           {270, 171, 275, 200},
           {320, 171, 325, 200}});
    boxes({{140, 199, 160, 202}, {300, 198, 330, 201}});  // pieces of the line, 4 high
    boxes({{500, 300, 520, 302}});                        // a thin box elsewhere stays
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(lines.horizontal->next->state, 1);
    EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{120, 171, 125, 200, 0},
                                                          {170, 171, 175, 200, 0},
                                                          {220, 171, 225, 200, 0},
                                                          {270, 171, 275, 200, 0},
                                                          {320, 171, 325, 200, 0},
                                                          {500, 300, 520, 302, 0}}));
}

// The line begins at x 100, inside the box that spans 90 to 110, so its start moves to the box's
// right edge, 110. The line stays on and its other end is unchanged.
TEST_F(Settling, ALineStartingInOneCharacterStartsBehindIt) {
    lines = makeLinePair({{100, 120, 399, 120}});
    boxes({{90, 100, 110, 130}});  // r1 = 21 / 300 = 7; 300 >= max(31, charW)
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(linesOf(lines.horizontal), (std::vector<LineRow>{{110, 120, 399, 120, 0, 1}}));
}

// The line is 250 pixels long, between the two limits: formStyle 255 judges only up to 200 and
// leaves it alone, while formStyle 2 judges up to 400 and takes it for a stroke.
TEST_F(Settling, ATableModeLinePastTheJudgedLengthStaysUnjudged) {
    lines = makeLinePair({{100, 100, 349, 100}});
    boxes({{150, 80, 189, 119}});  // r1 = 40 / 250 = 16: a stroke in other modes
    ctx.fmode.formStyle = 255;
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(lines.horizontal->next->state, 1);

    // Puts the line back on so that the second run does not depend on the first one's result.
    lines.horizontal->next->state = 1;
    ctx.fmode.formStyle = 2;
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(lines.horizontal->next->state, 0);
}

// Lengths count both ends: 10 to 68 is 59 pixels and goes off, 10 to 69 is 60 and stays. The fixed
// line stays with only 31. The first line is 201 long, so only its place, 13 pixels above the
// window top, can switch it off. The component lies far from all four.
TEST_F(Settling, ShortLinesAndLinesOutsideTheWindowGoOff) {
    lines =
        makeLinePair({{10, 2, 210, 2}, {10, 20, 68, 20}, {10, 30, 69, 30}, {10, 40, 40, 40, 1}});
    ctx.labelRect[1] = 15;  // the first line lies more than 9 pixels above the window
    boxes({{500, 300, 540, 340}});
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(linesOf(lines.horizontal), (std::vector<LineRow>{{10, 2, 210, 2, 0, 0},
                                                               {10, 20, 68, 20, 0, 0},
                                                               {10, 30, 69, 30, 0, 1},
                                                               {10, 40, 40, 40, 1, 1}}));
}

// Each fixed line meets a different reason to go off: a character over most of it, a picture box
// around it, and a dotted-line field along it. The starting state 7 also shows that a surviving
// line is set to exactly 1.
TEST_F(Settling, AFixedLineSurvivesEverythingButTheWindow) {
    lines = makeLinePair({{100, 100, 159, 100, 1, 7}, {100, 300, 200, 300, 1}},
                         {{300, 100, 300, 200, 1}});
    boxes({{110, 80, 149, 119}});
    enginetest::addBox(&ctx.largeList, BoxRow{50, 250, 250, 350, 101, 552});
    CellStruct cells = enginetest::makeCells({{}, {}, {}, {{290, 90, 310, 210, 252, 18}}, {}});
    ASSERT_EQ(settle(&cells), 1);
    EXPECT_EQ(linesOf(lines.horizontal),
              (std::vector<LineRow>{{100, 100, 159, 100, 1, 1}, {100, 300, 200, 300, 1, 1}}));
    EXPECT_EQ(linesOf(lines.vertical), (std::vector<LineRow>{{300, 100, 300, 200, 1, 1}}));

    // The right edge moves to 90, left of the first line's start at x 100, so even a fixed line
    // goes off.
    ctx.labelRect[2] = 90;  // no longer crossing the window
    ASSERT_EQ(settle(&cells), 1);
    EXPECT_EQ(lines.horizontal->next->state, 0);
    ClearCellStruct(&cells);
}

// Neighbouring cases differ only in kind. The field with areaType 18 switches its line off, the
// one with 4 does not; the large box of kind 552 does, the one of kind 553 does not. Kind 553 is
// also what addRegionAsLargeBox gives the whole region, so counting it would switch off every line
// inside. The horizontal lines come back ordered by y, not as entered.
TEST_F(Settling, LinesAlongADottedFieldOrInAPictureGoOff) {
    lines = makeLinePair({{100, 52, 300, 55}, {100, 300, 200, 300}, {100, 150, 300, 150}},
                         {{400, 100, 400, 250}});
    boxes({{500, 350, 540, 390}});
    enginetest::addBox(&ctx.largeList, BoxRow{50, 250, 250, 350, 101, 552});
    enginetest::addBox(&ctx.largeList, BoxRow{350, 50, 450, 300, 101, 553});  // no picture
    // A dotted-line field along the first line (areaType 18) and a plain ruled-line field.
    CellStruct cells = enginetest::makeCells(
        {{}, {}, {{80, 50, 320, 60, 252, 18}, {80, 140, 320, 160, 252, 4}}, {}, {}});
    ASSERT_EQ(settle(&cells), 1);
    EXPECT_EQ(linesOf(lines.horizontal), (std::vector<LineRow>{{100, 52, 300, 55, 0, 0},
                                                               {100, 150, 300, 150, 0, 1},
                                                               {100, 300, 200, 300, 0, 0}}));
    EXPECT_EQ(lines.vertical->next->state, 1);
    ClearCellStruct(&cells);
}

// The horizontal rules with x and y exchanged: a piece is now judged by its width, right - left =
// 4, and a start is trimmed to the box's bottom edge.
TEST_F(Settling, VerticalLinesAreJudgedTheSameWay) {
    lines = makeLinePair({}, {{100, 100, 100, 159}, {300, 100, 300, 399}, {450, 50, 450, 349}});
    boxes({{80, 110, 119, 149}});   // the first line crosses it: off
    boxes({{290, 90, 310, 120}});   // holds the second line's start: it starts at 120
    boxes({{448, 150, 452, 170}});  // a piece of the third line, 5 wide (span 4)
    boxes({{440, 250, 460, 280}});  // a character the third line runs through
    ASSERT_EQ(settle(), 1);
    // The order follows the lines' vertical middles after trimming, about 129, 199 and 259, not
    // the order of entry.
    EXPECT_EQ(linesOf(lines.vertical), (std::vector<LineRow>{{100, 100, 100, 159, 0, 0},
                                                             {450, 50, 450, 349, 0, 1},
                                                             {300, 120, 300, 399, 0, 1}}));
    // The components are reordered as well, here by their tops: 90, 110, 250.
    EXPECT_EQ(boxesOf(ctx.compList),
              (std::vector<BoxRow>{
                  {290, 90, 310, 120, 0}, {80, 110, 119, 149, 0}, {440, 250, 460, 280, 0}}));
}

// With no components, the 60-pixel line stays and the 31-pixel one goes off. A null line pair is
// nothing to do and gives 1, but a null context is an error, -132.
TEST_F(Settling, WithoutComponentsOnlyTheWindowAndLengthsCount) {
    lines = makeLinePair({{100, 100, 159, 100}, {100, 120, 130, 120}});
    ASSERT_EQ(settle(), 1);
    EXPECT_EQ(linesOf(lines.horizontal),
              (std::vector<LineRow>{{100, 100, 159, 100, 0, 1}, {100, 120, 130, 120, 0, 0}}));
    EXPECT_EQ(resolveRuledLinesAndChars(nullptr, &ctx, nullptr), 1);
    EXPECT_EQ(resolveRuledLinesAndChars(&lines, nullptr, nullptr), -132);
}

// A copy has nodes of its own and carries over the fixed value and the state. Marking then sets
// every state to 1, whether it was 0 or 9, and leaves the fixed value alone. A null source counts
// as empty lists; a null destination gives -132.
TEST_F(Settling, CopiesAndMarksAreNodeByNode) {
    lines = makeLinePair({{1, 2, 3, 4, 1, 0}, {5, 6, 7, 8, 0, 9}}, {{9, 8, 9, 30}});
    RuledLinePair copy{};
    ASSERT_EQ(copyRuledLineLists(&lines, &copy), 1);
    EXPECT_EQ(linesOf(copy.horizontal), linesOf(lines.horizontal));
    EXPECT_EQ(linesOf(copy.vertical), linesOf(lines.vertical));
    EXPECT_NE(copy.horizontal, lines.horizontal);
    ASSERT_EQ(markAllRuledLines(&copy), 1);
    EXPECT_EQ(linesOf(copy.horizontal),
              (std::vector<LineRow>{{1, 2, 3, 4, 1, 1}, {5, 6, 7, 8, 0, 1}}));
    enginetest::freeLinePair(copy);
    ASSERT_EQ(copyRuledLineLists(nullptr, &copy), 1);
    EXPECT_EQ(copy.horizontal, nullptr);
    EXPECT_EQ(copy.vertical, nullptr);
    EXPECT_EQ(copyRuledLineLists(&lines, nullptr), -132);
}

#ifdef VQ_FAULT_INJECTION
// Each round lets one more allocation through before refusing, until a run meets no refusal and
// must return 1. The components are not rebuilt between rounds, so the list checked is what all
// the failed runs so far have left.
TEST_F(Settling, RefusedMemoryKeepsEveryComponent) {
    lines = makeLinePair({{100, 100, 159, 100}, {100, 200, 399, 200}}, {{100, 100, 100, 159}});
    boxes({{110, 80, 149, 119}, {120, 171, 125, 200}, {140, 199, 160, 202}, {80, 110, 119, 149}});
    int refusals = 0;
    for (long n = 0; n < 10; ++n) {
        // An earlier round may have switched lines off before it failed, so all go back on.
        for (RULED_LINE *l : {lines.horizontal, lines.vertical}) {
            for (RULED_LINE *x = l->next; x != l; x = x->next) x->state = 1;
        }
        vktalloc9FailAfter(n);
        const int status = settle();
        const long refused = vktalloc9FailedCount();
        // Refusals end here, before the checks below allocate vectors of their own.
        vktalloc9FailAfter(-1);
        if (refused == 0) {
            EXPECT_EQ(status, 1);
            break;
        }
        ++refusals;
        EXPECT_EQ(status, -111) << n;
        // Every character stays; only the piece of the kept underline may have gone.
        const std::vector<BoxRow> left = boxesOf(ctx.compList);
        for (const BoxRow &c :
             {BoxRow{110, 80, 149, 119}, BoxRow{120, 171, 125, 200}, BoxRow{80, 110, 119, 149}}) {
            EXPECT_TRUE(std::any_of(left.begin(), left.end(), [&](const BoxRow &b) {
                return b.left == c.left && b.top == c.top && b.right == c.right &&
                       b.bottom == c.bottom;
            })) << n;
        }
        EXPECT_GE(left.size(), 3u) << n;
    }
    EXPECT_GT(refusals, 2);
}

// Each line's y is its index, so the last copied y being copied - 1 shows that the partial copy is
// an unbroken run from the start. The caller still owns those nodes and must free them after the
// -111.
TEST(RuledLineCopies, ARefusedNodeKeepsTheLinesCopiedSoFar) {
    PoolScope pools;
    RuledLinePair lines{nullptr, nullptr};
    for (int i = 0; i < 400; ++i) {
        RULED_LINE *l = appendRuledLine(&lines.horizontal);
        ASSERT_NE(l, nullptr);
        l->y0 = l->y1 = i;
        l->x1 = 50;
    }
    RuledLinePair copy{};
    vktalloc9FailAfter(0);  // the pool's free nodes serve until it needs a new block
    EXPECT_EQ(copyRuledLineLists(&lines, &copy), -111);
    vktalloc9FailAfter(-1);
    const int copied = countRuledLines(copy.horizontal);
    EXPECT_GT(copied, 0);
    EXPECT_LT(copied, 400);
    EXPECT_EQ(linesOf(copy.horizontal).back().y0, copied - 1);
    enginetest::freeLinePair(copy);
    enginetest::freeLinePair(lines);
}
#endif

}  // namespace
