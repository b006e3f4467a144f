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

// Merges one neighbour of box into it: an earlier box whose bottom lies at most reach above
// box's top, or a later box whose top lies at most reach below its bottom, that overlaps box
// widened by margin. True when one was merged.
bool mergeOne(COMP_BOX *head, COMP_BOX *box, int32_t reach, int32_t margin) {
    for (COMP_BOX *other = head->next; other != box; other = other->next) {
        if (box->box[1] - other->box[3] <= reach && overlapsWidened(box, other, margin)) {
            takeUnion(box, other);
            deleteBoxNode(other);
            return true;
        }
    }
    for (COMP_BOX *other = box->next; other != head; other = other->next) {
        if (other->box[1] - box->box[3] > reach) break;  // sorted by top: none further
        if (overlapsWidened(box, other, margin)) {
            takeUnion(box, other);
            deleteBoxNode(other);
            return true;
        }
    }
    return false;
}

}  // namespace

/*
 * mergeNeighbourBoxes
 *   in/out: head, a COMP_BOX list; sorted by top, then each box takes in its neighbours
 *   in:     reach, how far above or below a box a neighbour may lie; margin, the widening of
 *           the box for the overlap test (negative: shrinking)
 *   Return: 1
 * Notes:
 *   1. After each merge the box has the union rectangle and the scan starts again from the
 *      grown box; the merged box is released.
 */
int mergeNeighbourBoxes(COMP_BOX *head, int32_t reach, int32_t margin) {
    if (head == nullptr || head->next == head || head->next->next == head) return 1;
    sortBoxListByTop(head);
    for (COMP_BOX *box = head->next; box != head; box = box->next) {
        while (mergeOne(head, box, reach, margin)) {
        }
    }
    return 1;
}
