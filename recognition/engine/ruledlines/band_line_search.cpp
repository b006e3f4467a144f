/*
 * band_line_search.cpp: finding a ruled line again inside its band.
 *
 *   Candidates    buildBandLineCands, refineBandLineCands, buildBandRunComps
 *   Checks        checkHBandLineCands, checkVBandLineCands, dropHLineCandsOffLine,
 *                 dropVLineCandsOffLine
 *   Short bars    keepShortVLineWithStrokes
 *
 * The line deletion knows a ruled line only by its two end points. Inside the band the line is
 * built as line candidates from the band's runs and checked against those end points: while
 * nothing is found the long-run length is halved and the candidates built again; once found,
 * the candidates lying off the ruled line are dropped.
 */
#include <cmath>
#include <cstdlib>

#include "line_bands.h"
#include "ruled_line_build_form.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

// Mean thickness of the candidates; each candidate whose fitted ends lie within t of the
// band's ends (first, last) is flagged as spanning it. ends(c, &a, &b) gives a candidate's
// start and end positions along the band.
template <class Ends>
double flagSpanningCands(RunCompStruct *ctx, int32_t t, int32_t first, int32_t last, Ends ends) {
    double sum = 0;
    int32_t count = 0;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        sum += c->thickness;
        ++count;
        int32_t a = 0, b = 0;
        ends(c, a, b);
        if (std::abs(a - first) < t && std::abs(b - last) < t) c->flag = 1;
    }
    return count > 0 ? sum / count : 0;
}

bool singleSpanningCand(const RunCompStruct *ctx) {
    return ctx->lineCands != nullptr && ctx->lineCands->next == nullptr &&
           ctx->lineCands->flag != 0;
}

// Halves the long-run length of a band without candidates: 1 when it fell under a pixel (the
// band holds no line), else 0 (build again).
int halveLongRunLength(RunCompStruct *ctx) {
    ctx->refLength /= 2;
    return ctx->refLength < 1 ? ENG_OK : 0;
}

// Deletes (runs freed) the candidates whose fitted ends lie off the reference line by
// tolerance or more in all (twice that for candidates longer than twice the long-run length,
// when longLimit2t).
void dropOffLine(RunCompStruct *ctx, int32_t t, int32_t xa, int32_t ya, int32_t xb, int32_t yb,
                 bool longLimit2t) {
    eng::deleteLineCandsIf(ctx, [&](const LINE_CAND *c) {
        double r0 = 0, r1 = 0;
        lineResidualsAtPoints(&r0, &r1, c->startX, c->startY, c->endX, c->endY, xa, ya, xb, yb);
        const double limit = longLimit2t && c->endX - c->startX > 2 * ctx->refLength ? 2.0 * t : t;
        return std::fabs(r0) + std::fabs(r1) >= limit ? static_cast<int>(RUN_FREE) : -1;
    });
}

int16_t short16(double v) {
    return static_cast<int16_t>(static_cast<int32_t>(v));
}

}  // namespace

/* buildBandLineCands: candidates from run pairs, merged, extended along rows across 1 mm,
 * thickened, long runs added, measured. */
int buildBandLineCands(const LineBand *, RunCompStruct *ctx) {
    if (makeLineCandsFromRunPairs(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    mergeOverlappingLineCands(ctx);
    if (extendLineCandsAlongRows(ctx, 1.0) != ENG_OK || thickenThinLineCands(ctx) != ENG_OK ||
        makeLineCandsFromLongRuns(ctx) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    measureLineCands(ctx);
    return ENG_OK;
}

/* refineBandLineCands: gaps bridged (3 mm), thickened, sorted, collinear candidates merged,
 * measured, gaps bridged and thickened again, the loose runs of each span added. */
int refineBandLineCands(const LineBand *, RunCompStruct *ctx) {
    if (extendLineCandsAcrossGaps(ctx, 3.0) != ENG_OK || thickenThinLineCands(ctx) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    ctx->lineCands = sortLineCandsByStart(ctx->lineCands);
    mergeCollinearLineCands(ctx);
    measureLineCands(ctx);
    if (extendLineCandsAcrossGaps(ctx, 3.0) != ENG_OK || thickenThinLineCands(ctx) != ENG_OK ||
        addIsolatedRunsInLineSpan(ctx) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

/* buildBandRunComps: components from the run pairs (the pairs then released) and from the runs
 * left alone. */
int buildBandRunComps(const LineBand *, RunCompStruct *ctx) {
    if (buildRunCompsFromPairs(ctx) != ENG_OK) return ENG_ERR_MEMORY;
    freeRunPairPool(ctx);
    return buildRunCompsFromFreeRuns(ctx) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
}

void dropHLineCandsOffLine(RunCompStruct *ctx, int32_t tolerance, int16_t x0, int16_t y0,
                           int16_t x1, int16_t y1) {
    dropOffLine(ctx, tolerance, x0, y0, x1, y1, true);
}

/* dropVLineCandsOffLine: the reference line (page coordinates) turned into the band's view;
 * long candidates against twice the limit unless the build's form keeps one limit. */
void dropVLineCandsOffLine(RunCompStruct *ctx, int32_t tolerance, int16_t x0, int16_t y0,
                           int16_t x1, int16_t y1) {
    const int32_t w = ctx->imageWidth;
    dropOffLine(ctx, tolerance, static_cast<int16_t>(w - y1), x1, static_cast<int16_t>(w - y0), x0,
                !eng::ruledLineBuildForm().oneVLineLimit);
}

/*
 * checkHBandLineCands
 *   Return: 0 no candidate yet (long-run length halved); 1 settled; -111
 * Notes:
 *   1. A single candidate spanning the band is compared with the ruled line shifted down by
 *      half the mean thickness, at tolerance 10.
 *   2. Thin lines (mean thickness up to 2.5) are compared unshifted at tolerance 10 and then
 *      refined; the shape check runs first when the ruled line is shorter than 2.5 reference
 *      lengths. Thicker lines are compared shifted, at 4 x their thickness.
 */
int checkHBandLineCands(RunCompStruct *ctx, const LineBand *band, int32_t t) {
    if (ctx->lineCands == nullptr) return halveLongRunLength(ctx);
    const double m = flagSpanningCands(ctx, t, ctx->x0, ctx->x1,
                                       [](const LINE_CAND *c, int32_t &a, int32_t &b) {
                                           a = c->startX;
                                           b = c->endX;
                                       });
    if (singleSpanningCand(ctx)) {
        dropHLineCandsOffLine(ctx, 10, short16(band->x0), short16(band->y0 + m / 2),
                              short16(band->x1), short16(band->y1 + m / 2));
        return ENG_OK;
    }
    if (m <= 2.5) {
        if (band->x1 - band->x0 < 2.5 * ctx->refLength2) checkLineCandShape(ctx);
        dropHLineCandsOffLine(ctx, 10, short16(band->x0), short16(band->y0), short16(band->x1),
                              short16(band->y1));
        return refineBandLineCands(band, ctx) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
    }
    checkLineCandShape(ctx);
    dropHLineCandsOffLine(ctx, static_cast<int32_t>(4 * m), short16(band->x0),
                          short16(band->y0 + m / 2), short16(band->x1), short16(band->y1 + m / 2));
    return ENG_OK;
}

/* checkVBandLineCands: the turned twin; a single candidate spanning the band settles it at
 * once, and thick lines are compared shifted by half their thickness across (x). */
int checkVBandLineCands(RunCompStruct *ctx, const LineBand *band, int32_t t) {
    if (ctx->lineCands == nullptr) return halveLongRunLength(ctx);
    const int32_t w = ctx->imageWidth;
    const double m = flagSpanningCands(ctx, t, ctx->y0, ctx->y1,
                                       [w](const LINE_CAND *c, int32_t &a, int32_t &b) {
                                           a = w - c->endX;
                                           b = w - c->startX;
                                       });
    if (singleSpanningCand(ctx)) return ENG_OK;
    if (m <= 2.5) {
        if (band->y1 - band->y0 < 2.5 * ctx->refLength2) checkLineCandShape(ctx);
        dropVLineCandsOffLine(ctx, 10, short16(band->x0), short16(band->y0), short16(band->x1),
                              short16(band->y1));
        return refineBandLineCands(band, ctx) == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
    }
    checkLineCandShape(ctx);
    dropVLineCandsOffLine(ctx, static_cast<int32_t>(4 * m + 1), short16(band->x0 + m / 2),
                          short16(band->y0), short16(band->x1 + m / 2), short16(band->y1));
    return ENG_OK;
}

namespace {

// Components of the free runs touching a candidate on one side (its runs' above or below
// lists, each up to its first line run) whose page rows hold no crossing of the band; each
// scores 1 when its width plus height exceeds twice the reference length and 1 more when it
// exceeds 0.3 mm.
int scoreSide(RunCompStruct *ctx, const LineBand *band, int16_t crossTol, const LINE_CAND *cand,
              bool above, int32_t &score) {
    const int32_t w = ctx->imageWidth;
    const double big = 2 * ctx->refLength2;
    const double small = 0.01181103 * ctx->resolution;
    for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
        for (const RUN_LINK *t = above ? l->run->above : l->run->below; t != nullptr;
             t = t->next) {
            RUN_NODE *r = t->run;
            if (r->state == RUN_IN_LINE) break;
            if (r->state != RUN_FREE) continue;
            const int32_t first = w - r->x1 - crossTol, last = w - r->x0 + crossTol;
            bool crossed = false;
            for (const CrossingMark *k = band->crossings; k != nullptr && !crossed; k = k->next) {
                crossed = first <= k->pos && k->pos <= last;
            }
            if (crossed) continue;
            if (newRunCompFromRun(r, &ctx->comps) != ENG_OK) return ENG_ERR_MEMORY;
            RUN_COMP *comp = ctx->comps;
            comp->kind = above ? RUN_COMP_LINE_BELOW : RUN_COMP_LINE_ABOVE;
            if (growRunCompFromRunChecked(r, comp) != ENG_OK) return ENG_ERR_MEMORY;
            const int32_t size = (comp->x1 - comp->x0) + (comp->y1 - comp->y0);
            if (size > big) ++score;
            if (size > small) ++score;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * keepShortVLineWithStrokes: a short vertical "line" with sizeable strokes on both sides is a
 * stroke of a character (the bar of a cross), not a ruled line: such candidates are deleted
 * (runs freed) so that nothing is erased. The components built for the scores stay in the
 * context for the caller to release.
 *   Return: 1; -111
 */
int keepShortVLineWithStrokes(const LineBandSet *set, const LineBand *band,
                              RunCompStruct *turned) {
    int status = ENG_OK;
    eng::deleteLineCandsIf(turned, [&](const LINE_CAND *c) {
        if (status != ENG_OK) return -1;
        int32_t first = 0, second = 0;
        if (scoreSide(turned, band, set->crossTol, c, true, first) != ENG_OK ||
            scoreSide(turned, band, set->crossTol, c, false, second) != ENG_OK) {
            status = ENG_ERR_MEMORY;
            return -1;
        }
        return first >= 2 && second >= 2 ? static_cast<int>(RUN_FREE) : -1;
    });
    return status;
}
