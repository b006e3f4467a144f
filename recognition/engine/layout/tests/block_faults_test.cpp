// Every block step with each allocation refused in turn: -111 at once, and every node given
// back once the context and the CellStruct are freed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "block_test_support.h"
#include "fault_runs.h"
#include "page_composer.h"

namespace {

#ifdef VQ_FAULT_INJECTION
using blocktest::block;
using blocktest::column;
using blocktest::line;
using enginetest::TreeRow;

struct Step {
    const char *name;
    std::vector<TreeRow> trees;  // compList
    std::function<int(LayoutContext *, CellStruct *)> run;
};

int withSmall(LayoutContext *ctx, bool vertical) {
    if (!enginetest::addBoxes(&ctx->smallList, {{50, 22, 53, 25}, {121, 50, 124, 53}})) return -111;
    return vertical ? attachSmallBoxesToLinesV(ctx, 5, 50) : attachSmallBoxesToLinesH(ctx, 0, 0);
}

int withLarge(LayoutContext *ctx, bool vertical) {
    if (!enginetest::addBox(&ctx->largeList, vertical ? enginetest::BoxRow{0, 110, 19, 150}
                                                      : enginetest::BoxRow{110, 0, 150, 19})) {
        return -111;
    }
    return vertical ? consolidateBlocksV(ctx, nullptr, nullptr, nullptr)
                    : consolidateBlocksH(ctx, nullptr, nullptr, nullptr);
}

const std::vector<TreeRow> kLinesH = {line(0, 0, 99, 19), line(105, 0, 160, 19), line(0, 0, 199, 59, 0),
                                      line(50, 10, 150, 49)};
const std::vector<TreeRow> kColumnsV = {column(0, 0, 19, 99), column(0, 105, 19, 160),
                                        column(0, 0, 59, 199, 0), column(10, 50, 49, 150)};
const std::vector<TreeRow> kBlocksH = {block({line(0, 0, 99, 19), line(105, 0, 160, 19), line(110, 22, 120, 30, 1, 1)}),
                                       block({line(170, 0, 199, 19)}), block({line(0, 100, 99, 119)})};
const std::vector<TreeRow> kBlocksV = {block({column(100, 0, 119, 99), column(100, 105, 119, 160)}),
                                       block({column(100, 170, 119, 199)}), block({column(0, 0, 19, 99)})};

const std::vector<Step> kSteps = {
    {"groupLinesIntoBlocksH", kLinesH, [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksH(c); }},
    {"groupLinesIntoBlocksTableH", kLinesH, [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksTableH(c); }},
    {"groupLinesIntoBlocksV", kColumnsV, [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksV(c); }},
    {"groupLinesIntoBlocksTableV", kColumnsV, [](LayoutContext *c, CellStruct *) { return groupLinesIntoBlocksTableV(c); }},
    {"joinLinesInBlockV", kBlocksV,
     [](LayoutContext *c, CellStruct *) { return joinLinesInBlockV(c->compList->next, c, nullptr, nullptr, nullptr, 20); }},
    {"attachSmallBoxesToLinesH", kBlocksH, [](LayoutContext *c, CellStruct *) { return withSmall(c, false); }},
    {"attachSmallBoxesToLinesV", kBlocksV, [](LayoutContext *c, CellStruct *) { return withSmall(c, true); }},
    {"mergeRowNeighboursH", kBlocksH, [](LayoutContext *c, CellStruct *) { return mergeRowNeighboursH(c); }},
    {"mergeRowNeighboursV", kBlocksV, [](LayoutContext *c, CellStruct *) { return mergeRowNeighboursV(c); }},
    {"joinLineFragmentsV", kBlocksV, [](LayoutContext *c, CellStruct *) { return joinLineFragmentsV(c, nullptr); }},
    {"joinLinesAcrossGapsV", kBlocksV, [](LayoutContext *c, CellStruct *) { return joinLinesAcrossGapsV(c, nullptr); }},
    {"mergeAlignedLinesV", kBlocksV, [](LayoutContext *c, CellStruct *) { return mergeAlignedLinesV(c); }},
    {"consolidateBlocksH", kBlocksH, [](LayoutContext *c, CellStruct *) { return withLarge(c, false); }},
    {"consolidateBlocksV", kBlocksV, [](LayoutContext *c, CellStruct *) { return withLarge(c, true); }},
    {"makeFldsFromBlocksH", kBlocksH,
     [](LayoutContext *c, CellStruct *cells) {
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
    for (const Step &step : kSteps) {
        auto call = [&]() -> int16_t {
            LayoutContext ctx;
            initLayoutContext(&ctx);
            CellStruct cells;
            InitCellStruct(&cells);
            int status = -111;
            if (layoutContextReady(&ctx)) {
                ctx.pict = page.get();
                ctx.altPict = page.get();
                CLInitFMode(&ctx.fmode);
                ctx.fmode.formStyle = 0;
                ctx.charW = ctx.charH = 20;
                ctx.gapX = ctx.gapY = 5;
                ctx.lineH = ctx.columnW = 20;
                ctx.lineSpace = ctx.columnSpace = 30;
                scaleLayoutParams(0, 250);
                scaleVLayoutParams(0, 250);
                if (enginetest::addTrees(&ctx.compList, step.trees)) status = step.run(&ctx, &cells);
            }
            freeLayoutContext(&ctx);
            ClearCellStruct(&cells);
            return static_cast<int16_t>(status);
        };
        layouttest::expectRefusalsGiveNodesBack(
            step.name, call,
            {eng::EnginePool::Box, eng::EnginePool::Fld, eng::EnginePool::LineFld,
             eng::EnginePool::Recg});
    }
}
#endif

}  // namespace
