/*
 * run_comp_filters.cpp: orderings and filters over a context's run components.
 *
 *   Ordering   sortRunCompsByCentre, sortCompRefList
 *   Size       removeSmallRunComps, removeThinRunComps
 *   Frame      removeRunCompsOutsideFrame, trimRunCompsAtFrame, removeLooseRunCompsOutsideFrame
 *   Merging    mergeNearRunComps
 *
 * Deleting a component unlinks it from comps and releases it with clearRunComp.
 */
#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

bool centreOutsideFrame(const RunCompStruct *ctx, const RUN_COMP *c) {
    const int32_t cx = eng::centreX(c), cy = eng::centreY(c);
    return cx < ctx->frameX0 || cx > ctx->frameX1 || cy < ctx->frameY0 || cy > ctx->frameY1;
}

bool widerThanTall(const RUN_COMP *c) {
    return c->x1 - c->x0 > c->y1 - c->y0;
}

bool tallerThanWide(const RUN_COMP *c) {
    return c->y1 - c->y0 > c->x1 - c->x0;
}

// Drops the cells of a reference list whose component satisfies drop (the components stay).
template <class Drop>
void dropRefs(RUN_CELL *&list, Drop drop) {
    RUN_CELL **at = &list;
    while (*at != nullptr) {
        RUN_CELL *cell = *at;
        if (drop(static_cast<const RUN_COMP *>(cell->item))) {
            *at = cell->next;
            FREE(cell, 0);
        } else {
            at = &cell->next;
        }
    }
}

}  // namespace

/* sortRunCompsByCentre: mode 1 by centre row, any other mode by centre column. */
void sortRunCompsByCentre(RunCompStruct *ctx, int mode) {
    if (ctx == nullptr) return;
    ctx->comps = eng::stableSortList(ctx->comps, [mode](const RUN_COMP *c) {
        return mode == 1 ? eng::centreY(c) : eng::centreX(c);
    });
}

void sortCompRefList(RUN_CELL **list, int mode) {
    if (list == nullptr) return;
    *list = eng::stableSortList(*list, [mode](const RUN_CELL *cell) {
        const auto *c = static_cast<const RUN_COMP *>(cell->item);
        return mode == 1 ? eng::centreY(c) : eng::centreX(c);
    });
}

/* removeSmallRunComps: size in tenths of a millimetre; (x1 - x0 + 1) + (y1 - y0 + 1) compared. */
void removeSmallRunComps(RunCompStruct *ctx, int32_t size) {
    if (ctx == nullptr) return;
    const double limit = eng::tenthsPixels(size, ctx->resolution);
    eng::deleteRunCompsIf(ctx, [limit](const RUN_COMP *c) {
        return c->kind == RUN_COMP_REMAINS || (c->x1 - c->x0 + 1) + (c->y1 - c->y0 + 1) <= limit;
    });
}

/*
 * removeThinRunComps (size in pixels): a component with sideMark is deleted when its mark is 0
 * and it is narrower than size, or it touches a line (kind not 0) and is lower than size; one
 * without sideMark when it touches a line, has mark 0 and is lower than size.
 */
void removeThinRunComps(RunCompStruct *ctx, int32_t size) {
    if (ctx == nullptr) return;
    eng::deleteRunCompsIf(ctx, [size](const RUN_COMP *c) {
        if (c->sideMark != 0) {
            return c->mark == 0 && (c->x1 - c->x0 < size || (c->kind != 0 && c->y1 - c->y0 < size));
        }
        return c->kind != 0 && c->mark == 0 && c->y1 - c->y0 < size;
    });
}

/* removeRunCompsOutsideFrame: keeps the components meeting the frame widened by 0.5 mm (whole
 * pixels) on every side. */
void removeRunCompsOutsideFrame(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const auto e = static_cast<int32_t>(eng::mmPixels(0.5, ctx->resolution));
    eng::deleteRunCompsIf(ctx, [ctx, e](const RUN_COMP *c) {
        return !(c->x1 >= ctx->frameX0 - e && c->x0 <= ctx->frameX1 + e &&
                 c->y1 >= ctx->frameY0 - e && c->y0 <= ctx->frameY1 + e);
    });
}

/*
 * trimRunCompsAtFrame
 * Notes:
 *   1. Nothing for a context without frame (frameKind 1).
 *   2. The reference lists lose the boxes lying along the rectangle's edge on their side: tall
 *      ones at the top and bottom edge, wide ones at the left and right edge.
 *   3. Then a component centred outside the frame is deleted when its mark is 0, or when its
 *      mark is 1 and it touches an edge along its length (a wide one the left or right edge, a
 *      tall one the top or bottom edge).
 */
void trimRunCompsAtFrame(RunCompStruct *ctx) {
    if (ctx == nullptr || ctx->frameKind == FRAME_NONE) return;
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        dropRefs(c->refsTop,
                 [ctx](const RUN_COMP *r) { return tallerThanWide(r) && r->y0 == ctx->y0; });
        dropRefs(c->refsBottom,
                 [ctx](const RUN_COMP *r) { return tallerThanWide(r) && r->y1 == ctx->y1; });
        dropRefs(c->refsLeft,
                 [ctx](const RUN_COMP *r) { return widerThanTall(r) && r->x0 == ctx->x0; });
        dropRefs(c->refsRight,
                 [ctx](const RUN_COMP *r) { return widerThanTall(r) && r->x1 == ctx->x1; });
    }
    eng::deleteRunCompsIf(ctx, [ctx](const RUN_COMP *c) {
        if (!centreOutsideFrame(ctx, c)) return false;
        if (c->mark == 0) return true;
        if (c->mark != 1) return false;
        return widerThanTall(c) ? (c->x0 <= ctx->x0 || c->x1 >= ctx->x1)
                                : (c->y0 <= ctx->y0 || c->y1 >= ctx->y1);
    });
}

/* removeLooseRunCompsOutsideFrame: unmarked plain components centred outside the frame that
 * touch none of the rectangle's edges; nothing for frameKind 1. */
void removeLooseRunCompsOutsideFrame(RunCompStruct *ctx) {
    if (ctx == nullptr || ctx->frameKind == FRAME_NONE) return;
    eng::deleteRunCompsIf(ctx, [ctx](const RUN_COMP *c) {
        const bool touches =
            c->x0 <= ctx->x0 || c->x1 >= ctx->x1 || c->y0 <= ctx->y0 || c->y1 >= ctx->y1;
        return centreOutsideFrame(ctx, c) && c->mark == 0 && c->kind == 0 && !touches;
    });
}

/*
 * mergeNearRunComps
 *   in/out: list, the first component of a list
 * Notes:
 *   1. Every later component R with runs whose box meets P's widened by one column and two rows
 *      joins P: its runs (and own runs) follow P's, the boxes unite, its reference lists are
 *      released with the record. The test of the next R uses P's grown box.
 */
void mergeNearRunComps(RUN_COMP *list) {
    for (RUN_COMP *p = list; p != nullptr; p = p->next) {
        RUN_COMP *prev = p;
        RUN_COMP *r = p->next;
        while (r != nullptr) {
            if (r->runs == nullptr || !eng::boxesMeet(p, r, 1, 2)) {
                prev = r;
                r = r->next;
                continue;
            }
            RUN_LINK **tail = &p->runs;
            while (*tail != nullptr) tail = &(*tail)->next;
            *tail = r->runs;
            r->runs = nullptr;
            RUN_NODE **ownTail = &p->ownRuns;
            while (*ownTail != nullptr) ownTail = &(*ownTail)->next;
            *ownTail = r->ownRuns;
            r->ownRuns = nullptr;
            eng::growBox(p, r);
            prev->next = r->next;
            clearRunComp(r);
            FREE(r, 0);
            r = prev->next;
        }
    }
}
