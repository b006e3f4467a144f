// Every field-finishing step that allocates, with each allocation refused in turn: -111 at once,
// and every node given back once the context and the lists are freed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "enomen.h"
#include "block_test_support.h"
#include "fault_runs.h"
#include "field_steps.h"
#include "page_composer.h"
#include "base/boxes_stage.h"

namespace {

#ifdef VQ_FAULT_INJECTION
using enginetest::CharsLine;
using enginetest::FldTree;
using enginetest::TreeRow;

// Two rows of eight boxes in one line (rows 120 .. 139 and 150 .. 169), a tall box across both
// and a dot between them.
TreeRow twoRowBlock() {
    std::vector<TreeRow> chars;
    // Boxes 20 wide at a pitch of 25, so the last ends at 7 x 25 + 19 = 194, left of the tall box
    // at 200.
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 120, i * 25 + 19, 139}, {}});
    for (int i = 0; i < 8; ++i) chars.push_back({{i * 25, 150, i * 25 + 19, 169}, {}});
    chars.push_back({{200, 120, 204, 169}, {}});
    // Rows 141 to 143 lie in the gap between the rows, which runs from 140 to 149.
    chars.push_back({{210, 141, 212, 143}, {}});
    return blocktest::block({enginetest::groupOf(chars)});
}

// A text field of lines starting at the given lefts, 30 pixels apart, with the modes' splits on.
std::vector<FldTree> textField(const std::vector<std::array<int, 4>> &lines) {
    std::vector<CharsLine> rows;
    for (const auto &l : lines)
        rows.push_back({l[0], l[1], l[2], l[3], {{l[0], l[1], l[0] + 15, l[3]}}});
    return {{{0, 0, 399, 399}, rows, {}}};
}

// One entry of the table below. run gets a fresh context and fresh cells on each attempt, builds
// its own input in them and returns 1 or the memory error.
struct FieldStep {
    const char *name;
    std::function<int(LayoutContext *, CellStruct *)> run;
};

// Chains the steps by status, each running only if the one before returned 1. The buffers start as
// null and are released at the single exit, whichever step failed.
int rowProfiles(LayoutContext *ctx) {
    // Building the input allocates too, so a refusal may fall here; it is reported like a failure
    // of the step itself.
    if (!enginetest::addTrees(&ctx->compList, {twoRowBlock()})) return ENG_ERR_MEMORY;
    ctx->lineH = 30;
    // The first block's first line: each list head is skipped with next.
    const COMP_BOX *line = ctx->compList->next->memberList->next;
    int32_t *profile = nullptr, *cuts = nullptr;
    int32_t length = 0, count = 0;
    int status = projectMemberBoxesOnY(&profile, &length, line);
    if (status == 1) status = findLineCutsInProfile(&cuts, &count, profile, length, line, ctx);
    COMP_BOX *work = nullptr;
    // The cutting works on a copy, so the line in the context keeps its boxes and the copy is
    // freed here.
    if (status == 1 && copyBoxList(line->memberList, &work) != 1) status = -111;
    if (status == 1) status = cutTallBoxesAtRows(work, cuts, count, ctx);
    freeBoxList(&work);
    FREE(profile, 0);
    FREE(cuts, 0);
    return status;
}

int splitField(CellStruct *cells) {
    if (!enginetest::addFldTrees(&cells->layoutFld, textField({{0, 0, 99, 19}, {0, 30, 99, 49}})))
        return ENG_ERR_MEMORY;
    FLD *f = cells->layoutFld->Np;
    FLD *made = nullptr;
    // Lp->Np is the first line and its Np the second, so the field is cut between its two lines.
    const int status = splitFldAtLine(f, f->Lp->Np->Np, &made);
    // A failed split must undo itself: no new field is handed out, and the old one still has both
    // lines.
    if (status != 1) {
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(countFld(cells->layoutFld), 1);  // the new field unlinked and freed
        EXPECT_EQ(countLineFld(f->Lp), 2);
    }
    return status;
}

// Two fields stacked on the left and a tall one on the right leave columns 301 to 499 empty over
// the full height, while rows 201 to 399 are empty on the left side only.
int virtualSeparators(LayoutContext *ctx, CellStruct *cells, bool vertical) {
    if (!enginetest::addFlds(&cells->layoutFld,
                             {{100, 100, 300, 200}, {100, 400, 300, 500}, {500, 100, 700, 500}})) {
        return ENG_ERR_MEMORY;
    }
    COMP_BOX *runs = nullptr;
    int status = findEmptyRowsOfFlds(&runs, cells->layoutFld, ctx);
    if (status == 1) status = findEmptyColumnsOfFlds(&runs, cells->layoutFld, ctx);
    // Freed before the status is looked at, so a failure in the second search does not leak what
    // the first one found.
    freeBoxList(&runs);
    if (status != 1) return status;
    return vertical ? addVirtualSeparatorsV(cells->layoutFld, ctx)
                    : addVirtualSeparatorsH(cells->layoutFld, ctx);
}

// The fields lie on both sides of a rule at x 250 and a separator at x 260. The vertical case puts
// the same boxes into the h lists instead of the v lists.
int readingOrder(LayoutContext *ctx, CellStruct *cells, bool vertical) {
    if (!enginetest::addFlds(&cells->layoutFld,
                             {{400, 100, 500, 150}, {100, 120, 200, 170}, {300, 200, 350, 250}}) ||
        !enginetest::addBoxes(vertical ? &ctx->hRuleList : &ctx->vRuleList,
                              {{250, 90, 250, 260, 2}}) ||
        !enginetest::addBoxes(vertical ? &ctx->hSepList : &ctx->vSepList,
                              {{260, 90, 260, 260, 16}})) {
        return ENG_ERR_MEMORY;
    }
    return vertical ? sortFldReadingOrderV(cells->layoutFld, ctx)
                    : sortFldReadingOrderH(cells->layoutFld, ctx);
}

// Gives both splitters something to do: the lefts change 0, 49, 49, 0, 49, and the first line is
// 30 pixels high against 21 for the rest, a ratio of about 1.4.
int splits(CellStruct *cells, bool title) {
    if (!enginetest::addFldTrees(&cells->layoutFld, textField({{0, 0, 299, 29},
                                                               {49, 40, 299, 60},
                                                               {49, 70, 299, 90},
                                                               {0, 100, 299, 120},
                                                               {49, 130, 299, 150}}))) {
        return ENG_ERR_MEMORY;
    }
    FLD *f = cells->layoutFld->Np;
    f->mode.letterDir = 0;
    f->mode.indentSplit = 1;
    f->mode.titleSplit = 1;
    f->rectW = f->rectH = f->lineH = 20;
    f->interW = 5;
    // Must come before the split at marked lines, which decides by the marks set here.
    markRubyLinesInFlds(cells->layoutFld);
    return title ? splitFldsAtMarkedLines(cells->layoutFld)
                 : splitFldsAtIndentChanges(cells->layoutFld);
}

const std::vector<FieldStep> kFieldSteps = {
    {"row profiles and cuts", [](LayoutContext *c, CellStruct *) { return rowProfiles(c); }},
    {"splitFldAtLine", [](LayoutContext *, CellStruct *cells) { return splitField(cells); }},
    {"relayoutBlocksByBaselines",
     [](LayoutContext *c, CellStruct *) -> int {
         // Fills the block list and both lists of deleted items. If a later addition is refused,
         // the earlier ones stay in the context and are freed with it.
         if (!enginetest::addTrees(&c->compList, {twoRowBlock()}) ||
             enginetest::addFld(&c->delfld, 1, 2, 3, 4) == nullptr ||
             enginetest::addRecg(&c->delp, 1, 2, 3, 4) == nullptr) {
             return ENG_ERR_MEMORY;
         }
         // Replaces the 20 set by the common setup, which runs before the step.
         c->lineH = 30;
         c->fmode.modeSpareA = 1;
         return relayoutBlocksByBaselines(c);
     }},
    {"addVirtualSeparatorsH",
     [](LayoutContext *c, CellStruct *cells) { return virtualSeparators(c, cells, false); }},
    {"addVirtualSeparatorsV",
     [](LayoutContext *c, CellStruct *cells) { return virtualSeparators(c, cells, true); }},
    {"sortFldReadingOrderH",
     [](LayoutContext *c, CellStruct *cells) { return readingOrder(c, cells, false); }},
    {"sortFldReadingOrderV",
     [](LayoutContext *c, CellStruct *cells) { return readingOrder(c, cells, true); }},
    {"splitFldsAtIndentChanges",
     [](LayoutContext *, CellStruct *cells) { return splits(cells, false); }},
    {"splitFldsAtMarkedLines",
     [](LayoutContext *, CellStruct *cells) { return splits(cells, true); }},
};

TEST(FieldFaults, EveryStepReturnsMemoryFailuresAndGivesEveryNodeBack) {
    vqtest::Pict page = vqtest::makeBits(800, 600, 250);
    enginetest::PoolScope pools;
    for (const FieldStep &step : kFieldSteps) {
        // One attempt from set-up to clean-up, so that a refusal can hit the context's own
        // allocations, the input or the step.
        auto call = [&]() -> int16_t {
            LayoutContext ctx;
            initLayoutContext(&ctx);
            CellStruct cells;
            InitCellStruct(&cells);
            // Stays in place if the context could not allocate its parts, so that this case
            // reports the same error as a refused step.
            int status = -111;
            if (layoutContextReady(&ctx)) {
                ctx.pict = page.get();
                CLInitFMode(&ctx.fmode);
                ctx.fmode.formStyle = 0;
                // Inclusive edges: the last column and row of the 800 x 600 page.
                ctx.labelRect[2] = 799;
                ctx.labelRect[3] = 599;
                ctx.charW = ctx.charH = 20;
                ctx.gapX = ctx.gapY = 5;
                ctx.lineH = ctx.columnW = 20;
                ctx.lineSpace = ctx.columnSpace = 30;
                // These calls take no context, so what they set lies outside ctx; 250 matches the
                // page's dpi.
                scaleLayoutParams(0, 250);
                scaleVLayoutParams(0, 250);
                status = step.run(&ctx, &cells);
            }
            // Runs for a context that is not ready too, and before the attempt returns, so nodes
            // still in use afterwards are leaks.
            freeLayoutContext(&ctx);
            ClearCellStruct(&cells);
            return static_cast<int16_t>(status);
        };
        // The nodes of these four pools are checked, and step.name tells which step failed.
        layouttest::expectRefusalsGiveNodesBack(step.name, call,
                                                {eng::EnginePool::Box, eng::EnginePool::Fld,
                                                 eng::EnginePool::LineFld, eng::EnginePool::Recg});
    }
}
#endif

}  // namespace
