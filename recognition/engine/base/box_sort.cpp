/*
 * box_sort.cpp: sorting COMP_BOX lists.
 *
 *   Insertion sorts   sortBoxListByLeft, sortBoxListByCentreX, sortBoxListByCentreY
 *                     (sortBoxListByTop is in the shared sources)
 *   Quicksorts        quickSortBoxListByLeft, quickSortBoxListByLeftTop,
 *                     quickSortBoxListByTop, quickSortBoxListByTopLeft,
 *                     quickSortBoxListByRightDesc, quickSortBoxListByRightDescTop
 *
 * The insertion sorts are stable and serve short or nearly sorted lists. The quicksorts serve
 * lists of tens of thousands of boxes through an array of box pointers (pointer_sort.h, shared
 * with the ruled-line lists).
 */
#include <cstdint>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "pointer_sort.h"
#include "rects.h"
#include "base/boxes_stage.h"

using eng::BoxRing;

namespace {

using eng::kBottom;
using eng::kLeft;
using eng::kRight;
using eng::kTop;

// The key of a box: side a (negated when descending), then side b (0 when none).
struct KeyOf {
    int a;
    bool descending;
    int b;  // -1: single key
    eng::SortKey operator()(const COMP_BOX *box) const {
        const int64_t first = descending ? -static_cast<int64_t>(box->box[a]) : box->box[a];
        return {first, b < 0 ? 0 : static_cast<int64_t>(box->box[b])};
    }
};

int quickSortBoxList(COMP_BOX *head, const KeyOf &key) {
    return eng::quickSortRing<BoxRing>(head, key, key);
}

auto side(int i) {
    return [i](const COMP_BOX *b) { return static_cast<int64_t>(b->box[i]); };
}
auto sum(int i, int j) {
    return [i, j](const COMP_BOX *b) {
        return static_cast<int64_t>(b->box[i]) + static_cast<int64_t>(b->box[j]);
    };
}

}  // namespace

void sortBoxListByLeft(COMP_BOX *head) {
    BoxRing::sort(head, side(kLeft), false);
}
void sortBoxListByCentreX(COMP_BOX *head) {
    BoxRing::sort(head, sum(kLeft, kRight), false);
}
void sortBoxListByCentreY(COMP_BOX *head) {
    BoxRing::sort(head, sum(kTop, kBottom), false);
}

/* The quicksorts: 1, or -111 when the pointer array could not be had (list unchanged). */
int quickSortBoxListByLeft(COMP_BOX *head) {
    return quickSortBoxList(head, {kLeft, false, -1});
}
int quickSortBoxListByLeftTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kLeft, false, kTop});
}
int quickSortBoxListByTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kTop, false, -1});
}
int quickSortBoxListByTopLeft(COMP_BOX *head) {
    return quickSortBoxList(head, {kTop, false, kLeft});
}
int quickSortBoxListByRightDesc(COMP_BOX *head) {
    return quickSortBoxList(head, {kRight, true, -1});
}
int quickSortBoxListByRightDescTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kRight, true, kTop});
}
