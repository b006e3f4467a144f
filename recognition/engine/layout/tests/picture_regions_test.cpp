// Picture regions, frames and underlined lines, with the region classifier scripted
// (region_double.h) and the real line deletion.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bit_images.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "region_double.h"
#include "rules_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using enginetest::TreeRow;
using regiondouble::Rect;

void answer(uint16_t cls, double s1, double s2 = 0) {
    regiondouble::script().answer = [cls](const Rect &) { return cls; };
    regiondouble::script().scores = [s1, s2](const Rect &) { return std::pair{s1, s2}; };
}

class Pictures : public testing::Test {
protected:
    explicit Pictures(int16_t dpi = 250) : r(1200, 1000, dpi) {
        regiondouble::reset();
        ctx.charW = ctx.charH = 40;
        ctx.fmode.letterDir = 0;
    }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
};

// At 100 dpi B is 8 and 4 x dpi is 400: boxes of 450 take no part in the neighbour merge, so
// only the near-duplicate test joins them. S - R on every side within -B - 1 .. B - 1 in one
// order of the two (the +1 makes the tolerance lean one way).
class NearDuplicates : public Pictures {
protected:
    NearDuplicates() : Pictures(100) {}
};

TEST_F(NearDuplicates, ToleranceLeansOneWay) {
    struct Row {
        int dl, dt, dr, db;
        bool merged;
    };
    for (const Row &row :
         {Row{7, 7, 7, 7, true}, Row{-9, -9, -9, -9, true}, Row{-10, -10, -10, -10, false},
          Row{-9, 0, 9, 0, false}, Row{9, 0, -9, 0, false}}) {
        enginetest::addBox(&ctx.largeList, {100, 100, 549, 549, 101, 553});
        enginetest::addBox(&ctx.largeList,
                           {100 - row.dl, 100 - row.dt, 549 - row.dr, 549 - row.db, 101, 553});
        ASSERT_EQ(mergeAndMarkPictureBoxes(ctx.largeList, &ctx), 1);
        EXPECT_EQ(countBoxList(ctx.largeList), row.merged ? 1 : 2)
            << row.dl << " " << row.dt << " " << row.dr << " " << row.db;
        freeLayoutContextLists(&ctx);
    }
}

// Boxes of 4 x dpi both ways stay apart from a neighbour; small neighbours merge, and a merged
// box the classifier and the projection test take for a picture loses its components.
TEST_F(NearDuplicates, NeighboursMergeBelowFourInches) {
    enginetest::addBox(&ctx.largeList, {0, 0, 400, 400, 101, 553});
    enginetest::addBox(&ctx.largeList, {405, 100, 450, 150, 101, 553});
    ASSERT_EQ(mergeAndMarkPictureBoxes(ctx.largeList, &ctx), 1);
    EXPECT_EQ(countBoxList(ctx.largeList), 2);
    freeLayoutContextLists(&ctx);

    answer(101, 0.8);
    enginetest::addBox(&ctx.largeList, {500, 500, 600, 600, 553, 553});
    enginetest::addBox(&ctx.largeList, {605, 500, 700, 600, 553, 553});
    r.boxes({{550, 550, 560, 560}, {800, 800, 810, 810}});
    ASSERT_EQ(mergeAndMarkPictureBoxes(ctx.largeList, &ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{500, 500, 700, 600, 101, 552}}));
    EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{800, 800, 810, 810}}));
}

// The vertical twin walks the components by right edge, descending: those inside the merged
// picture go, those left of it stay.
TEST_F(NearDuplicates, VerticalWritingWalksFromTheRight) {
    answer(101, 0.8);
    enginetest::addBox(&ctx.largeList, {500, 500, 600, 600, 101, 553});
    enginetest::addBox(&ctx.largeList, {605, 500, 700, 600, 101, 553});
    r.boxes(
        {{100, 550, 110, 560}, {650, 550, 660, 560}, {550, 520, 560, 530}, {800, 500, 810, 510}});
    ASSERT_EQ(mergeAndMarkPictureBoxesV(ctx.largeList, &ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{500, 500, 700, 600, 101, 552}}));
    EXPECT_EQ(boxesOf(ctx.compList),
              (std::vector<BoxRow>{{800, 500, 810, 510}, {100, 550, 110, 560}}));
}

// A picture of class 101 under 2 x dpi becomes a picture region when its character-sized
// components cover at most 5 % of it (here 4 %), with its components and small boxes gone;
// at 8 % it keeps them.
TEST_F(Pictures, LogosKeepTheirCharacters) {
    answer(101, 0.9);
    for (const int chars : {1, 2}) {
        enginetest::addBox(&ctx.largeList, {100, 100, 199, 199, 101, 553});
        r.boxes({{110, 110, 129, 129}, {150, 150, 154, 154}});
        if (chars == 2) r.boxes({{130, 170, 149, 189}});
        enginetest::addBox(&ctx.smallList, {195, 195, 210, 210});
        ASSERT_EQ(deleteCharBoxesInPictureRegions(&ctx), 1);
        EXPECT_EQ(boxesOf(ctx.largeList)[0].group, chars == 1 ? 552 : 553) << chars;
        EXPECT_EQ(countBoxList(ctx.compList), chars == 1 ? 0 : 3) << chars;
        EXPECT_EQ(countBoxList(ctx.smallList), chars == 1 ? 0 : 1) << chars;
        freeLayoutContextLists(&ctx);
    }
}

// Small large boxes near each other merge, a picture region only when both were.
TEST_F(Pictures, NearSmallBoxesMerge) {
    enginetest::addBox(&ctx.largeList, {100, 100, 199, 199, 101, 552, 10});
    enginetest::addBox(&ctx.largeList, {205, 100, 300, 199, 101, 553, 20});
    r.boxes({{700, 700, 710, 710}});
    ASSERT_EQ(deleteCharBoxesInPictureRegions(&ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{100, 100, 300, 199, 101, 553, 30}}));
}

// In template transaction 2 neither pass changes anything.
TEST_F(Pictures, TransactionTwoChangesNothing) {
    answer(101, 0.9);
    ctx.fmode.transaction = 2;
    enginetest::addBox(&ctx.largeList, {100, 100, 199, 199, 101, 553});
    r.boxes({{110, 110, 129, 129}, {190, 150, 250, 170}});
    ASSERT_EQ(deleteCharBoxesInPictureRegions(&ctx), 1);
    ASSERT_EQ(growLargeBoxesOverComponents(&ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{100, 100, 199, 199, 101, 553}}));
    EXPECT_EQ(countBoxList(ctx.compList), 2);
    EXPECT_TRUE(regiondouble::script().asked.empty());
}

// A large box grows over every component it reaches through overlaps; the components stay in
// their order.
TEST_F(Pictures, LargeBoxesGrowOverComponents) {
    enginetest::addBox(&ctx.largeList, {100, 100, 200, 200, 101, 553});
    enginetest::addBox(&ctx.largeList, {600, 600, 700, 700, 101, 552});
    r.boxes(
        {{190, 150, 250, 170}, {240, 160, 300, 180}, {350, 150, 360, 160}, {650, 650, 750, 750}});
    const std::vector<BoxRow> before = boxesOf(ctx.compList);
    ASSERT_EQ(growLargeBoxesOverComponents(&ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{100, 100, 300, 200, 101, 553},
                                                           {600, 600, 700, 700, 101, 552}}));
    EXPECT_EQ(boxesOf(ctx.compList), before);
}

// A large box covered by more than 70 % of its area goes; 70 % exactly stays, and so does a
// picture region.
TEST_F(Pictures, TextCoveredLargeBoxesGo) {
    for (const int covered : {7100, 7000}) {
        enginetest::addBox(&ctx.largeList, {100, 100, 199, 199, 101, 553});
        enginetest::addBox(&ctx.largeList, {300, 100, 399, 199, 101, 552});
        r.boxes({{100, 100, 199, 100 + covered / 100 - 1}, {300, 100, 399, 199}});
        ASSERT_EQ(deleteTextCoveredLargeBoxes(&ctx), 1);
        EXPECT_EQ(countBoxList(ctx.largeList), covered == 7100 ? 1 : 2) << covered;
        freeLayoutContextLists(&ctx);
    }
}

// A line of height 40 and a large box ending 11 pixels below it: an underline whose centre
// lies 10 pixels below the line's bottom is taken, 11 is not.
TEST_F(Pictures, UnderlinesMoreThanTenBelowTheLineAreNotTaken) {
    vqtest::Pict org = vqtest::makeBits(1200, 1000, 250);
    ctx.orgPict = org.get();
    for (const int below : {10, 11}) {
        RuledLinePair lines = enginetest::makeLinePair({{100, 139 + below, 300, 139 + below}}, {});
        ctx.ruledLines = &lines;
        ASSERT_TRUE(enginetest::addTrees(&ctx.compList,
                                         {{{100, 100, 300, 139}, {{{100, 100, 139, 139}, {}}}}}));
        enginetest::addBox(&ctx.largeList, {100, 100, 300, 150, 101, 553});
        CellStruct cells{};
        ASSERT_EQ(splitUnderlinedLinesFromLargeBoxes(&ctx, &cells), 1);
        EXPECT_EQ(countFld(cells.restoreFld), below == 10 ? 1 : 0) << below;
        EXPECT_EQ(countBoxList(ctx.largeList), below == 10 ? 0 : 1) << below;
        if (below == 10) {
            EXPECT_EQ(enginetest::fldsOf(cells.restoreFld)[0].bottom, 150);
        }
        freeCellStructLists(&cells);
        freeLayoutContextLists(&ctx);
        enginetest::freeLinePair(lines);
    }
}

// Vertical writing: a column glued to a large box by a side line on its left.
TEST_F(Pictures, ColumnsComeApartFromTheirSideLine) {
    vqtest::Pict org = vqtest::makeBits(1200, 1000, 250);
    ctx.orgPict = org.get();
    RuledLinePair lines = enginetest::makeLinePair({}, {{90, 100, 90, 300}});
    ctx.ruledLines = &lines;
    ASSERT_TRUE(enginetest::addTrees(&ctx.compList,
                                     {{{100, 100, 139, 300}, {{{100, 100, 139, 139}, {}}}}}));
    enginetest::addBox(&ctx.largeList, {89, 95, 139, 305, 101, 553});
    CellStruct cells{};
    ASSERT_EQ(splitUnderlinedLinesFromLargeBoxesV(&ctx, &cells), 1);
    EXPECT_EQ(enginetest::fldsOf(cells.restoreFld),
              (std::vector<enginetest::FldRow>{{89, 95, 139, 305, 0, 0}}));
    EXPECT_EQ(countBoxList(ctx.largeList), 0);
    // The part right of the line was asked about, from the column's left.
    ASSERT_FALSE(regiondouble::script().asked.empty());
    EXPECT_EQ(regiondouble::script().asked[0], (Rect{91, 95, 139, 305}));
    freeCellStructLists(&cells);
    enginetest::freeLinePair(lines);
}

// Text set on a card with an underline touching its letters; the line of text as the line
// grouping made it (its characters as members) and the letters glued to the underline as one
// large box: the line comes out on its own, its members relabelled from the restored page.
TEST(UnderlinedLine, ALineGluedToItsUnderlineComesApart) {
    enginetest::PoolScope pools;
    regiondouble::reset();
    vqtest::PageComposer c(900, 300, 250);
    const auto text = c.text(vqtest::TextFont::Latin, "HELLO WORLD", 100, 100, 48);
    if (!text.has_value()) GTEST_SKIP() << "no Latin font";
    const vqtest::PageBox rule = c.underline(text->box, 0, 3);
    vqtest::Pict page = c.render();
    vqtest::Pict org = c.render();
    rulestest::Bare run(page.get());
    LayoutContext &ctx = run.ctx;
    ctx.charW = ctx.charH = 40;
    ctx.orgPict = org.get();
    const int y = (rule.top + rule.bottom) / 2;
    RuledLinePair lines = enginetest::makeLinePair({{rule.left, y, rule.right, y}}, {});
    ctx.ruledLines = &lines;
    TreeRow line{{text->box.left, text->box.top, text->box.right, text->box.bottom}, {}};
    for (const vqtest::PageBox &ch : text->characters) {
        line.members.push_back({{ch.left, ch.top, ch.right, ch.bottom}, {}});
    }
    ASSERT_TRUE(enginetest::addTrees(&ctx.compList, {line}));
    enginetest::addBox(&ctx.largeList,
                       {std::min(rule.left, text->box.left), text->box.top,
                        std::max(rule.right, text->box.right), rule.bottom, 101, 553});
    CellStruct cells{};
    ASSERT_EQ(splitUnderlinedLinesFromLargeBoxes(&ctx, &cells), 1);
    EXPECT_EQ(countBoxList(ctx.largeList), 0);
    ASSERT_EQ(countFld(cells.restoreFld), 1);
    ASSERT_EQ(countBoxList(ctx.compList), 1);
    const COMP_BOX *t = ctx.compList->next;
    EXPECT_GT(countBoxList(t->memberList), static_cast<int>(text->characters.size()));
    for (const BoxRow &m : boxesOf(t->memberList)) {
        EXPECT_FALSE(m.bottom >= rule.top && m.right - m.left > (rule.right - rule.left) / 2) << m;
    }
    int black = 0;
    for (int x = rule.left; x <= rule.right; ++x) black += vqtest::bitAt(*org, x, y) ? 1 : 0;
    EXPECT_LT(black, (rule.right - rule.left + 1) / 2);
    freeCellStructLists(&cells);
    enginetest::freeLinePair(lines);
}

#ifdef VQ_FAULT_INJECTION
TEST(PictureFaults, RefusalsGiveMinusOneAndNodesBack) {
    enginetest::PoolScope pools;
    regiondouble::reset();
    answer(101, 0.9);
    vqtest::Pict page = vqtest::makeBits(1200, 1000, 250);
    vqtest::Pict org = vqtest::makeBits(1200, 1000, 250);
    RuledLinePair lines = enginetest::makeLinePair({{100, 145, 300, 145}}, {});
    regiondouble::script().answer = [](const Rect &r) -> uint16_t {
        return r[3] == 144 || r[3] == 150 ? 100 : 101;
    };
    layouttest::expectRefusalsGiveNodesBack(
        "picture passes",
        [&] {
            rulestest::Bare run(page.get());
            LayoutContext &ctx = run.ctx;
            ctx.charW = ctx.charH = 40;
            ctx.orgPict = org.get();
            ctx.ruledLines = &lines;
            CellStruct cells{};
            bool made = run.ready() &&
                        enginetest::addBoxes(&ctx.largeList, {{500, 500, 600, 600, 101, 553},
                                                              {605, 500, 700, 600, 101, 553},
                                                              {100, 100, 300, 150, 101, 553}}) &&
                        enginetest::addTrees(
                            &ctx.compList, {{{100, 100, 300, 139}, {{{100, 100, 139, 139}, {}}}}});
            int status = made ? mergeAndMarkPictureBoxes(ctx.largeList, &ctx) : -111;
            if (status == 1) status = deleteCharBoxesInPictureRegions(&ctx);
            if (status == 1) status = growLargeBoxesOverComponents(&ctx);
            if (status == 1) status = splitUnderlinedLinesFromLargeBoxes(&ctx, &cells);
            if (status == 1) status = deleteTextCoveredLargeBoxes(&ctx);
            if (status == 1 && countFld(cells.restoreFld) != 1) status = 0;
            freeCellStructLists(&cells);
            return static_cast<int16_t>(status);
        },
        {eng::EnginePool::Box, eng::EnginePool::Fld});
    enginetest::freeLinePair(lines);
}
#endif

}  // namespace
