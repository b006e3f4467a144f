/*
 * run_pools.cpp: the pools and plain lists of the run-length analysis, and the releases of a
 * context.
 *
 *   Builder       eng::RunListBuilder::open, close, release
 *   Plain lists   eng::freeBlocks, eng::pushRunLink, eng::pushCell
 *   Releases      freeRunPools, freeRunPairPool, freeRunExtraList, freeRunRowIndex,
 *                 freeRunCompStruct, freeRunBlockList
 */
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace eng {

void freeBlocks(RUN_CELL *&blocks) {
    while (blocks != nullptr) {
        RUN_CELL *next = blocks->next;
        FREE(blocks->item, 0);
        FREE(blocks, 0);
        blocks = next;
    }
}

bool RunListBuilder::open(bool linked) {
    runHead = runs.open();
    if (runHead == nullptr) return false;
    runTail = runHead;
    cursor = nullptr;
    if (linked) {
        pairHead = pairs.open();
        if (pairHead == nullptr || links.open() == nullptr) {
            release();
            return false;
        }
        pairTail = pairHead;
    }
    return true;
}

void RunListBuilder::close() {
    runTail->next = nullptr;
    if (pairTail != nullptr) pairTail->next = nullptr;
}

void RunListBuilder::release() {
    freeBlocks(runs.blocks);
    freeBlocks(pairs.blocks);
    freeBlocks(links.blocks);
    runHead = runTail = cursor = nullptr;
    pairHead = pairTail = nullptr;
}

bool pushRunLink(RUN_LINK **list, RUN_NODE *run) {
    auto *link = static_cast<RUN_LINK *>(CALLOC(1, sizeof(RUN_LINK)));
    if (link == nullptr) return false;
    link->run = run;
    link->next = *list;
    *list = link;
    return true;
}

bool pushCell(RUN_CELL **list, void *item) {
    auto *cell = static_cast<RUN_CELL *>(CALLOC(1, sizeof(RUN_CELL)));
    if (cell == nullptr) return false;
    cell->item = item;
    cell->next = *list;
    *list = cell;
    return true;
}

}  // namespace eng

/* freeRunPools: the run and link blocks with their cells; every run and run link is gone. */
void freeRunPools(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    eng::freeBlocks(ctx->runBlocks);
    eng::freeBlocks(ctx->linkBlocks);
    ctx->runs = nullptr;
}

void freeRunPairPool(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    eng::freeBlocks(ctx->pairBlocks);
    ctx->pairs = nullptr;
}

void freeRunExtraList(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    eng::freeChain(ctx->extraRuns);
}

void freeRunRowIndex(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    FREE(ctx->rowIndex, 0);
    ctx->rowIndex = nullptr;
}

/*
 * freeRunCompStruct: everything the context holds, in the order pairs, row index, line
 * candidates, components, run pools, extra runs (candidates and components refer to pooled and
 * extra runs, so those go last). The record itself stays the caller's.
 */
void freeRunCompStruct(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    freeRunPairPool(ctx);
    freeRunRowIndex(ctx);
    freeLineCandList(ctx);
    freeRunCompList(ctx);
    freeRunPools(ctx);
    freeRunExtraList(ctx);
}

void freeRunBlockList(RUN_CELL *blocks) {
    eng::freeBlocks(blocks);
}
