/*
 * line_cand_absorb.cpp: thin components next to line candidates, in the page context and in its
 * turned twin.
 *
 *   Taking in     absorbThinCompsIntoLineCands, addTurnedRunToLineCand
 *   Dropping      removeCompsAtLineEnds
 *
 * The twin is the turned context over the same rectangle; W, its imageWidth (the page height),
 * turns its coordinates back: a twin x' is the page row W - 1 - x', a twin row y' the page
 * column y'.
 */
#include <cstdlib>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// The first candidate of ctx meeting the flat component (rows widened by one) with a run on its
// rows starting at or right of c.x1 less than d after it, or ending at or left of c.x0 less
// than d before it.
LINE_CAND *flatMatch(const RunCompStruct *ctx, const RUN_COMP *c, double d) {
    for (LINE_CAND *l = ctx->lineCands; l != nullptr; l = l->next) {
        if (!eng::boxesMeet(l, c, 0, 1)) continue;
        for (const RUN_LINK *k = l->runs; k != nullptr; k = k->next) {
            const RUN_NODE *s = k->run;
            if (s->y1 < c->y0 || s->y0 > c->y1) continue;
            if ((s->x0 >= c->x1 && s->x0 - c->x1 < d) || (s->x1 <= c->x0 && c->x0 - s->x1 < d)) {
                return l;
            }
        }
    }
    return nullptr;
}

// The first candidate of the twin meeting the narrow component (columns widened by one) with a
// run covering one of its columns whose page top lies at or below c.y1 less than d below, or
// whose page bottom lies at or above c.y0 less than d above.
LINE_CAND *narrowMatch(const RunCompStruct *twin, const RUN_COMP *c, double d) {
    const int32_t w = twin->imageWidth;
    for (LINE_CAND *l = twin->lineCands; l != nullptr; l = l->next) {
        const eng::TurnedBox box(l, w);
        if (!eng::boxesMeet(c, &box, 1, 0)) continue;
        for (const RUN_LINK *k = l->runs; k != nullptr; k = k->next) {
            const eng::TurnedBox s(k->run, w);
            if (s.x0 > c->x1 || s.x1 < c->x0) continue;
            if ((s.y0 >= c->y1 && s.y0 - c->y1 < d) || (s.y1 <= c->y0 && c->y0 - s.y1 < d)) {
                return l;
            }
        }
    }
    return nullptr;
}

// Does a run of a twin candidate lie in the page column and over the component's rows?
bool twinRunAt(const LINE_CAND *l, int32_t w, int32_t column, const RUN_COMP *c) {
    for (const RUN_LINK *k = l->runs; k != nullptr; k = k->next) {
        const eng::TurnedBox s(k->run, w);
        if (s.x0 <= column && column <= s.x1 && s.y1 >= c->y0 && s.y0 <= c->y1) return true;
    }
    return false;
}

// A flat component at the top or bottom end of a vertical line directly beside it.
bool flatAtLineEnd(const RUN_COMP *c, const RunCompStruct *twin, int32_t g) {
    const int32_t w = twin->imageWidth;
    for (int32_t column : {c->x0 - 1, c->x1 + 1}) {
        for (const LINE_CAND *l = twin->lineCands; l != nullptr; l = l->next) {
            if (!twinRunAt(l, w, column, c)) continue;
            const eng::TurnedBox b(l, w);
            if (std::abs(b.y0 - c->y0) <= g || std::abs(b.y1 - c->y1) <= g) return true;
        }
    }
    return false;
}

// A narrow component whose newest run has a line run first above it near a candidate's end, or
// first below it within 9 pixels of one.
bool narrowAtLineEnd(const RUN_COMP *c, const RunCompStruct *ctx, int32_t g) {
    const RUN_NODE *r = c->runs->run;
    const bool lineAbove = r->above != nullptr && r->above->run->state == RUN_IN_LINE;
    const bool lineBelow = r->below != nullptr && r->below->run->state == RUN_IN_LINE;
    for (const LINE_CAND *l = ctx->lineCands; l != nullptr; l = l->next) {
        if (!eng::boxesMeet(l, c, 0, 1)) continue;
        if (lineAbove && (std::abs(l->x0 - c->x0) <= g || std::abs(l->x1 - c->x1) <= g))
            return true;
        if (lineBelow && (std::abs(l->x0 - c->x0) <= 9 || std::abs(l->x1 - c->x1) <= 9))
            return true;
    }
    return false;
}

}  // namespace

/*
 * absorbThinCompsIntoLineCands (d = 1.2 mm), for every component C of ctx in order:
 *   1. C flat (y1 - y0 <= 1) and ctx has candidates: the first candidate meeting C (rows
 *      widened by one) with a run on C's rows starting at or right of C.x1 less than d after it,
 *      or ending at or left of C.x0 less than d before it, takes every run of C.
 *   2. Not taken so and narrow (x1 - x0 <= 1): the first twin candidate meeting C turned back
 *      (columns widened by one) with a run covering one of C's columns whose page top lies at or
 *      below C.y1 less than d below it, or whose page bottom at or above C.y0 less than d above
 *      it, takes turned copies of C's runs (addTurnedRunToLineCand).
 *   3. A component taken loses its run links and is released.
 *   Return: 1; -111 (C stays, its runs partly added)
 */
int absorbThinCompsIntoLineCands(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double d = eng::mmPixels(1.2, ctx->resolution);
    RUN_COMP *prev = nullptr;
    RUN_COMP *c = ctx->comps;
    while (c != nullptr) {
        RUN_COMP *next = c->next;
        LINE_CAND *target = nullptr;
        bool turned = false;
        if (c->y1 - c->y0 <= 1 && ctx->lineCands != nullptr) target = flatMatch(ctx, c, d);
        if (target == nullptr && c->x1 - c->x0 <= 1 && twin != nullptr) {
            target = narrowMatch(twin, c, d);
            turned = true;
        }
        if (target == nullptr) {
            prev = c;
            c = next;
            continue;
        }
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            const int status = turned
                                   ? addTurnedRunToLineCand(l->run, target, twin->imageWidth, ctx)
                                   : addRunToLineCand(l->run, target);
            if (status != ENG_OK) return ENG_ERR_MEMORY;
        }
        eng::freeRunLinks(c->runs);
        (prev == nullptr ? ctx->comps : prev->next) = next;
        clearRunComp(c);
        FREE(c, 0);
        c = next;
    }
    return ENG_OK;
}

/*
 * addTurnedRunToLineCand: a new run (CALLOC) with the turned span width - 1 - y1 .. width - 1 - y0
 * over the turned rows x0..x1 of run, state 1, added to cand and kept on ctx's extraRuns.
 *   Return: 1; -111 (nothing stays); -132 null argument
 */
int addTurnedRunToLineCand(const RUN_NODE *run, LINE_CAND *cand, int32_t width,
                           RunCompStruct *ctx) {
    if (run == nullptr || cand == nullptr || ctx == nullptr) return ENG_ERR_PARAM;
    auto *node = static_cast<RUN_NODE *>(CALLOC(1, sizeof(RUN_NODE)));
    if (node == nullptr) return ENG_ERR_MEMORY;
    node->x0 = width - 1 - run->y1;
    node->x1 = width - 1 - run->y0;
    node->y0 = run->x0;
    node->y1 = run->x1;
    if (addRunToLineCand(node, cand) != ENG_OK) {
        FREE(node, 0);
        return ENG_ERR_MEMORY;
    }
    node->next = ctx->extraRuns;
    ctx->extraRuns = node;
    return ENG_OK;
}

/*
 * removeCompsAtLineEnds (g = resolution / 30 pixels):
 *   1. A flat component (x1 - x0 > 1, y1 - y0 < 2) beside which, in the column directly left or
 *      right of it, a twin candidate has a run over its rows, with the line's page top within g
 *      of its y0 or page bottom within g of its y1.
 *   2. A narrow component (x1 - x0 <= 1, y1 - y0 > 1, with runs) met by a candidate of ctx (rows
 *      widened by one) when its newest run has a line run first above it and the candidate's x0
 *      or x1 lies within g of the component's, or a line run first below it and within 9.
 *   Both are deleted with their run links.
 */
void removeCompsAtLineEnds(RunCompStruct *ctx, const RunCompStruct *twin) {
    if (ctx == nullptr) return;
    const int32_t g = ctx->resolution / 30;
    eng::deleteRunCompsIf(ctx, [&](const RUN_COMP *c) {
        if (c->x1 - c->x0 > 1 && c->y1 - c->y0 < 2) {
            return twin != nullptr && flatAtLineEnd(c, twin, g);
        }
        if (c->x1 - c->x0 <= 1 && c->y1 - c->y0 > 1 && c->runs != nullptr) {
            return narrowAtLineEnd(c, ctx, g);
        }
        return false;
    });
}
