/*
 * contour_lists.cpp: the image library's own build of the contour list operations; every node
 * is allocated with ICALLOC and released with IFREE.
 *
 *   vi::appendContour, vi::appendContourPoint, vi::freeContourList, vi::freeContourPointList
 */
#include "ring_nodes.h"
#include "skew_internal.h"

namespace vi {

CONTOUR *appendContour(CONTOUR **list) {
    return appendRingNode(list);
}

CONTOUR_PT *appendContourPoint(CONTOUR_PT **list) {
    return appendRingNode(list);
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
