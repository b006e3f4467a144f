// Every block step with each allocation refused in turn: -111 at once, and every node given
// back once the context and the CellStruct are freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "enomen.h"
#include "block_test_support.h"
#include "fault_runs.h"
#include "layout_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

#ifdef VQ_FAULT_INJECTION
using blocktest::block;
using blocktest::column;
using blocktest::line;
using enginetest::TreeRow;

// One row of the table: run is called with a context already filled from trees. The CellStruct
// matters only to the two makeFldsFromBlocks steps, which write their fields into it; the other
// entries ignore it.
struct BlockStep {
    const char *name;
    std::vector<TreeRow> trees;  // compList
    std::function<int(LayoutContext *, CellStruct *)> run;
};

int withSmall(LayoutContext *ctx, bool vertical) {
    if (!enginetest::addBoxes(&ctx->smallList, {{50, 22, 53, 25}, {121, 50, 124, 53}}))
        return ENG_ERR_MEMORY;
    return vertical ? attachSmallBoxesToLinesV(ctx, 5, 50) : attachSmallBoxesToLinesH(ctx, 0, 0);
}

int withLarge(LayoutContext *ctx, bool vertical) {
    if (!enginetest::addBox(&ctx->largeList, vertical ? enginetest::BoxRow{0, 110, 19, 150}
                                                      : enginetest::BoxRow{110, 0, 150, 19})) {
        return ENG_ERR_MEMORY;
    }
    return vertical ? consolidateBlocksV(ctx, nullptr, nullptr, nullptr)
                    : consolidateBlocksH(ctx, nullptr, nullptr, nullptr);
}

// The first two lines share a row with 5 clear pixels between them, equal to the gapX the test
// sets. The third box encloses both, and the fourth lies inside the third and overlaps the first
// two, so grouping meets near, nested and overlapping lines.
const std::vector<TreeRow> kLinesH = {line(0, 0, 99, 19), line(105, 0, 160, 19),
                                      line(0, 0, 199, 59, 0), line(50, 10, 150, 49)};
// The same four boxes as kLinesH with x and y exchanged, so a change to one list should be carried
// over to the other.
const std::vector<TreeRow> kColumnsV = {column(0, 0, 19, 99), column(0, 105, 19, 160),
                                        column(0, 0, 59, 199, 0), column(10, 50, 49, 150)};
const std::vector<TreeRow> kBlocksH = {
    block({line(0, 0, 99, 19), line(105, 0, 160, 19), line(110, 22, 120, 30, 1, 1)}),
    block({line(170, 0, 199, 19)}), block({line(0, 100, 99, 119)})};
// The same arrangement turned for columns: pieces 5 apart, a block 9 rows further down the same
// column, and a lone column 80 pixels to the left. The small extra line of kBlocksH has no
// counterpart here.
const std::vector<TreeRow> kBlocksV = {block({column(100, 0, 119, 99), column(100, 105, 119, 160)}),
                                       block({column(100, 170, 119, 199)}),
                                       block({column(0, 0, 19, 99)})};

// A block of one line: a tall initial and three rows of eight characters beside it (V: above
// three columns).
TreeRow initialBlock(bool vertical) {
    // For H the initial is 60 wide and 90 high. The rows start at 0, 35 and 70 and are 20 high, so
    // the last ends at 89, level with the foot of the initial, and the characters begin at 70, ten
    // clear pixels to its right. For V the two axes are exchanged.
    std::vector<TreeRow> chars = {{{0, 0, vertical ? 89 : 59, vertical ? 59 : 89}, {}}};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 8; ++i) {
            const int along = 70 + 25 * i, across = 35 * row;
            chars.push_back(vertical ? TreeRow{{across, along, across + 19, along + 19}, {}}
                                     : TreeRow{{along, across, along + 19, across + 19}, {}});
        }
    }
    // All 25 boxes go into one line, so the three rows are not marked in the tree.
    return block({enginetest::groupOf(chars)});
}

// The finishing step with excluded lists to copy, on blocks of the direction.
int finishing(LayoutContext *ctx, bool vertical, int (*step)(LayoutContext *)) {
    // Without an entry in both lists there would be nothing to copy, and a refusal during the
    // copying would go untested.
    if (enginetest::addFld(&ctx->delfld, 1, 2, 3, 4) == nullptr ||
        enginetest::addRecg(&ctx->delp, 1, 2, 3, 4) == nullptr) {
        return ENG_ERR_MEMORY;
    }
    // Only the first block gets a dir, which is enough because both callers pass a tree of a
    // single block.
    ctx->compList->next->dir = vertical ? 1 : 0;
    return step(ctx);
}

// The lambdas bring steps with different parameters to one signature. An entry must use trees of
// its own direction, and any further input a step needs is added inside its lambda, where a
// refusal has to be returned as the memory failure.
const std::vector<BlockStep> kBlockSteps = {
    {"groupLinesIntoBlocksH", kLinesH,
     [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksH(c); }},
    {"groupLinesIntoBlocksTableH", kLinesH,
     [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksTableH(c); }},
    {"groupLinesIntoBlocksV", kColumnsV,
     [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksV(c); }},
    {"groupLinesIntoBlocksTableV", kColumnsV,
     [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksTableV(c); }},
    {"joinLinesInBlockV", kBlocksV,
     [](LayoutContext *c, CellStruct *) {
         // This step works on a single block, so it is handed the first one, whose two column
         // pieces lie 5 rows apart.
         return joinLinesInBlockV(c->compList->next, c, nullptr, nullptr, nullptr, 20);
     }},
    {"attachSmallBoxesToLinesH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return withSmall(c, false); }},
    {"attachSmallBoxesToLinesV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return withSmall(c, true); }},
    {"mergeRowNeighboursH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return mergeRowNeighboursH(c); }},
    {"mergeRowNeighboursV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeRowNeighboursV(c); }},
    {"joinLineFragmentsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return joinLineFragmentsV(c, nullptr); }},
    {"joinLinesAcrossGapsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return joinLinesAcrossGapsV(c, nullptr); }},
    {"mergeAlignedLinesV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeAlignedLinesV(c); }},
    {"mergeShortLinesH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return mergeShortLinesH(c); }},
    {"mergeShortLinesV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeShortLinesV(c); }},
    {"mergeLinesWithinColumnsH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return mergeLinesWithinColumnsH(c); }},
    {"mergeLinesWithinColumnsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeLinesWithinColumnsV(c); }},
    {"joinLinesAcrossSmallGapsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) {
         // The entry and rowSepCount are set together, as the count tells how many entries of
         // rowSeps are filled.
         c->rowSeps[0] = SEPARATOR_ITEM{0, 300, 799, 300, 10, 2};
         c->rowSepCount = 1;
         return joinLinesAcrossSmallGapsV(c, 1);
     }},
    {"mergeSplitLinesV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeSplitLinesV(c); }},
    {"mergeBlocksWithinRuledCellsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeBlocksWithinRuledCellsV(c); }},
    {"mergeAdjacentBlocksV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeAdjacentBlocksV(c); }},
    {"mergeMinorBlocksV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return mergeMinorBlocksV(c); }},
    {"forceConnectBlocksH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return forceConnectBlocksH(c); }},
    {"forceConnectBlocksV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return forceConnectBlocksV(c); }},
    {"mergeOverlappingBlocksH",
     {block({line(0, 0, 99, 19), line(0, 25, 99, 44)}), block({line(90, 10, 199, 29)})},
     [](LayoutContext *c, CellStruct *) { return mergeOverlappingBlocksH(c); }},
    {"mergeOverlappingBlocksV",
     {block({column(100, 0, 119, 99), column(75, 0, 94, 99)}), block({column(90, 90, 109, 199)})},
     [](LayoutContext *c, CellStruct *) { return mergeOverlappingBlocksV(c); }},
    {"mergeCloseGroupBoxes", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return mergeCloseGroupBoxes(c); }},
    {"splitTallGroupsAtGapsH",
     {block({line(0, 0, 299, 19, 1, 4), line(0, 30, 299, 49, 1, 4), line(0, 450, 299, 469, 1, 4),
             line(0, 480, 299, 499, 1, 4)})},
     [](LayoutContext *c, CellStruct *) { return splitTallGroupsAtGapsH(c); }},
    {"splitTallGroupsAtGapsV (a cut)",
     {block({column(480, 0, 499, 399, 1, 4), column(450, 0, 469, 399, 1, 4),
             column(30, 0, 49, 399, 1, 4), column(0, 0, 19, 399, 1, 4)})},
     [](LayoutContext *c, CellStruct *) {
         // The columns form two pairs, 0 .. 49 and 450 .. 499, with 400 clear pixels between the
         // pairs against 10 inside each. That wide gap is the place for the cut named in the
         // entry.
         c->compList->next->dir = 1;
         return splitTallGroupsAtGapsV(c);
     }},
    {"splitLongLinesAtGapsV (a cut)",
     {block({column(480, 0, 499, 239, 1, 4), column(450, 0, 469, 239, 1, 4),
             column(420, 0, 439, 239, 1, 4), column(390, 0, 409, 239, 1, 4)})},
     [](LayoutContext *c, CellStruct *) -> int {
         c->compList->next->dir = 1;
         // Each column's characters in two groups, 0 .. 239 and 300 .. 539.
         for (COMP_BOX *l = c->compList->next->memberList->next; l != c->compList->next->memberList; l = l->next) {
             // The added box takes the left and right edges of its line, so the column keeps its
             // width and gains a gap of 60 rows, 240 .. 299.
             if (enginetest::addBox(&l->memberList, {l->box[0], 300, l->box[2], 539}) == nullptr)
                 return ENG_ERR_MEMORY;
         }
         // The lines and the block still end at 239 after the boxes are added. Their rectangles
         // have to grow to 539 before the step runs, or it would work from lengths that leave out
         // the second group.
         refreshGroupBoxes(c->compList);
         return splitLongLinesAtGapsV(c);
     }},
    {"splitLongLinesAtGapsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return splitLongLinesAtGapsV(c); }},
    {"splitTallGroupsAtGapsV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return splitTallGroupsAtGapsV(c); }},
    {"deleteHalftoneCharBoxes", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return deleteHalftoneCharBoxes(c); }},
    {"verifyIsolatedCharsByRecognition", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return verifyIsolatedCharsByRecognition(c); }},
    {"relayoutBlocksH",
     {initialBlock(false)},
     [](LayoutContext *c, CellStruct *) { return finishing(c, false, relayoutBlocksH); }},
    {"relayoutBlocksV",
     {initialBlock(true)},
     [](LayoutContext *c, CellStruct *) { return finishing(c, true, relayoutBlocksV); }},
    {"wrapLargeBoxesAsBlocks", kBlocksH,
     [](LayoutContext *c, CellStruct *) -> int {
         // The second box lies on the first text line, while the other two stand clear of all
         // blocks with 9 pixels between them, so the step sees large boxes both over text and
         // apart from it.
         if (!enginetest::addBoxes(&c->largeList, {{300, 200, 350, 250}, {0, 0, 10, 10}, {360, 200, 399, 250}})) {
             return ENG_ERR_MEMORY;
         }
         return wrapLargeBoxesAsBlocks(c);
     }},
    {"consolidateBlocksH", kBlocksH,
     [](LayoutContext *c, CellStruct *) { return withLarge(c, false); }},
    {"consolidateBlocksV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return withLarge(c, true); }},
    {"makeFldsFromBlocksH", kBlocksH,
     [](LayoutContext *c, CellStruct *cells) {
         // The H entry fills delfld and the V entry below fills delp, so between them both
         // excluded lists are present for a step that makes fields.
         return enginetest::addFld(&c->delfld, 1, 2, 3, 4) == nullptr ? -111
                                                                       : makeFldsFromBlocksH(c, &cells->layoutFld);
     }},
    {"makeFldsFromBlocksV", kBlocksV,
     [](LayoutContext *c, CellStruct *cells) {
         return enginetest::addRecg(&c->delp, 1, 2, 3, 4) == nullptr ? -111
                                                                      : makeFldsFromBlocksV(c, &cells->layoutFld);
     }},
};

TEST(BlockFaults, EveryStepReturnsMemoryFailuresAndGivesEveryNodeBack) {
    vqtest::PageComposer composer(400, 300, 250);
    composer.block(112, 2, 10, 12);
    composer.block(130, 4, 12, 12);
    vqtest::Pict page = composer.render();
    enginetest::PoolScope pools;
    for (const BlockStep &step : kBlockSteps) {
        auto call = [&]() -> int16_t {
            LayoutContext ctx;
            initLayoutContext(&ctx);
            CellStruct cells;
            InitCellStruct(&cells);
            // A setup that is refused before the step runs must look like a memory failure, so
            // this is the value to start from.
            int status = -111;
            if (layoutContextReady(&ctx)) {
                // The picture is only lent to the context: the same page serves as pict and
                // altPict in every run of every step, so it has to outlive them all.
                ctx.pict = page.get();
                ctx.altPict = page.get();
                CLInitFMode(&ctx.fmode);
                ctx.fmode.formStyle = 0;
                // 20 is the thickness of most lines and columns in the trees, and 5 the gap
                // between the pieces of a line.
                ctx.charW = ctx.charH = 20;
                ctx.gapX = ctx.gapY = 5;
                ctx.lineH = ctx.columnW = 20;
                ctx.lineSpace = ctx.columnSpace = 30;
                // Both sets of limits are scaled, because the table mixes steps of the two
                // directions and each run prepares the context in the same way.
                scaleLayoutParams(0, 250);
                scaleVLayoutParams(0, 250);
                if (enginetest::addTrees(&ctx.compList, step.trees))
                    status = step.run(&ctx, &cells);
            }
            // Both are released whether or not the step was reached. Fields made before a refusal
            // belong to cells, so leaving out either call would show as nodes not given back.
            freeLayoutContext(&ctx);
            ClearCellStruct(&cells);
            return static_cast<int16_t>(status);
        };
        // The step's name identifies the failing entry. The four pools are those of the boxes, the
        // fields, their lines and the excluded entries added above.
        layouttest::expectRefusalsGiveNodesBack(step.name, call,
                                                {eng::EnginePool::Box, eng::EnginePool::Fld,
                                                 eng::EnginePool::LineFld, eng::EnginePool::Recg});
    }
}
#endif

}  // namespace
