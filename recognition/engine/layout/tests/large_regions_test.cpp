// The large-region classification with the region classifier scripted per rectangle
// (region_double.h): pictures, tables, frames and the merges that follow.
#include <gtest/gtest.h>

#include <vector>

#include "layout_fixture.h"
#include "layout_steps.h"
#include "region_double.h"
#include "rules_test_support.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using enginetest::boxesOf;
using enginetest::BoxRow;
using regiondouble::Rect;

// A 250-dpi page of 800 x 600 (W80 640, H80 480) with 40 x 40 characters.
class LargeRegions : public testing::Test {
protected:
    LargeRegions() : r(800, 600, 250) {
        regiondouble::reset();
        ctx.charW = ctx.charH = 40;
        ctx.fmode.formStyle = 0;
        ctx.fmode.letterDir = 0;
    }
    // Every rectangle answers the class and scores.
    static void answer(uint16_t cls, double s1, double s2 = 0) {
        regiondouble::script().answer = [cls](const Rect &) { return cls; };
        regiondouble::script().scores = [s1, s2](const Rect &) { return std::pair{s1, s2}; };
    }
    // A grid of three horizontal and three vertical ruled-line boxes over the rectangle.
    void grid(int l, int t, int rr, int b) {
        for (int i = 1; i <= 3; ++i) {
            const int y = t + (b - t) * i / 4, x = l + (rr - l) * i / 4;
            enginetest::addBox(&ctx.hRuleList, {l, y, rr, y, 1, 0});
            enginetest::addBox(&ctx.vRuleList, {x, t, x, b, 2, 0});
        }
    }
    layouttest::Region r;
    LayoutContext &ctx = r.ctx;
};

// A picture region is never classified again; only what is centred in it goes.
TEST_F(LargeRegions, PictureRegionsAreNotReclassified) {
    enginetest::addBox(&ctx.largeList, {100, 100, 300, 300, 101, 552});
    r.boxes({{150, 150, 200, 190}, {400, 100, 450, 140}});
    enginetest::addBox(&ctx.hRuleList, {120, 200, 280, 200, 1, 0});
    ASSERT_EQ(classifyLargeRegions(&ctx), 1);
    EXPECT_TRUE(regiondouble::script().asked.empty());
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{100, 100, 300, 300, 101, 552}}));
    EXPECT_EQ(boxesOf(ctx.compList), (std::vector<BoxRow>{{400, 100, 450, 140}}));
    EXPECT_EQ(countBoxList(ctx.hRuleList), 0);
}

// TABLE_MODE with KEISEN_AUTO sends every box to the table test without the classifier: a box
// too small for a table is deleted, a large one becomes a table block that clears its area.
TEST_F(LargeRegions, TableModeSendsEveryBoxToTheTableTest) {
    ctx.fmode.formStyle = 255;
    ctx.fmode.judgeKeisen = 0;
    enginetest::addBox(&ctx.largeList, {100, 100, 499, 399, 101, 553, 5000});
    enginetest::addBox(&ctx.largeList, {600, 100, 700, 150, 101, 553});
    r.boxes({{200, 200, 260, 240}});
    enginetest::addBox(&ctx.smallList, {300, 300, 305, 305});
    ASSERT_EQ(classifyLargeRegions(&ctx), 1);
    EXPECT_TRUE(regiondouble::script().asked.empty());
    EXPECT_EQ(countBoxList(ctx.largeList), 0);
    const std::vector<BoxRow> tables = boxesOf(ctx.tableList);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].kind, 103);
    EXPECT_EQ(tables[0].pixels, 5000);
    EXPECT_GE(tables[0].group, 1);
    EXPECT_LE(tables[0].group, 4);
    EXPECT_EQ(countBoxList(ctx.compList), 0);
    EXPECT_EQ(countBoxList(ctx.smallList), 0);
}

// A table candidate holding a picture region is deleted without a table block; without it the
// table is kept.
TEST_F(LargeRegions, ATableDoesNotHoldAPicture) {
    ctx.fmode.formStyle = 255;
    ctx.fmode.judgeKeisen = 0;
    for (const int16_t inner : {552, 553}) {
        enginetest::addBox(&ctx.largeList, {100, 100, 499, 399, 101, 553});
        enginetest::addBox(&ctx.largeList, {200, 200, 260, 260, 101, inner});
        ASSERT_EQ(classifyLargeRegions(&ctx), 1);
        EXPECT_EQ(countBoxList(ctx.tableList), inner == 552 ? 0 : 1) << inner;
        const std::vector<BoxRow> left = boxesOf(ctx.largeList);
        if (inner == 552) {
            EXPECT_EQ(left, (std::vector<BoxRow>{{200, 200, 260, 260, 101, 552}}));
        } else {
            EXPECT_TRUE(left.empty());
        }
        freeLayoutContextLists(&ctx);
    }
}

// A ruled table found by the detector (rules given by hand: code 4) becomes a table block in
// MIXED_MODE, taking the ruled-line boxes over it, and nothing in TEXT_MODE.
TEST_F(LargeRegions, TextModeMakesNoTableBlock) {
    answer(103, 0, 0.9);
    for (const uint8_t style : {0, 2}) {
        ctx.fmode.formStyle = style;
        enginetest::addBox(&ctx.largeList, {100, 100, 499, 399, 101, 553, 777});
        grid(100, 100, 499, 399);
        ASSERT_EQ(classifyLargeRegions(&ctx), 1);
        EXPECT_EQ(countBoxList(ctx.largeList), 0) << int(style);
        if (style == 0) {
            EXPECT_EQ(boxesOf(ctx.tableList),
                      (std::vector<BoxRow>{{100, 100, 499, 399, 103, 4, 777}}));
            EXPECT_EQ(countBoxList(ctx.hRuleList) + countBoxList(ctx.vRuleList), 0);
        } else {
            EXPECT_EQ(countBoxList(ctx.tableList), 0);
            EXPECT_EQ(countBoxList(ctx.hRuleList) + countBoxList(ctx.vRuleList), 6);
        }
        freeLayoutContextLists(&ctx);
    }
}

// A picture whose width span reaches 80 % of the page (640 here, over 1.6 x dpi) is deleted.
TEST_F(LargeRegions, PicturesWiderThanMostOfThePageGo) {
    answer(101, 0.7);
    for (const int span : {640, 639}) {
        enginetest::addBox(&ctx.largeList, {50, 100, 50 + span, 200, 101, 553});
        ASSERT_EQ(classifyLargeRegions(&ctx), 1);
        EXPECT_EQ(countBoxList(ctx.largeList), span == 640 ? 0 : 1) << span;
        freeLayoutContextLists(&ctx);
    }
}

// An uncertain first score: a dark box is a picture at once; a light one asks the sample
// check, whose answer (no sample: a picture) makes the score 1, so its components go too.
TEST_F(LargeRegions, UncertainScoresAskTheSampleCheck) {
    answer(101, 0.5);
    for (const int pixels : {10000, 9999}) {
        enginetest::addBox(&ctx.largeList, {100, 100, 300, 300, 104, 553, pixels});
        r.boxes({{150, 150, 200, 190}});
        ASSERT_EQ(classifyLargeRegions(&ctx), 1);
        EXPECT_EQ(boxesOf(ctx.largeList),
                  (std::vector<BoxRow>{{100, 100, 300, 300, 101, 553, pixels}}));
        EXPECT_EQ(countBoxList(ctx.compList), pixels == 10000 ? 1 : 0) << pixels;
        freeLayoutContextLists(&ctx);
    }
}

// A framed box that is no table, without ruled lines to judge its frame by, stays as kind 104.
TEST_F(LargeRegions, FramedBoxesWithoutRulesStay) {
    answer(104, 0.9, 0.7);
    enginetest::addBox(&ctx.largeList, {100, 100, 300, 300, 101, 553});
    ASSERT_EQ(classifyLargeRegions(&ctx), 1);
    EXPECT_EQ(boxesOf(ctx.largeList), (std::vector<BoxRow>{{100, 100, 300, 300, 104, 553}}));
}

// Neighbouring pictures merge (the union reads as a picture) only when they differ in size
// both ways by more than a fifth.
TEST_F(LargeRegions, OnlyUnlikeNeighboursMerge) {
    answer(101, 0.7);
    struct Row {
        BoxRow other;
        bool merged;
    };
    for (const Row &row :
         {Row{{310, 100, 349, 139, 101, 553}, true}, Row{{310, 100, 399, 189, 101, 553}, false},
          Row{{310, 100, 409, 139, 101, 553}, false}}) {
        enginetest::addBox(&ctx.largeList, {200, 100, 299, 199, 101, 553});
        enginetest::addBox(&ctx.largeList, row.other);
        ASSERT_EQ(classifyLargeRegions(&ctx), 1);
        EXPECT_EQ(countBoxList(ctx.largeList), row.merged ? 1 : 2) << row.other;
        freeLayoutContextLists(&ctx);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST(LargeRegionsFaults, RefusalsGiveMinusOneAndNodesBack) {
    enginetest::PoolScope pools;
    regiondouble::reset();
    regiondouble::script().answer = [](const Rect &rect) -> uint16_t {
        return rect[0] == 100 ? 103 : 101;
    };
    regiondouble::script().scores = [](const Rect &rect) {
        return rect[0] == 100 ? std::pair{0.0, 0.9} : std::pair{0.5, 0.2};
    };
    vqtest::Pict page = vqtest::makeBits(800, 600, 250);
    layouttest::expectRefusalsGiveNodesBack(
        "classifyLargeRegions",
        [&] {
            rulestest::Bare r(page.get());
            LayoutContext &ctx = r.ctx;
            ctx.charW = ctx.charH = 40;
            ctx.fmode.formStyle = 0;
            bool made =
                r.ready() && enginetest::addBoxes(&ctx.largeList, {{100, 100, 499, 399, 101, 553},
                                                                   {600, 100, 700, 200, 101, 553},
                                                                   {710, 100, 740, 130, 101, 553}});
            for (int i = 1; made && i <= 3; ++i) {
                const int y = 100 + 75 * i, x = 100 + 100 * i;
                made = enginetest::addBox(&ctx.hRuleList, {100, y, 499, y, 1, 0}) != nullptr &&
                       enginetest::addBox(&ctx.vRuleList, {x, 100, x, 399, 2, 0}) != nullptr;
            }
            const int status = made ? classifyLargeRegions(&ctx) : -111;
            return static_cast<int16_t>(status == 1 && countBoxList(ctx.tableList) != 1 ? 0
                                                                                        : status);
        },
        {eng::EnginePool::Box});
}
#endif

}  // namespace
