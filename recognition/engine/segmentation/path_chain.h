/*
 * segmentation/path_chain.h: the result chain of a line built from its working list, each run
 * of records still to decide replaced by its best path; shared by the line recognition's best
 * path (best_path.cpp) and the lattice's (lattice_best_path.cpp), which differ in what a run
 * holds and how a run is searched.
 *
 *   Build      buildPathChain, dropPathChain
 */
#ifndef ENOMEN_SEGMENTATION_PATH_CHAIN_H
#define ENOMEN_SEGMENTATION_PATH_CHAIN_H

#include <cstring>

#include "segmentation/segmentation_stage.h"

/* Empties a result chain made by the build: copies of merged records share their ring with the
 * working list, so every Dp is cut before the records go. */
inline void dropPathChain(RECG **result) {
    if (*result == nullptr) return;
    for (RECG *r = (*result)->Np; r != nullptr && r != *result; r = r->Np) r->Dp = nullptr;
    freeRecgList(result);
    *result = nullptr;
}

/*
 * buildPathChain
 *   in:     head: the working list; inRun: whether a record belongs to a run to decide;
 *           searchRun(first, after): prices the nodes of the run first..after (exclusive)
 *   out:    result: a new chain (null on failure)
 *   Return: ENG_OK; LINE_RECG_BAD_INPUT; LINE_RECG_NO_MEMORY (nothing left)
 *   Notes:
 *   1. The node array (one node per record + 2, zeroed before each run) is lineRecgState's
 *      pathNodes while the build runs; restored is put back there at the end.
 */
template <typename InRun, typename SearchRun>
int buildPathChain(RECG *head, RECG **result, CutPathNode *restored, InRun inRun,
                   SearchRun searchRun) {
    const int32_t slots = countRecg(head) + 2;
    auto *nodes =
        static_cast<CutPathNode *>(CALLOC(static_cast<size_t>(slots), sizeof(CutPathNode)));
    if (nodes == nullptr) return LINE_RECG_NO_MEMORY;
    RECG *chain = allocRecg();
    if (chain == nullptr) {
        FREE(nodes, 0);
        return LINE_RECG_NO_MEMORY;
    }
    std::memset(chain, 0, sizeof *chain);
    chain->Np = chain->Bp = chain;
    lineRecgState.pathNodes = nodes;

    int status = ENG_OK;
    for (RECG *r = head->Np; r != head && status == ENG_OK;) {
        if (!inRun(r)) {
            status = copyRecgToChainEnd(chain, r);
            r = r->Np;
            continue;
        }
        RECG *after = r;
        int32_t b = 0;
        while (after != head && inRun(after)) {
            after = after->Np;
            ++b;
        }
        std::memset(nodes, 0, static_cast<size_t>(slots) * sizeof(CutPathNode));
        status = searchRun(r, after);
        if (status == ENG_OK) status = appendBestPath(head, after, nodes, b, chain);
        r = after;
    }

    lineRecgState.pathNodes = restored;
    FREE(nodes, 0);
    if (status != ENG_OK) {
        dropPathChain(&chain);
        return LINE_RECG_NO_MEMORY;
    }
    *result = chain;
    return ENG_OK;
}

#endif
