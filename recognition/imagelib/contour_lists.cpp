/*
 * contour_lists.cpp: the image library's own build of the contour list operations; every node
 * is allocated with ICALLOC and released with IFREE.
 *
 *   vi::appendContour, vi::appendContourPoint, vi::freeContourList, vi::freeContourPointList
 */
#include "skew_internal.h"

namespace vi {

namespace {

template <class Node>
Node *appendNode(Node **list) {
    if (list == nullptr) return nullptr;
    if (*list == nullptr) {
        auto *head = static_cast<Node *>(ICALLOC(1, sizeof(Node)));
        if (head == nullptr) return nullptr;
        head->prev = head->next = head;
        *list = head;
    }
    auto *node = static_cast<Node *>(ICALLOC(1, sizeof(Node)));
    if (node == nullptr) return nullptr;
    Node *head = *list;
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
    return node;
}

}  // namespace

CONTOUR *appendContour(CONTOUR **list) {
    return appendNode(list);
}

CONTOUR_PT *appendContourPoint(CONTOUR_PT **list) {
    return appendNode(list);
}

void freeContourPointList(CONTOUR_PT **list) {
    if (list == nullptr || *list == nullptr) return;
    CONTOUR_PT *head = *list;
    for (CONTOUR_PT *p = head->next; p != head;) {
        CONTOUR_PT *next = p->next;
        IFREE(p, 0);
        p = next;
    }
    IFREE(head, 0);
    *list = nullptr;
}

void freeContourList(CONTOUR **list) {
    if (list == nullptr || *list == nullptr) return;
    CONTOUR *head = *list;
    for (CONTOUR *c = head->next; c != head;) {
        CONTOUR *next = c->next;
        freeContourPointList(&c->points);
        IFREE(c, 0);
        c = next;
    }
    IFREE(head, 0);
    *list = nullptr;
}

}  // namespace vi
