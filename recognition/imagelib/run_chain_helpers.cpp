/*
 * run_chain_helpers.cpp: the run-chain helpers that the reversed-region detection shares with
 * the engine's line segmentation (the image library's own build).
 *
 *   Run rings       appendPointNode, freePointNodeList
 *   Chains          checkRunOverlap, addPointToBounds, checkComponentsTouch
 *   Painting        fillBitRun
 */
#include "bit_rows.h"
#include "record_helpers.h"
#include "ring_nodes.h"
#include "reverse_regions.h"
#include "vktimgio.h"

namespace vi {

namespace {

bool runsShareColumn(int32_t aFrom, int32_t aTo, int32_t bFrom, int32_t bTo) {
    return aTo >= bFrom && bTo >= aFrom;
}

}  // namespace

int checkRunOverlap(const RUN_CHAIN *chain, int32_t xFrom, int32_t xTo) {
    if (chain == nullptr || chain->runs == nullptr || chain->runs->prev == chain->runs) return 0;
    const POINT_NODE *last = chain->runs->prev;
    return runsShareColumn(xFrom, xTo, last->xFrom, last->xTo) ? 1 : 0;
}

/*
 * appendPointNode
 *   in/out: ring, the head of a circular run ring; an empty ring gets a head linked to itself
 *   Return: the new zeroed node at the end; null when an allocation fails
 */
POINT_NODE *appendPointNode(POINT_NODE **ring) {
    return appendRingNode(ring);
}

int addPointToBounds(RUN_CHAIN *chain, int32_t xFrom, int32_t xTo, int32_t row) {
    const bool hadRing = chain->runs != nullptr;
    POINT_NODE *node = appendPointNode(&chain->runs);
    if (node == nullptr) {
        if (!hadRing && chain->runs != nullptr) {  // the head made for it goes again
            freePointNodeList(chain->runs);
            chain->runs = nullptr;
        }
        return 0;
    }
    node->xFrom = xFrom;
    node->xTo = xTo;
    if (xFrom < chain->xMin) chain->xMin = xFrom;
    if (row < chain->firstRow) chain->firstRow = row;
    if (xTo > chain->xMax) chain->xMax = xTo;
    if (row > chain->lastRow) chain->lastRow = row;
    return 1;
}

void freePointNodeList(POINT_NODE *ring) {
    if (ring == nullptr) return;
    POINT_NODE *p = ring->next;
    while (p != ring) {
        POINT_NODE *next = p->next;
        IFREE(p, 0);
        p = next;
    }
    IFREE(ring, 0);
}

int checkComponentsTouch(const RUN_CHAIN *a, const RUN_CHAIN *b) {
    if (a->runs == nullptr || b->runs == nullptr) return 0;
    if (a->firstRow == b->lastRow + 1) {
        const POINT_NODE *first = a->runs->next;
        const POINT_NODE *last = b->runs->prev;
        return runsShareColumn(first->xFrom, first->xTo, last->xFrom, last->xTo) ? 1 : 0;
    }
    if (b->firstRow == a->lastRow + 1) {
        const POINT_NODE *first = b->runs->next;
        const POINT_NODE *last = a->runs->prev;
        return runsShareColumn(first->xFrom, first->xTo, last->xFrom, last->xTo) ? 1 : 0;
    }
    return 0;
}

/*
 * fillBitRun
 *   in/out: image, 1 bit; the bits of columns xFrom - originX .. xTo - originX of the row are
 *           set (most significant bit leftmost)
 * Notes:
 *   1. Nothing is done for a run that ends before it starts, lies outside the row's bytes or
 *      on a row outside the image.
 */
void fillBitRun(CPict *image, int32_t originX, int32_t row, int32_t xFrom, int32_t xTo) {
    engine_common::setRunBits(image, originX, row, xFrom, xTo);
}

}  // namespace vi
