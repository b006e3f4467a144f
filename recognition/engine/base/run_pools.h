/*
 * run_pools.h: the block pools of the run-length analysis and the run-list builder of the
 * extractions.
 *
 *   eng::RunBlockPool      blocks of 3000 runs, links or pairs (open: newRunBlock,
 *                          newPairBlock, newLinkBlock; take: takeRunNode, takeRunPair,
 *                          takeRunLink)
 *   eng::freeBlocks        a block list released
 *   eng::RunListBuilder    the pools and list tails of one extraction
 *   eng::appendLinkedRun, eng::appendMergedColumnRun
 *   eng::pushRunLink, eng::pushCell, eng::freeChain (freeRunLinks, freeCells)
 *                          single links and cells of components and candidates (CALLOC)
 *   eng::recordOfRun       a new component or candidate of one run
 *
 * A pool hands out the nodes of its newest block in order and opens a new block when 3000 have
 * been handed out; nodes are never given back one by one. The first node of the first block is
 * the dummy head of the run (pair) list. Blocks and their cells come from CALLOC, so tests can
 * make any of them fail.
 */
#ifndef ENOMEN_RUN_POOLS_H
#define ENOMEN_RUN_POOLS_H

#include <vector>

#include "base/run_analysis_stage.h"
#include "vktalloc9.h"

namespace eng {

/* Releases every block of the list and its cell; the list becomes null. */
void freeBlocks(RUN_CELL *&blocks);

template <class Node>
struct RunBlockPool {
    RUN_CELL *blocks = nullptr; /* newest block first */
    Node *last = nullptr;       /* node handed out last */
    int16_t count = 0;          /* nodes handed out from the newest block */

    /* A new zeroed block pushed on the list; its first node handed out. False when either the
     * block or its cell could not be had (nothing allocated stays). */
    bool addBlock() {
        Node *block = static_cast<Node *>(CALLOC(RUN_BLOCK_NODES, sizeof(Node)));
        if (block == nullptr) return false;
        RUN_CELL *cell = static_cast<RUN_CELL *>(CALLOC(1, sizeof(RUN_CELL)));
        if (cell == nullptr) {
            FREE(block, 0);
            return false;
        }
        cell->item = block;
        cell->next = blocks;
        blocks = cell;
        last = block;
        count = 1;
        return true;
    }

    /* The first block; its first node is the list's dummy head (returned), null on failure. */
    Node *open() {
        blocks = nullptr;
        return addBlock() ? last : nullptr;
    }

    /* The next zeroed node, a new block opened when needed; null on memory failure. */
    Node *take() {
        if (count >= RUN_BLOCK_NODES) return addBlock() ? last : nullptr;
        ++count;
        return ++last;
    }
};

/* The pools, list tails and cursor of one extraction. */
struct RunListBuilder {
    RunBlockPool<RUN_NODE> runs;
    RunBlockPool<RUN_PAIR> pairs;
    RunBlockPool<RUN_LINK> links;
    RUN_NODE *runHead = nullptr;  /* dummy run */
    RUN_NODE *runTail = nullptr;  /* last run appended */
    RUN_PAIR *pairHead = nullptr; /* dummy pair */
    RUN_PAIR *pairTail = nullptr;
    RUN_NODE *cursor = nullptr; /* position in the row below the current one */
    /* appendMergedColumnRun: the runs whose top is the line before the current one and those
     * of the current line, left to right. */
    std::vector<RUN_NODE *> lineBefore, line;
    int32_t lineY = 0;

    /* Opens the pools (linked: pairs and links too). False on memory failure (all released). */
    bool open(bool linked);
    /* Ends both lists with a null next. */
    void close();
    /* Releases every block of the three pools. */
    void release();
};

/*
 * appendLinkedRun: a run of row y from xa to xb at the tail of the run list, linked with every
 * run of row y + 1 that touches [xa - 1, xb + 1], with a pair for each. Rows come bottom-up and
 * runs within a row left to right. Return: 1, -111.
 */
int appendLinkedRun(RunListBuilder &b, int32_t y, int32_t xa, int32_t xb);
/* The same, but when a run of row y + 1 covers exactly xa..xb, that run is stretched up over
 * row y (its y0 becomes y) instead. */
int appendMergedColumnRun(RunListBuilder &b, int32_t y, int32_t xa, int32_t xb);

/* A link to run pushed on *list (CALLOC); false on memory failure. */
bool pushRunLink(RUN_LINK **list, RUN_NODE *run);
/* A cell for item pushed on *list; false on memory failure. */
bool pushCell(RUN_CELL **list, void *item);

/* Releases every node of a list made of single nodes (links, cells, runs made outside the
 * pools), not what they refer to; the list becomes null. */
template <class Node>
void freeChain(Node *&list) {
    while (list != nullptr) {
        Node *next = list->next;
        FREE(list, 0);
        list = next;
    }
}
inline void freeRunLinks(RUN_LINK *&list) {
    freeChain(list);
}
inline void freeCells(RUN_CELL *&list) {
    freeChain(list);
}

/* A zeroed record (a component or a line candidate, CALLOC) holding the one run: a link to it,
 * the run's state set, the record's box the run's; null on memory failure (nothing kept). */
template <class Record>
Record *recordOfRun(RUN_NODE *run, uint8_t state) {
    auto *record = static_cast<Record *>(CALLOC(1, sizeof(Record)));
    if (record == nullptr) return nullptr;
    if (!pushRunLink(&record->runs, run)) {
        FREE(record, 0);
        return nullptr;
    }
    run->state = state;
    record->x0 = run->x0;
    record->x1 = run->x1;
    record->y0 = run->y0;
    record->y1 = run->y1;
    return record;
}

}  // namespace eng

#endif
