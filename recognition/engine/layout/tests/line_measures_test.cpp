// Line measures (height, column width, spacing) and line classes, noise and non-text blocks.
#include <gtest/gtest.h>

#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "test_lists.h"

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using layouttest::Region;

// Each row becomes a line box whose only member is a copy of the same rectangle, so the steps
// under test meet the shape the grouping drivers leave. The rows keep the order given, which the
// expectations rely on. A failed ASSERT_TRUE returns from this helper only; the calling test runs
// on.
void lines(Region &region, const std::vector<BoxRow> &rows) {
    std::vector<TreeRow> trees;
    for (const BoxRow &r : rows) trees.push_back({r, {{r, {}}}});
    ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList, trees));
}

// The marking steps leave a line's class in the box's kind, so the classes are read back from
// there in list order.
std::vector<int> kinds(const COMP_BOX *head) {
    std::vector<int> out;
    for (const BoxRow &b : enginetest::boxesOf(head)) out.push_back(b.kind);
    return out;
}

// Width and height get one value, and so do both gaps, so that the same setup serves the
// horizontal and the vertical steps.
void sizes(LayoutContext &ctx, int32_t charSize, int32_t gap) {
    ctx.charW = ctx.charH = charSize;
    ctx.gapX = ctx.gapY = gap;
}

// Box edges are inclusive: rows 0 to 29 make a height of 30. Status 0 means that no line could be
// measured, and lineH must then keep what it held before.
TEST(LineMeasures, LineHeight) {
    struct Case {
        const char *what;
        std::vector<BoxRow> lines;
        bool table;
        int status;
        int32_t lineH;
    };
    // In the deviation case the heights between 22 and 42 (32 less and plus 10) are averaged
    // again: 24 + 30 + 30 + 30 = 114, and 114 / 4 is cut down to 28. In the last case 21 and 61
    // fall outside the range accepted for charH 30, which leaves the single height 30.
    const std::vector<Case> cases = {
        {"a single line, whatever its size", {{0, 0, 20, 99}}, false, 1, 100},
        {"identical heights",
         {{0, 0, 400, 29}, {0, 50, 400, 79}, {0, 100, 400, 129}},
         false,
         1,
         30},
        {"short lines are not measured", {{0, 0, 100, 29}, {0, 50, 100, 79}}, false, 0, -5},
        {"in table mode they are", {{0, 0, 100, 29}, {0, 50, 100, 79}}, true, 1, 30},
        // Heights 24, 30, 30, 30, 50: mean 32, deviation 10; the 50 lies outside.
        {"the mean again within one deviation",
         {{0, 0, 400, 23},
          {0, 50, 400, 79},
          {0, 100, 400, 129},
          {0, 150, 400, 179},
          {0, 200, 400, 249}},
         false,
         1,
         28},
        {"one measured line gives its height (the others too low or high)",
         {{0, 0, 400, 20}, {0, 50, 400, 79}, {0, 100, 400, 160}},
         false,
         1,
         30},
    };
    for (const Case &c : cases) {
        Region region(800, 600, 250);
        sizes(region.ctx, 30, 10);
        // -5 is a value no measurement gives, so a case expecting -5 shows that the field was not
        // written.
        region.ctx.lineH = -5;
        if (c.table) region.ctx.fmode.formStyle = 255;
        lines(region, c.lines);
        EXPECT_EQ(estimateHLineHeight(&region.ctx), c.status) << c.what;
        EXPECT_EQ(region.ctx.lineH, c.lineH) << c.what;
    }
}

// A lone column gives its width even when, like the 100 here, it lies outside the range that
// several columns must meet.
TEST(LineMeasures, ColumnWidth) {
    struct Case {
        const char *what;
        std::vector<BoxRow> columns;
        int32_t columnW;
    };
    // Of three columns only those in the range enter the mean: (20 + 40) / 2 = 30. In the last
    // case 10 is too narrow and 80 too wide, so 25 stands alone.
    const std::vector<Case> cases = {
        {"a single column", {{0, 0, 99, 20}}, 100},
        // Widths 20 and 40 qualify (15 < w < 75; 10 widths high), 80 does not.
        {"the mean width within the deviation",
         {{100, 0, 119, 400}, {0, 0, 39, 400}, {200, 0, 279, 400}},
         30},
        {"one qualifying column: its width",
         {{100, 0, 124, 400}, {0, 0, 9, 400}, {200, 0, 279, 400}},
         25},
    };
    for (const Case &c : cases) {
        Region region(800, 600, 250);
        sizes(region.ctx, 30, 10);
        lines(region, c.columns);
        EXPECT_EQ(estimateVLineWidth(&region.ctx), 1) << c.what;
        EXPECT_EQ(region.ctx.columnW, c.columnW) << c.what;
    }
}

// A sample runs from the bottom of one line to the top of the next, plus 1. With bottom 29 and top
// 88 it is 59 + 1 = 60, the largest allowed; top 89 gives 61 and is dropped. Top 32 gives only 4,
// which is raised to 20, two thirds of lineH 30.
TEST(LineMeasures, LineSpacing) {
    struct Case {
        const char *what;
        std::vector<BoxRow> lines;
        int status;
        int32_t lineSpace;
    };
    // gapY 10: a sample is at most 60 (6 gapY) from bottom to top, plus 1.
    const std::vector<Case> cases = {
        {"a single line", {{0, 0, 400, 29}}, 0, -5},
        {"the next line 59 pixels under", {{0, 0, 400, 29}, {0, 88, 400, 117}}, 1, 60},
        {"60 pixels under: no sample", {{0, 0, 400, 29}, {0, 89, 400, 118}}, 0, -5},
        {"never below two thirds of lineH", {{0, 0, 400, 29}, {0, 32, 400, 61}}, 1, 20},
        {"lines not overlapping along x give none", {{0, 0, 400, 29}, {401, 40, 800, 69}}, 0, -5},
    };
    for (const Case &c : cases) {
        Region region(900, 600, 250);
        sizes(region.ctx, 30, 10);
        // lineH is set by hand because the lower limit of the spacing comes from it; the height
        // estimate is not run here.
        region.ctx.lineH = 30;
        region.ctx.lineSpace = -5;
        lines(region, c.lines);
        EXPECT_EQ(estimateHLineSpacing(&region.ctx), c.status) << c.what;
        EXPECT_EQ(region.ctx.lineSpace, c.lineSpace) << c.what;
    }
    // Columns: the nearest column left of each, from right to left.
    Region region(900, 600, 250);
    sizes(region.ctx, 30, 10);
    region.ctx.columnW = 30;
    // Both gaps are equal: 200 - 179 + 1 and 150 - 129 + 1 are 22, just above the limit of 20 that
    // two thirds of columnW would give.
    lines(region, {{200, 0, 229, 400}, {150, 0, 179, 400}, {100, 0, 129, 400}});
    EXPECT_EQ(estimateVLineSpacing(&region.ctx), 1);
    EXPECT_EQ(region.ctx.columnSpace, 22);
}

// The expected classes are 2 for ruby, 1 for a line of normal height and 0 for one too tall. The
// limit is exact: rows 0 to 45 differ by 45 and give 1, rows 100 to 146 differ by 46 and give 0.
// In "base line not wider" the base is in fact the longer line, but it starts at 60, right of the
// small line's 50, and so does not span it.
TEST(LineClasses, Classes) {
    struct Case {
        const char *what;
        std::vector<BoxRow> lines;
        uint8_t latinLayout;
        bool table;
        std::vector<int> want;
    };
    // lineH 30, lineSpace 40: ruby under 18 high; class 1 while bottom - top < 46 (Latin 69).
    const std::vector<Case> cases = {
        {"ruby above its base line", {{50, 85, 150, 94}, {0, 100, 400, 129}}, 0, false, {2, 1}},
        {"ruby below a wider line", {{0, 100, 400, 129}, {50, 132, 150, 141}}, 0, false, {1, 2}},
        {"a small line alone", {{50, 85, 150, 94}, {0, 200, 400, 229}}, 0, false, {1, 1}},
        {"base line not wider", {{50, 85, 150, 94}, {60, 100, 400, 129}}, 0, false, {1, 1}},
        {"taller lines", {{0, 0, 400, 45}, {0, 100, 400, 146}}, 0, false, {1, 0}},
        {"Latin: no ruby, taller bound",
         {{50, 85, 150, 94}, {0, 100, 400, 168}, {0, 200, 400, 269}},
         1,
         false,
         {1, 1, 0}},
        {"table mode",
         {{50, 85, 150, 94}, {0, 100, 400, 129}, {0, 200, 400, 300}},
         0,
         true,
         {1, 1, 1}},
    };
    for (const Case &c : cases) {
        Region region(800, 600, 250);
        region.ctx.lineH = 30;
        region.ctx.lineSpace = 40;
        // modeSpareA carries the Latin setting: it turns ruby marking off and raises the height
        // limit from 46 to 69.
        region.ctx.fmode.modeSpareA = c.latinLayout;
        if (c.table) region.ctx.fmode.formStyle = 255;
        lines(region, c.lines);
        EXPECT_EQ(markRubyBoxesH(&region.ctx), 1);
        EXPECT_EQ(kinds(region.ctx.compList), c.want) << c.what;
    }
    // Columns: the ruby column stands right of its base column.
    Region region(800, 600, 250);
    region.ctx.columnW = 30;
    region.ctx.columnSpace = 40;
    // The first column is 10 wide and lies within the rows of the base column to its left, so it
    // is ruby. The last one, with edges 50 apart, is too wide for class 1.
    lines(region, {{135, 50, 144, 150}, {100, 0, 129, 400}, {0, 0, 50, 400}});
    EXPECT_EQ(markRubyBoxesV(&region.ctx), 1);
    EXPECT_EQ(kinds(region.ctx.compList), (std::vector<int>{2, 1, 0}));
}

// Nine specks are still tolerated and the tenth tips the balance. With a character size of 0
// nothing is deleted, even with ten.
TEST(LineClasses, DenseNoise) {
    struct Case {
        int specks;
        int32_t pitch;  // charH = charW, gaps 0
        bool deleted;
    };
    // A line of 30 x 30: 1.5 rows of one pitch; more than 9 specks in it delete it with them.
    for (const Case c : {Case{9, 30, false}, Case{10, 30, true}, Case{10, 0, false}}) {
        Region region(800, 600, 250);
        sizes(region.ctx, c.pitch, 0);
        lines(region, {{100, 100, 129, 129}});
        for (int i = 0; i < c.specks; ++i) {
            enginetest::addBox(&region.ctx.smallList, {100 + 3 * i, 100 + i, 101 + 3 * i, 101 + i});
        }
        // This speck lies far from the line and must survive, hence the 1 left after a deletion
        // and the extra 1 otherwise.
        enginetest::addBox(&region.ctx.smallList, {300, 300, 301, 301});
        EXPECT_EQ(deleteDenseNoiseBoxesH(&region.ctx), 1);
        EXPECT_EQ(countBoxList(region.ctx.compList), c.deleted ? 0 : 1) << c.specks;
        EXPECT_EQ(countBoxList(region.ctx.smallList), c.deleted ? 1 : c.specks + 1);
    }
}

// The text line goes only when there is ink around it and lineSpace is above 0; the other three
// combinations keep it.
TEST(LineClasses, LinesInDensePictures) {
    // A large box with a line in it; ink above and below the line decides.
    for (const bool ink : {false, true}) {
        for (const int32_t lineSpace : {40, 0}) {
            vqtest::PageComposer c(400, 300, 250);
            c.blockRow(5, 60, 100, 25, 30, 30);
            if (ink) {
                // The two bars fill rows 60 to 89 and 135 to 164, on either side of the text line
                // at rows 100 to 129.
                c.block(40, 60, 200, 30);
                c.block(40, 135, 200, 30);
            }
            Region region(c.render());
            region.ctx.lineH = 30;
            region.ctx.lineSpace = lineSpace;
            lines(region, {{60, 100, 204, 129}, {300, 100, 305, 129}, {20, 250, 200, 279}});
            enginetest::addBox(&region.ctx.largeList, {40, 50, 320, 200, 101, 553});
            EXPECT_EQ(deleteCharsInDenseLargeBoxesH(&region.ctx), 1);
            // The narrow line goes (under lineH / 2 wide); the one outside the box stays.
            std::vector<BoxRow> left = enginetest::boxesOf(region.ctx.compList);
            // The 6-wide line is gone in every combination, so two lines remain, or one where the
            // text line goes too. The assertion also makes sure that back() has an element to
            // return.
            ASSERT_EQ(left.size(), ink && lineSpace > 0 ? 1u : 2u) << ink << " " << lineSpace;
            EXPECT_EQ(left.back().top, 250);
        }
    }
}

// The limits are tested from both sides. A lone stroke may be 90 high, three times charH, but not
// 91; a block 3 high stays from 7 to 76 wide. The two strokes are only 20 high, yet their block
// goes because it holds nothing but strokes.
TEST(LineClasses, NonTextBlocks) {
    struct Case {
        const char *what;
        BoxRow block;
        std::vector<BoxRow> lines;
        bool kept;
    };
    // 250 dpi, charW = charH = 30: thin under 4; the other side between 7 and 76; a line
    // narrower than 9 is a stroke.
    const std::vector<Case> cases = {
        {"one stroke 91 high", {100, 100, 104, 190}, {{100, 100, 104, 190}}, false},
        {"one stroke 90 high", {100, 100, 104, 189}, {{100, 100, 104, 189}}, true},
        {"two strokes", {100, 100, 120, 119}, {{100, 100, 104, 119}, {116, 100, 120, 119}}, false},
        {"3 high, 6 wide", {100, 100, 105, 102}, {{100, 100, 105, 102}}, false},
        {"3 high, 7 wide", {100, 100, 106, 102}, {{100, 100, 106, 102}}, true},
        {"3 high, 76 wide", {100, 100, 175, 102}, {{100, 100, 175, 102}}, true},
        {"3 high, 77 wide", {100, 100, 176, 102}, {{100, 100, 176, 102}}, false},
        {"a text block", {100, 100, 400, 160}, {{100, 100, 400, 129}, {100, 131, 400, 160}}, true},
    };
    for (const Case &c : cases) {
        Region region(800, 600, 250);
        sizes(region.ctx, 30, 10);
        std::vector<TreeRow> lineRows;
        for (const BoxRow &l : c.lines) lineRows.push_back({l, {{l, {}}}});
        // Three levels are needed here: the block, its lines, and in each line a copy of itself as
        // the member.
        ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList, {{c.block, lineRows}}));
        // The first speck lies inside every block of the table and must go with a deleted one; the
        // second is far off and stays either way.
        enginetest::addBoxes(&region.ctx.smallList, {{101, 101, 102, 102}, {500, 500, 501, 501}});
        EXPECT_EQ(deleteNonTextLines(&region.ctx), 1);
        EXPECT_EQ(countBoxList(region.ctx.compList), c.kept ? 1 : 0) << c.what;
        EXPECT_EQ(countBoxList(region.ctx.smallList), c.kept ? 2 : 1) << c.what;
    }
}

TEST(LineClasses, ThinVerticalBlocks) {
    // 250 dpi: blocks narrower or lower than 4 go, with the small boxes they cover.
    Region region(800, 600, 250);
    // Widths are inclusive: 300 to 303 is 4 and stays, 200 to 202 is 3 and goes, and the block
    // with rows 0 to 2 goes for its height. Of the specks only the one at 201 lies in a deleted
    // block, so two remain.
    std::vector<TreeRow> blocks;
    for (const BoxRow &b :
         std::vector<BoxRow>{{300, 0, 303, 200}, {200, 0, 202, 200}, {100, 0, 130, 2}}) {
        blocks.push_back({b, {{b, {}}}});
    }
    ASSERT_TRUE(enginetest::addTrees(&region.ctx.compList, blocks));
    enginetest::addBoxes(&region.ctx.smallList,
                         {{250, 0, 251, 1}, {201, 10, 201, 11}, {0, 0, 1, 1}});
    EXPECT_EQ(deleteThinBoxesWithCovered(&region.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(region.ctx.compList), (std::vector<BoxRow>{{300, 0, 303, 200}}));
    EXPECT_EQ(countBoxList(region.ctx.smallList), 2);
}

}  // namespace
