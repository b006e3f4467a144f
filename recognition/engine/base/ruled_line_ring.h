/*
 * ruled_line_ring.h: the ring operations on RULED_LINE lists.
 *
 *   eng::RuledLineRing
 */
#ifndef ENOMEN_RULED_LINE_RING_H
#define ENOMEN_RULED_LINE_RING_H

#include "enomen_records.h"
#include "ring_list.h"

namespace eng {

using RuledLineRing = Ring<RULED_LINE, &RULED_LINE::next, &RULED_LINE::prev>;

}  // namespace eng

#endif
