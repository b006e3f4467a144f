/*
 * pools.cpp: the engine's eight node pools.
 *
 *   Set-up and release   initNodePools, freeAllNodePools, freeEngineRunNodePool,
 *                        freeBoxNodePool, freeContourNodePool, freeContourPointPool,
 *                        freeFldPool, freeLineFldPool, freeRecgPool, freeRuledLinePool
 *   Taking a node        allocEngineRunNode, allocBoxNode, allocContourNode,
 *                        allocContourPointNode, allocFld, allocLineFld, allocRecg,
 *                        allocRuledLineNode
 *   Returning a node     freeEngineRunNode, freeBoxNode, freeContourNode,
 *                        freeContourPointNode, freeFld, freeLineFld, freeRecg,
 *                        freeRuledLineNode
 *   Owned lists          freeContourPointList
 *   Private              eng::enginePoolStats
 *
 * The run-segment pool, with initRunNodePool, and freeBoxList are the shared sources' (the
 * image library carries its own copies of both).
 */
#include "enomen.h"
#include "box_source.h"
#include "common_boxes.h"
#include "pool_stats.h"
#include "ring_list.h"
#include "run_labelling.h"

namespace {

using BoxPool = eng::NodePool<COMP_BOX, &COMP_BOX::next>;
using ContourPool = eng::NodePool<CONTOUR, &CONTOUR::next>;
using ContourPointPool = eng::NodePool<CONTOUR_PT, &CONTOUR_PT::next>;
using FldPool = eng::NodePool<FLD, &FLD::Np>;
using LineFldPool = eng::NodePool<LINE_FLD, &LINE_FLD::Np>;
using RecgPool = eng::NodePool<RECG, &RECG::Np>;
using RuledLinePool = eng::NodePool<RULED_LINE, &RULED_LINE::next>;

// Nodes per block, initial table entries, table growth.
BoxPool boxPool({300, 10, 3});
ContourPool contourPool({300, 10, 3});
ContourPointPool contourPointPool({300, 10, 3});
FldPool fldPool({30, 2, 3});
LineFldPool lineFldPool({30, 2, 2});
RecgPool recgPool({30, 2, 2});
RuledLinePool ruledLinePool({30, 2, 2});

using PointRing = eng::Ring<CONTOUR_PT, &CONTOUR_PT::next, &CONTOUR_PT::prev>;

engine_common::RunNodePool &runSegPool() {
    return engine_common::runNodePool();
}

}  // namespace

namespace eng {

PoolStats enginePoolStats(EnginePool pool) {
    switch (pool) {
        case EnginePool::RunSeg:
            return runSegPool().stats();
        case EnginePool::Box:
            return boxPool.stats();
        case EnginePool::Contour:
            return contourPool.stats();
        case EnginePool::ContourPoint:
            return contourPointPool.stats();
        case EnginePool::Fld:
            return fldPool.stats();
        case EnginePool::LineFld:
            return lineFldPool.stats();
        case EnginePool::Recg:
            return recgPool.stats();
        case EnginePool::RuledLine:
            return ruledLinePool.stats();
    }
    return {};
}

}  // namespace eng

/*
 * initNodePools: every pool's parameters to their defaults and its state to empty.
 * Notes:
 *   1. Blocks a pool still holds are released first: nodes taken before a start (image
 *      operations that label boxes while the engine is stopped, an earlier tool command) would
 *      otherwise be lost with the table. No node taken before the call stays valid.
 */
void initNodePools(void) {
    freeAllNodePools();
}

/* freeAllNodePools: releases the eight pools in the order of their kinds. */
void freeAllNodePools(void) {
    freeEngineRunNodePool();
    freeBoxNodePool();
    freeContourNodePool();
    freeContourPointPool();
    freeFldPool();
    freeLineFldPool();
    freeRecgPool();
    freeRuledLinePool();
}

void freeEngineRunNodePool(void) {
    runSegPool().release();
}
void freeBoxNodePool(void) {
    boxPool.release();
}
void freeContourNodePool(void) {
    contourPool.release();
}
void freeContourPointPool(void) {
    contourPointPool.release();
}
void freeFldPool(void) {
    fldPool.release();
}
void freeLineFldPool(void) {
    lineFldPool.release();
}
void freeRecgPool(void) {
    recgPool.release();
}
void freeRuledLinePool(void) {
    ruledLinePool.release();
}

RUN_SEG *allocEngineRunNode(void) {
    return runSegPool().take();
}
COMP_BOX *allocBoxNode(void) {
    return boxPool.take();
}
CONTOUR *allocContourNode(void) {
    return contourPool.take();
}
CONTOUR_PT *allocContourPointNode(void) {
    return contourPointPool.take();
}
FLD *allocFld(void) {
    return fldPool.take();
}
LINE_FLD *allocLineFld(void) {
    return lineFldPool.take();
}
RECG *allocRecg(void) {
    return recgPool.take();
}
RULED_LINE *allocRuledLineNode(void) {
    return ruledLinePool.take();
}

void freeEngineRunNode(RUN_SEG *node) {
    if (node != nullptr) runSegPool().give(node);
}

/* freeBoxNode: releases the side block (FREE) and the member list, then the box. */
void freeBoxNode(COMP_BOX *node) {
    if (node == nullptr) return;
    engine_common::releaseBoxContents(node);
    boxPool.give(node);
}

/* freeContourNode: releases the point list, then the contour. */
void freeContourNode(CONTOUR *node) {
    if (node == nullptr) return;
    freeContourPointList(&node->points);
    contourPool.give(node);
}

void freeContourPointNode(CONTOUR_PT *node) {
    if (node != nullptr) contourPointPool.give(node);
}

/* freeFld: releases the lines, deleted pieces, deleted fields and sub-fields, then the field. */
void freeFld(FLD *node) {
    if (node == nullptr) return;
    freeLineFldList(&node->Lp);
    freeRecgList(&node->delp);
    freeFldList(&node->delfld);
    freeFldList(&node->subfld);
    fldPool.give(node);
}

/* freeLineFld: releases both character lists, then the line. */
void freeLineFld(LINE_FLD *node) {
    if (node == nullptr) return;
    freeRecgList(&node->Rp);
    freeRecgList(&node->Rrp);
    lineFldPool.give(node);
}

/* freeRecg: returns the node alone; its alternatives are not followed. */
void freeRecg(RECG *node) {
    if (node != nullptr) recgPool.give(node);
}

void freeRuledLineNode(RULED_LINE *node) {
    if (node != nullptr) ruledLinePool.give(node);
}

/*
 * freeContourPointList
 *   in/out: list, a point list; null or a null head does nothing; set to null
 */
void freeContourPointList(CONTOUR_PT **list) {
    PointRing::freeAll(list, freeContourPointNode);
}
