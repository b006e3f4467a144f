/*
 * field_items.cpp: the item and segment lists of the field-item classification.
 *
 *   Nodes      appendItemNode, appendSegmentNode, prependSegmentNode, deleteItemNode,
 *              deleteSegmentNode
 *   Building   buildItemList
 *   Order      sortItemListByLeftTop
 *   Release    freeItemList, freeSegmentList
 */
#include <algorithm>

#include "correction/items_stage.h"

#include "correction.h"
#include "enomen.h"

namespace {

using eng::kPictureArea;

constexpr uint8_t kUnassigned = '7';
constexpr uint8_t kPicture = 'G';

/* A zero-filled node; a new list's head when *list is null. The node is linked before the
 * head (at the end) or after it (at the start). */
template <typename Node>
Node *linkNewNode(Node **list, bool atStart) {
    if (*list == nullptr) {
        // The head keeps kind 0 from the zero fill, and its links to itself form an empty ring.
        // Walks therefore end on reaching the head again, and linking never has to test for null
        // neighbours.
        Node *head = static_cast<Node *>(engineCalloc(1, sizeof(Node)));
        if (head == nullptr) return nullptr;
        head->prev = head;
        head->next = head;
        *list = head;
    }
    Node *node = static_cast<Node *>(engineCalloc(1, sizeof(Node)));
    // On failure here a head made above stays in *list as a valid empty list, which the owner
    // still has to free.
    if (node == nullptr) return nullptr;
    Node *head = *list;
    // In an empty ring head->prev is the head itself, so both cases give the same place.
    Node *before = atStart ? head : head->prev;
    node->prev = before;
    node->next = before->next;
    // Must come before the next assignment, which overwrites before->next and would lose the old
    // neighbour.
    before->next->prev = node;
    before->next = node;
    node->kind = kUnassigned;
    return node;
}

// The node must not be the list's head. The returned predecessor, which is the head when the first
// node goes, lets a walk go on from its next.
template <typename Node>
Node *unlinkNode(Node *node) {
    Node *prev = node->prev;
    prev->next = node->next;
    node->next->prev = prev;
    engineFree(node);
    return prev;
}

// Boxes are ordered left, top, right, bottom: 10, 20, 30, 40 grown by 5, 25, 35, 38 becomes 5, 20,
// 35, 40.
void growBox(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom, const int32_t *box) {
    if (box[0] < *left) *left = box[0];
    if (box[1] < *top) *top = box[1];
    if (box[2] > *right) *right = box[2];
    if (box[3] > *bottom) *bottom = box[3];
}

/* The items of one text line: -1 when a node could not be had. */
int appendLineItems(FLD *fld, LINE_FLD *line, FLD_ITEM **items) {
    RECG *head = line->Rrp;
    // The loop has no step of its own: the inner loop leaves r on the first character of the next
    // run. Five characters, three with one attr and two with another, give two items with counts 3
    // and 2.
    for (RECG *r = head->Np; r != head && r != nullptr;) {
        FLD_ITEM *item = appendItemNode(items);
        if (item == nullptr) return -1;
        ITEM_SEG *seg = appendSegmentNode(&item->segments);
        if (seg == nullptr) {
            /* Only whole items stay in the list. */
            freeSegmentList(&item->segments);
            deleteItemNode(item);
            return -1;
        }
        seg->left = r->box[0];
        seg->top = r->box[1];
        seg->right = r->box[2];
        seg->bottom = r->box[3];
        seg->kind = kindByte(r);
        seg->step = stepByte(r);
        seg->fld = fld;
        seg->line = line;
        seg->first = r;
        seg->last = r;
        seg->count = 1;
        /* The kind and step bytes are compared as one pair: the attr word. */
        for (r = r->Np; r != head && r != nullptr && r->attr == seg->first->attr; r = r->Np) {
            growBox(&seg->left, &seg->top, &seg->right, &seg->bottom, r->box);
            seg->last = r;
            ++seg->count;
        }
        // The item has just this one segment so far, so its box, kind and step are the segment's;
        // the kind set at linking is replaced.
        item->left = seg->left;
        item->top = seg->top;
        item->right = seg->right;
        item->bottom = seg->bottom;
        item->kind = seg->kind;
        item->step = seg->step;
        item->vertical = static_cast<int8_t>(fld->mode.letterDir);
    }
    return 0;
}

}  // namespace

extern "C" {

FLD_ITEM *appendItemNode(FLD_ITEM **list) {
    return list == nullptr ? nullptr : linkNewNode(list, false);
}

ITEM_SEG *appendSegmentNode(ITEM_SEG **list) {
    return list == nullptr ? nullptr : linkNewNode(list, false);
}

ITEM_SEG *prependSegmentNode(ITEM_SEG **list) {
    return list == nullptr ? nullptr : linkNewNode(list, true);
}

FLD_ITEM *deleteItemNode(FLD_ITEM *item) {
    return item == nullptr ? nullptr : unlinkNode(item);
}

ITEM_SEG *deleteSegmentNode(ITEM_SEG *segment) {
    return segment == nullptr ? nullptr : unlinkNode(segment);
}

// With a non-null *items the new items are added after those already there. After -1 the caller
// still owns the partial list and releases it with freeItemList.
int buildItemList(FLD *list, FLD_ITEM **items) {
    if (list == nullptr || items == nullptr) return 0;
    for (FLD *fld = list->Np; fld != list && fld != nullptr; fld = fld->Np) {
        if (fld->mode.areaType == kPictureArea) {
            // The zero fill leaves segments null and step 0, so code that walks segments has to
            // allow for null.
            FLD_ITEM *item = appendItemNode(items);
            if (item == nullptr) return -1;
            item->left = fld->Fbox[0];
            item->top = fld->Fbox[1];
            item->right = fld->Fbox[2];
            item->bottom = fld->Fbox[3];
            item->kind = kPicture;
            item->vertical = static_cast<int8_t>(fld->mode.letterDir);
            continue;
        }
        if (fld->Lp == nullptr) continue;
        for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && line != nullptr; line = line->Np) {
            if (line->Rrp == nullptr) continue;
            if (appendLineItems(fld, line, items) != 0) return -1;
        }
    }
    return 0;
}

// Items at (30, 5), (10, 9) and (10, 2) come out as (10, 2), (10, 9), (30, 5). The nodes are
// relinked rather than copied, so pointers to items stay valid.
int sortItemListByLeftTop(FLD_ITEM *items) {
    if (items == nullptr) return 1;
    int n = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) ++n;
    if (n < 2) return 1;
    // The links are not touched until the array is sorted, so a failure here leaves the list as it
    // was.
    FLD_ITEM **order = static_cast<FLD_ITEM **>(engineCalloc(n, sizeof(FLD_ITEM *)));
    if (order == nullptr) return ENG_ERR_MEMORY;
    int k = 0;
    for (FLD_ITEM *i = items->next; i != items; i = i->next) order[k++] = i;
    /* Insertion sort: items equal in both keys keep their list order. */
    for (int a = 1; a < n; ++a) {
        FLD_ITEM *item = order[a];
        int b = a;
        while (b > 0 && (order[b - 1]->left > item->left ||
                         (order[b - 1]->left == item->left && order[b - 1]->top > item->top))) {
            order[b] = order[b - 1];
            --b;
        }
        order[b] = item;
    }
    FLD_ITEM *prev = items;
    for (int a = 0; a < n; ++a) {
        prev->next = order[a];
        order[a]->prev = prev;
        prev = order[a];
    }
    // Closes the ring; otherwise the last item would still point to its old successor.
    prev->next = items;
    items->prev = prev;
    engineFree(order);
    return 1;
}

int freeSegmentList(ITEM_SEG **segments) {
    if (segments == nullptr || *segments == nullptr) return 0;
    ITEM_SEG *head = *segments;
    while (head->next != head) deleteSegmentNode(head->next);
    // The head goes last, because the loop above needs it to tell when the ring is empty.
    engineFree(head);
    *segments = nullptr;
    return 0;
}

// The value's kind and step are read first, since absorbItem frees the value item. The caller must
// not use that pointer afterwards.
void mergeItemIntoLabel(FLD_ITEM *label, FLD_ITEM *value) {
    label->kind = value->kind;
    label->step = value->step;
    label->merged = 1;
    absorbItem(label, value);
}

// Segments are moved one by one from the front of from to the end of into: A, B and C, D become A,
// B, C, D. If from has a segment list, into must have one too. A caller walking the items has to
// fetch its next item before from is freed.
void absorbItem(FLD_ITEM *into, FLD_ITEM *from) {
    into->left = std::min(into->left, from->left);
    into->top = std::min(into->top, from->top);
    into->right = std::max(into->right, from->right);
    into->bottom = std::max(into->bottom, from->bottom);
    if (from->segments != nullptr) {
        ITEM_SEG *head = from->segments;
        while (head->next != head) {
            ITEM_SEG *s = head->next;
            // Takes s out of its old ring first, so that ring stays whole and the loop test on its
            // head holds.
            head->next = s->next;
            s->next->prev = head;
            s->prev = into->segments->prev;
            s->next = into->segments;
            // Reads the old last segment through prev, so it has to run before prev is set to s.
            into->segments->prev->next = s;
            into->segments->prev = s;
        }
        // Every segment has moved by now, so this frees just the empty ring's head.
        freeSegmentList(&from->segments);
    }
    deleteItemNode(from);
}

// The fields, lines and characters that the segments point to are left alone.
int freeItemList(FLD_ITEM **items) {
    if (items == nullptr || *items == nullptr) return 0;
    FLD_ITEM *head = *items;
    while (head->next != head) {
        // Has to come before the item is deleted, as deleteItemNode does not free segments.
        // Picture items have none and pass through unchanged.
        freeSegmentList(&head->next->segments);
        deleteItemNode(head->next);
    }
    engineFree(head);
    *items = nullptr;
    return 0;
}

}  // extern "C"
