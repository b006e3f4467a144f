/*
 * list_sort.cpp: stable sorts of the result lists.
 *
 *   Fields      sortFldByTop, sortFldByLeft, sortFldByRightDesc, sortFldByCentreX,
 *               sortFldByCentreY
 *   Lines       sortLineFldByTop, sortLineFldByLeft, sortLineFldByRightDesc
 *   Characters  sortRecgByTop, sortRecgByLeft, sortRecgByRightDesc
 *
 * All are insertion sorts in place on the ring: lists are short, no memory is needed, and
 * nodes with equal keys keep their order. A null head does nothing.
 */
#include <cstdint>

#include "rects.h"
#include "result_rings.h"

using eng::FldRing;
using eng::LineRing;
using eng::RecgRing;

namespace {

using eng::kBottom;
using eng::kLeft;
using eng::kRight;
using eng::kTop;

// A key of one box side, or of the sum of two (the centre, doubled).
template <class Node, int32_t (Node::*Box)[4]>
auto side(int i) {
    return [i](const Node *n) { return static_cast<int64_t>((n->*Box)[i]); };
}
template <class Node, int32_t (Node::*Box)[4]>
auto sum(int i, int j) {
    return [i, j](const Node *n) {
        return static_cast<int64_t>((n->*Box)[i]) + static_cast<int64_t>((n->*Box)[j]);
    };
}

}  // namespace

void sortFldByTop(FLD *head) {
    FldRing::sort(head, side<FLD, &FLD::Fbox>(kTop), false);
}
void sortFldByLeft(FLD *head) {
    FldRing::sort(head, side<FLD, &FLD::Fbox>(kLeft), false);
}
void sortFldByRightDesc(FLD *head) {
    FldRing::sort(head, side<FLD, &FLD::Fbox>(kRight), true);
}
void sortFldByCentreX(FLD *head) {
    FldRing::sort(head, sum<FLD, &FLD::Fbox>(kLeft, kRight), false);
}
void sortFldByCentreY(FLD *head) {
    FldRing::sort(head, sum<FLD, &FLD::Fbox>(kTop, kBottom), false);
}

void sortLineFldByTop(LINE_FLD *head) {
    LineRing::sort(head, side<LINE_FLD, &LINE_FLD::box>(kTop), false);
}
void sortLineFldByLeft(LINE_FLD *head) {
    LineRing::sort(head, side<LINE_FLD, &LINE_FLD::box>(kLeft), false);
}
void sortLineFldByRightDesc(LINE_FLD *head) {
    LineRing::sort(head, side<LINE_FLD, &LINE_FLD::box>(kRight), true);
}

void sortRecgByTop(RECG *head) {
    RecgRing::sort(head, side<RECG, &RECG::box>(kTop), false);
}
void sortRecgByLeft(RECG *head) {
    RecgRing::sort(head, side<RECG, &RECG::box>(kLeft), false);
}
void sortRecgByRightDesc(RECG *head) {
    RecgRing::sort(head, side<RECG, &RECG::box>(kRight), true);
}
