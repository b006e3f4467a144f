/*
 * line_cand_measure.cpp: thickness, fitted line and distance to the line above of every line
 * candidate.
 *
 *   measureLineCands
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

// Thickness, end rows, fitted line and slope of one candidate.
void fit(LINE_CAND *c, double near) {
    const int32_t length = c->x1 - c->x0 + 1;
    double pixels = 0;
    for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        pixels += static_cast<double>(r->x1 - r->x0 + 1) * (r->y1 - r->y0 + 1);
    }
    c->thickness = c->runs == nullptr ? 0.0f : static_cast<float>(pixels / length);
    // The bottom rows of the long runs at either end.
    int32_t left = 0, right = 0;
    for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
        const RUN_NODE *r = l->run;
        if (r->x1 - r->x0 + 1 < 1.5 * c->thickness) continue;
        if (r->x0 - c->x0 <= near) left = std::max(left, r->y1);
        if (c->x1 - r->x1 <= near) right = std::max(right, r->y1);
    }
    if (left == 0 || right == 0) {
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            const RUN_NODE *r = l->run;
            if (r->x0 - c->x0 <= 2) left = std::max(left, r->y1);
            if (c->x1 - r->x1 <= 2) right = std::max(right, r->y1);
        }
    }
    const auto half = static_cast<int32_t>(c->thickness / 2 + 0.5);
    c->startX = c->x0;
    c->endX = c->x1;
    c->startY = left - half;
    c->endY = right - half;
    c->slope = static_cast<float>(right - left) / length;
}

// The distance from c to the nearest candidate lying wholly above it over a common stretch.
int32_t gapAbove(const LINE_CAND *c, const LINE_CAND *list) {
    int32_t best = 9999;
    const double steep = std::fabs(c->slope);
    for (const LINE_CAND *b = list; b != nullptr; b = b->next) {
        if (b == c || b->startX >= c->endX || c->startX >= b->endX) continue;
        if (b->startY >= c->startY - static_cast<int32_t>((b->startX - c->startX) * steep) ||
            b->endY >= c->endY - static_cast<int32_t>((b->endX - c->endX) * steep)) {
            continue;
        }
        const int32_t d =
            std::abs(c->startX - b->startX) < std::abs(c->endX - b->endX)
                ? c->startY +
                      static_cast<int32_t>((b->startX - c->startX) *
                                           static_cast<double>(b->slope)) -
                      b->startY
                : c->endY +
                      static_cast<int32_t>((b->endX - c->endX) * static_cast<double>(b->slope)) -
                      b->endY;
        best = std::min(best, d);
    }
    return best;
}

}  // namespace

/*
 * measureLineCands
 * Notes:
 *   1. thickness = the runs' pixels (x1 - x0 + 1) x (y1 - y0 + 1), a run linked twice counted
 *      twice, divided by the candidate's length x1 - x0 + 1; 0 without runs.
 *   2. The left (right) row is the largest y1 of the runs at least 1.5 x thickness long that
 *      start (end) within 0.6 mm of the candidate's x0 (x1); when either stays 0, every run
 *      starting within 2 pixels of x0 (ending within 2 of x1) is taken in as well.
 *   3. startX = x0, endX = x1, startY and endY the left and right rows less half the thickness
 *      rounded, slope = (right - left) / (x1 - x0 + 1).
 *   4. gapAbove: over the candidates overlapping along x and lying above at both ends, the
 *      distance at the nearer pair of ends; 9999 when there is none.
 *   5. Every flag becomes 0 and lineCandCount the number of candidates.
 */
void measureLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double near = eng::mmPixels(0.6, ctx->resolution);
    int32_t count = 0;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        fit(c, near);
        ++count;
    }
    // Every fit is done before the gaps, which read the other candidates' fits only.
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        c->gapAbove = gapAbove(c, ctx->lineCands);
        c->flag = 0;
    }
    ctx->lineCandCount = static_cast<int16_t>(count);
}
