// Separator fields, the segment crossing, the separator grid and the grid's block repairs; the
// separator stages on a composed card and on a ruled table; every allocation of the
// separator steps refused in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "common_boxes.h"
#include "layout_fixture.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "pool_stats.h"
#include "separator_steps.h"
#include "test_lists.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

#ifdef VQ_FAULT_INJECTION
#include "fault_runs.h"
#endif

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using layouttest::Region;

using Cell = std::tuple<int, int, int, int>;

// Gives the cells in storage order, so a comparison checks the order as well as the edges. Three
// rows and four columns bound (3 - 1) x (4 - 1) = 6 cells; a context without a grid gives an empty
// list.
std::vector<Cell> cellsOf(const LayoutContext &ctx) {
    std::vector<Cell> out;
    if (ctx.grid == nullptr) return out;
    const long n = static_cast<long>(ctx.rowSepCount - 1) * (ctx.colSepCount - 1);
    for (long i = 0; i < n; ++i) {
        out.emplace_back(ctx.grid[i].left, ctx.grid[i].top, ctx.grid[i].right, ctx.grid[i].bottom);
    }
    return out;
}

// Overwrites the array from its start and sets the count to match. The copy has no bound check, so
// the items must fit the context's array.
void setItems(SEPARATOR_ITEM *array, int32_t *count, const std::vector<SEPARATOR_ITEM> &items) {
    std::copy(items.begin(), items.end(), array);
    *count = static_cast<int32_t>(items.size());
}
// A level separator from x = 0 to 1000. The default kind 20 is neither a ruled line nor a border,
// so the separator fields take it.
SEPARATOR_ITEM row(int y, int16_t kind = 20, int16_t fixed = 2) {
    return {0, y, 1000, y, kind, fixed};
}
// An upright separator from y = 0 to 500, long enough to meet the rows of most tests here without
// being extended.
SEPARATOR_ITEM column(int x, int16_t kind = 20, int16_t fixed = 2) {
    return {x, 0, x, 500, kind, fixed};
}

// A block of one line of the character boxes given.
TreeRow blockOf(const std::vector<BoxRow> &chars, int16_t kind = -1, int16_t group = 0) {
    // The nesting is block, line, character, the depth the merging and splitting steps walk
    // through. Each character becomes a leaf without members of its own.
    std::vector<TreeRow> members;
    for (const BoxRow &c : chars) members.push_back(TreeRow{c, {}});
    TreeRow b = enginetest::groupOf({enginetest::groupOf(members)});
    // Kind and group are set on the block alone, not on its line or characters, so a test can see
    // whether a split passes them on to the new block.
    b.box.kind = kind;
    b.box.group = group;
    return b;
}

TEST(SegmentCrossing, GivesTheRoundedCrossingAndAClampedFarPointForParallels) {
    struct Case {
        const char *what;
        std::vector<int32_t> a, b;
        int32_t x, y;
    };
    // In the slanted case x = 40 + 4 x 120 / 200 = 42.4, which rounds to 42. Parallel segments
    // have no crossing, so one coordinate is clamped to 2 to the power of 30, with a minus sign
    // for rows and a plus sign for columns.
    const std::vector<Case> cases = {
        {"a row and a column", {0, 100, 1000, 100}, {300, 0, 300, 500}, 300, 100},
        {"a row and a slanted column", {0, 120, 1000, 120}, {40, 0, 44, 200}, 42, 120},
        {"parallel rows", {0, 0, 10, 0}, {0, 5, 10, 5}, -1073741824, 0},
        {"parallel columns", {0, 0, 0, 10}, {5, 0, 5, 10}, 0, 1073741824},
    };
    for (const Case &c : cases) {
        // Starting from 7, a value none of the cases expects, shows up a coordinate that was left
        // unwritten.
        int32_t p[2] = {7, 7};
        intersectSegments(p, c.a.data(), c.b.data());
        EXPECT_EQ(p[0], c.x) << c.what;
        EXPECT_EQ(p[1], c.y) << c.what;
    }
}

TEST(SeparatorGrid, CellsOfThreeRowsAndFourColumnsInBothStorageOrders) {
    // Columns at 5, a slanted one from (40, 0) to (44, 200) (crossing the rows at 40, 41 and
    // 42), 90 and 200; rows at 10, 50 and 120.
    const std::vector<SEPARATOR_ITEM> rows = {row(10), row(50), row(120)};
    const std::vector<SEPARATOR_ITEM> cols = {
        column(5), {40, 0, 44, 200, 20, 2}, column(90), column(200)};
    // The horizontal grid is stored row by row, from left to right. The slanted column's edge is
    // taken where it crosses the row at the top of the cell: 40 for the cells starting at y = 10,
    // 41 for those starting at y = 50. Its crossing with the last row, 42, is no cell's edge.
    const std::vector<Cell> byRows = {{5, 10, 40, 50},  {40, 10, 90, 50},  {90, 10, 200, 50},
                                      {5, 50, 41, 120}, {41, 50, 90, 120}, {90, 50, 200, 120}};
    // The vertical grid holds the same six cells column by column, starting with the rightmost
    // column and going from top to bottom in each. Code that computes an index into the grid must
    // therefore know which builder made it.
    const std::vector<Cell> byBands = {{90, 10, 200, 50}, {90, 50, 200, 120}, {40, 10, 90, 50},
                                       {41, 50, 90, 120}, {5, 10, 40, 50},    {5, 50, 41, 120}};
    for (const bool v : {false, true}) {
        // Each direction gets a region of its own, so the second grid does not meet the one left
        // in the context by the first.
        Region r(1000, 600, 250);
        setItems(r.ctx.rowSeps, &r.ctx.rowSepCount, rows);
        setItems(r.ctx.colSeps, &r.ctx.colSepCount, cols);
        ASSERT_EQ(v ? buildSeparatorGridV(&r.ctx) : buildSeparatorGridH(&r.ctx), 1);
        EXPECT_EQ(cellsOf(r.ctx), v ? byBands : byRows) << v;
    }
}

TEST(SeparatorGrid, HorizontalWritingPutsCrossedEdgesInOrder) {
    // Columns given right to left: the horizontal grid exchanges left and right, the vertical
    // one keeps them.
    for (const bool v : {false, true}) {
        Region r(1000, 600, 250);
        setItems(r.ctx.rowSeps, &r.ctx.rowSepCount, {row(10), row(50)});
        setItems(r.ctx.colSeps, &r.ctx.colSepCount, {column(90), column(5)});
        ASSERT_EQ(v ? buildSeparatorGridV(&r.ctx) : buildSeparatorGridH(&r.ctx), 1);
        // In the vertical grid the cell comes back with left 90 and right 5. Code that reads such
        // cells cannot count on left being the smaller one unless the columns were given in order.
        const Cell want = v ? Cell{90, 10, 5, 50} : Cell{5, 10, 90, 50};
        EXPECT_EQ(cellsOf(r.ctx), std::vector<Cell>{want});
    }
}

// With one row or one column the product of the counts less one is 0. That is a success without a
// grid, so the builders return 1 and the repairs have to accept a null grid.
TEST(SeparatorGrid, OneRowOrOneColumnGivesNoGridAndTheRepairsDoNothing) {
    for (const bool oneRow : {true, false}) {
        Region r(1000, 600, 250);
        r.ctx.charW = r.ctx.charH = 20;
        r.ctx.gapX = r.ctx.gapY = 10;
        setItems(r.ctx.rowSeps, &r.ctx.rowSepCount,
                 oneRow ? std::vector<SEPARATOR_ITEM>{row(0)}
                        : std::vector<SEPARATOR_ITEM>{row(0), row(500)});
        setItems(r.ctx.colSeps, &r.ctx.colSepCount,
                 oneRow ? std::vector<SEPARATOR_ITEM>{column(50), column(280)}
                        : std::vector<SEPARATOR_ITEM>{column(280)});
        // The blocks give both repairs something to work on: the first has an empty stretch from x
        // = 120 to 257, close to the column at 280, and the second lies inside the first one's
        // box.
        ASSERT_TRUE(enginetest::addTrees(&r.ctx.compList,
                                         {blockOf({{100, 100, 119, 119}, {258, 100, 277, 119}}),
                                          blockOf({{150, 110, 169, 129}})}));
        // The dump is taken once, before both directions run on the same region, so a change made
        // by either shows in the comparison.
        const std::string before = enginetest::dumpBoxTree(r.ctx.compList);
        for (const bool v : {false, true}) {
            ASSERT_EQ(v ? buildSeparatorGridV(&r.ctx) : buildSeparatorGridH(&r.ctx), 1);
            EXPECT_EQ(r.ctx.grid, nullptr);
            ASSERT_EQ(v ? mergeBlocksInGridCellsV(&r.ctx) : mergeBlocksInGridCellsH(&r.ctx), 1);
            ASSERT_EQ(v ? splitBlocksAtWideGapsV(&r.ctx) : splitBlocksAtWideGapsH(&r.ctx), 1);
            EXPECT_EQ(enginetest::dumpBoxTree(r.ctx.compList), before) << oneRow << v;
        }
    }
}

TEST(GridMerging, BlocksCentredInOneCellBecomeOne) {
    // Cells (0..300, 0..200), (300..600, 0..200) and the row below. A and B are centred in the
    // first cell, C in the second.
    for (const bool v : {false, true}) {
        Region r(1000, 600, 250);
        setItems(r.ctx.rowSeps, &r.ctx.rowSepCount, {row(0), row(200), row(400)});
        setItems(r.ctx.colSeps, &r.ctx.colSepCount, {column(0), column(300), column(600)});
        // A has its centre at (55, 30) and B at (200, 125), both within 0..300 by 0..200. C has
        // its centre at (425, 30), in the next cell, and stands between A and B in the list, so
        // merging must also find blocks that are not neighbours.
        ASSERT_TRUE(enginetest::addTrees(
            &r.ctx.compList, {blockOf({{10, 10, 100, 50}}), blockOf({{350, 10, 500, 50}}),
                              blockOf({{150, 100, 250, 150}})}));
        // The grid has to exist before the merging step, which with a null grid returns 1 and
        // changes nothing.
        ASSERT_EQ(v ? buildSeparatorGridV(&r.ctx) : buildSeparatorGridH(&r.ctx), 1);
        ASSERT_EQ(v ? mergeBlocksInGridCellsV(&r.ctx) : mergeBlocksInGridCellsH(&r.ctx), 1);
        // Vertical writing leaves the blocks by descending right.
        EXPECT_EQ(enginetest::boxesOf(r.ctx.compList),
                  v ? (std::vector<BoxRow>{{350, 10, 500, 50}, {10, 10, 250, 150}})
                    : (std::vector<BoxRow>{{10, 10, 250, 150}, {350, 10, 500, 50}}))
            << v;
        // The merged block comes second in vertical writing, because its right edge at 250 is less
        // than C's at 500.
        const COMP_BOX *a = v ? r.ctx.compList->next->next : r.ctx.compList->next;
        // The merged block takes over the lines of both blocks as separate members. Horizontal
        // writing has them from the top down, vertical writing from the right: 250 before 100.
        EXPECT_EQ(enginetest::boxesOf(a->memberList),
                  v ? (std::vector<BoxRow>{{150, 100, 250, 150}, {10, 10, 100, 50}})
                    : (std::vector<BoxRow>{{10, 10, 100, 50}, {150, 100, 250, 150}}))
            << v;
    }
}

// A line of characters 20 wide: 100, 126, 152 (gaps 6), a gap of 40, 212, 238, a gap of 40,
// 298; at rows top .. top + 19.
std::vector<BoxRow> gappedLine(int top) {
    std::vector<BoxRow> chars;
    // Right and bottom edges are inclusive, hence + 19 for a character 20 wide. The one at 152
    // ends at 171 and the next starts at 212, which leaves the 40 columns 172 .. 211 empty.
    for (const int x : {100, 126, 152, 212, 238, 298}) chars.push_back({x, top, x + 19, top + 19});
    return chars;
}

TEST(GapSplitting, ABlockIsCutAtTheFirstWideGapOnAGridColumn) {
    // charW 20, gapX 10: gaps of 5 or more are samples, a gap cuts when at least 10 .. 22 wide
    // and a cell's left edge lies within 30 of it. The wide gaps are 172 .. 211 and 258 .. 297.
    struct Case {
        // blocks lists what is expected after the split, with kind 5 and group 7 on each piece.
        const char *what;
        std::vector<int> columns;
        int top;
        std::vector<BoxRow> blocks;
    };
    // Only left edges of cells count, so the last column, 600, cannot cause a cut. The column at
    // 280 lies inside the second gap but 69 past the end of the first, and the one at 50 lies 122
    // before the first, so {50, 280, 600} cuts once.
    const std::vector<Case> cases = {
        {"no column near either gap", {50, 600}, 100, {{100, 100, 317, 119, 5, 7}}},
        {"a column near the second gap",
         {50, 280, 600},
         100,
         {{100, 100, 257, 119, 5, 7}, {298, 100, 317, 119, 5, 7}}},
        // The first gap cuts; the new block is cut again when the walk reaches it.
        {"columns near both gaps",
         {50, 190, 280, 600},
         100,
         {{100, 100, 171, 119, 5, 7}, {212, 100, 257, 119, 5, 7}, {298, 100, 317, 119, 5, 7}}},
        {"a block partly above the page", {50, 280, 600}, -3, {{100, -3, 317, 16, 5, 7}}},
    };
    for (const Case &c : cases) {
        Region r(1000, 600, 250);
        r.ctx.charW = r.ctx.charH = 20;
        r.ctx.gapX = r.ctx.gapY = 10;
        // Two rows make a single band of cells from 0 to 500, so the columns alone decide where
        // the block is cut.
        setItems(r.ctx.rowSeps, &r.ctx.rowSepCount, {row(0), row(500)});
        std::vector<SEPARATOR_ITEM> cols;
        for (const int x : c.columns) cols.push_back(column(x));
        setItems(r.ctx.colSeps, &r.ctx.colSepCount, cols);
        ASSERT_TRUE(enginetest::addTrees(&r.ctx.compList, {blockOf(gappedLine(c.top), 5, 7)}));
        // The count is set by hand, and each piece is expected to carry the whole 1234. A split
        // copies the count and does not share it out between the pieces.
        r.ctx.compList->next->pixelCount = 1234;
        ASSERT_EQ(buildSeparatorGridH(&r.ctx), 1);
        ASSERT_EQ(splitBlocksAtWideGapsH(&r.ctx), 1) << c.what;
        std::vector<BoxRow> want = c.blocks;
        for (BoxRow &b : want) b.pixels = 1234;
        EXPECT_EQ(enginetest::boxesOf(r.ctx.compList), want) << c.what;
    }
}

TEST(GapSplitting, VerticalWritingCutsAtARowNearTheGap) {
    // The same line turned: characters down the page, a row separator at 280.
    Region r(600, 1000, 250);
    r.ctx.charW = r.ctx.charH = 20;
    r.ctx.gapX = r.ctx.gapY = 10;
    // The cells start at y = 50 and y = 280. Only the gap 258 .. 297 has one of these near it, so
    // the block is cut once and the gap 172 .. 211 stays inside the upper piece.
    setItems(r.ctx.rowSeps, &r.ctx.rowSepCount, {row(50), row(280), row(600)});
    setItems(r.ctx.colSeps, &r.ctx.colSepCount, {column(0), column(500)});
    std::vector<BoxRow> chars;
    // Exchanging x and y stacks the characters down the page: the one at x = 126 becomes {100,
    // 126, 119, 145}.
    for (const BoxRow &c : gappedLine(100)) chars.push_back({c.top, c.left, c.bottom, c.right});
    ASSERT_TRUE(enginetest::addTrees(&r.ctx.compList, {blockOf(chars)}));
    ASSERT_EQ(buildSeparatorGridV(&r.ctx), 1);
    ASSERT_EQ(splitBlocksAtWideGapsV(&r.ctx), 1);
    EXPECT_EQ(enginetest::boxesOf(r.ctx.compList),
              (std::vector<BoxRow>{{100, 100, 119, 257}, {100, 298, 119, 317}}));
}

TEST(SeparatorFields, EveryItemButRuledLinesAndBordersBecomesAVirtualRule) {
    Region r(1000, 600, 250);
    r.ctx.fmodeIn.formStyle = 255;
    // The kinds 30 and 40 are the ruled line and the border, which give no field. That leaves the
    // rows at 100 and 300 and the column at 400.
    setItems(r.ctx.rowSeps, &r.ctx.rowSepCount,
             {{0, 100, 999, 100, 10, 0},
              {0, 200, 999, 200, 30, 1},
              {0, 300, 999, 300, 20, 1},
              {0, 400, 999, 400, 40, 2}});
    setItems(r.ctx.colSeps, &r.ctx.colSepCount,
             {{50, 0, 50, 499, 40, 2}, {400, 0, 401, 499, 20, 2}});
    CellStruct cells;
    InitCellStruct(&cells);
    ASSERT_EQ(addSeparatorFlds(&r.ctx, &cells), 1);
    using enginetest::FldRow;
    // Bit 1 is set in each field, and the second bit goes with the item's fixed value: 0 gives 2,
    // 1 gives 4 and, in the column below, 2 gives 8.
    EXPECT_EQ(
        enginetest::fldsOf(cells.hRuleFld),
        (std::vector<FldRow>{{0, 100, 999, 100, 255, 1 | 2}, {0, 300, 999, 300, 255, 1 | 4}}));
    EXPECT_EQ(enginetest::fldsOf(cells.vRuleFld),
              (std::vector<FldRow>{{400, 0, 401, 499, 255, 1 | 8}}));
    for (const FLD *list : {cells.hRuleFld, cells.vRuleFld}) {
        // The field lists are rings with a head that holds no field, so the walk starts at Np and
        // ends on coming back to the head.
        for (const FLD *f = list->Np; f != list; f = f->Np) {
            EXPECT_EQ(f->row, 1);
            EXPECT_EQ(f->col, -1);
            EXPECT_EQ(f->flag, list == cells.hRuleFld ? 1 : 2);
            EXPECT_EQ(f->Lp, nullptr);
            EXPECT_EQ(f->delp, nullptr);
        }
    }
    // The virtual rules go to the two rule lists only; the layout field list is left untouched.
    EXPECT_EQ(cells.layoutFld, nullptr);
    ClearCellStruct(&cells);
}

// ---- The stages together ----

TEST(SeparatorStages, TwoTextColumnsOfAComposedCardGiveTheirSeparators) {
    // Six rows of characters 20 x 20 at pitch 25, 40 apart: ten on the left from x = 20, twelve
    // on the right from x = 400 (ending at 694 on a page 700 wide); the column gap 265 .. 399.
    vqtest::PageComposer composer(700, 420, 250);
    for (int i = 0; i < 6; ++i) {
        composer.blockRow(10, 20, 100 + 40 * i, 20, 20, 25, vqtest::kTextLayer);
        composer.blockRow(12, 400, 100 + 40 * i, 20, 20, 25, vqtest::kTextLayer);
    }
    Region r(composer.render());
    LayoutContext &ctx = r.ctx;
    ctx.fmode.letterDir = 0;
    // The steps from here on feed each other. Labelling fills the component list, the size
    // estimate sets charW and gapX, and the line grouping takes its greatest joining distance from
    // those two.
    ASSERT_EQ(r.label(), 1);
    sortBoxListByTop(ctx.compList);
    ASSERT_EQ(estimateCharSizeAndDirection(&ctx, ctx.regionRect), 1);
    ASSERT_EQ(
        groupCharsIntoLinesH(&ctx, (ctx.charW + ctx.gapX) * LayoutParams[LP_joinGapPercent] / 100),
        1);
    sortBoxListByTop(ctx.compList);
    // Six rows on each side of the column gap give 12 lines. A lower count would mean that the
    // grouping had joined lines across the 135 empty columns.
    ASSERT_EQ(countBoxList(ctx.compList), 12);

    // Finding fills the context's gap list, filtering thins it, and the last step turns what is
    // left into boxes on vSepList, so the three must run in this order.
    ASSERT_EQ(findWhiteColumnGapsH(&ctx), 1);
    ASSERT_EQ(filterWhiteColumnGapsH(&ctx), 1);
    ASSERT_EQ(addWhiteGapSeparatorsH(ctx.gapList, &ctx), 1);
    const std::vector<BoxRow> seps = enginetest::boxesOf(ctx.vSepList);
    // The one white gap gives two separators, each two pixels wide since the edges are inclusive.
    // Both lie inside 265 .. 399 and reach over all the text, from y = 100 to the last row's
    // bottom, 100 + 5 x 40 + 19 = 319.
    ASSERT_EQ(seps.size(), 2u);
    for (const BoxRow &s : seps) {
        EXPECT_GT(s.left, 264);
        EXPECT_LT(s.right, 400);
        EXPECT_EQ(s.right - s.left, 1);
        EXPECT_LE(s.top, 100);
        EXPECT_GE(s.bottom, 319);
    }
    EXPECT_LT(seps[0].right, seps[1].left);

    // The lines as two blocks, by column.
    std::vector<TreeRow> left, right;
    // The area starts turned inside out, so the first line sets all four edges and the later ones
    // only widen it.
    int32_t area[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const COMP_BOX *l = ctx.compList->next; l != ctx.compList; l = l->next) {
        (l->box[0] < 300 ? left : right)
            .push_back(TreeRow{{l->box[0], l->box[1], l->box[2], l->box[3]}, {}});
        area[0] = std::min(area[0], l->box[0]);
        area[1] = std::min(area[1], l->box[1]);
        area[2] = std::max(area[2], l->box[2]);
        area[3] = std::max(area[3], l->box[3]);
    }
    // The rectangles were copied by value into left and right, so the flat list of lines can go
    // before the two-block tree takes its place.
    freeBoxList(&ctx.compList);
    ASSERT_TRUE(enginetest::addTrees(&ctx.compList,
                                     {enginetest::groupOf(left), enginetest::groupOf(right)}));
    // The column search works within textArea, so the area has to be in the context before the
    // call.
    std::copy(area, area + 4, ctx.textArea);
    ASSERT_EQ(findColumnSeparatorsH(&ctx, 0), 1);
    ASSERT_EQ(ctx.colSepCount, 3);
    // The items stand one pixel outside the text: left of the column starts at 20 and 400, and
    // right of the last line end at 694.
    EXPECT_EQ(ctx.colSeps[0].x0, 19);
    EXPECT_EQ(ctx.colSeps[1].x0, 399);
    EXPECT_EQ(ctx.colSeps[2].x0, 695);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctx.colSeps[i].kind, 20);
}

// The separator stage of table mode in horizontal writing.
int tableSeparatorStageH(LayoutContext *ctx) {
    // Both counts start from 0, as the steps that add items append to what is already in the
    // arrays.
    ctx->rowSepCount = ctx->colSepCount = 0;
    // Items are added first and pruned afterwards. Dropping column items that cross blocks weighs
    // the blocks against the number of row bands, so the row items have to be there by then. The
    // vline and hline modes switch single steps off, and a step switched off counts as a success.
    const std::vector<std::function<int()>> steps = {
        [&] {
            return ctx->fmode.vline == 1 ? findColumnSeparatorsH(ctx, ctx->fmode.modeValueB) : 1;
        },
        [&] { return ctx->fmode.vline == 1 ? addLineGapSeparatorsH(ctx) : 1; },
        [&] { return addRuleSeparatorsH(ctx); },
        [&] { return addRuleSeparatorsV(ctx); },
        [&] { return ctx->fmode.hline == 1 ? addLineGapSeparatorsV(ctx) : 1; },
        [&] { return ctx->fmode.vline == 1 ? dropCrossingSeparatorsH(ctx) : 1; },
        [&] { return removeEmptyColumnSeparatorsH(ctx); },
        [&] { return ctx->fmode.hline == 1 ? dropCrossingSeparatorsV(ctx) : 1; },
        [&] { return removeEmptyColumnSeparatorsV(ctx); },
    };
    for (const auto &step : steps) {
        // A status other than 1 ends the stage at once and goes to the caller unchanged, so later
        // steps do not run on half-built items.
        const int status = step();
        if (status != 1) return status;
    }
    return 1;
}

TEST(SeparatorStages, ARuledTableGivesFourRowsFourColumnsAndItsNineCells) {
    // Rules at x = 100, 300, 500, 700 and y = 100, 200, 300, 400; one block in every cell.
    Region r(800, 500, 250);
    LayoutContext &ctx = r.ctx;
    ctx.fmode.formStyle = 255;
    ctx.fmode.letterDir = 0;
    // With both modes at 0 the projection, white-gap and crossing steps are skipped. The items can
    // then come only from the rules and the borders.
    ctx.fmode.hline = ctx.fmode.vline = 0;
    ctx.charW = ctx.charH = 20;
    ctx.gapX = ctx.gapY = 5;
    for (const int y : {100, 200, 300, 400}) {
        ASSERT_NE(enginetest::addBox(&ctx.hRuleList, {100, y, 700, y, -1, 1}), nullptr);
    }
    for (const int x : {100, 300, 500, 700}) {
        ASSERT_NE(enginetest::addBox(&ctx.vRuleList, {x, 100, x, 400, -1, 1}), nullptr);
    }
    std::vector<TreeRow> blocks;
    for (const int y : {140, 240, 340}) {
        // One block in each cell gives every pair of neighbouring separators a block centre
        // between them, which keeps the pruning of empty columns and rows from removing any.
        for (const int x : {150, 350, 550}) blocks.push_back(blockOf({{x, y, x + 19, y + 19}}));
    }
    ASSERT_TRUE(enginetest::addTrees(&ctx.compList, blocks));
    // The text area ends exactly on the outer rules, so no border items are expected outside them.
    const int32_t area[4] = {100, 100, 700, 400};
    std::copy(area, area + 4, ctx.textArea);

    ASSERT_EQ(tableSeparatorStageH(&ctx), 1);
    std::vector<int> rows, cols;
    for (int32_t i = 0; i < ctx.rowSepCount; ++i) rows.push_back(ctx.rowSeps[i].y0);
    for (int32_t i = 0; i < ctx.colSepCount; ++i) cols.push_back(ctx.colSeps[i].x0);
    EXPECT_EQ(rows, (std::vector<int>{100, 200, 300, 400}));
    EXPECT_EQ(cols, (std::vector<int>{100, 300, 500, 700}));
    ASSERT_EQ(buildSeparatorGridH(&ctx), 1);
    std::vector<Cell> want;
    for (const int y : {100, 200, 300}) {
        // Each cell is 200 wide and 100 high and is stored row by row, which makes {100, 100, 300,
        // 200} the first of the nine.
        for (const int x : {100, 300, 500}) want.emplace_back(x, y, x + 200, y + 100);
    }
    EXPECT_EQ(cellsOf(ctx), want);
    // Every block stands alone in its cell: merging changes nothing.
    const std::string before = enginetest::dumpBoxTree(ctx.compList);
    ASSERT_EQ(mergeBlocksInGridCellsH(&ctx), 1);
    EXPECT_EQ(enginetest::dumpBoxTree(ctx.compList), before);
}

// ---- Refused allocations ----

#ifdef VQ_FAULT_INJECTION
struct FaultStep {
    // Handed to the refusal check to tell the steps apart.
    const char *name;
    std::function<int(LayoutContext *, CellStruct *)> run;
    // What must hold after a refused run, before the context is freed.
    std::function<void(const LayoutContext &)> after;
};

// Fills in what the steps read, so that each can be run alone without the stages before it. Both
// line modes are on, and the columns at 190 and 280 fall into the two wide gaps of gappedLine, so
// the horizontal split has cuts to make.
void prepare(LayoutContext *ctx) {
    ctx->charW = ctx->charH = 20;
    ctx->gapX = ctx->gapY = 10;
    ctx->fmode.letterDir = 0;
    ctx->fmode.formStyle = 255;
    ctx->fmode.hline = ctx->fmode.vline = 1;
    const int32_t area[4] = {50, 50, 949, 449};
    std::copy(area, area + 4, ctx->textArea);
    setItems(ctx->rowSeps, &ctx->rowSepCount, {row(0), row(200), row(500)});
    setItems(ctx->colSeps, &ctx->colSepCount, {column(50), column(190), column(280), column(600)});
}

// A failed build returns its own status and the step is not run. The repairs answer 1 when there
// is no grid, so running them would hide the refused allocation.
int withGrid(LayoutContext *c, bool v, const std::function<int()> &step) {
    const int status = v ? buildSeparatorGridV(c) : buildSeparatorGridH(c);
    return status != 1 ? status : step();
}

// The gap list is local and does not belong to the context, so it is freed here whatever the
// status, including after a refusal halfway through the search. The least width of 1 lets every
// empty stretch through.
int withGaps(LayoutContext *c, bool v) {
    COMP_BOX *gaps = nullptr;
    const int status = v ? findGapBoxesInGroupV(&gaps, c->compList->next, 1)
                         : findGapBoxesInGroupH(&gaps, c->compList->next, 1);
    freeBoxList(&gaps);
    return status;
}

// Runs the three white-gap steps as one, stopping at the first that fails. The gap list stays in
// the context and is left for freeLayoutContext.
int whiteGaps(LayoutContext *c, bool v) {
    int status = v ? findWhiteColumnGapsV(c) : findWhiteColumnGapsH(c);
    if (status == 1) status = v ? filterWhiteColumnGapsV(c) : filterWhiteColumnGapsH(c);
    if (status == 1)
        status = v ? addWhiteGapSeparatorsV(c->gapList, c) : addWhiteGapSeparatorsH(c->gapList, c);
    return status;
}

TEST(SeparatorFaults, EveryStepReturnsMemoryFailuresAndGivesEveryNodeBack) {
    // The two projection steps have an after-check because prepare gives them items to begin with:
    // a refused findColumnSeparatorsH must leave the column count at 0, not at the 4 it was given.
    // The repairs go through withGrid, as they need a grid built in the same run.
    const std::vector<FaultStep> steps = {
        {"findColumnSeparatorsH",
         [](LayoutContext *c, CellStruct *) { return findColumnSeparatorsH(c, 0); },
         [](const LayoutContext &c) { EXPECT_EQ(c.colSepCount, 0); }},
        {"findColumnSeparatorsV",
         [](LayoutContext *c, CellStruct *) { return findColumnSeparatorsV(c, 0); },
         [](const LayoutContext &c) { EXPECT_EQ(c.rowSepCount, 0); }},
        {"addLineGapSeparatorsH",
         [](LayoutContext *c, CellStruct *) { return addLineGapSeparatorsH(c); }, nullptr},
        {"addLineGapSeparatorsV",
         [](LayoutContext *c, CellStruct *) { return addLineGapSeparatorsV(c); }, nullptr},
        {"findGapBoxesInGroupH", [](LayoutContext *c, CellStruct *) { return withGaps(c, false); },
         nullptr},
        {"findGapBoxesInGroupV", [](LayoutContext *c, CellStruct *) { return withGaps(c, true); },
         nullptr},
        {"buildSeparatorGridH",
         [](LayoutContext *c, CellStruct *) { return buildSeparatorGridH(c); }, nullptr},
        {"mergeBlocksInGridCellsH",
         [](LayoutContext *c, CellStruct *) {
             return withGrid(c, false, [c] { return mergeBlocksInGridCellsH(c); });
         },
         nullptr},
        {"mergeBlocksInGridCellsV",
         [](LayoutContext *c, CellStruct *) {
             return withGrid(c, true, [c] { return mergeBlocksInGridCellsV(c); });
         },
         nullptr},
        {"splitBlocksAtWideGapsH",
         [](LayoutContext *c, CellStruct *) {
             return withGrid(c, false, [c] { return splitBlocksAtWideGapsH(c); });
         },
         nullptr},
        {"splitBlocksAtWideGapsV",
         [](LayoutContext *c, CellStruct *) {
             return withGrid(c, true, [c] { return splitBlocksAtWideGapsV(c); });
         },
         nullptr},
        {"addSeparatorFlds",
         [](LayoutContext *c, CellStruct *cells) { return addSeparatorFlds(c, cells); }, nullptr},
        {"white gaps H", [](LayoutContext *c, CellStruct *) { return whiteGaps(c, false); },
         nullptr},
        {"white gaps V", [](LayoutContext *c, CellStruct *) { return whiteGaps(c, true); },
         nullptr},
    };
    Region page(1000, 600, 250);
    for (const FaultStep &step : steps) {
        bool refusedRun = false;  // the after-check holds only for refused runs
        // Each call builds its context and cells anew, so a refused run leaves nothing behind for
        // the next one. Only the page is shared.
        auto call = [&]() -> int16_t {
            LayoutContext ctx;
            initLayoutContext(&ctx);
            CellStruct cells;
            InitCellStruct(&cells);
            // A refusal during the set-up skips the step and leaves this value, so it is reported
            // with the same status as a refusal inside a step.
            int status = -111;
            // Setting up the context can itself be refused, in which case nothing below may touch
            // its arrays and the call goes straight to the freeing.
            if (layoutContextReady(&ctx)) {
                ctx.pict = page.page();
                CLInitFMode(&ctx.fmode);
                prepare(&ctx);
                scaleLayoutParams(0, 250);
                scaleVLayoutParams(0, 250);
                // Two gapped lines in different row bands, two characters stacked 10 pixels apart
                // and one wide box give the searches in both directions gaps to find.
                std::vector<TreeRow> blocks = {
                    blockOf(gappedLine(100)), blockOf(gappedLine(300)),
                    blockOf({{700, 100, 719, 119}, {700, 130, 719, 149}}),
                    blockOf({{720, 300, 900, 319}})};
                if (enginetest::addTrees(&ctx.compList, blocks)) status = step.run(&ctx, &cells);
                if (status == -111 && refusedRun && step.after) step.after(ctx);
            }
            // Both are freed on every path, after a failed set-up too, because the check counts
            // the nodes that come back.
            freeLayoutContext(&ctx);
            ClearCellStruct(&cells);
            return static_cast<int16_t>(status);
        };
        refusedRun = true;
        // Both pools are named for every step: the separator steps work with box lists, and
        // addSeparatorFlds makes fields.
        layouttest::expectRefusalsGiveNodesBack(step.name, call,
                                                {eng::EnginePool::Box, eng::EnginePool::Fld});
    }
}
#endif

}  // namespace
