/*
 * box_cleanup_ksc.cpp: the Korean box clean-up, character size and writing direction.
 *
 *   Korean decisions   decideDirectionByTrialLayout_KSC, restoreTouchedCharsInRect_KSC,
 *                      deleteBoxesAtLineCrossings_KSC, resolveRuledLinesAndChars_KSC
 *   Engine steps       estimateCharSizeAndDirection_KSC, classifyBoxesTableMode_KSC,
 *                      deleteCharBoxesInPictureRegions_KSC, markTextBlockLargeBoxes_KSC,
 *                      deleteBoxesInRegisteredRects_KSC, detectDottedLines_KSC,
 *                      attachUnderlinesToBoxes_KSC, testBoxAgainstHLine_KSC,
 *                      testBoxAgainstVLine_KSC, deleteLineFragmentBoxes_KSC
 *
 * The engine's steps run on this build's record. Four decisions differ from the engine's: the
 * trial layouts run in a work context of their own that the region layout clears, and a trial
 * without text lines still decides; the restore erases the specks its relabelling drops; every
 * component at a ruled-line crossing goes; a short line crossing one character box is a stroke.
 * The layout form of the build (layout_context_ksc.cpp) makes the engine's callers in this
 * build take the same decisions.
 */
#include <memory>

#include "enomen.h"
#include "ksc_layout.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"

namespace {

struct WorkContextRelease {
    void operator()(LayoutContext_KSC *ctx) const {
        eng::freeLayoutContextLists_KSC(ctx);
        FREE(ctx, sizeof *ctx);
    }
};

// A trial of the Korean build: the region layout clears the work context itself.
int runKoreanTrial(const int32_t *rects, CellStruct *result, LayoutContext *ctx, const fmode *trial,
                   LayoutContext *work) {
    return eng::cardLayoutRegion_KSC(rects, result, ctx->pict, ctx->orgPict, ctx->ruledLines, trial,
                                     nullptr, nullptr, 1, work, ctx->altPict);
}

}  // namespace

/*
 * decideDirectionByTrialLayout_KSC
 *   in:     rect, the region (clipped to the page for the trials)
 *   in/out: ctx, whose pages, ruled lines and workMode the trials use; letterDir becomes 2 or 3
 *   Return: 1; -111 (the work context released)
 * Notes:
 *   1. Two trial layouts, horizontal and vertical, in one work context on the heap, its lists
 *      released after each. A trial without text lines contributes 0 to its term.
 */
int eng::decideDirectionByTrialLayout_KSC(const int32_t *rect, LayoutContext_KSC *ctx) {
    if (rect == nullptr || ctx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    std::unique_ptr<LayoutContext_KSC, WorkContextRelease> work(
        static_cast<LayoutContext_KSC *>(CALLOC(1, sizeof(LayoutContext_KSC))));
    if (!work) return ENG_ERR_MEMORY;
    return decideDirectionByTrialLayoutsAs(rect, ctx, work.get(), {runKoreanTrial, true});
}

/* restoreTouchedCharsInRect_KSC: the engine's restore of the area, its relabelling erasing
 * from the text image the components it drops. 1; -111. */
int eng::restoreTouchedCharsInRect_KSC(const int32_t *rect, LayoutContext_KSC *ctx,
                                       CellStruct *cells) {
    return restoreUnderlinedAreaAs(rect, ctx, cells, 0);
}

/* deleteBoxesAtLineCrossings_KSC: every component whose rectangle, widened by 0.008 x dpi,
 * holds a crossing of two group-0 line boxes goes. Return: 1. */
int eng::deleteBoxesAtLineCrossings_KSC(LayoutContext_KSC *ctx) {
    return deleteBoxesAtLineCrossingsAs(ctx, false);
}

/* resolveRuledLinesAndChars_KSC: the engine's settling, a short line that crosses exactly one
 * character box switched off and its ends left as they are. 1; -111. */
int eng::resolveRuledLinesAndChars_KSC(RuledLinePair *pair, LayoutContext_KSC *ctx,
                                       CellStruct *cells) {
    return resolveRuledLinesAndCharsAs(pair, ctx, cells, true);
}

int eng::estimateCharSizeAndDirection_KSC(LayoutContext_KSC *ctx, const int32_t *rect) {
    return estimateCharSizeAndDirection(ctx, rect);
}

int eng::classifyBoxesTableMode_KSC(LayoutContext_KSC *ctx) {
    return classifyBoxesTableMode(ctx);
}

int eng::deleteCharBoxesInPictureRegions_KSC(LayoutContext_KSC *ctx) {
    return deleteCharBoxesInPictureRegions(ctx);
}

int eng::markTextBlockLargeBoxes_KSC(COMP_BOX *list, LayoutContext_KSC *ctx) {
    return mergeAndMarkPictureBoxes(list, ctx);
}

int eng::deleteBoxesInRegisteredRects_KSC(LayoutContext_KSC *ctx) {
    return deleteBoxesInRegisteredRects(ctx);
}

int eng::detectDottedLines_KSC(LayoutContext_KSC *ctx, CellStruct *cells) {
    return detectDottedLines(ctx, cells);
}

int eng::attachUnderlinesToBoxes_KSC(RuledLinePair *lines, LayoutContext_KSC *ctx) {
    return attachUnderlinesToBoxes(lines, ctx);
}

int eng::testBoxAgainstHLine_KSC(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 const int32_t *rect) {
    return testBoxAgainstHLine(x0, y0, x1, y1, rect);
}

int eng::testBoxAgainstVLine_KSC(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 const int32_t *rect) {
    return testBoxAgainstVLine(x0, y0, x1, y1, rect);
}

int eng::deleteLineFragmentBoxes_KSC(LayoutContext_KSC *ctx) {
    return deleteLineFragmentBoxes(ctx);
}
