/*
 * result_rings.h: the ring operations on the three result nodes, and their record bodies.
 *
 *   eng::FldRing, eng::LineRing, eng::RecgRing
 *   eng::copyFldBody, eng::copyLineBody, eng::copyRecgBody
 *   eng::kPassNew, eng::makeRecgHead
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

/* The PASS of a new RECG and of a list head: its alternatives, if any, chain through Dp. */
inline constexpr int16_t kPassNew = -1;

/* A RECG list head: box (-1, -1, -1, -1), PASS -1, no alternatives; null when no node. */
RECG *makeRecgHead();

/* copyOne(node, dst) for every node of src in order; the first status other than 1 ends it. */
template <class Node, class CopyOne>
int copyEach(const Node *src, Node **dst, CopyOne copyOne) {
    if (src == nullptr) return ENG_OK;
    for (const Node *n = src->Np; n != src; n = n->Np) {
        const int status = copyOne(n, dst);
        if (status != ENG_OK) return status;
    }
    return ENG_OK;
}

/* The flat copies: *dst starts as no list (it is not freed), then receives copies of src. */
template <class Node, class CopyOne>
int copyIntoNoList(const Node *src, Node **dst, CopyOne copyOne) {
    if (dst == nullptr) return ENG_ERR_PARAM;
    *dst = nullptr;
    return copyEach(src, dst, copyOne);
}

/* The replacing copies: *dst is freed, then receives copies of src; a list copied onto
 * itself stays as it is. */
template <class Node, class CopyOne>
int copyReplacing(const Node *src, Node **dst, void (*freeList)(Node **), CopyOne copyOne) {
    if (dst == nullptr) return ENG_ERR_PARAM;
    if (src != nullptr && src == *dst) return ENG_OK;
    freeList(dst);
    return copyEach(src, dst, copyOne);
}

}  // namespace eng

#endif
