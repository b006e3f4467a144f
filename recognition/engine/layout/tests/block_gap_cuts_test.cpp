// Blocks cut at white gaps: two columns side by side cut across their lines, two groups of
// lines far apart cut between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "block_test_support.h"
#include "common_boxes.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::column;
using blocktest::line;
using enginetest::BoxRow;
using enginetest::TreeRow;

// A line of two columns: four characters over left .. split - 1 and four over gapEnd .. 539.
TreeRow twoColumnLine(int top, int split = 240, int gapEnd = 300) {
    TreeRow left = line(0, top, split - 1, top + 19, 1, 4);
    TreeRow right = line(gapEnd, top, 539, top + 19, 1, 4);
    TreeRow row{{0, top, 539, top + 19, 1}, left.members};
    row.members.insert(row.members.end(), right.members.begin(), right.members.end());
    return row;
}

std::vector<BoxRow> blockRects(const BlockRegion &region) {
    return enginetest::boxesOf(region.ctx.compList);
}

int characters(const BlockRegion &region) {
    int n = 0;
    for (const COMP_BOX *b = region.ctx.compList->next; b != region.ctx.compList; b = b->next) {
        for (const COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next)
            n += countBoxList(l->memberList);
    }
    return n;
}

// Blocks 2 x dpi wide of four lines or more are cut; three lines are not.
TEST(GapCuts, LongBlocksOfFourLinesAreCutAtTheirGap) {
    for (const int lines : {3, 4}) {
        BlockRegion region;
        std::vector<TreeRow> rows;
        for (int i = 0; i < lines; ++i) rows.push_back(twoColumnLine(i * 30));
        ASSERT_TRUE(region.trees({block(rows)}));
        EXPECT_EQ(splitLongLinesAtGapsH(&region.ctx), 1);
        const int bottom = lines * 30 - 11;
        if (lines == 3) {
            EXPECT_EQ(blockRects(region), (std::vector<BoxRow>{{0, 0, 539, bottom, 0}}));
        } else {
            EXPECT_EQ(blockRects(region),
                      (std::vector<BoxRow>{{300, 0, 539, bottom, 0}, {0, 0, 239, bottom, 0}}));
        }
    }
}

// A bar narrower than t does not close the gap and, at least t high, is deleted.
TEST(GapCuts, AThinBarInTheGapIsDeleted) {
    BlockRegion region;
    std::vector<TreeRow> rows;
    for (int i = 0; i < 4; ++i) rows.push_back(twoColumnLine(i * 30));
    rows[1].members.push_back({{268, 30, 274, 49}, {}});  // 7 wide, t is 8 at 250 dpi
    ASSERT_TRUE(region.trees({block(rows)}));
    EXPECT_EQ(splitLongLinesAtGapsH(&region.ctx), 1);
    EXPECT_EQ(region.blocks(), 2);
    EXPECT_EQ(characters(region), 32);
}

// A gap far (3 x charW or more) from the block's centre counts only near a column separator.
TEST(GapCuts, AnOffCentreGapNeedsAColumnSeparator) {
    for (const bool sep : {false, true}) {
        BlockRegion region;
        std::vector<TreeRow> rows;
        for (int i = 0; i < 4; ++i) rows.push_back(twoColumnLine(i * 30, 140, 200));  // centre 169
        ASSERT_TRUE(region.trees({block(rows)}));
        if (sep) {
            region.ctx.colSeps[0] = SEPARATOR_ITEM{180, 0, 180, 599, 10, 2};
            region.ctx.colSepCount = 1;
        }
        EXPECT_EQ(splitLongLinesAtGapsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), sep ? 2 : 1) << sep;
    }
}

// A title over both columns becomes a block of its own.
TEST(GapCuts, ATitleOverBothColumnsBecomesItsOwnBlock) {
    BlockRegion region;
    std::vector<TreeRow> rows = {line(0, 0, 539, 19, 1, 6)};
    for (int i = 1; i <= 4; ++i) rows.push_back(twoColumnLine(i * 30));
    ASSERT_TRUE(region.trees({block(rows)}));
    EXPECT_EQ(splitLongLinesAtGapsH(&region.ctx), 1);
    EXPECT_EQ(
        blockRects(region),
        (std::vector<BoxRow>{{0, 0, 539, 19, 0}, {300, 30, 539, 139, 0}, {0, 30, 239, 139, 0}}));
}

// Overlapping gaps of all lines and of the lines from the second on: the wider survives. A
// first line reaching 20 further into the gap narrows the gap of all lines (272 .. 287 against
// 258 .. 281 narrowed), so the gap from the second line on cuts and the first line stands
// alone; with equal gaps the gap of all lines cuts every line.
TEST(GapCuts, OfOverlappingGapsTheWiderSurvives) {
    for (const int split : {240, 260}) {
        BlockRegion region;
        std::vector<TreeRow> rows = {twoColumnLine(0, split)};
        for (int i = 1; i <= 3; ++i) rows.push_back(twoColumnLine(i * 30));
        ASSERT_TRUE(region.trees({block(rows)}));
        EXPECT_EQ(splitLongLinesAtGapsH(&region.ctx), 1);
        const std::vector<BoxRow> want =
            split == 240 ? std::vector<BoxRow>{{300, 0, 539, 109, 0}, {0, 0, 239, 109, 0}}
                         : std::vector<BoxRow>{
                               {0, 0, 539, 19, 0}, {300, 30, 539, 109, 0}, {0, 30, 239, 109, 0}};
        EXPECT_EQ(blockRects(region), want) << split;
        EXPECT_EQ(characters(region), 32) << split;
    }
}

// Two groups of lines 400 apart: narrowed by 30 % a side the gap is 160, at least three lines
// and three spacings (150); a block of three lines stays whole.
TEST(GapCuts, TallBlocksOfMoreThanThreeLinesAreCutBetweenThem) {
    for (const int lines : {3, 4}) {
        BlockRegion region;
        std::vector<TreeRow> rows = {line(0, 0, 299, 19, 1, 4), line(0, 30, 299, 49, 1, 4),
                                     line(0, 450, 299, 469, 1, 4)};
        if (lines == 4) rows.push_back(line(0, 480, 299, 499, 1, 4));
        ASSERT_TRUE(region.trees({block(rows)}));
        EXPECT_EQ(splitTallGroupsAtGapsH(&region.ctx), 1);
        if (lines == 3) {
            EXPECT_EQ(region.blocks(), 1);
        } else {
            EXPECT_EQ(blockRects(region),
                      (std::vector<BoxRow>{{0, 0, 299, 49, 0}, {0, 450, 299, 499, 0}}));
        }
    }
}

// Four columns with one usable gap between the second and third from the left: two blocks of
// two columns.
TEST(GapCuts, FourColumnsCutIntoTwoBlocksOfTwo) {
    BlockRegion region;
    ASSERT_TRUE(region.trees({block({column(480, 0, 499, 399, 1, 4), column(450, 0, 469, 399, 1, 4),
                                     column(30, 0, 49, 399, 1, 4), column(0, 0, 19, 399, 1, 4)})}));
    region.ctx.compList->next->dir = 1;
    EXPECT_EQ(splitTallGroupsAtGapsV(&region.ctx), 1);
    EXPECT_EQ(blockRects(region), (std::vector<BoxRow>{{450, 0, 499, 399, 0}, {0, 0, 49, 399, 0}}));
    for (const COMP_BOX *b = region.ctx.compList->next; b != region.ctx.compList; b = b->next) {
        EXPECT_EQ(countBoxList(b->memberList), 2);
        EXPECT_EQ(b->dir, 1);
    }
}

}  // namespace

namespace {

// Vertical writing: four columns 1.6 x dpi high or more, each with a white band across at
// 240 .. 299, are cut into an upper and a lower block.
TEST(GapCuts, LongColumnsAreCutAtTheirGap) {
    BlockRegion region;
    std::vector<TreeRow> columns;
    for (const int left : {480, 450, 420, 390}) {
        TreeRow c = column(left, 0, left + 19, 239, 1, 4);
        c.members.push_back({{left, 300, left + 19, 539}, {}});
        c.box.bottom = 539;
        columns.push_back(c);
    }
    ASSERT_TRUE(region.trees({block(columns)}));
    region.ctx.compList->next->dir = 1;
    EXPECT_EQ(splitLongLinesAtGapsV(&region.ctx), 1);
    std::vector<BoxRow> rects = blockRects(region);  // equal right edges: either order
    std::sort(rects.begin(), rects.end(),
              [](const BoxRow &a, const BoxRow &b) { return a.top < b.top; });
    EXPECT_EQ(rects, (std::vector<BoxRow>{{390, 0, 499, 239, 0}, {390, 300, 499, 539, 0}}));
}

}  // namespace
