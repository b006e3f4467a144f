// First blocks: every line wrapped into a block, lines inside another line's extent joined
// unless their classes differ or a separating line runs between them.
#include <gtest/gtest.h>

#include "block_test_support.h"
#include "common_boxes.h"

namespace {

using blocktest::BlockRegion;
using blocktest::line;
using enginetest::BoxRow;

TEST(FirstBlocks, AWrappedLineIsABlockOfOneLineHoldingTheCharacters) {
    // The two lines are 80 rows apart, so nothing joins and the tree shows the wrapping alone. The
    // new outer box copies the box and kind of its line, and the characters stay below the line,
    // one level deeper than before.
    BlockRegion region;
    ASSERT_TRUE(region.trees({line(0, 0, 99, 19, 1, 2), line(0, 100, 99, 119, 0, 1)}));
    ASSERT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
    EXPECT_EQ(region.tree(),
              "0 0 99 19 kind 1 group 0 dir 0 mark 0 members 1\n"
              "  0 0 99 19 kind 1 group 0 dir 0 mark 0 members 2\n"
              "    0 0 48 19 kind -1 group 0 dir 0 mark 0 members 0\n"
              "    50 0 99 19 kind -1 group 0 dir 0 mark 0 members 0\n"
              "0 100 99 119 kind 0 group 0 dir 0 mark 0 members 1\n"
              "  0 100 99 119 kind 0 group 0 dir 0 mark 0 members 1\n"
              "    0 100 99 119 kind -1 group 0 dir 0 mark 0 members 0\n");
}

TEST(FirstBlocks, LinesSideBySideOnOneRowStayTwoBlocks) {
    BlockRegion region;
    // The lines share all 20 rows, but columns 100 to 119 lie free between them. A common row
    // alone does not join lines.
    ASSERT_TRUE(region.trees({line(0, 0, 99, 19), line(120, 0, 219, 19)}));
    ASSERT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
    EXPECT_EQ(region.blocks(), 2);
}

TEST(FirstBlocks, ASmallLineInsideATallerOneJoinsUnlessTheClassesDiffer) {
    struct Case {
        int16_t tall, small;
        int blocks;
    };
    // What counts is whether the kind is 0: two lines of kind 0 join, and so do two of kinds 1 and
    // 2 in either order, but 0 with 1 or 2 does not.
    for (const Case &c : {Case{1, 1, 1}, Case{1, 2, 1}, Case{0, 0, 1}, Case{2, 1, 1},
                          Case{0, 1, 2}, Case{0, 2, 2}, Case{1, 0, 2}, Case{2, 0, 2}}) {
        BlockRegion region;
        // The small line sticks out to 260, past the tall one's 199. Were it wholly inside, the
        // horizontal list would absorb it whatever the kinds, and the cases expecting two blocks
        // could not show the rule.
        ASSERT_TRUE(region.trees({line(0, 0, 199, 59, c.tall), line(150, 20, 260, 39, c.small)}));
        ASSERT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.tall << " " << c.small;
        if (c.blocks == 1) {
            // Joining gathers the lines under one block. They are not merged into one line.
            EXPECT_EQ(region.lines().size(), 2u);
            EXPECT_EQ(region.ctx.compList->next->box[2], 260) << "the block widens along the row";
            EXPECT_EQ(region.ctx.compList->next->box[3], 59);
        }
    }
}

// A horizontal ruled line takes part when longer than half the union (130 here) and than
// twice the reach e (lineSpace 60 x 150 % = 90; Latin 112), or when its group is 1.
TEST(FirstBlocks, AHorizontalRuleSeparatesWhenLongEnoughOrOfGroupOne) {
    struct Case {
        int ruleLength;
        int16_t group;
        bool latin;
        int blocks;
    };
    // The limits are 2 x 90 = 180 and, for Latin, 2 x 112 = 224. A rule of 120 fails both
    // conditions and separates only by its group 1. One of 200 passes 180 but not 224, and one of
    // 230 passes both.
    for (const Case &c : {Case{120, 0, false, 1}, Case{120, 1, false, 2}, Case{200, 0, false, 2},
                          Case{200, 0, true, 1}, Case{230, 0, true, 2}}) {
        BlockRegion region;
        region.ctx.lineSpace = 60;
        region.ctx.fmode.modeSpareA = c.latin ? 1 : 0;
        ASSERT_TRUE(region.trees({line(0, 0, 199, 59), line(150, 10, 260, 49)}));
        // The rule lies at row 30, inside both lines (0 to 59 and 10 to 49). Without it they would
        // join, as the first case shows.
        enginetest::addBox(&region.ctx.hRuleList, {10, 30, 10 + c.ruleLength, 30, -1, c.group});
        ASSERT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.ruleLength << " " << c.group << " " << c.latin;
    }
}

TEST(FirstBlocks, AFrameLineOrALongSeparatorKeepsLinesApart) {
    for (int which = 0; which < 3; ++which) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({line(0, 0, 199, 59), line(150, 10, 260, 49)}));
        // The cut stands at column 170, within the columns 150 to 199 that the lines share. It is
        // 601 pixels high against 60 rows of text, so its length is not in doubt for any of the
        // three lists.
        const BoxRow cut{170, -200, 170, 400};
        enginetest::addBox(which == 0   ? &region.ctx.vFrameList
                           : which == 1 ? &region.ctx.vSepList
                                        : &region.ctx.vRuleList,
                           cut);
        ASSERT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), 2) << which;
    }
}

// A vertical block list may keep a block inside another (no absorption); a horizontal one
// never does.
TEST(FirstBlocks, OnlyTheHorizontalListAbsorbsBlocksInsideBlocks) {
    {
        BlockRegion h;  // one region (and its pools) at a time
        // The kinds 0 and 1 forbid an ordinary join, so the single block can only come from the
        // inner block lying wholly inside the outer one. Both lines survive in it.
        ASSERT_TRUE(h.trees({line(0, 0, 199, 59, 0), line(50, 10, 150, 49, 1)}));
        ASSERT_EQ(groupLinesIntoBlocksH(&h.ctx), 1);
        EXPECT_EQ(h.blocks(), 1);
        EXPECT_EQ(h.lines().size(), 2u);
    }
    BlockRegion v;
    // The same arrangement turned by a quarter: the inner column is wholly inside the outer one,
    // the kinds differ again, and here both blocks stay.
    ASSERT_TRUE(v.trees({blocktest::column(0, 0, 59, 199, 0), blocktest::column(10, 50, 49, 150, 1)}));
    ASSERT_EQ(groupLinesIntoBlocksV(&v.ctx), 1);
    EXPECT_EQ(v.blocks(), 2);
}

TEST(FirstBlocks, VerticalColumnsInsideAColumnJoinIt) {
    BlockRegion region;
    // The second column lies within the width of the first (110 to 149 in 100 to 159) and overlaps
    // it in rows 150 to 199, so the two join. The third stands apart on the left.
    ASSERT_TRUE(region.trees({blocktest::column(100, 0, 159, 199), blocktest::column(110, 150, 149, 260),
                              blocktest::column(0, 0, 59, 199)}));
    ASSERT_EQ(groupLinesIntoBlocksV(&region.ctx), 1);
    ASSERT_EQ(region.blocks(), 2);
    const COMP_BOX *first = region.ctx.compList->next;
    EXPECT_EQ(first->box[2], 159) << "sorted by descending right";
    EXPECT_EQ(first->box[3], 260) << "the block widens along the column";
    EXPECT_EQ(countBoxList(first->memberList), 2);
}

// Table mode: a line below reaching a third of P's height into it joins, whatever the
// classes; two tall lines sharing one row do not.
TEST(FirstBlocks, TableModeJoinsLinesSharingAThirdOfTheHeight) {
    struct Case {
        int top;
        int blocks;
    };
    // P is 60 high, so a third is 20 rows. A top of 40 shares rows 40 to 59, exactly 20, and
    // joins. A top of 59 shares one row and does not. The kinds 0 and 1 would keep the lines apart
    // outside table mode.
    for (const Case &c : {Case{40, 1}, Case{59, 2}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({line(0, 0, 99, 59, 0), line(50, c.top, 160, c.top + 59, 1)}));
        ASSERT_EQ(groupLinesIntoBlocksTableH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.top;
        if (c.blocks == 1) {
            const COMP_BOX *b = region.ctx.compList->next;
            EXPECT_EQ(std::vector<int>(b->box, b->box + 4), (std::vector<int>{0, 0, 160, 99}))
                << "the joined line widens the block on all sides";
        }
    }
}

TEST(FirstBlocks, NoListIsNothingToDoAndALoneLineBecomesABlock) {
    BlockRegion region;
    // No line list has been made yet. That counts as success, so callers need no check of their
    // own.
    EXPECT_EQ(groupLinesIntoBlocksH(&region.ctx), 1);
    ASSERT_TRUE(region.trees({line(0, 0, 99, 19)}));
    // A lone line has no partner to be compared with, yet it must still be wrapped, because later
    // steps expect blocks that hold lines that hold characters.
    EXPECT_EQ(groupLinesIntoBlocksTableV(&region.ctx), 1);
    const COMP_BOX *block = region.ctx.compList->next;
    ASSERT_EQ(countBoxList(block->memberList), 1) << "wrapped";
    EXPECT_EQ(countBoxList(block->memberList->next->memberList), 2) << "the characters";
}

}  // namespace
