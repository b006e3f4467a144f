/*
 * box_ring.h: the ring operations on COMP_BOX lists and their heads.
 *
 *   eng::BoxRing, eng::takeBoxHead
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

}  // namespace eng

#endif
