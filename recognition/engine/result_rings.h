/*
 * result_rings.h: the ring operations on the three result nodes, and their record bodies.
 *
 *   eng::FldRing, eng::LineRing, eng::RecgRing
 *   eng::copyFldBody, eng::copyLineBody, eng::copyRecgBody
 *   eng::makeRecgHead
 */
#ifndef ENOMEN_RESULT_RINGS_H
#define ENOMEN_RESULT_RINGS_H

#include <cstddef>
#include <cstring>

#include "enomen.h"
#include "ring_list.h"

namespace eng {

using FldRing = Ring<FLD, &FLD::Np, &FLD::Bp>;
using LineRing = Ring<LINE_FLD, &LINE_FLD::Np, &LINE_FLD::Bp>;
using RecgRing = Ring<RECG, &RECG::Np, &RECG::Bp>;

/* Every field of a FLD but the links and the four sub-lists (Fbox through mode). */
inline void copyFldBody(FLD *dst, const FLD *src) {
    std::memcpy(&dst->Fbox, &src->Fbox, offsetof(FLD, delp) - offsetof(FLD, Fbox));
}

/* The box and attributes of a line (not its character lists). */
inline void copyLineBody(LINE_FLD *dst, const LINE_FLD *src) {
    std::memcpy(dst->box, src->box, sizeof dst->box);
    std::memcpy(&dst->lineByteA, &src->lineByteA,
                offsetof(LINE_FLD, Np) - offsetof(LINE_FLD, lineByteA));
}

/* Every field of a RECG from box to recgValueE. */
inline void copyRecgBody(RECG *dst, const RECG *src) {
    std::memcpy(dst->box, src->box, offsetof(RECG, Dp) - offsetof(RECG, box));
}

/* A RECG list head: box (-1, -1, -1, -1), PASS -1, no alternatives; null when no node. */
RECG *makeRecgHead();

}  // namespace eng

#endif
