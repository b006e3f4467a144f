/*
 * box_list_core.cpp: the COMP_BOX list operations both libraries carry.
 *
 *   countBoxList, sortBoxListByTop, deleteBoxNode, freeBoxList, moveBoxList
 *   engine_common::releaseBoxContents
 *
 * Nodes come from and go back to the library's own box pool (box_source.h).
 */
#include "box_source.h"
#include "common_boxes.h"
#include "ring_list.h"

namespace {

using BoxRing = eng::Ring<COMP_BOX, &COMP_BOX::next, &COMP_BOX::prev>;

// An empty list head: kind -1, group 0, linked to itself.
COMP_BOX *takeHead() {
    COMP_BOX *head = BoxRing::makeHead(engine_common::takeBox);
    if (head != nullptr) head->kind = -1;
    return head;
}

}  // namespace

namespace engine_common {

void releaseBoxContents(COMP_BOX *box) {
    FREE(box->sideBlock, 8);
    box->sideBlock = nullptr;
    freeBoxList(&box->memberList);
}

}  // namespace engine_common

/* countBoxList: boxes of the list, the head not counted; 0 for null. */
int countBoxList(const COMP_BOX *head) {
    return BoxRing::count(head);
}

/*
 * sortBoxListByTop: stable insertion sort by top; each box from the second on goes back behind
 * the nearest earlier box whose top does not exceed its own.
 */
void sortBoxListByTop(COMP_BOX *head) {
    BoxRing::sort(
        head, [](const COMP_BOX *b) { return b->box[1]; }, false);
}

/*
 * deleteBoxNode
 *   in: box, a box of a list; null gives null
 *   Return: the node before it
 */
COMP_BOX *deleteBoxNode(COMP_BOX *box) {
    if (box == nullptr) return nullptr;
    COMP_BOX *before = BoxRing::unlink(box);
    engine_common::releaseBox(box);
    return before;
}

/*
 * freeBoxList
 *   in/out: list; every box and the head go back to the pool; set to null. Null is ignored.
 */
void freeBoxList(COMP_BOX **list) {
    BoxRing::freeAll(list, engine_common::releaseBox);
}

/*
 * moveBoxList
 *   in/out: src, dst
 *   Return: 1; -111 no head for the destination (nothing moved)
 */
int moveBoxList(COMP_BOX **src, COMP_BOX **dst) {
    if (src == nullptr || dst == nullptr) return 1;
    return BoxRing::splice(src, dst, takeHead, engine_common::releaseBox) ? 1 : -111;
}
