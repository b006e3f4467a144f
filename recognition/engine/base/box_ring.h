/*
 * box_ring.h: the ring operations on COMP_BOX lists and their heads.
 *
 *   eng::BoxRing, eng::takeBoxHead, eng::boxWidth, eng::boxHeight
 */
#ifndef ENOMEN_BOX_RING_H
#define ENOMEN_BOX_RING_H

#include "enomen.h"
#include "ring_list.h"

namespace eng {

using BoxRing = Ring<COMP_BOX, &COMP_BOX::next, &COMP_BOX::prev>;

/* An empty list head from the pool (kind -1, group 0, linked to itself); null when no node. */
inline COMP_BOX *takeBoxHead() {
    COMP_BOX *head = BoxRing::makeHead(allocBoxNode);
    if (head != nullptr) head->kind = -1;
    return head;
}

/* The width (right - left + 1) and height (bottom - top + 1) of a box. */
inline int32_t boxWidth(const COMP_BOX *b) {
    return b->box[2] - b->box[0] + 1;
}
inline int32_t boxHeight(const COMP_BOX *b) {
    return b->box[3] - b->box[1] + 1;
}

}  // namespace eng

#endif
