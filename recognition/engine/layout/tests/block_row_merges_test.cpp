// The row merges of blocks: short blocks on a row, pieces within a column, blocks across a
// small gap between separators, and lines of one block split by marks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "block_test_support.h"
#include "common_boxes.h"

namespace {

using blocktest::block;
using blocktest::BlockRegion;
using blocktest::column;
using blocktest::line;
using enginetest::TreeRow;

// Separator items across the whole page at the given positions (x for columns, y for rows).
void setSeps(SEPARATOR_ITEM *items, int32_t *count, const std::vector<int> &at, bool rows) {
    *count = static_cast<int32_t>(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
        items[i] = rows ? SEPARATOR_ITEM{0, at[i], 799, at[i], 10, 2}
                        : SEPARATOR_ITEM{at[i], 0, at[i], 599, 10, 2};
    }
}

using Step = std::function<int(LayoutContext *)>;

// ---- One block ----

// A lone block comes back with its lines in order and its rectangle their union.
TEST(RowMerges, ALoneBlockIsSortedAndRefreshed) {
    const std::vector<std::pair<const char *, Step>> steps = {
        {"mergeShortLinesH", mergeShortLinesH},
        {"mergeLinesWithinColumnsH", mergeLinesWithinColumnsH},
        {"joinLinesAcrossSmallGapsH", joinLinesAcrossSmallGapsH},
    };
    for (const auto &[name, run] : steps) blocktest::expectLoneBlockSortedAndRefreshed(name, run);
}

// ---- Short blocks on a row ----

TEST(RowMerges, ShortBlocksMergeAcrossANarrowGap) {
    struct Case {
        TreeRow other;
        bool table;  // a table covering both blocks
        int blocks;
    };
    const std::vector<Case> cases = {
        {block({line(140, 0, 239, 19)}), false, 1},   // gap 42 < (20 + 5) x 2.3
        {block({line(160, 0, 259, 19)}), false, 2},   // gap 62
        {block({line(140, 40, 239, 59)}), false, 2},  // not on the row
        {block({line(140, 0, 239, 39)}), false, 2},   // twice as high
        // Overlapping along the row: the gap's ends come out reversed, only obstacles decide.
        {block({line(60, 10, 159, 29)}), false, 1},
        {block({line(60, 10, 159, 29)}), true, 2},
    };
    for (const Case &c : cases) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)}), c.other}));
        if (c.table) {
            ASSERT_TRUE(enginetest::addBox(&region.ctx.tableList, {0, 0, 300, 40}));
        }
        EXPECT_EQ(mergeShortLinesH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.other.box << " table " << c.table;
    }
}

TEST(RowMerges, ShortBlocksStopAtARuledLineOrAFrame) {
    for (int list = 0; list < 3; ++list) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)}), block({line(140, 0, 239, 19)})}));
        COMP_BOX **target[] = {&region.ctx.vRuleList, &region.ctx.vFrameList,
                               &region.ctx.hFrameList};
        const enginetest::BoxRow seg =
            list == 2 ? enginetest::BoxRow{90, 10, 150, 10} : enginetest::BoxRow{120, -5, 120, 30};
        ASSERT_TRUE(enginetest::addBox(target[list], seg));
        EXPECT_EQ(mergeShortLinesH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), 2) << list;
    }
}

// Mean line heights are compared only over lines of more than two boxes.
TEST(RowMerges, ShortBlocksCompareMeanHeightsOfLinesOfMoreThanTwoBoxes) {
    for (const int n : {2, 3}) {
        BlockRegion region;
        ASSERT_TRUE(
            region.trees({block({line(0, 0, 99, 19, 1, 4)}),
                          block({line(120, 0, 179, 8, 1, n), line(120, 11, 179, 19, 1, n)})}));
        EXPECT_EQ(mergeShortLinesH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), n == 2 ? 1 : 2) << n;
    }
}

TEST(RowMerges, ShortColumnsMergeDownAColumn) {
    for (const auto &[top, want] : {std::pair{120, 1}, {160, 2}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees(
            {block({column(100, 0, 119, 99)}), block({column(100, top, 119, top + 99)})}));
        EXPECT_EQ(mergeShortLinesV(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), want) << top;
    }
}

// ---- Pieces within a column ----

// A narrow piece beside a block twice its width merges whatever the text area; a wider pair
// only when its union is narrower than a third of the text area.
TEST(RowMerges, PiecesWithinAColumn) {
    struct Case {
        int pieceLeft, pieceRight;
        int textRight;
        int blocks;
    };
    const std::vector<Case> cases = {
        {210, 229, 299, 1},  // narrow piece (20 < 1.3 x 20), union 230 wide, text area 300
        {210, 229, 99, 1},
        {220, 319, 959, 1},  // union 319 < 960 / 3
        {220, 319, 956, 2},  // 319 = 957 / 3
    };
    for (const Case &c : cases) {
        BlockRegion region;
        ASSERT_TRUE(region.trees(
            {block({line(0, 0, 199, 19)}), block({line(c.pieceLeft, 0, c.pieceRight, 19)})}));
        region.ctx.textArea[0] = 0;
        region.ctx.textArea[2] = c.textRight;
        EXPECT_EQ(mergeLinesWithinColumnsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.pieceLeft << " " << c.textRight;
    }
}

TEST(RowMerges, APairWithinAColumnStopsAtAColumnSeparator) {
    for (const bool sep : {false, true}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(0, 0, 99, 19)}), block({line(120, 0, 219, 19)})}));
        region.ctx.textArea[2] = 799;
        if (sep) setSeps(region.ctx.colSeps, &region.ctx.colSepCount, {110}, false);
        EXPECT_EQ(mergeLinesWithinColumnsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), sep ? 2 : 1);
    }
}

TEST(RowMerges, PiecesWithinAColumnOfVerticalWriting) {
    // A piece of two short columns below a block of two columns twice its height; a piece of
    // one column is not a close piece.
    for (const auto &[pieces, want] : {std::pair{1, 2}, {2, 1}}) {
        BlockRegion region;
        std::vector<TreeRow> piece = {column(100, 210, 119, 229, 1, 1)};
        if (pieces == 2) piece.push_back(column(75, 210, 94, 229, 1, 1));
        ASSERT_TRUE(region.trees(
            {block({column(100, 0, 119, 199), column(75, 0, 94, 199)}), block(piece)}));
        region.ctx.textArea[1] = 0;
        region.ctx.textArea[3] = 99;  // a sixth: 16, no narrow pair
        EXPECT_EQ(mergeLinesWithinColumnsV(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), want) << pieces;
    }
}

// ---- Small gaps ----

TEST(RowMerges, SmallGapsJoinOnlyBetweenTwoColumnSeparators) {
    struct Case {
        std::vector<int> seps;
        int blocks;
    };
    const std::vector<Case> cases = {{{}, 2}, {{5}, 2}, {{5, 300}, 1}, {{5, 120, 300}, 2}};
    for (const Case &c : cases) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(10, 0, 99, 19)}), block({line(150, 0, 249, 19)})}));
        setSeps(region.ctx.colSeps, &region.ctx.colSepCount, c.seps, false);
        EXPECT_EQ(joinLinesAcrossSmallGapsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.seps.size();
    }
}

TEST(RowMerges, SmallGapsBelowEightyPixelsAt250Dpi) {
    for (const auto &[left, want] : {std::pair{178, 1}, {179, 2}}) {
        BlockRegion region;
        ASSERT_TRUE(
            region.trees({block({line(10, 0, 99, 19)}), block({line(left, 0, left + 50, 19)})}));
        setSeps(region.ctx.colSeps, &region.ctx.colSepCount, {5, 400}, false);
        EXPECT_EQ(joinLinesAcrossSmallGapsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), want) << left;
    }
}

// In table mode with vline 0 a white-gap separator does not part the blocks.
TEST(RowMerges, SmallGapsAndWhiteGapSeparators) {
    for (const auto &[style, vline, want] : {std::tuple{0, 0, 2}, {255, 1, 2}, {255, 0, 1}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees({block({line(10, 0, 99, 19)}), block({line(150, 0, 249, 19)})}));
        setSeps(region.ctx.colSeps, &region.ctx.colSepCount, {5, 300}, false);
        ASSERT_TRUE(enginetest::addBox(&region.ctx.vSepList, {125, -5, 125, 40}));
        region.ctx.fmode.formStyle = static_cast<uint8_t>(style);
        region.ctx.fmode.vline = static_cast<uint8_t>(vline);
        EXPECT_EQ(joinLinesAcrossSmallGapsH(&region.ctx), 1);
        EXPECT_EQ(region.blocks(), want) << style << " " << vline;
    }
}

TEST(RowMerges, SmallGapsOfVerticalWritingNeedARowSeparator) {
    struct Case {
        std::vector<int> rows;
        int blocks;
    };
    // The union runs from 0 to 99.
    const std::vector<Case> cases = {{{}, 2}, {{150}, 1}, {{-10}, 2}, {{50}, 1}, {{-10, 120}, 1}};
    for (const Case &c : cases) {
        BlockRegion region;
        ASSERT_TRUE(
            region.trees({block({column(100, 0, 119, 99)}), block({column(70, 0, 89, 99)})}));
        setSeps(region.ctx.rowSeps, &region.ctx.rowSepCount, c.rows, true);
        EXPECT_EQ(joinLinesAcrossSmallGapsV(&region.ctx, 1), 1);
        EXPECT_EQ(region.blocks(), c.blocks) << c.rows.size();
        if (c.blocks == 2) {
            EXPECT_EQ(region.ctx.compList->next->box[2], 119) << "by descending right";
        }
    }
}

TEST(RowMerges, SmallGapsOfVerticalWritingReachOneCharacterAcross) {
    for (const auto &[right, want] : {std::pair{80, 1}, {79, 2}}) {
        BlockRegion region;
        ASSERT_TRUE(region.trees(
            {block({column(100, 0, 119, 99)}), block({column(right - 19, 0, right, 99)})}));
        setSeps(region.ctx.rowSeps, &region.ctx.rowSepCount, {150}, true);
        EXPECT_EQ(joinLinesAcrossSmallGapsV(&region.ctx, 1), 1);
        EXPECT_EQ(region.blocks(), want) << right;
    }
}

// ---- Split lines ----

int linesAfter(const std::vector<TreeRow> &lines, int lineH, bool vertical) {
    BlockRegion region;
    region.ctx.lineH = region.ctx.columnW = lineH;
    EXPECT_TRUE(region.trees({block(lines)}));
    EXPECT_EQ(vertical ? mergeSplitLinesV(&region.ctx) : mergeSplitLinesH(&region.ctx), 1);
    return countBoxList(region.ctx.compList->next->memberList);
}

// Two lines alone are measured against lineH; with a third line, against its height.
TEST(RowMerges, SplitLinesOfTwoUseTheLineHeight) {
    const std::vector<TreeRow> two = {line(0, 0, 39, 14), line(0, 16, 39, 29)};  // joint 30
    EXPECT_EQ(linesAfter(two, 23, false), 2) << "30 >= 23 x 1.3";
    EXPECT_EQ(linesAfter(two, 24, false), 1) << "30 < 24 x 1.3";
    std::vector<TreeRow> three = two;
    three.push_back(line(0, 60, 39, 99));  // 40 high
    EXPECT_EQ(linesAfter(three, 20, false), 2);
}

// An accent over a tall line merges even when the lines are long; not in vertical writing.
TEST(RowMerges, SplitLinesJoinAMarkOverlappingATallLine) {
    // lineH 31: joint heights below 40, widths of 100 not below 3 x 31.
    EXPECT_EQ(linesAfter({line(0, 0, 99, 29), line(10, 25, 60, 33)}, 31, false), 1)
        << "30 > 3.5 x (9 - 5)";
    EXPECT_EQ(linesAfter({line(0, 0, 99, 29), line(10, 29, 60, 38)}, 31, false), 2)
        << "30 <= 3.5 x (10 - 1)";
    EXPECT_EQ(linesAfter({column(70, 0, 99, 99), column(66, 10, 74, 60)}, 30, true), 2);
    EXPECT_EQ(linesAfter({column(70, 0, 84, 39), column(56, 0, 69, 39)}, 24, true), 1);
}

}  // namespace
