/*
 * block_run.h: the fields of a black-and-white page, as vq3-layout blocks makes them (shared
 * with the tool's test, which compares the printed dump with an in-process run).
 *
 *   BlockRun, runBlocks, maskPointers
 *
 * The page is labelled whole, the character size measured, the components classified into
 * characters, small boxes and large boxes, the characters grouped into lines, the lines
 * measured and classed, wrapped into blocks, the small boxes attached to their lines, the
 * blocks consolidated and the fields made into the layoutFld list of a CellStruct. Ruled lines
 * are not extracted, so no ruled line separates anything.
 */
#ifndef VQ3_LAYOUT_BLOCK_RUN_H
#define VQ3_LAYOUT_BLOCK_RUN_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

// How a page is laid out: horizontal or vertical writing, mixed or table mode.
struct BlockRunMode {
    bool vertical = false;
    bool table = false;
};

struct BlockRun {
    int status = 1;    // 1, or the status of the step that stopped the run
    std::string step;  // that step's name
};

// The dump with every pointer value ("0x..." or "(nil)") replaced by "P".
inline std::string maskPointers(const std::string &text) {
    return std::regex_replace(text, std::regex("0x[0-9a-f]+|\\(nil\\)"), "P");
}

// printCellStruct of cells as text, pointer values masked.
inline std::string cellStructText(const CellStruct &cells) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (out == nullptr) return "";
    printCellStruct(out, &cells);
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    return maskPointers(text);
}

// Runs the steps on page (its pixels are not changed) into cells' layoutFld. The engine's node
// pools must be set up; cells belongs to the caller.
inline BlockRun runBlocks(CPict *page, BlockRunMode mode, CellStruct *cells) {
    BlockRun run;
    LayoutContext ctx;
    initLayoutContext(&ctx);
    auto stop = [&](const char *step, int status) {
        run.step = step;
        run.status = status;
        freeLayoutContext(&ctx);
        return run;
    };
    if (!layoutContextReady(&ctx)) return stop("initLayoutContext", ENG_ERR_MEMORY);
    ctx.pict = page;
    CLInitFMode(&ctx.fmode);
    ctx.fmode.letterDir = mode.vertical ? 1 : 0;
    ctx.fmode.formStyle = mode.table ? 255 : 0;
    ctx.fmodeIn = ctx.fmode;
    const int32_t window[4] = {0, 0, page->width - 1, page->height - 1};
    for (int i = 0; i < 4; ++i) ctx.labelRect[i] = ctx.regionRect[i] = window[i];
    scaleLayoutParams(0, page->res);
    scaleVLayoutParams(0, page->res);

    int status = labelComponentBoxes(&ctx.compList, page, window, 1, LayoutParams[LP_minCompSpan],
                                     2000000, 1);
    if (status != ENG_OK) return stop("labelComponentBoxes", status);
    sortBoxListByTop(ctx.compList);
    status = estimateCharSizeAndDirection(&ctx, ctx.regionRect);
    if (status != ENG_OK) return stop("estimateCharSizeAndDirection", status);
    status = mode.table      ? classifyBoxesTableMode(&ctx)
             : mode.vertical ? classifyBoxesVertical(&ctx)
                             : classifyBoxes(&ctx);
    if (status != ENG_OK) return stop("classifyBoxes", status);

    if (mode.vertical) {
        status = groupCharsIntoLinesV(
            &ctx, (ctx.charH + ctx.gapY) * VLayoutParams[VLP_vJoinGapPercent] / 100);
        if (status != ENG_OK) return stop("groupCharsIntoLinesV", status);
        status = estimateVLineWidth(&ctx);
        if (status == ENG_ERR_MEMORY) return stop("estimateVLineWidth", status);
        if (status == 0) ctx.columnW = ctx.charW;
        status = estimateVLineSpacing(&ctx);
        if (status == ENG_ERR_MEMORY) return stop("estimateVLineSpacing", status);
        if (status == 0) ctx.columnSpace = ctx.gapX;
        markRubyBoxesV(&ctx);
        status = mode.table ? groupLinesIntoBlocksTableV(&ctx) : groupLinesIntoBlocksV(&ctx);
        if (status != ENG_OK) return stop("groupLinesIntoBlocksV", status);
        status = attachSmallBoxesToLinesV(&ctx, VLayoutParams[VLP_vMergeMinOverlap],
                                          VLayoutParams[VLP_vMergeMaxSize]);
        if (status != ENG_OK) return stop("attachSmallBoxesToLinesV", status);
        status = consolidateBlocksV(&ctx, ctx.hRuleList, ctx.hFrameList, ctx.hSepList);
        if (status != ENG_OK) return stop("consolidateBlocksV", status);
        status = makeFldsFromBlocksV(&ctx, &cells->layoutFld);
        if (status != ENG_OK) return stop("makeFldsFromBlocksV", status);
    } else {
        status = groupCharsIntoLinesH(
            &ctx, (ctx.gapX + ctx.charW) * LayoutParams[LP_joinGapPercent] / 100);
        if (status != ENG_OK) return stop("groupCharsIntoLinesH", status);
        if (estimateHLineHeight(&ctx) == 0) ctx.lineH = ctx.charH;
        status = estimateHLineSpacing(&ctx);
        if (status == ENG_ERR_MEMORY) return stop("estimateHLineSpacing", status);
        if (status == 0) ctx.lineSpace = ctx.gapY;
        markRubyBoxesH(&ctx);
        status = mode.table ? groupLinesIntoBlocksTableH(&ctx) : groupLinesIntoBlocksH(&ctx);
        if (status != ENG_OK) return stop("groupLinesIntoBlocksH", status);
        status = attachSmallBoxesToLinesH(&ctx, 0, 0);
        if (status != ENG_OK) return stop("attachSmallBoxesToLinesH", status);
        status = consolidateBlocksH(&ctx, ctx.vRuleList, ctx.vFrameList, ctx.vSepList);
        if (status != ENG_OK) return stop("consolidateBlocksH", status);
        status = makeFldsFromBlocksH(&ctx, &cells->layoutFld);
        if (status != ENG_OK) return stop("makeFldsFromBlocksH", status);
    }
    freeLayoutContext(&ctx);
    return run;
}

#endif
