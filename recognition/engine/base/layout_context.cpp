/*
 * layout_context.cpp: set-up and release of the working record of a layout run.
 *
 *   initLayoutContext, layoutContextReady, resetLayoutContext, freeLayoutContextLists,
 *   freeLayoutContext
 *
 * A build that holds the separator arrays inside the record leaves this file out and gives
 * these names its own bodies.
 */
#include <cstring>
#include <initializer_list>

#include "enomen.h"
#include "common_boxes.h"
#include "base/boxes_stage.h"

namespace {

SEPARATOR_ITEM *allocSeparators() {
    return static_cast<SEPARATOR_ITEM *>(CALLOC(LAYOUT_SEPARATOR_CAPACITY, sizeof(SEPARATOR_ITEM)));
}

}  // namespace

/*
 * initLayoutContext
 *   out: ctx, every field zero and two separator arrays of 3000 zeroed entries
 * Notes:
 *   1. No failure is reported: when either array cannot be had, both are null.
 */
void initLayoutContext(LayoutContext *ctx) {
    if (ctx == nullptr) return;
    std::memset(static_cast<void *>(ctx), 0, sizeof *ctx);
    ctx->rowSeps = allocSeparators();
    if (ctx->rowSeps == nullptr) return;
    ctx->colSeps = allocSeparators();
    if (ctx->colSeps == nullptr) {
        FREE(ctx->rowSeps, 0);
        ctx->rowSeps = nullptr;
    }
}

/* layoutContextReady: 1 when both separator arrays are there (a run may start), else 0. */
int layoutContextReady(const LayoutContext *ctx) {
    return ctx != nullptr && ctx->rowSeps != nullptr && ctx->colSeps != nullptr ? 1 : 0;
}

/* resetLayoutContext: the separator arrays zero-filled and kept, everything else cleared. */
void resetLayoutContext(LayoutContext *ctx) {
    if (ctx == nullptr) return;
    SEPARATOR_ITEM *rows = ctx->rowSeps;
    SEPARATOR_ITEM *cols = ctx->colSeps;
    if (rows != nullptr) std::memset(rows, 0, LAYOUT_SEPARATOR_CAPACITY * sizeof *rows);
    if (cols != nullptr) std::memset(cols, 0, LAYOUT_SEPARATOR_CAPACITY * sizeof *cols);
    std::memset(static_cast<void *>(ctx), 0, sizeof *ctx);
    ctx->rowSeps = rows;
    ctx->colSeps = cols;
}

/* freeLayoutContextLists: the thirteen box lists, the grid, delfld and delp; all left null. */
void freeLayoutContextLists(LayoutContext *ctx) {
    if (ctx == nullptr) return;
    for (COMP_BOX **list :
         {&ctx->compList, &ctx->largeList, &ctx->tableList, &ctx->hRuleList, &ctx->vRuleList,
          &ctx->hSepList, &ctx->vSepList, &ctx->hFrameList, &ctx->vFrameList, &ctx->smallList,
          &ctx->shrinkList, &ctx->gapList, &ctx->spareList}) {
        freeBoxList(list);
    }
    FREE(ctx->grid, 0);
    ctx->grid = nullptr;
    freeFldList(&ctx->delfld);
    freeRecgList(&ctx->delp);
}

/* freeLayoutContext: freeLayoutContextLists, then the two separator arrays (left null). */
void freeLayoutContext(LayoutContext *ctx) {
    if (ctx == nullptr) return;
    freeLayoutContextLists(ctx);
    FREE(ctx->rowSeps, 0);
    FREE(ctx->colSeps, 0);
    ctx->rowSeps = nullptr;
    ctx->colSeps = nullptr;
}
