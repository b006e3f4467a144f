/*
 * box_merge.cpp: merging neighbouring component boxes, which both libraries carry.
 *
 *   mergeNeighbourBoxes
 */
#include <algorithm>

#include "common_boxes.h"

namespace {

// The other box overlaps box widened by margin on every side.
bool overlapsWidened(const COMP_BOX *box, const COMP_BOX *other, int32_t margin) {
    return other->box[2] >= box->box[0] - margin && box->box[2] + margin >= other->box[0] &&
           other->box[3] >= box->box[1] - margin && box->box[3] + margin >= other->box[1];
}

void takeUnion(COMP_BOX *box, const COMP_BOX *other) {
    box->box[0] = std::min(box->box[0], other->box[0]);
    box->box[1] = std::min(box->box[1], other->box[1]);
    box->box[2] = std::max(box->box[2], other->box[2]);
    box->box[3] = std::max(box->box[3], other->box[3]);
}

// Merges into box every later box that overlaps it widened by margin, walking forward until a
// box starts more than reach below box's bottom; after a merge the walk starts again right
// after box, whose rectangle has grown.
void mergeForward(COMP_BOX *head, COMP_BOX *box, int32_t reach, int32_t margin) {
    COMP_BOX *other = box->next;
    while (other != head && other->box[1] - box->box[3] <= reach) {
        if (overlapsWidened(box, other, margin)) {
            takeUnion(box, other);
            deleteBoxNode(other);
            other = box->next;
        } else {
            other = other->next;
        }
    }
}

// The same backwards, towards the head, until a box ends more than reach above box's top.
void mergeBackward(COMP_BOX *head, COMP_BOX *box, int32_t reach, int32_t margin) {
    COMP_BOX *other = box->prev;
    while (other != head && box->box[1] - other->box[3] <= reach) {
        if (overlapsWidened(box, other, margin)) {
            takeUnion(box, other);
            deleteBoxNode(other);
            other = box->prev;
        } else {
            other = other->prev;
        }
    }
}

}  // namespace

/*
 * mergeNeighbourBoxes
 *   in/out: head, a COMP_BOX list; sorted by top, then each box takes in its neighbours
 *   in:     reach, how far above or below a box a neighbour may lie; margin, the widening of
 *           the box for the overlap test (negative: shrinking)
 *   Return: 1
 * Notes:
 *   1. Each box in list order first takes in the boxes after it (the walk stops at the first
 *      that starts more than reach below its bottom), then the boxes before it (the walk stops
 *      at the first that ends more than reach above its top). After each merge the box has
 *      the union rectangle and its walk starts again next to it; the merged box is released.
 */
int mergeNeighbourBoxes(COMP_BOX *head, int32_t reach, int32_t margin) {
    if (head == nullptr || head->next == head || head->next->next == head) return 1;
    sortBoxListByTop(head);
    for (COMP_BOX *box = head->next; box != head; box = box->next) {
        mergeForward(head, box, reach, margin);
        mergeBackward(head, box, reach, margin);
    }
    return 1;
}
