/*
 * box_lists.cpp: the engine's COMP_BOX list operations.
 *
 *   Creation    appendBoxNode, initBoxList, resetBoxList, copyBoxList
 *   Moving      moveBoxListAfter
 *   Marking     setBoxListKind, setBoxListGroup
 *   Removal     keepBoxesOfGroup, removeBoxesCentredInRect, removeBoxesCentredInFlds,
 *               removeBoxesInRect
 *
 * Boxes come from the engine's COMP_BOX pool. Operations that need a node and get none return
 * -111 (or null), leaving the lists consistent.
 */
#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "base/boxes_stage.h"

using eng::BoxRing;

namespace {

// Deletes every box of the list for which drop(box) holds.
template <class Drop>
void deleteBoxesWhere(COMP_BOX *head, Drop drop) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (drop(b)) b = deleteBoxNode(b);
    }
}

bool centredIn(const COMP_BOX *b, const int32_t *rect) {
    const int32_t cx = (b->box[0] + b->box[2]) / 2;
    const int32_t cy = (b->box[1] + b->box[3]) / 2;
    return cx >= rect[0] && cx <= rect[2] && cy >= rect[1] && cy <= rect[3];
}

}  // namespace

/*
 * appendBoxNode
 *   in/out: list, the head made first (kind -1, group 0) when null
 *   Return: the new box (kind -1, group 0, mark 0, dir 0, nothing hung on it), or null
 */
COMP_BOX *appendBoxNode(COMP_BOX **list) {
    COMP_BOX *box = BoxRing::append(list, allocBoxNode, eng::takeBoxHead);
    if (box != nullptr) box->kind = -1;
    return box;
}

/* initBoxList: an empty head when *list is null. 1 or -111. */
int initBoxList(COMP_BOX **list) {
    if (list == nullptr) return ENG_ERR_PARAM;
    if (*list != nullptr) return ENG_OK;
    *list = eng::takeBoxHead();
    return *list != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

/* resetBoxList: frees the list and makes a new empty head. 1 or -111. */
int resetBoxList(COMP_BOX **list) {
    if (list == nullptr) return ENG_ERR_PARAM;
    freeBoxList(list);
    return initBoxList(list);
}

/*
 * copyBoxList
 *   in:  src; out: dst, which starts as no list (a list it held is not freed)
 *   Return: 1; -111 with the boxes copied so far in *dst
 */
int copyBoxList(const COMP_BOX *src, COMP_BOX **dst) {
    if (dst == nullptr) return ENG_ERR_PARAM;
    *dst = nullptr;
    if (src == nullptr) return ENG_OK;
    for (const COMP_BOX *b = src->next; b != src; b = b->next) {
        COMP_BOX *copy = appendBoxNode(dst);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        for (int i = 0; i < 4; ++i) copy->box[i] = b->box[i];
        copy->kind = b->kind;
        copy->group = b->group;
        copy->pixelCount = b->pixelCount;
        copy->mark = b->mark;
        copy->dir = b->dir;
    }
    return ENG_OK;
}

/*
 * moveBoxListAfter
 *   in/out: src, whose boxes go, in order, right after box; the head is released, *src null
 *   Return: 1
 */
int moveBoxListAfter(COMP_BOX **src, COMP_BOX *box) {
    if (src == nullptr || *src == nullptr || box == nullptr) return ENG_OK;
    COMP_BOX *head = *src;
    *src = nullptr;
    COMP_BOX *at = box;
    while (head->next != head) {
        COMP_BOX *b = head->next;
        BoxRing::unlink(b);
        BoxRing::linkAfter(at, b);
        at = b;
    }
    freeBoxNode(head);
    return ENG_OK;
}

void setBoxListKind(COMP_BOX *head, int16_t kind) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) b->kind = kind;
}

void setBoxListGroup(COMP_BOX *head, int16_t group) {
    if (head == nullptr) return;
    for (COMP_BOX *b = head->next; b != head; b = b->next) b->group = group;
}

/* keepBoxesOfGroup: boxes of other groups deleted; an emptied list is freed (*list null). */
void keepBoxesOfGroup(COMP_BOX **list, int16_t group) {
    if (list == nullptr || *list == nullptr) return;
    deleteBoxesWhere(*list, [group](const COMP_BOX *b) { return b->group != group; });
    if (countBoxList(*list) == 0) freeBoxList(list);
}

/* removeBoxesCentredInRect: centres by integer division; edges count as inside. 1. */
int removeBoxesCentredInRect(const int32_t *rect, COMP_BOX *head) {
    if (rect == nullptr) return ENG_OK;
    deleteBoxesWhere(head, [rect](const COMP_BOX *b) { return centredIn(b, rect); });
    return ENG_OK;
}

/* removeBoxesCentredInFlds: removeBoxesCentredInRect with each field's Fbox. 1. */
int removeBoxesCentredInFlds(const FLD *flds, COMP_BOX *head) {
    if (flds == nullptr) return ENG_OK;
    for (const FLD *f = flds->Np; f != flds && f != nullptr; f = f->Np) {
        removeBoxesCentredInRect(f->Fbox, head);
    }
    return ENG_OK;
}

/* removeBoxesInRect: every box sharing a pixel with the rectangle. 1. */
int removeBoxesInRect(const int32_t *rect, COMP_BOX *head) {
    if (rect == nullptr) return ENG_OK;
    deleteBoxesWhere(head, [rect](const COMP_BOX *b) {
        return b->box[2] >= rect[0] && b->box[0] <= rect[2] && b->box[3] >= rect[1] &&
               b->box[1] <= rect[3];
    });
    return ENG_OK;
}
