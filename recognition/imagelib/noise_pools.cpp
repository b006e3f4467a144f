/*
 * noise_pools.cpp: the two pools of the image library's component labelling.
 *
 *   Run nodes   allocRunNode, freeRunNodePool
 *   Box nodes   allocImgBoxNode, releaseImgBoxNode, appendImgBoxNode, unlinkImgBoxNode,
 *               releaseImgBoxList, freeImgBoxPool
 *   Both        resetNoisePools, freeNoisePools
 *   Private     vi::imgBoxPoolStats
 */
#include "noise_labelling.h"
#include "noise_pool_stats.h"

#include "box_source.h"
#include "common_boxes.h"
#include "ring_list.h"
#include "run_labelling.h"

namespace {

using BoxPool = eng::NodePool<COMP_BOX, &COMP_BOX::next>;
using BoxRing = eng::Ring<COMP_BOX, &COMP_BOX::next, &COMP_BOX::prev>;

// Nodes per block, initial table entries, table growth.
constinit BoxPool boxPool({300, 10, 3});

// An empty head: kind -1, group 0, linked to itself.
COMP_BOX *takeHead() {
    COMP_BOX *head = BoxRing::makeHead(allocImgBoxNode);
    if (head != nullptr) head->kind = -1;
    return head;
}

}  // namespace

namespace vi {

eng::PoolStats noisePoolStats(NoisePool pool) {
    return pool == NoisePool::Run ? engine_common::runNodePool().stats() : boxPool.stats();
}

}  // namespace vi

RUN_SEG *allocRunNode(void) {
    return engine_common::runNodePool().take();
}

void freeRunNodePool(void) {
    engine_common::runNodePool().release();
}

COMP_BOX *allocImgBoxNode(void) {
    return boxPool.take();
}

void releaseImgBoxNode(COMP_BOX *box) {
    if (box == nullptr) return;
    engine_common::releaseBoxContents(box);
    boxPool.give(box);
}

/*
 * appendImgBoxNode
 *   in/out: list, the head made first (kind -1, group 0) when null
 *   Return: the new box (kind -1, group 0, everything else 0), or null when no node
 */
COMP_BOX *appendImgBoxNode(COMP_BOX **list) {
    COMP_BOX *box = BoxRing::append(list, allocImgBoxNode, takeHead);
    if (box != nullptr) box->kind = -1;
    return box;
}

COMP_BOX *unlinkImgBoxNode(COMP_BOX *box) {
    return deleteBoxNode(box);
}

void releaseImgBoxList(COMP_BOX **list) {
    freeBoxList(list);
}

void freeImgBoxPool(void) {
    boxPool.release();
}

/*
 * resetNoisePools: both pools emptied, their blocks released and their parameters back to
 * the defaults, before a labelling.
 */
void resetNoisePools(void) {
    freeRunNodePool();
    freeImgBoxPool();
}

/* freeNoisePools: both pools released after a labelling. */
void freeNoisePools(void) {
    resetNoisePools();
}
