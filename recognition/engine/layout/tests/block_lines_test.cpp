// Joining the lines of one block, and block consolidation: the lines that are pieces of one
// text line join, and a large box of a line's size beside a line becomes part of it.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "common_boxes.h"
#include "page_composer.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::line;
using enginetest::BoxRow;
using enginetest::TreeRow;

// Runs joinLinesInBlockH on a block of the lines (charW and charH 20) and answers the lines.
// The rules go to L1.
std::vector<BoxRow> joinedH(const std::vector<TreeRow> &lines, int32_t a,
                            std::initializer_list<BoxRow> rules = {}) {
    BlockRegion region;
    EXPECT_TRUE(region.trees({block(lines)}));
    COMP_BOX *l1 = enginetest::makeBoxList(rules);
    EXPECT_EQ(joinLinesInBlockH(region.ctx.compList->next, &region.ctx, l1, nullptr, nullptr, a), 1);
    freeBoxList(&l1);
    std::vector<BoxRow> out = region.lines();
    for (BoxRow &r : out) r.kind = -1;
    return out;
}

TEST(JoinLinesInBlock, WithoutASizeAMuchTallerLineEndsTheWalk) {
    // The tall line comes first: every walk meets it first and ends there.
    const std::vector<TreeRow> lines = {line(300, 0, 320, 40, 1, 2), line(0, 5, 20, 14, 1, 1),
                                        line(25, 5, 40, 14, 1, 1)};
    EXPECT_EQ(joinedH(lines, 0).size(), 3u);
    EXPECT_LT(joinedH(lines, 20).size(), 3u);
}

TEST(JoinLinesInBlock, TwoOneCharacterLinesOverlappingInHeightAlwaysJoin) {
    EXPECT_EQ(joinedH({line(0, 0, 9, 9, 1, 1), line(50, 2, 59, 11, 1, 1)}, 20, {{30, -10, 30, 30}}),
              (std::vector<BoxRow>{{0, 0, 59, 11}}));
}

// A mark lower than 60 % of charH inside a line's row joins when the row holds more than 60 %
// of the mark's height.
TEST(JoinLinesInBlock, AMarkInTheRowJoinsWhenMostlyInside) {
    EXPECT_EQ(joinedH({line(0, 0, 100, 19), line(50, 13, 53, 22, 1, 1)}, 20).size(), 1u);
    EXPECT_EQ(joinedH({line(0, 0, 100, 19), line(50, 14, 53, 23, 1, 1)}, 20).size(), 2u);
}

TEST(JoinLinesInBlock, PiecesSideBySideShareHalfAHeightOrStayApart) {
    EXPECT_EQ(joinedH({line(0, 0, 30, 19), line(40, 11, 70, 30)}, 20).size(), 2u);
    EXPECT_EQ(joinedH({line(0, 0, 30, 19), line(40, 10, 70, 29)}, 20),
              (std::vector<BoxRow>{{0, 0, 70, 29}}));
}

TEST(JoinLinesInBlock, ASeparatingLineOrAThirdLineInTheGapKeepsPiecesApart) {
    EXPECT_EQ(joinedH({line(0, 0, 30, 19), line(40, 0, 70, 19)}, 20, {{35, -5, 35, 25}}).size(), 2u);
    EXPECT_EQ(joinedH({line(0, 0, 30, 19), line(40, 0, 70, 19)}, 20).size(), 1u);
    // A text line standing in the gap (below the pair's row but reaching into it).
    EXPECT_EQ(joinedH({line(0, 0, 30, 19), line(90, 0, 120, 19), line(40, 11, 80, 40)}, 20).size(), 3u);
}

TEST(JoinLinesInBlock, ColumnsJoinAlongTheirLength) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({blocktest::column(0, 0, 19, 30), blocktest::column(0, 40, 19, 70)})}));
    ASSERT_EQ(joinLinesInBlockV(region.ctx.compList->next, &region.ctx, nullptr, nullptr, nullptr, 20), 1);
    EXPECT_EQ(region.lines(), (std::vector<BoxRow>{{0, 0, 19, 70, 1}}));
}

// ---- Consolidation: large boxes absorbed into the lines beside them ----

// A block (0, 0)-(400, 200) of a line (0, 50)-(99, 69) and a line far below; the large box
// as high as the line at the given left.
struct Absorption {
    BlockRegion region;
    COMP_BOX *large = nullptr;

    explicit Absorption(std::vector<BoxRow> boxes, int lineBottom = 69) {
        EXPECT_TRUE(region.trees({block({line(0, 50, 99, lineBottom), line(0, 150, 400, 150 + lineBottom - 50)})}));
        COMP_BOX *b = region.ctx.compList->next;
        b->box[0] = 0;
        b->box[1] = 0;
        b->box[2] = 400;
        b->box[3] = 200 + lineBottom;
        for (const BoxRow &r : boxes) enginetest::addBox(&region.ctx.largeList, r);
    }
    int run() {
        return absorbLargeBoxesIntoLinesH(region.ctx.compList->next, region.ctx.largeList,
                                          &region.ctx, region.ctx.vRuleList, nullptr, nullptr);
    }
    const COMP_BOX *firstLine() const { return region.ctx.compList->next->memberList->next; }
};

TEST(Consolidation, ALargeBoxOneAndAHalfHeightsAwayIsAbsorbed) {
    // The box is 20 high: 1.5 heights are 30, so its left may be 30 past the line's right.
    {
        Absorption near({{129, 50, 180, 69}});  // one region (and its pools) at a time
        ASSERT_EQ(near.run(), 1);
        EXPECT_EQ(countBoxList(near.region.ctx.largeList), 0);
        EXPECT_EQ(near.firstLine()->box[2], 180);
        EXPECT_EQ(enginetest::boxesOf(near.firstLine()->memberList).back(), (BoxRow{129, 50, 180, 69}));
    }

    Absorption far({{130, 50, 180, 69}});
    ASSERT_EQ(far.run(), 1);
    EXPECT_EQ(countBoxList(far.region.ctx.largeList), 1);
    EXPECT_EQ(far.firstLine()->box[2], 99);
}

TEST(Consolidation, AVerticalRuleBetweenKeepsTheBox) {
    {
        Absorption a({{120, 50, 180, 69}});
        enginetest::addBox(&a.region.ctx.vRuleList, {115, 40, 115, 80});
        ASSERT_EQ(a.run(), 1);
        EXPECT_EQ(countBoxList(a.region.ctx.largeList), 1);
    }
    Absorption b({{120, 50, 180, 69}});
    ASSERT_EQ(b.run(), 1);
    EXPECT_EQ(countBoxList(b.region.ctx.largeList), 0);
}

// At 250 dpi 0.6 x dpi is 150 pixels: a box (and line) of 150 is absorbed, of 151 not.
TEST(Consolidation, ABoxTallerThanSixTenthsOfAnInchStays) {
    for (const int height : {150, 151}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 100, 99, 99 + height)})}));
        COMP_BOX *b = region.ctx.compList->next;
        b->box[1] = -100;
        b->box[2] = 500;
        b->box[3] = 500;
        enginetest::addBox(&region.ctx.largeList, {110, 100, 150, 99 + height});
        ASSERT_EQ(absorbLargeBoxesIntoLinesH(b, region.ctx.largeList, &region.ctx, nullptr,
                                             nullptr, nullptr),
                  1);
        EXPECT_EQ(countBoxList(region.ctx.largeList), height == 150 ? 0 : 1) << height;
    }
}

// k is half the lines' mean height (here 9): the box must lie k below the block's top, but
// may touch (or pass by k) its left edge.
TEST(Consolidation, TheTopEdgeRefusesTheLeftEdgeTakes) {
    {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(30, 0, 99, 19), line(30, 150, 400, 169)})}));
        COMP_BOX *b = region.ctx.compList->next;
        b->box[0] = 0;
        enginetest::addBox(&region.ctx.largeList, {0, 0, 20, 19});
        ASSERT_EQ(absorbLargeBoxesIntoLinesH(b, region.ctx.largeList, &region.ctx, nullptr,
                                             nullptr, nullptr),
                  1);
        EXPECT_EQ(countBoxList(region.ctx.largeList), 1) << "touching the top";
    }

    BlockRegion left;
    ASSERT_TRUE(left.trees({block({line(30, 50, 99, 69), line(0, 150, 400, 169)})}));
    left.ctx.compList->next->box[1] = 0;
    enginetest::addBox(&left.ctx.largeList, {0, 50, 20, 69});
    ASSERT_EQ(absorbLargeBoxesIntoLinesH(left.ctx.compList->next, left.ctx.largeList, &left.ctx,
                                         nullptr, nullptr, nullptr),
              1);
    EXPECT_EQ(countBoxList(left.ctx.largeList), 0) << "touching the left";
}

TEST(Consolidation, WithAnAlternatePageTheComponentsBecomeMembers) {
    vqtest::PageComposer c(800, 600, 250);
    c.block(130, 52, 10, 16);
    c.block(150, 50, 20, 20);
    vqtest::Pict page = c.render();
    layouttest::Region region(std::move(page));
    region.ctx.charW = region.ctx.charH = 20;
    region.ctx.altPict = region.page();
    ASSERT_TRUE(enginetest::addTrees(
        &region.ctx.compList, {block({line(0, 50, 99, 69), line(0, 150, 400, 169)})}));
    COMP_BOX *b = region.ctx.compList->next;
    b->box[0] = 0;
    b->box[1] = 0;
    b->box[2] = 400;
    b->box[3] = 269;
    enginetest::addBox(&region.ctx.largeList, {128, 50, 172, 69});
    ASSERT_EQ(consolidateBlocksH(&region.ctx, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(countBoxList(region.ctx.largeList), 0);
    const COMP_BOX *l = region.ctx.compList->next->memberList->next;
    const std::vector<BoxRow> members = enginetest::boxesOf(l->memberList);
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[2], (BoxRow{130, 52, 139, 67}));
    EXPECT_EQ(members[3], (BoxRow{150, 50, 169, 69}));
}

}  // namespace
