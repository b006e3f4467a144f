/*
 * frame_restore.cpp: the characters written in a form field drawn as a frame, separated from
 * the frame's lines.
 *
 *   Exported    RestoreTouchedCharacter
 *   Set-up      normalizeTouchRestoreParams, setRestoreContextSizes, setRestoreContextParams
 *   Core        findFrameAndCharacters
 *
 * The vertical lines are found in the turned context (the page turned clockwise, vertical
 * lines become horizontal), erased from a copy of the page, the horizontal lines found in the
 * page context; the components left are the characters, their pieces split by a line joined
 * and their strokes rebuilt across it. Both contexts are the process-wide ones shared with the
 * line deletion; each call sets them up and empties them again.
 */
#include <algorithm>
#include <cstring>

#include "line_bands.h"
#include "run_helpers.h"
#include "touching_strokes.h"
#include "base/run_analysis_stage.h"
#include "base/owned.h"

namespace {

constexpr int16_t kFreeFrame = 0x4000;
constexpr int16_t kCellsDown = 0x0008;
constexpr int16_t kFullSize = 0x0100;
constexpr int32_t kDirectTurnArea = 2400000;  // larger rectangles are turned as a copy

enum FrameMode : int16_t { kCellFrame = FRAME_CELLS, kFixedFrame = FRAME_NONE, kFree = 2 };

void normalizeTouchRestoreParams(TouchRestoreParams *p) {
    p->frameKind = p->frameKind == 1 ? 1 : 0;
    p->fixedFrame = p->fixedFrame != 0 ? 1 : 0;
    p->restoreMode = p->restoreMode != 0 ? 1 : 0;
}

/* The millimetre sizes the frame steps read: component size, dot gap, run reference. */
void setRestoreContextSizes(RunCompStruct *ctx) {
    ctx->smallSizeMm = 1.0;
    ctx->dotLengthMm = 2.0;
    ctx->longRunMm = 1.0;
}

int16_t trunc16(double v) {
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

/*
 * setRestoreContextParams: frame kind, restore mode, frame mode, frame code, sizes and the
 * long-run lengths of both contexts from params (null: no frame).
 *   Return: 1; -132 a cell frame without cells
 */
int setRestoreContextParams(TouchRestoreParams *params, int16_t r, RunCompStruct *h,
                            RunCompStruct *v) {
    if (params == nullptr) {
        for (RunCompStruct *k : {h, v}) {
            k->eraseMode = 0;
            k->pipelineSwitch = 0;
            k->frameKind = kFixedFrame;
            k->minCompSize = 0;
        }
        h->refLength = eng::mmPixels(5, r);
        v->refLength = eng::mmPixels(6, r);
        return ENG_OK;
    }
    normalizeTouchRestoreParams(params);
    const TouchRestoreParams &p = *params;
    const auto code = static_cast<uint16_t>(p.frameCode);
    const int16_t mode = p.fixedFrame != 0             ? kFixedFrame
                         : (code & kFreeFrame) != 0 ? kFree
                                                       : kCellFrame;
    if (mode == kCellFrame && p.cellCount < 1) return ENG_ERR_PARAM;
    for (RunCompStruct *k : {h, v}) {
        k->eraseMode = static_cast<uint16_t>(p.frameKind);
        k->pipelineSwitch = p.restoreMode;
        k->frameKind = mode;
        k->frameFlags = code;
        k->minCompSize = p.minCompSize;
    }
    const double c = 0.0393701 * r;
    if (mode == kFixedFrame) {
        h->refLength = p.hLineMin * 0.1 * c;
        v->refLength = p.vLineMin * 0.1 * c;
        return ENG_OK;
    }
    h->frameExtentX = v->frameExtentY = p.frameWidth;
    h->frameExtentY = v->frameExtentX = p.frameHeight;
    h->frameMargin = v->frameMargin = p.cellBorder;
    if (mode == kCellFrame) {
        h->cellCount = v->cellCount = p.cellCount;
        if (code == 1 || code == 9) {
            v->refLength = trunc16(0.1 * (p.frameHeight - 10) * c);
            h->refLength = trunc16(0.1 * (p.frameWidth - (p.frameKind == 1 ? 5 : 16)) * c);
        } else {
            const double k = p.cellCount >= 3 ? 0.12 : 0.06;
            if ((code & kCellsDown) == 0) {
                h->refLength = trunc16(k * (p.frameWidth - 10) * c / p.cellCount);
                v->refLength = trunc16(0.08 * (p.frameHeight - 10) * c);
            } else {
                h->refLength = trunc16(0.08 * (p.frameWidth - 10) * c);
                v->refLength = trunc16(k * (p.frameHeight - 10) * c / p.cellCount);
            }
        }
        return ENG_OK;
    }
    const int32_t m = (code & kFullSize) != 0 ? 0 : 10;
    h->refLength = p.frameWidth < 100 ? 0.1 * (p.frameWidth - m) * c : 0.3543309 * r;
    v->refLength = p.frameHeight < 60 ? 0.1 * (p.frameHeight - m) * c : 0.2362206 * r;
    return ENG_OK;
}

// attachRunsToLineCandEnds repeated while it adds runs, at most times. 1; -111.
int attachAtEnds(RunCompStruct *ctx, int times) {
    for (int i = 0; i < times; ++i) {
        const int s = attachRunsToLineCandEnds(ctx);
        if (s < 0) return ENG_ERR_MEMORY;
        if (s == 0) break;
    }
    return ENG_OK;
}

// The runs of the turned view of the rectangle in v: read directly, or for large rectangles
// from a turned copy of the page. Either way v's rectangle stays in page coordinates.
int extractTurnedRuns(const CPict *work, RunCompStruct *v) {
    const int64_t area = static_cast<int64_t>(v->x1 - v->x0) * (v->y1 - v->y0);
    if (area <= kDirectTurnArea) return extractBlackRunsRotated(work, v);
    CPict turned;
    InitCPictInfo(&turned);
    if (VICopyCPictToCPict(work, &turned) != VI_OK || Make90DegreeRotatedImage(&turned) != VI_OK) {
        ClearCPictInfo(&turned);
        return ENG_ERR_MEMORY;
    }
    const RunCompStruct page = *v;
    const int32_t h = work->height;
    initRunCompStruct(&turned, h - 1 - page.y1, page.x0, h - 1 - page.y0, page.x1, v);
    v->resolution = page.resolution;
    const int status = extractBlackRuns(&turned, v);
    ClearCPictInfo(&turned);
    v->x0 = page.x0;
    v->x1 = page.x1;
    v->y0 = page.y0;
    v->y1 = page.y1;
    return status == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
}

// Candidates of a context's runs found so far, sorted and merged (the frame kind 1 pass).
int findPageLinesFirst(CPict *work, RunCompStruct *h) {
    ENG_FAIL_AS_MEMORY(extractBlackRuns(work, h));
    ENG_FAIL_AS_MEMORY(indexRunsByRow(h));
    ENG_FAIL_AS_MEMORY(makeLineCandsFromRunPairs(h));
    mergeOverlappingLineCands(h);
    ENG_FAIL_AS_MEMORY(thickenThinLineCands(h));
    ENG_FAIL_AS_MEMORY(attachAtEnds(h, 2));
    for (int i = 0; i < 3; ++i) ENG_FAIL_AS_MEMORY(addLongRunsNearLineCands(h));
    measureLineCands(h);
    h->lineCands = sortLineCandsByStart(h->lineCands);
    mergeCollinearLineCands(h);
    return ENG_OK;
}

/*
 * findFrameAndCharacters
 *   Return: 1; -9 a side of the frame had no line (the work goes on to the end); -111; the
 *           result of a frame step other than 1
 */
int findFrameAndCharacters(CPict *work, const int32_t *rect, RunCompStruct *h, RunCompStruct *v) {
    std::fill(std::begin(h->stageTimes), std::end(h->stageTimes), 0.0);
    const int16_t r = work->xres;
    initRunCompStructClipped(work, rect[0], rect[2], rect[1], rect[3], r, h);
    initRunCompStructClipped(work, rect[0], rect[2], rect[1], rect[3], r, v);
    const bool fixed = h->frameKind == kFixedFrame;
    const uint16_t code = h->frameFlags;
    int sides = ENG_OK;

    // Vertical lines, in the turned view.
    ENG_FAIL_AS_MEMORY(extractTurnedRuns(work, v));
    ENG_FAIL_AS_MEMORY(indexRunsByRow(v));
    ENG_FAIL_AS_MEMORY(makeLineCandsFromRunPairs(v));
    ENG_FAIL_AS_MEMORY(makeLineCandsFromLongRuns(v));
    mergeOverlappingLineCands(v);
    ENG_FAIL_AS_MEMORY(thickenThinLineCands(v));
    ENG_FAIL_AS_MEMORY(attachAtEnds(v, 2));
    measureLineCands(v);
    if (r == 200) {
        ENG_FAIL_AS_MEMORY(thickenThinLineCands(v));
        ENG_FAIL_AS_MEMORY(thickenThinLineCands(v));
        measureLineCands(v);
    }
    v->lineCands = sortLineCandsByStart(v->lineCands);
    if (!fixed) removeIrregularLineCands(v);
    int s = fitFrameToLineCands(h, v);
    if (s != ENG_OK) return s;
    if (!fixed && code == 1 && (s = removeLineCandsOffCellBorders(v)) != ENG_OK) return s;
    if (!fixed && code == 9 && (s = removeInnerLineCands(v)) != ENG_OK) return s;
    if ((s = removeLineCandsOffCellGrid(h, v)) != ENG_OK) return s;
    if (checkFrameLeftRightLines(v) == ENG_ERR_FRAME_EDGE) sides = ENG_ERR_FRAME_EDGE;
    freeRunPairPool(v);

    // Erasing them: with frame kind 1 the horizontal lines are found first and drawn back.
    if (h->eraseMode == 1) {
        ENG_FAIL_AS_MEMORY(findPageLinesFirst(work, h));
        if (lineRestoreState.outputsFlag == -1) return ENG_OK;
        eraseLineCandRunsRotated(work, v);
        drawLineCandRuns(work, h);
        freeRunPairPool(h);
        freeLineCandList(h);
        freeRunRowIndex(h);
        freeRunPools(h);
    } else {
        eraseLineCandRunsRotatedChecked(work, h, v);
    }

    // Horizontal lines.
    ENG_FAIL_AS_MEMORY(extractBlackRuns(work, h));
    ENG_FAIL_AS_MEMORY(indexRunsByRow(h));
    ENG_FAIL_AS_MEMORY(makeLineCandsFromRunPairs(h));
    ENG_FAIL_AS_MEMORY(makeLineCandsFromLongRuns(h));
    mergeOverlappingLineCands(h);
    ENG_FAIL_AS_MEMORY(thickenThinLineCands(h));
    ENG_FAIL_AS_MEMORY(attachAtEnds(h, 3));
    if ((s = addLongRunsNearLineCands(h)) != ENG_OK) return s;
    joinLineCandsVertically(h);
    measureLineCands(h);
    ENG_FAIL_AS_MEMORY(extendLineCandsAcrossGaps(h, 1.0));
    h->lineCands = sortLineCandsByStart(h->lineCands);
    mergeCollinearLineCands(h);
    ENG_FAIL_AS_MEMORY(thickenThinLineCands(h));
    if (fitFrameToLineCands(h, v) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (!fixed && code == 9 && (s = removeLineCandsOffCellBorders(h)) != ENG_OK) return s;
    if (!fixed && code == 1 && (s = removeInnerLineCands(h)) != ENG_OK) return s;
    if (removeLineCandsOffCellGrid(h, v) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (!fixed) removeIrregularLineCands(h);
    if (lineRestoreState.outputsFlag == -1) return ENG_OK;
    if (checkFrameTopBottomLines(h) == ENG_ERR_FRAME_EDGE) sides = ENG_ERR_FRAME_EDGE;

    // Components and line remains.
    ENG_FAIL_AS_MEMORY(buildRunCompsFromPairs(h));
    freeRunPairPool(h);
    ENG_FAIL_AS_MEMORY(buildRunCompsFromFreeRuns(h));
    if (!fixed) removeRunCompsOutsideFrame(h);
    ENG_FAIL_AS_MEMORY(absorbThinCompsIntoLineCands(h, v));
    measureLineCands(h);
    markRunCompsTouchingLines(h);
    ENG_FAIL_AS_MEMORY(binRunCompsAlongLineCands(h));
    mergeSimilarLineCandBins(h);
    if (fixed) {
        markSmallCompsOnLineCands(h);
        sortRunCompsByCentre(h, 1);
        markHDottedLineComps(h);
        markFlatCompsOnLineCands(h);
    } else if (h->frameKind == kFree) {
        if ((code & 0x40) != 0) {
            sortRunCompsByCentre(h, 1);
            markHDottedLineComps(h);
        }
        if ((code & 0x80) != 0) {
            sortRunCompsByCentre(h, 0);
            markVDottedLineComps(h);
        }
        if ((code & 0x20) != 0) markFlatCompsOnLineCands(h);
    } else {
        markCompsOnCellBoundaries(h);
    }
    removeSmallRunComps(h, h->minCompSize);
    freeLineCandBins(h);
    markRunCompsTouchingLines(h);

    // Characters touching the lines.
    linkRunCompsToLines(h, v);
    ENG_FAIL_AS_MEMORY(pairSplitRunComps(h, v));
    removeThinRunComps(h, 1);
    if ((s = rebuildTouchingStrokes(h, v)) != ENG_OK) return s;
    removeThinRunComps(h, 1);
    mergeRunCompPieces(h);
    rebuildRunCompRuns(h);
    return sides;
}

#undef TRY

// The plain components of the rectangle of the page in h (after a frame side was missing).
int plainComponents(const CPict *page, const int32_t *rect, RunCompStruct *h) {
    initRunCompStructClipped(page, rect[0], rect[2], rect[1], rect[3], page->xres, h);
    if (extractBlackRuns(page, h) != ENG_OK || buildRunCompsFromPairs(h) != ENG_OK ||
        buildRunCompsFromFreeRuns(h) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

// out: the rectangle's characters only, page point (xmin, ymin) at its origin.
int drawRestoreOutput(const CPict *page, const int32_t *rect, const RunCompStruct *h, CPict *out) {
    const int32_t wide = 8 * page->cje;
    int32_t xmin = std::min(rect[0], rect[2]), xmax = std::max(rect[0], rect[2]);
    int32_t ymin = std::min(rect[1], rect[3]), ymax = std::max(rect[1], rect[3]);
    int32_t xEnd = wide, yEnd = page->height;
    if (xmin != 0 || xmax != 0 || ymin != 0) {
        xEnd = std::min(xmax + 1, wide);
        yEnd = std::min(ymax + 1, page->height);
        xmin = std::max(xmin, 0);
        ymin = std::max(ymin, 0);
    }
    const int32_t cje = ((xEnd - xmin) + 31) / 32 * 4;
    const auto height = static_cast<int16_t>(yEnd - ymin);
    auto *data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(cje) * std::max<int32_t>(height, 1), 1));
    if (data == nullptr) return ENG_ERR_MEMORY;
    out->xres = page->xres;
    out->yres = page->yres;
    out->res = page->res;
    out->cje = cje;
    out->height = height;
    out->data = data;
    drawRunCompRuns(h, xmin, ymin, out);
    return ENG_OK;
}

}  // namespace

/*
 * RestoreTouchedCharacter
 * Notes:
 *   1. Rejected (-132): no page pixels or rect, under 100 dpi, or a rectangle whose two x (or
 *      two y) values lie both before the page or both beyond it.
 *   2. With neither chrInfo nor out wanted only the lines are found.
 *   3. A missing frame side (-9) is not a failure: the line lists of the attempt are handed
 *      out and the characters are the plain components of the page's rectangle.
 *   4. On -111 nothing is handed out: lists and buffer stay null.
 */
int16_t RestoreTouchedCharacter(const CPict *page, const int32_t *rect, chr_info *chrInfo,
                                line_info *lineInfo, CPict *out, TouchRestoreParams *params) {
    if (page == nullptr || page->data == nullptr || rect == nullptr || page->xres < 100)
        return ENG_ERR_PARAM;
    const int32_t wide = 8 * page->cje;
    if ((rect[0] < 0 && rect[2] < 0) || (rect[1] < 0 && rect[3] < 0) ||
        (rect[0] > wide && rect[2] > wide) || (rect[1] > page->height && rect[3] > page->height)) {
        return ENG_ERR_PARAM;
    }
    RunCompStruct *h = &lineRestoreState.page;
    RunCompStruct *v = &lineRestoreState.turned;
    emptyLineRestoreContexts();
    setRestoreContextSizes(h);
    setRestoreContextSizes(v);
    if (setRestoreContextParams(params, page->xres, h, v) != ENG_OK) return ENG_ERR_PARAM;
    if (chrInfo != nullptr) chrInfo->chars = nullptr;
    if (lineInfo != nullptr) lineInfo->hLines = lineInfo->vLines = nullptr;
    if (out != nullptr) out->data = nullptr;

    CPict work;
    InitCPictInfo(&work);
    work.width = wide;
    work.height = page->height;
    work.cje = page->cje;
    work.depth = 1;
    work.xres = page->xres;
    work.yres = page->yres;
    work.res = page->res;
    work.data = static_cast<unsigned char *>(
        ICALLOC(static_cast<unsigned long>(page->cje) * page->height, 1));
    if (work.data == nullptr) return ENG_ERR_MEMORY;
    std::memcpy(work.data, page->data, static_cast<size_t>(page->cje) * page->height);

    lineRestoreState.outputsFlag = chrInfo != nullptr || out != nullptr ? 1 : -1;
    int status = findFrameAndCharacters(&work, rect, h, v);
    ClearCPictInfo(&work);
    if (status == ENG_ERR_FRAME_EDGE) {
        if (lineInfo != nullptr && makeLineInfo(h, v, lineInfo) != ENG_OK) {
            status = ENG_ERR_MEMORY;
        } else {
            emptyLineRestoreContexts();
            if (plainComponents(page, rect, h) != ENG_OK) status = ENG_ERR_MEMORY;
        }
    } else if (status == ENG_OK && lineInfo != nullptr && makeLineInfo(h, v, lineInfo) != ENG_OK) {
        status = ENG_ERR_MEMORY;
    }
    if ((status == ENG_OK || status == ENG_ERR_FRAME_EDGE) && chrInfo != nullptr &&
        makeChrInfoFromRunComps(h, chrInfo) != ENG_OK) {
        status = ENG_ERR_MEMORY;
    }
    if ((status == ENG_OK || status == ENG_ERR_FRAME_EDGE) && out != nullptr &&
        drawRestoreOutput(page, rect, h, out) != ENG_OK) {
        status = ENG_ERR_MEMORY;
    }
    if (status == ENG_ERR_MEMORY) {
        free_chr_info(chrInfo);
        free_line_info(lineInfo);
        if (out != nullptr) out->data = nullptr;
    }
    emptyLineRestoreContexts();
    lineRestoreState.outputsFlag = 0;
    return static_cast<int16_t>(status);
}
