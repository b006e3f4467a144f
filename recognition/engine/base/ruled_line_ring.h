/*
 * ruled_line_ring.h: the ring operations on RULED_LINE lists.
 *
 *   eng::RuledLineRing, eng::orientTopToBottom
 */
#ifndef ENOMEN_RULED_LINE_RING_H
#define ENOMEN_RULED_LINE_RING_H

#include <utility>

#include "enomen_records.h"
#include "ring_list.h"

namespace eng {

using RuledLineRing = Ring<RULED_LINE, &RULED_LINE::next, &RULED_LINE::prev>;

/* Puts the top end first on every line of the list where y1 < y0. */
inline void orientTopToBottom(RULED_LINE *head) {
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->y1 < l->y0) {
            std::swap(l->x0, l->x1);
            std::swap(l->y0, l->y1);
        }
    }
}

}  // namespace eng

#endif
