/*
 * line_run.h: the text lines of a black-and-white page, as vq3-layout lines makes them
 * (shared with the tool's test, which compares the printed lines with an in-process run).
 *
 *   LineRun, runLines
 *
 * The page is labelled whole (components of the least span of the layout's parameters), the
 * character size and gaps are measured with the writing direction given, the characters are
 * grouped into lines by the plain driver with the region pipeline's gap base, the line size
 * and spacing are measured (the character height and the gap across standing in when nothing
 * can be measured) and every line is classed: 2 ruby, 1 text size, 0 taller. Small boxes are
 * not set apart first, so a dot or an accent makes a line of its own.
 */
#ifndef VQ3_LAYOUT_LINE_RUN_H
#define VQ3_LAYOUT_LINE_RUN_H

#include <cstdint>
#include <string>
#include <vector>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

struct LineRun {
    struct Line {
        int32_t box[4];
        int16_t lineClass;
        int32_t members;
    };
    int status = 1;    // 1, or the status of the step that stopped the run
    std::string step;  // that step's name
    int32_t charW = 0, charH = 0, gapX = 0, gapY = 0;
    int32_t lineSize = 0, lineSpace = 0;  // lineH and lineSpace (vertical: columnW, columnSpace)
    std::vector<Line> lines;
};

// Runs the steps on page (its pixels are not changed). The engine's node pools must be set up.
inline LineRun runLines(CPict *page, bool vertical) {
    LineRun run;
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
    ctx.fmode.letterDir = vertical ? 1 : 0;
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
    run.charW = ctx.charW;
    run.charH = ctx.charH;
    run.gapX = ctx.gapX;
    run.gapY = ctx.gapY;

    if (vertical) {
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
        run.lineSize = ctx.columnW;
        run.lineSpace = ctx.columnSpace;
    } else {
        status = groupCharsIntoLinesH(
            &ctx, (ctx.gapX + ctx.charW) * LayoutParams[LP_joinGapPercent] / 100);
        if (status != ENG_OK) return stop("groupCharsIntoLinesH", status);
        if (estimateHLineHeight(&ctx) == 0) ctx.lineH = ctx.charH;
        status = estimateHLineSpacing(&ctx);
        if (status == ENG_ERR_MEMORY) return stop("estimateHLineSpacing", status);
        if (status == 0) ctx.lineSpace = ctx.gapY;
        markRubyBoxesH(&ctx);
        run.lineSize = ctx.lineH;
        run.lineSpace = ctx.lineSpace;
    }
    if (ctx.compList != nullptr) {
        for (const COMP_BOX *l = ctx.compList->next; l != ctx.compList; l = l->next) {
            run.lines.push_back({{l->box[0], l->box[1], l->box[2], l->box[3]},
                                 l->kind,
                                 countBoxList(l->memberList)});
        }
    }
    freeLayoutContext(&ctx);
    return run;
}

#endif
