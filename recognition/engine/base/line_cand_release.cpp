/*
 * line_cand_release.cpp: deleting and releasing line candidates and their bins.
 *
 *   Deleting    deleteLineCand
 *   Releasing   freeLineCandList, freeLineCandBins, eng::freeCandBins, eng::releaseCand
 */
#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace eng {

void freeCandBins(LINE_CAND *cand) {
    if (cand->bins == nullptr) return;
    for (int32_t i = 0; i < cand->bins->count; ++i) freeCells(cand->bins->entry[i].members);
    FREE(cand->bins, 0);
    cand->bins = nullptr;
}

void releaseCand(LINE_CAND *cand) {
    freeRunLinks(cand->runs);
    freeCandBins(cand);
    FREE(cand, 0);
}

}  // namespace eng

/*
 * deleteLineCand
 *   in: prev, the candidate before cand (null when cand heads the list); state, given to every
 *       run of cand (0 frees them, 2 or 9 keeps them out of later components)
 * Notes:
 *   1. A bin table cand still has is released with it (its components stay).
 */
void deleteLineCand(RunCompStruct *ctx, LINE_CAND *prev, LINE_CAND *cand, uint8_t state) {
    if (ctx == nullptr || cand == nullptr) return;
    for (RUN_LINK *l = cand->runs; l != nullptr; l = l->next) l->run->state = state;
    if (prev == nullptr) {
        ctx->lineCands = cand->next;
    } else {
        prev->next = cand->next;
    }
    --ctx->lineCandCount;
    eng::releaseCand(cand);
}

/*
 * freeLineCandList
 * Notes:
 *   1. The components registered in a candidate's bins lose their run links here (and the runs
 *      they own), keeping an empty run list; freeRunCompStruct releases them next.
 */
void freeLineCandList(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    while (ctx->lineCands != nullptr) {
        LINE_CAND *c = ctx->lineCands;
        ctx->lineCands = c->next;
        if (c->bins != nullptr) {
            for (int32_t i = 0; i < c->bins->count; ++i) {
                for (RUN_CELL *m = c->bins->entry[i].members; m != nullptr; m = m->next) {
                    eng::releaseCompRuns(static_cast<RUN_COMP *>(m->item));
                }
            }
        }
        eng::releaseCand(c);
    }
}

void freeLineCandBins(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) eng::freeCandBins(c);
}
