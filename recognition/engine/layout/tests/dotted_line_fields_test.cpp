// Dotted lines: the dot candidates, the chaining of dots into rows and columns, the judgement
// of a run, and the fields, separators and removed dots that come of it.
#include <gtest/gtest.h>

#include <vector>

#include "bit_images.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "rules_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using enginetest::FldRow;
using enginetest::fldsOf;

// A 250-dpi region with charW, charH 40 and gapX, gapY 6, horizontal dotted lines asked for.
class Dotted : public testing::Test {
protected:
    Dotted() : r(1000, 600, 250) {
        ctx.charW = ctx.charH = 40;
        ctx.gapX = ctx.gapY = 6;
        ctx.fmode.hdottedLine = 1;
        ctx.fmode.letterDir = 0;
    }
    ~Dotted() override { freeCellStructLists(&cells); }
    // count solid dots of w x h, their lefts (tops for a column) at the pitches in turn.
    void dots(int count, int x, int y, int w, int h, std::vector<int> pitches,
              bool column = false) {
        for (int i = 0; i < count; ++i) {
            enginetest::addBox(&ctx.compList, {x, y, x + w - 1, y + h - 1, -1, 0, w * h});
            (column ? y : x) += pitches[i % pitches.size()];
        }
    }
    int fields() const { return static_cast<int>(fldsOf(cells.hRuleFld).size()); }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
    CellStruct cells{};
};

// At 250 dpi with charW 40: dots narrower than 28 and lower than 16 that fill 45 % of their
// box; every small box comes along.
TEST_F(Dotted, DotCandidates) {
    r.boxes({{0, 0, 26, 4, -1, 0, 135},
             {0, 10, 27, 14, -1, 0, 140},
             {0, 20, 4, 34, -1, 0, 75},
             {0, 40, 4, 55, -1, 0, 80},
             {0, 60, 9, 69, -1, 0, 45},
             {0, 80, 9, 89, -1, 0, 44}});
    enginetest::addBox(&ctx.smallList, {50, 50, 80, 80, -1, 0, 1});
    COMP_BOX *found = nullptr;
    ASSERT_EQ(collectDotCandidates(&ctx, &found, 40 * 70 / 100, 40 * 40 / 100), 1);
    EXPECT_EQ(boxesOf(found), (std::vector<BoxRow>{{0, 0, 26, 4, 1, 0, 135},
                                                   {0, 20, 4, 34, 1, 0, 75},
                                                   {0, 60, 9, 69, 1, 0, 45},
                                                   {50, 50, 80, 80, 1, 0, 1}}));
    freeBoxList(&found);
}

// With a step of 50 a dot joins a row starting at most 25 pixels past its right edge: 5-pixel
// dots at a pitch of 29 make a line, at 30 none.
TEST_F(Dotted, ADotJoinsWithinHalfAStep) {
    for (const int pitch : {29, 30}) {
        dots(8, 100, 300, 5, 5, {pitch});
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        EXPECT_EQ(fields(), pitch == 29 ? 1 : 0) << pitch;
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// Five equal dots of height 5 over 150 pixels pass (150 / 70 + 2 < 5); four never do.
TEST_F(Dotted, FiveDotsMakeALineFourNever) {
    for (const int count : {5, 4}) {
        dots(count, 100, 300, 20, 5, {33, 32});
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        ASSERT_EQ(fields(), count == 5 ? 1 : 0) << count;
        if (count == 5) {
            EXPECT_EQ(fldsOf(cells.hRuleFld)[0], (FldRow{100, 302, 249, 302, 2, 18}));
            EXPECT_EQ(cells.hRuleFld->Np->flag, 1);
            EXPECT_EQ(cells.hRuleFld->Np->row, 1);
        }
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// Dots of mean height 11 (over K = 10) whose spacings deviate by 30 % of their mean are no
// line; of height 10 they are.
TEST_F(Dotted, TallUnevenDotsAreRejected) {
    for (const int height : {11, 10}) {
        dots(9, 100, 300, 8, height, {16, 30});
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        EXPECT_EQ(fields(), height == 10 ? 1 : 0) << height;
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// Three 30-pixel characters crossing a 200-pixel row: fewer than 200 / 40 + 2 boxes but 90
// pixels of width over 40, so the row goes; one character leaves it.
TEST_F(Dotted, TextCrossingTheRowDropsIt) {
    for (const int crossing : {3, 1}) {
        dots(9, 100, 300, 5, 5, {24});
        for (int i = 0; i < crossing; ++i) {
            enginetest::addBox(&ctx.compList, {130 + 60 * i, 282, 159 + 60 * i, 321, -1, 0, 900});
        }
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        EXPECT_EQ(fields(), crossing == 1 ? 1 : 0) << crossing;
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// The dots of a line leave the component and small-box lists; the line becomes a separator
// (a collapsed line box of group 0) only when hdottedSeparate asks for it.
TEST_F(Dotted, SeparatorsOnlyWhenAsked) {
    for (const uint8_t separate : {0, 1}) {
        ctx.fmode.hdottedSeparate = separate;
        dots(8, 100, 300, 5, 5, {20});
        r.boxes({{500, 100, 539, 139, -1, 0, 1600}});
        enginetest::addBox(&ctx.smallList, {260, 300, 264, 304, -1, 0, 25});
        enginetest::addBox(&ctx.smallList, {700, 100, 704, 104, -1, 0, 25});
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        EXPECT_EQ(fields(), 1);
        EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{500, 100, 539, 139, -1, 0, 1600}}));
        EXPECT_EQ(boxesOf(ctx.smallList), (std::vector<BoxRow>{{700, 100, 704, 104, -1, 0, 25}}));
        if (separate == 1) {
            EXPECT_EQ(boxesOf(ctx.hRuleList), (std::vector<BoxRow>{{100, 302, 264, 302, 1, 0}}));
        } else {
            EXPECT_EQ(countBoxList(ctx.hRuleList), 0);
        }
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// A column whose mean spacing (21) exceeds 1.7 x charH is rejected (charH 10: 17; charH 13:
// 22.1 passes); a row with that spacing has no such limit.
TEST_F(Dotted, WideSpacedColumnsAreRejected) {
    struct Row {
        bool column;
        int size;
        bool line;
    };
    for (const Row &row : {Row{true, 10, false}, Row{true, 13, true}, Row{false, 10, true}}) {
        ctx.charW = ctx.charH = row.size;
        ctx.fmode.hdottedLine = row.column ? 0 : 1;
        ctx.fmode.vdottedLine = row.column ? 1 : 0;
        dots(8, 300, 100, 5, 5, {20}, row.column);
        ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
        const FLD *list = row.column ? cells.vRuleFld : cells.hRuleFld;
        EXPECT_EQ(fldsOf(list).size(), row.line ? 1u : 0u) << row.column << " " << row.size;
        if (row.line && row.column) {
            EXPECT_EQ(cells.vRuleFld->Np->flag, 2);
        }
        freeLayoutContextLists(&ctx);
        freeCellStructLists(&cells);
    }
}

// A leader between a name and a number on a composed card: one field of areaType 18 along it,
// and no dot left among the components and small boxes.
TEST(DottedCard, ALeaderRowBecomesOneField) {
    vqtest::PageComposer c(1000, 300, 250);
    c.blockRow(4, 60, 100, 30, 40, 40);
    const vqtest::PageBox leader = c.dotted(230, 135, 700, 135, 5, 15);
    c.blockRow(3, 730, 100, 30, 40, 40);
    layouttest::Region r(c.render());
    ASSERT_EQ(r.label(), 1);
    LayoutContext &ctx = r.ctx;
    ctx.fmode.formStyle = 2;
    ctx.fmode.letterDir = 0;
    ctx.charW = 30;
    ctx.charH = 40;
    ASSERT_EQ(quickSortBoxListByTop(ctx.compList), 1);
    ASSERT_EQ(classifyBoxes(&ctx), 1);
    ctx.fmode.hdottedLine = 1;
    CellStruct cells{};
    ASSERT_EQ(detectDottedLines(&ctx, &cells), 1);
    const std::vector<FldRow> found = fldsOf(cells.hRuleFld);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].areaType, 18);
    EXPECT_LE(std::abs(found[0].left - leader.left), 2);
    EXPECT_LE(std::abs(found[0].right - leader.right), 2);
    for (const COMP_BOX *list : {ctx.compList, ctx.smallList}) {
        for (const BoxRow &b : boxesOf(list)) {
            EXPECT_FALSE(b.left >= leader.left && b.right <= leader.right && b.top >= leader.top &&
                         b.bottom <= leader.bottom)
                << b;
        }
    }
    EXPECT_EQ(countBoxList(ctx.compList), 7);
    freeCellStructLists(&cells);
}

#ifdef VQ_FAULT_INJECTION
TEST(DottedFaults, RefusalsGiveMinusOneAndNodesBack) {
    enginetest::PoolScope pools;
    vqtest::Pict page = vqtest::makeBits(1000, 600, 250);
    layouttest::expectRefusalsGiveNodesBack(
        "dotted lines",
        [&] {
            rulestest::Bare r(page.get());
            CellStruct cells{};
            LayoutContext &ctx = r.ctx;
            ctx.charW = ctx.charH = 13;
            ctx.fmode.hdottedLine = ctx.fmode.vdottedLine = 1;
            ctx.fmode.hdottedSeparate = ctx.fmode.vdottedSeparate = 1;
            ctx.fmode.letterDir = 0;
            bool made = r.ready() && initBoxList(&ctx.smallList) == 1;
            for (int i = 0; made && i < 8; ++i) {
                made = enginetest::addBoxes(&ctx.compList,
                                            {{100 + 20 * i, 300, 104 + 20 * i, 304, -1, 0, 25},
                                             {600, 100 + 20 * i, 604, 104 + 20 * i, -1, 0, 25}});
            }
            int status = made ? detectDottedLines(&ctx, &cells) : -111;
            if (status == 1 &&
                (fldsOf(cells.hRuleFld).size() != 1 || fldsOf(cells.vRuleFld).size() != 1)) {
                status = 0;
            }
            freeCellStructLists(&cells);
            return static_cast<int16_t>(status);
        },
        {eng::EnginePool::Box, eng::EnginePool::Fld});
}
#endif

}  // namespace
