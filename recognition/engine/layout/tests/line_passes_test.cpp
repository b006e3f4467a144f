// The line passes: small boxes attached to their lines, blocks merged along rows, line
// fragments and lines across gaps joined, small blocks merged, lines of one row joined.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "common_boxes.h"
#include "base/boxes_stage.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::line;
using enginetest::BoxRow;

// ---- Small boxes ----

// Whether the small box ends in a line (1) or stays in smallList (0) or was deleted (-1).
int attached(BlockRegion &region, const BoxRow &small) {
    enginetest::addBox(&region.ctx.smallList, small);
    EXPECT_EQ(attachSmallBoxesToLinesH(&region.ctx, 0, 0), 1);
    if (countBoxList(region.ctx.smallList) > 0) return 0;
    for (const COMP_BOX *b = region.ctx.compList->next; b != region.ctx.compList; b = b->next) {
        for (const COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
            for (const BoxRow &m : enginetest::boxesOf(l->memberList)) {
                if (m.left == small.left && m.top == small.top && m.right == small.right &&
                    m.bottom == small.bottom) {
                    return 1;
                }
            }
        }
    }
    return -1;
}

// minAttachSpan is 5 at 250 dpi: width plus height 4 stays, 5 is attached.
TEST(AttachSmallBoxes, TheLeastSpanIsMinAttachSpan) {
    for (const auto &[box, want] : {std::pair{BoxRow{50, 22, 51, 23}, 0}, {BoxRow{50, 22, 52, 23}, 1}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)})}));
        EXPECT_EQ(attached(region, box), want) << box;
    }
}

TEST(AttachSmallBoxes, ABoxTinyAgainstItsLineStays) {
    // A line 100 high: boxes lower and narrower than 5 stay.
    for (const auto &[box, want] : {std::pair{BoxRow{50, 102, 53, 105}, 0}, {BoxRow{50, 102, 54, 105}, 1}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 99)})}));
        EXPECT_EQ(attached(region, box), want) << box;
    }
}

TEST(AttachSmallBoxes, ABoxNearNoBlockIsDeleted) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)})}));
    EXPECT_EQ(attached(region, {400, 300, 405, 305}), -1);
}

// A box overlapping one block is compared only with that block's lines; one overlapping none
// with every block's lines.
TEST(AttachSmallBoxes, TheOverlappedBlockAloneOrEveryBlock) {
    for (const bool overlapsFirst : {false, true}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 9)}), block({line(0, 24, 99, 43)})}));
        if (overlapsFirst) region.ctx.compList->next->box[3] = 21;  // the block reaches the box
        EXPECT_EQ(attached(region, {50, 20, 52, 22}), overlapsFirst ? 0 : 1) << overlapsFirst;
        if (!overlapsFirst) {
            EXPECT_EQ(countBoxList(region.ctx.compList->next->next->memberList->next->memberList), 3)
                << "the second block's line took it";
        }
    }
}

TEST(AttachSmallBoxes, TheDotOfAnIGoesToItsLine) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(0, 30, 199, 49, 1, 4)}), block({line(0, 100, 199, 119, 1, 4)})}));
    EXPECT_EQ(attached(region, {10, 24, 13, 27}), 1);
    EXPECT_EQ(countBoxList(region.ctx.compList->next->memberList->next->memberList), 5);
    EXPECT_EQ(region.ctx.compList->next->box[1], 24) << "the block grows with its line";
}

TEST(AttachSmallBoxes, VerticalColumnsTakeTheirMarks) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({blocktest::column(100, 0, 119, 199)}),
                              block({blocktest::column(0, 0, 19, 199)})}));
    enginetest::addBox(&region.ctx.smallList, {121, 50, 124, 53});
    ASSERT_EQ(attachSmallBoxesToLinesV(&region.ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                       VLayoutParams[VLP_vMergeMaxSize]),
              1);
    EXPECT_EQ(countBoxList(region.ctx.smallList), 0);
    EXPECT_EQ(region.ctx.compList->next->box[2], 124);
}

// ---- Blocks on one row ----

// T = (gapX + charW) x 80 / 100 = 20; table mode 24. The gap counts both edges.
TEST(MergeRowNeighbours, TheGapMustStayUnderT) {
    struct Case {
        int gap;
        bool table;
        int blocks;
    };
    for (const Case &c : {Case{19, false, 1}, Case{20, false, 2}, Case{23, true, 1}, Case{24, true, 2}}) {
        BlockRegion region;
        if (c.table) region.ctx.fmode.formStyle = 255;
        const int left = 99 + c.gap - 1;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)}), block({line(left, 0, left + 50, 19)})}));
        ASSERT_EQ(mergeRowNeighboursH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.gap << " " << c.table;
    }
}

// Vertical writing: T = (gapY + charH) x 60 / 100 = 15 in every mode.
TEST(MergeRowNeighbours, TheVerticalReachHasNoTableFactor) {
    for (const bool table : {false, true}) {
        for (const auto &[gap, want] : {std::pair{14, 1}, {15, 2}}) {
            BlockRegion region;
            if (table) region.ctx.fmode.formStyle = 255;
            const int top = 99 + gap - 1;
            ASSERT_TRUE(region.trees({block({blocktest::column(0, 0, 19, 99)}),
                                      block({blocktest::column(0, top, 19, top + 50)})}));
            ASSERT_EQ(mergeRowNeighboursV(&region.ctx), 1);
            EXPECT_EQ(region.blocks(), want) << gap << " " << table;
        }
    }
}

TEST(MergeRowNeighbours, ARuleInTheGapKeepsBlocksApart) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)}), block({line(105, 0, 150, 19)})}));
    enginetest::addBox(&region.ctx.vRuleList, {102, -5, 102, 30});
    ASSERT_EQ(mergeRowNeighboursH(&region.ctx), 1);
    EXPECT_EQ(region.blocks(), 2);
}

// ---- Line fragments and gaps ----

// lineH 20: pieces join when their joint height is at most 25, not across a vertical rule.
TEST(JoinLineFragments, StackedPiecesJoinWithinAQuarterMoreThanALine) {
    struct Case {
        int top;
        bool rule;
        size_t lines;
    };
    for (const Case &c : {Case{0, false, 1}, Case{-1, false, 2}, Case{0, true, 2}}) {
        BlockRegion region;
        region.ctx.fmode.formStyle = 255;
        ASSERT_TRUE(region.trees({block({line(10, c.top, 40, 8), line(0, 10, 50, 24)})}));
        if (c.rule) enginetest::addBox(&region.ctx.vRuleList, {20, -10, 20, 40});
        ASSERT_EQ(joinLineFragmentsH(&region.ctx, region.ctx.vRuleList), 1);
        EXPECT_EQ(region.lines().size(), c.lines) << c.top << " " << c.rule;
    }
}

// Two lines end to end with an 11-pixel gap join unless a third line reaches into their union
// more than a tenth of its height (d = 2).
TEST(JoinLinesAcrossGaps, AThirdLineReachingInKeepsThemApart) {
    for (const auto &[top, want] : {std::pair{17, size_t{3}}, {18, size_t{2}}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 49, 19), line(60, 0, 99, 19), line(40, top, 70, 40)})}));
        ASSERT_EQ(joinLinesAcrossGapsH(&region.ctx, nullptr), 1);
        EXPECT_EQ(region.lines().size(), want) << top;
    }
}

TEST(JoinLinesAcrossGaps, AGapWiderThanACharacterStays) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({line(0, 0, 49, 19), line(70, 0, 99, 19)})}));
    ASSERT_EQ(joinLinesAcrossGapsH(&region.ctx, nullptr), 1);
    EXPECT_EQ(region.lines().size(), 2u);
}

// ---- Small blocks beside a block ----

TEST(MergeAlignedLines, AFourCharacterWideBlockNeverTakesPart) {
    for (const auto &[right, want] : {std::pair{259, 1}, {289, 2}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 199, 19)}), block({line(210, 0, right, 19)})}));
        ASSERT_EQ(mergeAlignedLinesH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), want) << right;
    }
}

TEST(MergeAlignedLines, InVerticalWritingAnyWidthUnderTheHeightLimitTakesPart) {
    {
        BlockRegion region;  // one region (and its pools) at a time
        ASSERT_TRUE(region.trees({block({blocktest::column(0, 0, 19, 199)}), block({line(0, 210, 99, 229)})}));
        ASSERT_EQ(mergeAlignedLinesV(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), 1);
    }
    BlockRegion tall;
    ASSERT_TRUE(tall.trees({block({blocktest::column(0, 0, 19, 199)}), block({line(0, 210, 99, 236)})}));
    ASSERT_EQ(mergeAlignedLinesV(&tall.ctx), 1);
    EXPECT_EQ(tall.blocks(), 2) << "27 high: over 130 % of charH";
}

// ---- Lines of one row ----

// Each line weighs the other against its own height: 23 against 20 joins; 25 against 20 is
// over a fifth higher, and 20 is not over 80 % of 25.
TEST(JoinSameRowLines, FarLinesOfOneHeightJoinButNotAQuarterHigher) {
    for (const auto &[bottom, want] : {std::pair{22, size_t{1}}, {24, size_t{2}}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 49, 19), line(500, 0, 549, bottom)})}));
        ASSERT_EQ(joinSameRowLinesH(region.ctx.compList->next), 1);
        EXPECT_EQ(region.lines().size(), want) << bottom;
    }
}

TEST(JoinSameRowLines, ColumnsOfOneWidthJoin) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({blocktest::column(0, 0, 19, 49), blocktest::column(0, 300, 21, 349)})}));
    ASSERT_EQ(joinSameRowLinesV(region.ctx.compList->next), 1);
    EXPECT_EQ(region.lines().size(), 1u);
}

}  // namespace
