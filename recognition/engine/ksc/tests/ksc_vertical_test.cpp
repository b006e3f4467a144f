// The Korean vertical writing on tables of boxes: columns into blocks, the misfit check of a
// block's columns, the column-major cell grid, the direction of a block of mixed writing, the
// block directions' absorbing pass, the direction by line spread and the separators of
// stacked blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "bit_images.h"
#include "common_boxes.h"
#include "enomen.h"
#include "fault_runs.h"
#include "ksc_layout.h"
#include "ksc_layout_context.h"
#include "page_composer.h"
#include "test_lists.h"
#include "vertical_ksc.h"
#include "vktalloc9_faults.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "layout/block_steps.h"
#include "layout/layout_steps.h"

namespace ksctest {
extern std::function<int(CellStruct *, const fmode *)> scriptedNestedCells;
}  // namespace ksctest

namespace {

using enginetest::BoxRow;
using enginetest::TreeRow;
using ksctest::Context;
using Rect = std::array<int, 4>;

// A column of one 30 x 30 member per 40 pixels down, its box left .. left + 29, top .. bottom.
TreeRow column(int left, int top, int bottom, int16_t kind = -1) {
    std::vector<TreeRow> members;
    for (int y = top; y + 29 <= bottom; y += 40)
        members.push_back({{left, y, left + 29, y + 29}, {}});
    return {{left, top, left + 29, bottom, kind}, members};
}

// A tall column (kind 0) of two 20 x 30 members inside column(200, 100, 299).
TreeRow innerTall() {
    return {{205, 150, 224, 219, 0}, {{{205, 150, 224, 179}, {}}, {{205, 190, 224, 219}, {}}}};
}

std::vector<Rect> columnRectsOf(const COMP_BOX *list) {
    std::vector<Rect> out;
    if (list == nullptr) return out;
    for (const COMP_BOX *b = list->next; b != list; b = b->next) {
        out.push_back({b->box[0], b->box[1], b->box[2], b->box[3]});
    }
    return out;
}

// 250 dpi with the Korean defaults: no column spacing makes the block distance its floor,
// 0.06 x 250 = 15.
void setUpParams() {
    eng::initLayoutParams_KSC();
    initVLayoutParams();
    scaleLayoutParams(0, 250);
    scaleVLayoutParams(0, 250);
}

TEST(KscColumnBlocks, ColumnsJoinByDistanceOnEitherSideUnlessALineCrossesTheUnion) {
    struct Case {
        const char *what;
        std::vector<TreeRow> columns;
        std::vector<BoxRow> vRules, hSeps, vFrames;
        std::vector<Rect> blocks;  // after the grouping, by descending right
    };
    const TreeRow block = column(200, 100, 299);
    const std::vector<Case> cases = {
        {"touching on the left",
         {block, column(171, 100, 299)},
         {},
         {},
         {},
         {{171, 100, 229, 299}}},
        {"left at gap 14", {block, column(157, 100, 299)}, {}, {}, {}, {{157, 100, 229, 299}}},
        {"left at gap 15, the distance",
         {block, column(156, 100, 299)},
         {},
         {},
         {},
         {{200, 100, 229, 299}, {156, 100, 185, 299}}},
        // X lies right of the block grown over the long column at a gap of 11, but its right
        // edge is 99 beyond the block's left edge; X's own scan met the block before it grew.
        {"right at gap 11, right edge 99 beyond the left edge",
         {column(240, 300, 399), column(200, 100, 199), column(170, 100, 499)},
         {},
         {},
         {},
         {{240, 300, 269, 399}, {170, 100, 229, 499}}},
        {"a vertical ruled line between",
         {block, column(160, 100, 299)},
         {{194, 50, 195, 350}},
         {},
         {},
         {{200, 100, 229, 299}, {160, 100, 189, 299}}},
        {"a horizontal separator box across",
         {block, column(160, 100, 299)},
         {},
         {{150, 200, 250, 201}},
         {},
         {{200, 100, 229, 299}, {160, 100, 189, 299}}},
        {"a vertical frame line between",
         {block, column(160, 100, 299)},
         {},
         {},
         {{194, 50, 195, 350}},
         {{200, 100, 229, 299}, {160, 100, 189, 299}}},
        // A tall column (kind 0) never joins a text column; lying inside its block it is
        // absorbed after the grouping.
        {"a block inside a block",
         {column(200, 100, 299, 1), innerTall()},
         {},
         {},
         {},
         {{200, 100, 229, 299}}},
    };
    vqtest::Pict page = vqtest::makeBits(600, 600, 250);
    setUpParams();
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ctx->columnW = 30;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, c.columns)) << c.what;
        for (const BoxRow &b : c.vRules) ASSERT_NE(enginetest::addBox(&ctx->vRuleList, b), nullptr);
        for (const BoxRow &b : c.hSeps) ASSERT_NE(enginetest::addBox(&ctx->hSepList, b), nullptr);
        for (const BoxRow &b : c.vFrames) {
            ASSERT_NE(enginetest::addBox(&ctx->vFrameList, b), nullptr);
        }
        ASSERT_EQ(eng::groupLinesIntoBlocksV_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(columnRectsOf(ctx->compList), c.blocks) << c.what;
    }
}

TEST(KscColumnBlocks, ContainedBlockKeepsItsColumnAsAMember) {
    Context ctx;
    vqtest::Pict page = vqtest::makeBits(600, 600, 250);
    setUpParams();
    ctx->pict = page.get();
    ctx->charW = ctx->charH = ctx->columnW = 30;
    ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {column(200, 100, 299, 1), innerTall()}));
    ASSERT_EQ(eng::groupLinesIntoBlocksV_KSC(ctx.get()), 1);
    ASSERT_EQ(countBoxList(ctx->compList), 1);
    EXPECT_EQ(columnRectsOf(ctx->compList->next->memberList),
              (std::vector<Rect>{{200, 100, 229, 299}, {205, 150, 224, 219}}));
}

TEST(KscMisfitColumns, EveryColumnIsWeighedWhateverItsWidth) {
    // charW = charH = 30. A column 100 wide stands first by right edge; the two pieces of one
    // column after it are weighed against each other past it and join; a separator at y 330
    // keeps the wide column apart.
    const TreeRow wide = {{50, 400, 149, 429}, {{{50, 400, 149, 429}, {}}}};
    const TreeRow upper = {{100, 100, 129, 179},
                           {{{100, 100, 129, 129}, {}}, {{100, 140, 129, 179}, {}}}};
    const TreeRow lower = {{101, 190, 130, 269},
                           {{{101, 190, 130, 219}, {}}, {{101, 230, 130, 269}, {}}}};
    const BoxRow blockBox{50, 100, 149, 429};
    for (const bool whole : {false, true}) {
        Context ctx;
        vqtest::Pict page = vqtest::makeBits(600, 600, 250);
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {{blockBox, {wide, upper, lower}}}));
        COMP_BOX *separators = nullptr;
        ASSERT_NE(enginetest::addBox(&separators, {0, 330, 300, 331}), nullptr);
        if (whole) {
            EXPECT_EQ(eng::splitBlocksV_KSC(ctx.get(), nullptr, separators, nullptr), 1);
        } else {
            EXPECT_EQ(eng::splitBlockAtMisfitLinesV_KSC(ctx->compList->next, ctx.get(), nullptr,
                                                        separators, nullptr),
                      1);
        }
        freeBoxList(&separators);
        EXPECT_EQ(columnRectsOf(ctx->compList->next->memberList),
                  (std::vector<Rect>{{50, 400, 149, 429}, {100, 100, 130, 269}}))
            << (whole ? "splitBlocksV_KSC" : "splitBlockAtMisfitLinesV_KSC");
    }
}

std::vector<Rect> cellsOf(const LayoutContext_KSC *ctx) {
    std::vector<Rect> out;
    const long n = long{ctx->rowSepCount - 1} * (ctx->colSepCount - 1);
    for (long i = 0; i < n; ++i) {
        const GRID_CELL &c = ctx->grid[i];
        out.push_back({c.left, c.top, c.right, c.bottom});
    }
    return out;
}

TEST(KscVerticalGrid, CellsRunColumnByColumnFromTheRightBetweenCornerCrossings) {
    struct Case {
        const char *what;
        std::vector<ksctest::SeparatorRow> rows, columns;
        std::vector<Rect> cells;
    };
    // Rows rising 30 over 300 (y = top + x / 10): a cell's corners are the crossings
    // themselves, so its top is the upper row at the left separator (an average of the two
    // crossings on the upper row would be 7 lower).
    const std::vector<Case> cases = {
        {"straight",
         ksctest::rowSeparators({{0, 0}, {100, 0}, {200, 0}}),
         ksctest::columnSeparators({{0, 0}, {150, 0}, {300, 0}}),
         {{150, 0, 300, 100}, {150, 100, 300, 200}, {0, 0, 150, 100}, {0, 100, 150, 200}}},
        {"skewed rows",
         {{0, 0, 300, 30, 0}, {0, 100, 300, 130, 0}, {0, 200, 300, 230, 0}},
         ksctest::columnSeparators({{0, 0}, {150, 0}, {300, 0}}),
         {{150, 15, 300, 130}, {150, 115, 300, 230}, {0, 0, 150, 115}, {0, 100, 150, 215}}},
    };
    for (const Case &c : cases) {
        Context ctx;
        ksctest::ContextTable table;
        table.rows = c.rows;
        table.columns = c.columns;
        ASSERT_TRUE(ksctest::fill(ctx.get(), table));
        ASSERT_EQ(eng::buildSeparatorGridV_KSC(ctx.get()), 1) << c.what;
        ASSERT_NE(ctx->grid, nullptr) << c.what;
        EXPECT_EQ(cellsOf(ctx.get()), c.cells) << c.what;
    }
}

TEST(KscVerticalGrid, TooFewSeparatorsKeepTheGridAndAFailedAllocationLeavesNone) {
    Context ctx;
    ksctest::ContextTable table;
    table.rows = ksctest::rowSeparators({{0, 0}, {100, 0}, {200, 0}});
    table.columns = ksctest::columnSeparators({{0, 0}, {150, 0}, {300, 0}});
    ASSERT_TRUE(ksctest::fill(ctx.get(), table));
    vqtest::Pict page = vqtest::makeBits(400, 400, 250);
    ctx->pict = page.get();
    ASSERT_EQ(eng::buildSeparatorGridV_KSC(ctx.get()), 1);
    const GRID_CELL *built = ctx->grid;
    ASSERT_TRUE(enginetest::addTrees(
        &ctx->compList,
        {{{20, 20, 60, 60}, {column(20, 20, 60)}}, {{20, 120, 60, 160}, {column(20, 120, 160)}}}));
    const std::vector<Rect> blocks = columnRectsOf(ctx->compList);
    for (const int32_t rows : {1, 0}) {
        ctx->rowSepCount = rows;
        EXPECT_EQ(eng::buildSeparatorGridV_KSC(ctx.get()), 1) << rows;
        EXPECT_EQ(ctx->grid, built) << rows;
        // The grid's users read no cell of the kept grid with these counts.
        EXPECT_EQ(eng::mergeBlocksInGridCellsV_KSC(ctx.get()), 1) << rows;
        EXPECT_EQ(eng::splitBlocksAtWideGapsV_KSC(ctx.get()), 1) << rows;
        EXPECT_EQ(columnRectsOf(ctx->compList), blocks) << rows;
    }
    ctx->rowSepCount = 3;
    vktalloc9FailAfter(0);
    const int status = eng::buildSeparatorGridV_KSC(ctx.get());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, -111);
    EXPECT_EQ(ctx->grid, nullptr);
}

// A block of the given columns, its box their union; each column a box per member row.
TreeRow blockOf(std::vector<TreeRow> columns) {
    return enginetest::groupOf(std::move(columns));
}
// One column at x holding the given member boxes (left, top, right, bottom).
TreeRow columnOf(std::vector<Rect> boxes) {
    std::vector<TreeRow> members;
    for (const Rect &r : boxes) {
        const int pixels = (r[2] - r[0] + 1) * (r[3] - r[1] + 1);  // solid
        members.push_back({{r[0], r[1], r[2], r[3], -1, 0, pixels}, {}});
    }
    return enginetest::groupOf(members);
}
// A grid of 20 x 20 boxes 12 apart both ways, cols x rows, from (100, 100), one column of the
// block per grid column.
TreeRow gridBlock(int cols, int rows) {
    std::vector<TreeRow> columns;
    for (int c = 0; c < cols; ++c) {
        std::vector<Rect> boxes;
        for (int r = 0; r < rows; ++r) {
            const int x = 100 + 32 * c, y = 100 + 32 * r;
            boxes.push_back({x, y, x + 19, y + 19});
        }
        columns.push_back(columnOf(boxes));
    }
    return blockOf(columns);
}

TEST(KscMixedBlock, ShapeAndCountsDecideBeforeAnyCharacterIsMeasured) {
    // The page is missing: a block that goes on to its characters gets no character size
    // in the nested context and keeps its mark (9); one decided at once gets 0 or 1.
    constexpr uint8_t kKept = 9;
    struct Case {
        const char *what;
        TreeRow block;
        uint8_t letterDir;
        uint8_t mark;
    };
    const TreeRow two = columnOf({{0, 0, 9, 9}, {0, 20, 9, 29}});
    const std::vector<Case> cases = {
        {"one box, letterDir 2", blockOf({columnOf({{0, 0, 19, 19}})}), 2, 0},
        {"one box, letterDir 3", blockOf({columnOf({{0, 0, 19, 19}})}), 3, 1},
        {"two columns exactly ten times as wide as tall",
         blockOf({columnOf({{0, 0, 9, 9}}), columnOf({{190, 0, 199, 19}})}), 3, kKept},
        {"two columns one pixel wider",
         blockOf({columnOf({{0, 0, 9, 9}}), columnOf({{191, 0, 200, 19}})}), 3, 0},
        {"two columns ten times as tall as wide",
         blockOf({columnOf({{0, 0, 9, 9}}), columnOf({{10, 190, 19, 199}})}), 3, kKept},
        {"two columns over ten times as tall",
         blockOf({columnOf({{0, 0, 9, 9}}), columnOf({{10, 191, 19, 200}})}), 3, 1},
        // One column 40 x 20: u = 40 / 20 x 3 + 3 = 9.
        {"one wide column of 2 < u boxes, letterDir 2",
         blockOf({columnOf({{0, 0, 19, 19}, {20, 0, 39, 19}})}), 2, 0},
        {"one wide column of 2 < u boxes, letterDir 0",
         blockOf({columnOf({{0, 0, 19, 19}, {20, 0, 39, 19}})}), 0, kKept},
        // One column 10 x 30: u = 30 / 10 x 3 + 3 = 12.
        {"one tall column of 2 < u boxes, letterDir 0", blockOf({two}), 0, 1},
        {"one tall column of 2 < u boxes, letterDir 2", blockOf({two}), 2, kKept},
        {"one tall column of u boxes, letterDir 0",
         blockOf({columnOf({{0, 0, 9, 1},
                            {0, 2, 9, 3},
                            {0, 4, 9, 5},
                            {0, 6, 9, 7},
                            {0, 8, 9, 9},
                            {0, 10, 9, 11},
                            {0, 12, 9, 13},
                            {0, 14, 9, 15},
                            {0, 16, 9, 17},
                            {0, 18, 9, 19},
                            {0, 20, 9, 21},
                            {0, 28, 9, 29}})}),
         0, kKept},
    };
    for (const Case &c : cases) {
        Context ctx;
        ctx->fmode.letterDir = c.letterDir;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {c.block})) << c.what;
        COMP_BOX *block = ctx->compList->next;
        block->dir = kKept;
        // Allocations counted: a block decided at once takes only its nested record; one that
        // goes on copies and sorts its boxes there.
        constexpr long kAllowance = 1L << 30;
        vktalloc9FailAfter(kAllowance);
        const int status = eng::relayoutBlockMixed_KSC(block, ctx.get());
        const long allocations = kAllowance - vktalloc9AllowedLeft();
        vktalloc9FailAfter(-1);
        ASSERT_EQ(status, 1) << c.what;
        EXPECT_EQ(block->dir, c.mark) << c.what;
        if (c.mark == kKept) {
            EXPECT_GT(allocations, 1) << c.what;
        } else {
            EXPECT_EQ(allocations, 1) << c.what;
        }
    }
}

TEST(KscMixedBlock, TheEngineNameReachesTheKoreanDecision) {
    // The engine's callers compiled in this build (the horizontal block directions among them)
    // reach the Korean decision: a block of two columns over ten times as wide as tall is
    // marked 0 at once, where the engine would lay its characters out (and, without a page,
    // keep the mark).
    Context ctx;
    ctx->fmode.letterDir = 2;
    ASSERT_TRUE(enginetest::addTrees(
        &ctx->compList, {blockOf({columnOf({{0, 0, 9, 9}}), columnOf({{191, 0, 200, 19}})})}));
    COMP_BOX *block = ctx->compList->next;
    block->dir = 9;
    ASSERT_EQ(relayoutBlockMixed(block, ctx.get()), 1);
    EXPECT_EQ(block->dir, 0);
}

TEST(KscMixedBlock, MeasuredGapsDecideByShapeOrByTheirRatio) {
    // 20 x 20 characters 12 apart both ways: both gap estimates found with gapX = gapY, gaps
    // over 0.55 x the character size with a steady share.
    struct Case {
        const char *what;
        TreeRow block;
        uint8_t mark;
    };
    const std::vector<Case> cases = {
        {"2 x 6: no wider than three widths, taller than wide", gridBlock(2, 6), 1},
        {"6 x 2: no taller than three heights, wider than tall", gridBlock(6, 2), 0},
        {"4 x 4: the gap ratio 1 gives 0 (the shape would give 1)", gridBlock(4, 4), 0},
    };
    vqtest::Pict page = vqtest::makeBits(600, 600, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->fmode.letterDir = 3;
        ctx->fmode.formStyle = 2;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {c.block})) << c.what;
        COMP_BOX *block = ctx->compList->next;
        block->dir = 9;
        ASSERT_EQ(eng::relayoutBlockMixed_KSC(block, ctx.get()), 1) << c.what;
        EXPECT_EQ(block->dir, c.mark) << c.what;
        // The block itself is not touched: its columns and boxes stay as they were.
        EXPECT_EQ(countBoxList(block->memberList), static_cast<int>(c.block.members.size()));
    }
}

TEST(KscMixedBlock, RunsOutOfMemoryCleanly) {
    vqtest::Pict page = vqtest::makeBits(600, 600, 250);
    eng::initLayoutParams_KSC();
    scaleLayoutParams(0, 250);
    Context ctx;
    ctx->pict = page.get();
    ctx->fmode.letterDir = 3;
    ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {gridBlock(4, 4)}));
    COMP_BOX *block = ctx->compList->next;
    for (long failAt = 0;; ++failAt) {
        block->dir = 9;
        vktalloc9FailAfter(failAt);
        const int status = eng::relayoutBlockMixed_KSC(block, ctx.get());
        const long refused = vktalloc9FailedCount();
        vktalloc9FailAfter(-1);
        if (refused == 0) {
            EXPECT_EQ(status, 1);
            EXPECT_EQ(block->dir, 0);
            break;
        }
        EXPECT_EQ(status, -111) << failAt;
        EXPECT_EQ(block->dir, 9) << failAt;
    }
}

TEST(KscBlockDirections, SmallOverlappingBlocksAreAbsorbedIntoAHorizontalBlock) {
    // charW = charH = 20: 230 % is 46. B is 300 x 26 with two columns (over ten times as wide
    // as tall: marked 0 at once); every other block holds one box (marked 1 at once). A fifth
    // of B is 1,560. Every other block reaches beyond B's rectangle grown by 140 % of the
    // character size, so no merge of close blocks takes it first.
    const TreeRow b = blockOf({columnOf({{100, 100, 129, 125}}), columnOf({{370, 100, 399, 125}})});
    auto one = [](Rect r) { return blockOf({columnOf({r})}); };
    struct Case {
        const char *what;
        std::vector<TreeRow> blocks;
        std::vector<BoxRow> vRules;
        std::vector<Rect> after;
        int bColumns;
    };
    const std::vector<Case> cases = {
        {"61 x 24, area 1,464: absorbed",
         {b, one({380, 105, 440, 128})},
         {},
         {{100, 100, 440, 128}},
         2},
        {"61 x 36, area 2,196: kept",
         {b, one({380, 105, 440, 140})},
         {},
         {{100, 100, 399, 125}, {380, 105, 440, 140}},
         2},
        {"a vertical ruled line across the union",
         {b, one({380, 105, 440, 128})},
         {{435, 50, 436, 200}},
         {{100, 100, 399, 125}, {380, 105, 440, 128}},
         2},
        // The second block meets B only once B has grown over the third: the pass starts again.
        {"the pass starts again after an absorption",
         {b, one({420, 127, 470, 150}), one({380, 105, 430, 128})},
         {},
         {{100, 100, 470, 150}},
         2},
    };
    for (const Case &c : cases) {
        Context ctx;
        ctx->charW = ctx->charH = 20;
        ctx->fmode.letterDir = 3;
        ctx->fmode.formStyle = 2;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, c.blocks)) << c.what;
        for (const BoxRow &r : c.vRules) ASSERT_NE(enginetest::addBox(&ctx->vRuleList, r), nullptr);
        ASSERT_EQ(eng::decideBlockDirectionsV_KSC(ctx.get()), 1) << c.what;
        EXPECT_EQ(columnRectsOf(ctx->compList), c.after) << c.what;
        // The absorbed blocks' columns are deleted with them, not moved into B.
        EXPECT_EQ(countBoxList(ctx->compList->next->memberList), c.bColumns) << c.what;
    }
}

TEST(KscBlockDirections, TableModeAndPlainWritingMarkEveryBlock) {
    struct Case {
        uint8_t formStyle, letterDir, mark;
    };
    const std::vector<Case> cases = {{255, 0, 0}, {255, 2, 0}, {255, 1, 1}, {255, 3, 1},
                                     {255, 4, 0}, {2, 1, 1},   {2, 2, 1}};
    for (const Case &c : cases) {
        Context ctx;
        ctx->fmode.formStyle = c.formStyle;
        ctx->fmode.letterDir = c.letterDir;
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {gridBlock(2, 2), gridBlock(3, 1)}));
        for (COMP_BOX *k = ctx->compList->next; k != ctx->compList; k = k->next) k->dir = 9;
        ASSERT_EQ(eng::decideBlockDirectionsV_KSC(ctx.get()), 1);
        for (const COMP_BOX *k = ctx->compList->next; k != ctx->compList; k = k->next) {
            EXPECT_EQ(k->dir, c.mark) << int{c.formStyle} << " " << int{c.letterDir};
        }
    }
}

// The fields a scripted nested run yields: one text field whose lines have the given sizes
// across the writing (heights in the horizontal trial, widths in the vertical one).
struct ScriptedSpread {
    std::vector<int> horizontal, vertical;
    std::vector<std::array<int, 3>> runs;  // letterDir, formStyle, forceConnect of each run
    int operator()(CellStruct *cells, const fmode *mode) {
        runs.push_back({mode->letterDir, mode->formStyle, mode->forceConnect});
        const std::vector<int> &sizes = mode->letterDir == 0 ? horizontal : vertical;
        if (sizes.empty()) return 1;
        enginetest::FldTree field{{0, 0, 300, 300}, {}, {}};
        int at = 0;
        for (const int s : sizes) {
            if (mode->letterDir == 0) {
                field.lines.push_back({0, at, 200, at + s - 1, {}});
            } else {
                field.lines.push_back({at, 0, at + s - 1, 200, {}});
            }
            at += s + 10;
        }
        return enginetest::addFldTrees(&cells->layoutFld, {field}) ? 1 : -111;
    }
};

TEST(KscLineSpread, TheSpreadsOfTwoTrialsDecide) {
    struct Case {
        const char *what;
        std::vector<int> horizontal, vertical;
        int16_t code;
        size_t runs;
    };
    const std::vector<Case> cases = {
        {"the first trial yields no field", {}, {30, 40}, 2, 1},
        {"the second trial yields no field", {30, 40}, {}, 2, 2},
        {"equal spreads", {30, 40}, {30, 40}, 3, 2},
        {"the heights spread less", {30, 31}, {30, 40}, 2, 2},
        {"one line each: both spreads 0", {30}, {50}, 3, 2},
    };
    vqtest::Pict page = vqtest::makeBits(400, 400, 250);
    for (const Case &c : cases) {
        Context ctx;
        ctx->pict = page.get();
        ctx->fmode.formStyle = 255;
        ctx->fmode.letterDir = 3;
        ScriptedSpread script{c.horizontal, c.vertical, {}};
        ksctest::scriptedNestedCells = std::ref(script);
        int16_t code = 0;
        const int32_t rect[4] = {10, 10, 500, 300};
        const int status = eng::decideDirectionByLineSpread_KSC(&code, rect, 1, ctx.get());
        ksctest::scriptedNestedCells = nullptr;
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        ASSERT_EQ(script.runs.size(), c.runs) << c.what;
        // Text mode, letterDir 0 then 1, the mode byte as forceConnect; the caller's mode kept.
        for (size_t i = 0; i < script.runs.size(); ++i) {
            EXPECT_EQ(script.runs[i], (std::array<int, 3>{static_cast<int>(i), 2, 1})) << c.what;
        }
        EXPECT_EQ(ctx->fmode.formStyle, 255);
        EXPECT_EQ(ctx->fmode.letterDir, 3);
    }
}

TEST(KscLineSpread, TheEngineNameReachesTheKoreanTrials) {
    // The engine's callers compiled in this build (the size and direction estimate among them)
    // reach the Korean trials, which lay the rectangle out with the Korean region layout (here
    // the scripted run; the engine's trials would run the region layout itself).
    vqtest::Pict page = vqtest::makeBits(400, 400, 250);
    Context ctx;
    ctx->pict = page.get();
    ScriptedSpread script{{30, 40}, {30, 40}, {}};
    ksctest::scriptedNestedCells = std::ref(script);
    const int32_t rect[4] = {10, 10, 300, 300};
    int16_t code = 0;
    const int status = decideDirectionByTrialSpread(&code, rect, 0, ctx.get());
    ksctest::scriptedNestedCells = nullptr;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(script.runs.size(), 2u);
    EXPECT_EQ(code, 3);
}

TEST(KscLineSpread, RunsOutOfMemoryCleanly) {
    // Every refusal gives -111 with the nested context and the trials' fields released (the
    // sanitizers' leak check); the run that meets none decides.
    vqtest::Pict page = vqtest::makeBits(400, 400, 250);
    Context ctx;
    ctx->pict = page.get();
    const int32_t rect[4] = {10, 10, 300, 300};
    int16_t code = 0;
    const int16_t status = vqtest::runUntilNoRefusal(
        100, 1,
        [&] {
            ScriptedSpread script{{30, 40}, {30, 31}, {}};
            ksctest::scriptedNestedCells = std::ref(script);
            const int s = eng::decideDirectionByLineSpread_KSC(&code, rect, 0, ctx.get());
            ksctest::scriptedNestedCells = nullptr;
            return static_cast<int16_t>(s);
        },
        [](int16_t s, long n) { EXPECT_EQ(s, -111) << n; });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(code, 3);
}

TEST(KscVerticalSeparators, CrossingRowSeparatorsAreWeighedAgainstTheColumnBands) {
    // Row separators at 0, 150, 300; the one at 150 (kind and fixed as the case says) cuts the
    // inner three fifths of the column groups 100 .. 200 high.
    struct Case {
        const char *what;
        int16_t kind, fixed;
        int columnSeps;
        int groupsCut;
        std::vector<int32_t> topsAfter;
    };
    const std::vector<Case> cases = {
        {"two of five bands cut: dropped", 0, 0, 6, 2, {0, 300}},
        {"one of five bands cut: 20 is not above 20", 0, 0, 6, 1, {0, 150, 300}},
        {"kind 30 stays", 30, 0, 6, 2, {0, 150, 300}},
        {"kind 40 stays", 40, 0, 6, 2, {0, 150, 300}},
        {"fixed stays", 0, 1, 6, 2, {0, 150, 300}},
        {"one column separator: nothing weighed", 0, 0, 1, 2, {0, 150, 300}},
    };
    for (const Case &c : cases) {
        Context ctx;
        ksctest::ContextTable table;
        table.rows = ksctest::rowSeparators({{0, 0}, {150, c.kind}, {300, 0}});
        for (int i = 0; i < c.columnSeps; ++i) table.columns.push_back({60 * i, 0, 60 * i, 300, 0});
        for (int i = 0; i < c.groupsCut; ++i)
            table.boxes.push_back({10 + 60 * i, 100, 40 + 60 * i, 200});
        ASSERT_TRUE(ksctest::fill(ctx.get(), table));
        ctx->rowSeps[1].fixed = c.fixed;
        EXPECT_EQ(eng::dropCrossingSeparatorsV_KSC(ctx.get()), 1) << c.what;
        std::vector<int32_t> tops;
        for (int32_t i = 0; i < ctx->rowSepCount; ++i) tops.push_back(ctx->rowSeps[i].y0);
        EXPECT_EQ(tops, c.topsAfter) << c.what;
    }
}

TEST(KscVerticalSeparators, AFullArrayTakesNoLineGapSeparator) {
    // Two blocks one above the other with a white band 200 .. 399 between them; the array
    // holds border separators (kind 40, never pruned) far below, given bottom first.
    for (const int32_t held : {2999, 3000}) {
        Context ctx;
        vqtest::Pict page = vqtest::makeBits(600, 800, 250);
        ctx->pict = page.get();
        ctx->charW = ctx->charH = 30;
        const int32_t area[4] = {0, 0, 599, 799};
        std::copy(area, area + 4, ctx->textArea);
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList,
                                         {{{100, 100, 129, 199}, {column(100, 100, 199)}},
                                          {{100, 400, 129, 499}, {column(100, 400, 499)}}}));
        ctx->rowSepCount = held;
        for (int32_t i = 0; i < held; ++i) {
            ctx->rowSeps[i] = {0, 20000 - i, 599, 20000 - i, 40, 2};
        }
        ASSERT_EQ(eng::addLineGapSeparatorsV_KSC(ctx.get()), 1) << held;
        int added = 0;
        for (int32_t i = 0; i < ctx->rowSepCount; ++i) {
            if (ctx->rowSeps[i].kind == 10) {
                ++added;
                EXPECT_GT(ctx->rowSeps[i].y0, 199) << held;
                EXPECT_LT(ctx->rowSeps[i].y0, 400) << held;
            }
            if (i > 0) {
                EXPECT_LE(ctx->rowSeps[i - 1].y0, ctx->rowSeps[i].y0) << held << " " << i;
            }
        }
        EXPECT_EQ(added, held == 3000 ? 0 : 1) << held;
        EXPECT_EQ(ctx->rowSepCount, 3000) << held;
    }
}

// ---- Composed cards set vertically (Noto Serif CJK KR) ----

constexpr const char *kSerifKr = "Noto Serif CJK KR";

// The vertical steps of a text region in the order the region layout runs them, up to the
// blocks: labelling, size, classification and clean-up, columns, blocks. 1; the first failure.
int layOutColumnsAndBlocks(LayoutContext_KSC *ctx, CPict *page, uint8_t letterDir) {
    const int32_t rect[4] = {0, 0, page->width - 1, page->height - 1};
    std::copy(rect, rect + 4, ctx->labelRect);
    std::copy(rect, rect + 4, ctx->regionRect);
    ctx->pict = page;
    ctx->fmode.formStyle = 2;
    ctx->fmode.letterDir = letterDir;
    eng::initLayoutParams_KSC();
    initVLayoutParams();
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);
    int status = labelComponentBoxes(&ctx->compList, page, rect, 1, LayoutParams[LP_minCompSpan],
                                     kMaxLayoutComponents, 1);
    if (status != 1) return status;
    if ((status = eng::estimateCharSizeAndDirection_KSC(ctx, rect)) != 1) return status;
    auto classify = [ctx]() {
        const int s = eng::classifyBoxes_KSC(ctx);
        freeBoxList(&ctx->largeList);
        return s;
    };
    sortBoxListByTop(ctx->compList);
    if ((status = classify()) != 1) return status;
    deleteBoxesInsideBoxes(ctx);
    mergeOverlappingComponents(ctx->compList, ctx->gapY, LayoutParams[LP_mergeMinOverlap],
                               LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(ctx);
    deleteLargeEnclosingBoxes(ctx);
    if ((status = classify()) != 1) return status;
    if ((status = eng::estimateCharSizeAndDirection_KSC(ctx, rect)) != 1) return status;
    if ((status = quickSortBoxListByRightDesc(ctx->compList)) != 1) return status;
    const int32_t join = (ctx->gapY + ctx->charH) * VLayoutParams[VLP_vJoinGapPercent] / 100;
    if ((status = eng::groupCharsIntoLinesV_KSC(ctx, join)) != 1) return status;
    // The column width and spacing, as the region layout measures them before the blocks.
    if ((status = estimateVLineWidth(ctx)) == -111) return status;
    if (status != 1) ctx->columnW = ctx->charW;
    if ((status = estimateVLineSpacing(ctx)) == -111) return status;
    if (status != 1) ctx->columnSpace = ctx->gapX;
    if (ctx->columnSpace < ctx->gapX / 2) ctx->columnSpace = ctx->gapX * 80 / 100;
    return eng::groupLinesIntoBlocksV_KSC(ctx);
}

Rect rectOf(const vqtest::PageBox &b) {
    return {b.left, b.top, b.right, b.bottom};
}

// Whether two rectangles agree within tol pixels on every side.
bool near(const Rect &a, const Rect &b, int tol) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(a[i] - b[i]) > tol) return false;
    }
    return true;
}

// Columns set right to left from x, each one em and gap further left, from y down.
struct ColumnSet {
    std::vector<Rect> columns;
    Rect box{1 << 30, 1 << 30, -1, -1};
};
ColumnSet setColumns(vqtest::PageComposer &page, const std::vector<std::string> &texts, int x,
                     int y, int size, int gap) {
    ColumnSet set;
    for (const std::string &t : texts) {
        const auto drawn = page.text(kSerifKr, t, x, y, size, true);
        if (!drawn) return {};
        const Rect r = rectOf(drawn->box);
        set.columns.push_back(r);
        set.box = {std::min(set.box[0], r[0]), std::min(set.box[1], r[1]),
                   std::max(set.box[2], r[2]), std::max(set.box[3], r[3])};
        x -= size + gap;
    }
    return set;
}

TEST(KscComposedVertical, ColumnsAndBlocksMatchTheSetText) {
    for (const int16_t dpi : {300, 600}) {
        const int k = dpi / 300;
        vqtest::PageComposer composer(1075 * k, 650 * k, dpi);
        // A name block of three columns at the right, an address block of two at the left.
        const ColumnSet name = setColumns(composer, {"김하늘", "마케팅부장", "주식회사한빛"},
                                          900 * k, 60 * k, 44 * k, 6 * k);
        const ColumnSet address =
            setColumns(composer, {"서울시중구", "세종대로백번길"}, 300 * k, 120 * k, 36 * k, 6 * k);
        ASSERT_EQ(name.columns.size(), 3u) << kSerifKr << " is not installed";
        ASSERT_EQ(address.columns.size(), 2u);
        vqtest::Pict page = composer.render();
        Context ctx;
        ASSERT_EQ(layOutColumnsAndBlocks(ctx.get(), page.get(), 1), 1) << dpi;

        // Blocks by descending right edge, each with its columns right to left.
        const std::vector<ColumnSet> truth = {name, address};
        ASSERT_EQ(countBoxList(ctx->compList), 2) << dpi << "\n"
                                                  << enginetest::dumpBoxTree(ctx->compList);
        const COMP_BOX *block = ctx->compList->next;
        for (const ColumnSet &t : truth) {
            EXPECT_TRUE(
                near(Rect{block->box[0], block->box[1], block->box[2], block->box[3]}, t.box, k))
                << dpi;
            const std::vector<Rect> columns = columnRectsOf(block->memberList);
            ASSERT_EQ(columns.size(), t.columns.size()) << dpi;
            for (size_t i = 0; i < columns.size(); ++i) {
                EXPECT_TRUE(near(columns[i], t.columns[i], k)) << dpi << " column " << i;
            }
            block = block->next;
        }
    }
}

TEST(KscComposedVertical, MixedWritingGivesEachBlockItsDirection) {
    // A horizontal title over a vertical body of three columns, in mixed vertical writing. The
    // body's syllables stack their letters (the vowel under the initial), so the nearest gaps
    // along its rows are those between its columns; where the letters of a syllable stand side
    // by side the gaps inside the syllables are the nearest, and the gap ratio reads rows.
    for (const int16_t dpi : {300, 600}) {
        const int k = dpi / 300;
        vqtest::PageComposer composer(1075 * k, 650 * k, dpi);
        const auto title = composer.text(kSerifKr, "한빛소프트웨어", 300 * k, 40 * k, 44 * k);
        ASSERT_TRUE(title.has_value()) << kSerifKr << " is not installed";
        const ColumnSet body = setColumns(composer, {"무술도구", "고속도로", "목포부두"}, 700 * k,
                                          160 * k, 44 * k, 11 * k);
        ASSERT_EQ(body.columns.size(), 3u);
        vqtest::Pict page = composer.render();
        Context ctx;
        ASSERT_EQ(layOutColumnsAndBlocks(ctx.get(), page.get(), 3), 1) << dpi;
        // Both blocks are settled by their measures, without trial layouts.
        int trials = 0;
        ksctest::scriptedNestedCells = [&trials](CellStruct *, const fmode *) {
            return ++trials, 1;
        };
        const int status = eng::decideBlockDirectionsV_KSC(ctx.get());
        ksctest::scriptedNestedCells = nullptr;
        ASSERT_EQ(status, 1) << dpi;
        EXPECT_EQ(trials, 0) << dpi;

        std::vector<std::pair<Rect, int>> blocks;
        for (const COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
            blocks.push_back({{b->box[0], b->box[1], b->box[2], b->box[3]}, b->dir});
        }
        ASSERT_EQ(blocks.size(), 2u) << dpi;
        std::sort(blocks.begin(), blocks.end(),
                  [](const auto &a, const auto &b) { return a.first[1] < b.first[1]; });
        EXPECT_TRUE(near(blocks[0].first, rectOf(title->box), k)) << dpi;
        EXPECT_EQ(blocks[0].second, 0) << dpi << ": the title is horizontal";
        EXPECT_TRUE(near(blocks[1].first, body.box, k)) << dpi;
        EXPECT_EQ(blocks[1].second, 1) << dpi << ": the body is vertical";
    }
}

TEST(KscComposedVertical, ASideLinedColumnComesApartFromItsLine) {
    // A column whose letters touch a side line along its left edge: the column (its letters as
    // members) and the letters glued to the line as one large box, as the column grouping
    // leaves them. A speck too small to label lies in a white corner of the column.
    for (const int16_t dpi : {300, 600}) {
        const int k = dpi / 300;
        vqtest::PageComposer composer(600 * k, 500 * k, dpi);
        const auto text = composer.text(kSerifKr, "서울시중구", 300 * k, 60 * k, 44 * k, true);
        ASSERT_TRUE(text.has_value()) << kSerifKr << " is not installed";
        const vqtest::PageBox rule = composer.vline(text->box.left - 2 * k, text->box.top,
                                                    text->box.bottom - text->box.top + 1, 3 * k);
        // The first white 9 x 9 square inside the column's right half, its centre the speck.
        int speckX = -1, speckY = -1;
        {
            vqtest::Pict plain = composer.render();
            const vqtest::PageBox &t = text->box;
            for (int y = t.top; y + 8 <= t.bottom && speckX < 0; ++y) {
                for (int x = (t.left + t.right) / 2; x + 8 <= t.right && speckX < 0; ++x) {
                    bool white = true;
                    for (int dy = 0; dy < 9 && white; ++dy) {
                        for (int dx = 0; dx < 9 && white; ++dx) {
                            white = !vqtest::bitAt(*plain, x + dx, y + dy);
                        }
                    }
                    if (white) speckX = x + 4, speckY = y + 4;
                }
            }
        }
        ASSERT_GE(speckX, 0) << dpi << ": no white corner for the speck";
        composer.block(speckX, speckY, 1, 1, vqtest::kTextLayer);
        vqtest::Pict page = composer.render();
        vqtest::Pict org = composer.render();

        Context ctx;
        eng::initLayoutParams_KSC();
        scaleLayoutParams(0, dpi);
        ctx->pict = page.get();
        ctx->orgPict = org.get();
        ctx->charW = ctx->charH = 44 * k;
        const int x = (rule.left + rule.right) / 2;
        RuledLinePair lines = enginetest::makeLinePair({}, {{x, rule.top, x, rule.bottom}});
        ctx->ruledLines = &lines;
        TreeRow column{{text->box.left, text->box.top, text->box.right, text->box.bottom}, {}};
        for (const vqtest::PageBox &ch : text->characters) {
            column.members.push_back({{ch.left, ch.top, ch.right, ch.bottom}, {}});
        }
        ASSERT_TRUE(enginetest::addTrees(&ctx->compList, {column}));
        ASSERT_NE(enginetest::addBox(&ctx->largeList, {rule.left, text->box.top, text->box.right,
                                                       text->box.bottom, 101, 553}),
                  nullptr);
        CellStruct cells{};
        ASSERT_EQ(eng::splitUnderlinedLargeBoxesV_KSC(ctx.get(), &cells), 1) << dpi;
        EXPECT_EQ(countBoxList(ctx->largeList), 0) << dpi;
        EXPECT_EQ(countFld(cells.restoreFld), 1) << dpi;
        // The column's members are its letters again, none of them the line.
        ASSERT_EQ(countBoxList(ctx->compList), 1) << dpi;
        const COMP_BOX *t = ctx->compList->next;
        EXPECT_GT(countBoxList(t->memberList), static_cast<int>(text->characters.size())) << dpi;
        for (const Rect &m : columnRectsOf(t->memberList)) {
            EXPECT_LT(m[3] - m[1], 2 * 44 * k) << dpi;
        }
        // The line is gone from the restored page, and so is the speck its labelling dropped.
        int black = 0;
        for (int y = rule.top; y <= rule.bottom; ++y) black += vqtest::bitAt(*org, x, y) ? 1 : 0;
        EXPECT_LT(black, (rule.bottom - rule.top + 1) / 2) << dpi;
        EXPECT_FALSE(vqtest::bitAt(*org, speckX, speckY)) << dpi;
        EXPECT_TRUE(vqtest::bitAt(*page, speckX, speckY)) << dpi;
        freeCellStructLists(&cells);
        enginetest::freeLinePair(lines);
    }
}

}  // namespace
