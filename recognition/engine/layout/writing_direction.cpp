/*
 * writing_direction.cpp: the character size of a region and its writing direction.
 *
 *   estimateCharSizeAndDirection, decideDirectionByTrialLayouts, decideDirectionByTrialSpread
 *
 * The sizes and gaps come from the estimators of char_size.cpp and char_gaps.cpp. The
 * direction (letterDir of the working mode record) is decided, where the mode leaves it open,
 * by the region's shape, then by the ratio of the gap along rows to the gap across them, and
 * when neither is clear by laying the region out in both directions and comparing the lines
 * each trial makes. Table mode uses plain directions (0, 1), other modes the main direction of
 * mixed writing (2, 3).
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "layout/layout_stage.h"
#include "base/boxes_stage.h"

namespace {

using eng::kTableStyle;
constexpr uint8_t kUnknown = 4;

// The running mean and spread of the line sizes of one trial, and their summed area.
struct TrialStats {
    int32_t count = 0;
    double mean = 0;
    double squares = 0;
    double area = 0;

    void add(int32_t size, double lineArea) {
        ++count;
        const double delta = size - mean;
        squares += delta * (delta * (count - 1)) / count;
        mean += delta / count;
        area += lineArea;
    }
    double score() const { return count * area / 1000000.0; }
    // k x the standard deviation of the k sizes (0 under two).
    double spread() const { return count >= 2 ? count * std::sqrt(squares / (count - 1)) : 0; }
    double ratio(int32_t charSize) const {
        if (charSize <= 0) return 1;
        const double dev = count >= 2 ? std::sqrt(squares / (count - 1)) : 0;
        return (mean + dev) / charSize;
    }
};

// The lines of the text cells of every table field of a trial's result.
TrialStats statsOf(const FLD *fields, bool horizontal) {
    TrialStats stats;
    if (fields == nullptr) return stats;
    for (const FLD *t = fields->Np; t != fields; t = t->Np) {
        if (t->mode.areaType != 102 || t->subfld == nullptr) continue;
        for (const FLD *c = t->subfld->Np; c != t->subfld; c = c->Np) {
            if ((c->mode.areaType != 100 && c->mode.areaType != 103) || c->Lp == nullptr) continue;
            for (const LINE_FLD *l = c->Lp->Np; l != c->Lp; l = l->Np) {
                const int32_t w = l->box[2] - l->box[0] + 1;
                const int32_t h = l->box[3] - l->box[1] + 1;
                stats.add(horizontal ? h : w, static_cast<double>(w) * h);
            }
        }
    }
    return stats;
}

// The lines of the text and cell fields of a trial's result (top-level fields only).
TrialStats spreadOf(const FLD *fields, bool horizontal) {
    TrialStats stats;
    if (fields == nullptr) return stats;
    for (const FLD *f = fields->Np; f != fields; f = f->Np) {
        if ((f->mode.areaType != 100 && f->mode.areaType != 103) || f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            const int32_t w = l->box[2] - l->box[0] + 1;
            const int32_t h = l->box[3] - l->box[1] + 1;
            stats.add(horizontal ? h : w, 0);
        }
    }
    return stats;
}

// Horizontal-main or vertical-main by the region's shape.
uint8_t byShape(int32_t w, int32_t h, uint8_t horizontalMain, uint8_t verticalMain) {
    return w > h ? horizontalMain : verticalMain;
}

// A trial of the base build: the work context reset, then laid out as a nested run.
int runTrialOnPreparedContext(const int32_t *rects, CellStruct *result, LayoutContext *ctx,
                              const fmode *trial, LayoutContext *work) {
    resetLayoutContext(work);
    return runCardLayoutRegion(rects, result, ctx->pict, ctx->orgPict, ctx->ruledLines, trial,
                               nullptr, nullptr, 1, work, ctx->altPict);
}

}  // namespace

/*
 * estimateCharSizeAndDirection
 *   in/out: ctx, its compList (sorted by top, duplicate tiny boxes removed, every kind -1 and
 *           group 0 after), charW, charH, gapX, gapY and the letterDir of fmode
 *   in:     rect, the region whose shape counts (the labelling window or the region)
 *   Return: 1; 0 no character size (the context's lists freed); -111 out of memory (a gap
 *           estimator's: the lists freed; a trial layout's: the lists kept)
 * Notes:
 *   1. No measurable gap along rows gives gapX = charW / 2, across rows gapY = charH.
 *   2. latinLayout (modeSpareA) 1 turns an unknown direction into 0. A direction already
 *      given stays (in TABLE_MODE 2 and 3 become 0 and 1).
 *   3. An unknown direction: a region over ten times wider than high is horizontal-main (2),
 *      over ten times higher vertical-main (3); in TABLE_MODE over three times wider gives 0.
 *      Else the shape decides when a gap is missing or the region holds under 3 characters
 *      each way; else m = gapX / gapY decides when the gaps are clear (m under 0.7 or over
 *      1/0.7, wide gaps with a steady share, template transaction 2 or over 10,000
 *      components): 2 for m <= 1, else 3. Else trial layouts decide (TABLE_MODE:
 *      decideDirectionByTrialLayouts; otherwise decideDirectionByTrialSpread).
 */
int estimateCharSizeAndDirection(LayoutContext *ctx, const int32_t *rect) {
    if (ctx == nullptr || rect == nullptr) return ENG_ERR_PARAM;
    sortBoxListByTop(ctx->compList);
    const int32_t n = deleteDuplicateTinyBoxes(ctx);
    if (estimateCharSize(ctx, LayoutParams[LP_charAspectPercent]) == 0) {
        freeLayoutContextLists(ctx);
        return 0;
    }
    double shareX = 0, shareY = 0;
    const int gx = estimateCharGapX(ctx, kNeighbourPercent, &shareX);
    if (gx == ENG_ERR_MEMORY) {
        freeLayoutContextLists(ctx);
        return ENG_ERR_MEMORY;
    }
    if (gx == 0) ctx->gapX = ctx->charW / 2;
    const int gy = estimateCharGapY(ctx, kNeighbourPercent, &shareY);
    if (gy == ENG_ERR_MEMORY) {
        freeLayoutContextLists(ctx);
        return ENG_ERR_MEMORY;
    }
    if (gy == 0) ctx->gapY = ctx->charH;
    setBoxListKind(ctx->compList, -1);
    setBoxListGroup(ctx->compList, 0);

    fmode &mode = ctx->fmode;
    const bool table = mode.formStyle == kTableStyle;
    const bool latin = mode.modeSpareA == 1; /* latinLayout */
    const uint8_t horizontalMain = table ? 0 : 2;
    const uint8_t verticalMain = table ? 1 : 3;
    const int32_t w = rect[2] - rect[0] + 1;
    const int32_t h = rect[3] - rect[1] + 1;

    if (latin && mode.letterDir == kUnknown) {
        mode.letterDir = 0;
        return ENG_OK;
    }
    if (!table) {
        if (mode.letterDir != kUnknown) return ENG_OK;
        if (10 * h < w) {
            mode.letterDir = 2;
            return ENG_OK;
        }
        if (10 * w < h) {
            mode.letterDir = 3;
            return ENG_OK;
        }
    } else {
        if (mode.letterDir == 2) mode.letterDir = 0;
        if (mode.letterDir == 3) mode.letterDir = 1;
        if (mode.letterDir != kUnknown) return ENG_OK;
        if (3 * h < w) {
            mode.letterDir = 0;
            return ENG_OK;
        }
    }

    // The main decision: letterDir is unknown here.
    if (gx != ENG_OK || gy != ENG_OK || w <= 3 * ctx->charW || h <= 3 * ctx->charH) {
        mode.letterDir = byShape(w, h, horizontalMain, verticalMain);
        return ENG_OK;
    }
    const double m = ctx->gapY == 0 ? 100.0 : static_cast<double>(ctx->gapX) / ctx->gapY;
    if (table) {
        const auto trialLayouts = eng::layoutBuildForm().trialLayouts;
        const int status = trialLayouts != nullptr ? trialLayouts(rect, ctx)
                                                   : decideDirectionByTrialLayouts(rect, ctx);
        if (status == ENG_ERR_MEMORY) return status;
        if (mode.letterDir == 2) mode.letterDir = 0;
        if (mode.letterDir == 3) mode.letterDir = 1;
        return ENG_OK;
    }
    const bool wideSteadyGaps =
        std::max(ctx->gapX, ctx->gapY) > 0.55 * std::max(ctx->charW, ctx->charH) &&
        shareX * shareY > 0.36;
    if (wideSteadyGaps || m < 0.7 || m > 1.4285714285714286 || mode.transaction == 2 || n > 10000) {
        mode.letterDir = m <= 1 ? 2 : 3;
        return ENG_OK;
    }
    int16_t code = 2;
    const int status = decideDirectionByTrialSpread(&code, rect, 0, ctx);
    if (status == ENG_ERR_MEMORY) return status;
    mode.letterDir = static_cast<uint8_t>(code);
    return ENG_OK;
}

/*
 * decideDirectionByTrialLayouts
 *   in:     rect, the region (clipped to the page for the trials)
 *   in/out: ctx, whose page, ruled lines and mode record the trials use; its letterDir
 *           becomes 2 or 3
 *   Return: 1 (letterDir left as it was when a trial makes no field); -111 a trial ran out of
 *           memory
 * Notes:
 *   1. Each trial lays the region out as a table with hand-set rules and dotted lines, the
 *      rules across the writing kept (horizontal trial: letterDir 0, vertical rules only;
 *      vertical trial: letterDir 1, horizontal rules only), noise, underline and ruled-line
 *      deletion off.
 *   2. A trial's score is k x A / 1,000,000 over the k lines of the text cells of its table
 *      fields (A their summed area), its ratio (mean + standard deviation of the line
 *      heights, vertical trial widths) over charH (charW). letterDir is 2 when
 *      scoreV x ratioV - ratioH x scoreH >= -6, else 3.
 */
int decideDirectionByTrialLayouts(const int32_t *rect, LayoutContext *ctx) {
    if (rect == nullptr || ctx == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    LayoutContext scratch;
    initLayoutContext(&scratch);
    if (!layoutContextReady(&scratch)) return ENG_ERR_MEMORY;
    const eng::TrialLayoutForm form = {runTrialOnPreparedContext, false};
    const int status = eng::decideDirectionByTrialLayoutsAs(rect, ctx, &scratch, form);
    freeLayoutContext(&scratch);
    return status;
}

/*
 * eng::decideDirectionByTrialLayoutsAs
 *   in:     rect, ctx: as decideDirectionByTrialLayouts
 *   in/out: work, the trials' context, its lists released after each trial
 *   in:     form, how a trial is run and whether a trial without fields still decides (its
 *           term then 0) or ends the decision with letterDir unchanged
 *   Return: 1; -111
 */
int eng::decideDirectionByTrialLayoutsAs(const int32_t *rect, LayoutContext *ctx,
                                         LayoutContext *work, const TrialLayoutForm &form) {
    if (rect == nullptr || ctx == nullptr || ctx->pict == nullptr || work == nullptr) {
        return ENG_ERR_PARAM;
    }
    int32_t rects[8];
    for (int i = 0; i < 2; ++i) {
        int32_t *r = rects + 4 * i;
        r[0] = std::max(rect[0], 0);
        r[1] = std::max(rect[1], 0);
        r[2] = std::min(rect[2], ctx->pict->width - 1);
        r[3] = std::min(rect[3], ctx->pict->height - 1);
    }
    fmode trial = ctx->fmode;
    trial.formStyle = kTableStyle;
    trial.modeSpareB[0] = 0; /* the flag after lineRecgMode */
    trial.modeSpareB[1] = 0; /* noiseFldDrop */
    trial.modeSpareF = 0;    /* underlineSeparate */
    trial.judgeKeisen = 1;
    trial.hdottedSeparate = trial.vdottedSeparate = 1;
    trial.hdottedLine = trial.vdottedLine = 1;
    trial.keisenDelete = 0;

    TrialStats stats[2];
    for (int t = 0; t < 2; ++t) {
        const bool horizontal = t == 0;
        trial.letterDir = horizontal ? 0 : 1;
        trial.hline = horizontal ? 1 : 0;
        trial.vline = horizontal ? 0 : 1;
        CellStruct result;
        InitCellStruct(&result);
        const int status = form.runTrial(rects, &result, ctx, &trial, work);
        freeLayoutContextLists(work);
        const bool noField = result.layoutFld == nullptr || countFld(result.layoutFld) == 0;
        if (status == ENG_ERR_MEMORY || (noField && !form.emptyTrialDecides)) {
            ClearCellStruct(&result);
            return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
        }
        stats[t] = statsOf(result.layoutFld, horizontal);
        ClearCellStruct(&result);
    }
    const double h = stats[0].ratio(ctx->charH) * stats[0].score();
    const double v = stats[1].score() * stats[1].ratio(ctx->charW);
    ctx->fmode.letterDir = v - h >= -6 ? 2 : 3;
    return ENG_OK;
}

/*
 * decideDirectionByTrialSpread
 *   out:    code, 2 (horizontal main) or 3 (vertical main); 2 when a trial makes no field
 *   in:     rect, the region (clipped to the page for the trials)
 *   in:     modeArgument, the trials' forceConnect
 *   in:     ctx, whose pages, ruled lines and mode record the trials use (not changed)
 *   Return: 1; -111 a trial ran out of memory
 * Notes:
 *   1. Each trial lays the region out in text mode with dotted-line separation, reading-mark
 *      deletion and underline separation on, indent and title splits, ruled-line deletion,
 *      noise-field dropping and the flag after lineRecgMode off; the first trial
 *      horizontally (letterDir 0), the second vertically (1).
 *   2. A trial's spread is k x the standard deviation of its k line sizes (heights in the
 *      horizontal trial, widths in the vertical) over the text and cell fields of its result.
 *      The code is 3 when the horizontal spread is at least the vertical one, else 2.
 *   3. A build that runs the trials otherwise (its layout form's lineSpreadDirection) answers
 *      through it.
 */
int decideDirectionByTrialSpread(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                 LayoutContext *ctx) {
    if (const auto buildForm = eng::layoutBuildForm().lineSpreadDirection) {
        return buildForm(code, rect, modeArgument, ctx);
    }
    if (code == nullptr || rect == nullptr || ctx == nullptr || ctx->pict == nullptr) {
        return ENG_ERR_PARAM;
    }
    LayoutContext scratch;
    initLayoutContext(&scratch);
    if (!layoutContextReady(&scratch)) return ENG_ERR_MEMORY;
    const eng::TrialLayoutForm form = {runTrialOnPreparedContext, false};
    const int status =
        eng::decideDirectionByTrialSpreadAs(code, rect, modeArgument, ctx, &scratch, form);
    freeLayoutContext(&scratch);
    return status;
}

/*
 * eng::decideDirectionByTrialSpreadAs
 *   out, in: code, rect, modeArgument, ctx: as decideDirectionByTrialSpread
 *   in/out:  work, the trials' context, its lists released after each trial
 *   in:      runTrial, how a trial is laid out (as TrialLayoutForm's)
 *   Return: 1; -111
 */
int eng::decideDirectionByTrialSpreadAs(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                        LayoutContext *ctx, LayoutContext *work,
                                        const TrialLayoutForm &form) {
    if (code == nullptr || rect == nullptr || ctx == nullptr || ctx->pict == nullptr ||
        work == nullptr) {
        return ENG_ERR_PARAM;
    }
    *code = 2;
    int32_t rects[8];
    for (int i = 0; i < 2; ++i) {
        std::copy(rect, rect + 4, rects + 4 * i);
        clipRectToImage(rects + 4 * i, ctx->pict);
    }
    fmode trial = ctx->fmode;
    trial.formStyle = 2;     /* TEXT_MODE */
    trial.modeSpareB[0] = 0; /* the flag after lineRecgMode */
    trial.modeSpareB[1] = 0; /* noiseFldDrop */
    trial.forceConnect = static_cast<uint8_t>(modeArgument);
    trial.hdottedSeparate = trial.vdottedSeparate = 1;
    trial.hdottedLine = trial.vdottedLine = 1;
    trial.indentSplit = trial.titleSplit = 0;
    trial.rubyDelete = 1;
    trial.keisenDelete = 0;
    trial.modeSpareF = 1; /* underlineSeparate */

    double spread[2] = {0, 0};
    for (int t = 0; t < 2; ++t) {
        const bool horizontal = t == 0;
        trial.letterDir = horizontal ? 0 : 1;
        CellStruct result;
        InitCellStruct(&result);
        const int status = form.runTrial(rects, &result, ctx, &trial, work);
        freeLayoutContextLists(work);
        if (status == ENG_ERR_MEMORY || countFld(result.layoutFld) == 0) {
            ClearCellStruct(&result);
            return status == ENG_ERR_MEMORY ? ENG_ERR_MEMORY : ENG_OK;
        }
        spread[t] = spreadOf(result.layoutFld, horizontal).spread();
        ClearCellStruct(&result);
    }
    *code = spread[0] >= spread[1] ? 3 : 2;
    return ENG_OK;
}
