/*
 * contour_corners.h: the walk over the square turns of traced contours, shared by the corner
 * smoothing of images and of contour chains.
 *
 *   eng::walkSquareTurns
 */
#ifndef ENOMEN_CONTOUR_CORNERS_H
#define ENOMEN_CONTOUR_CORNERS_H

#include <cstdint>

#include "enomen_records.h"

namespace eng {

/*
 * Walks each contour of list from its first point, at most count - 1 steps (count read again
 * at every step). Where the code b of a point p and the code c of its successor q differ by 2
 * modulo 4 (a square turn), calls turn(contour, p, q, axis) and goes on from the point it
 * returns, two steps further; axis is the code between the two diagonals for an odd b (c + 1
 * when b = c + 2 modulo 8, else c - 1), -1 for an even b. Elsewhere it moves one point on.
 */
template <class Turn>
void walkSquareTurns(CONTOUR *list, Turn turn) {
    if (list == nullptr) return;
    for (CONTOUR *c = list->next; c != list; c = c->next) {
        CONTOUR_PT *head = c->points;
        if (head == nullptr || head->next == head) continue;
        CONTOUR_PT *p = head->next;
        for (int32_t steps = 0; steps < c->count - 1;) {
            CONTOUR_PT *q = p->next == head ? head->next : p->next;
            const int b = p->code, cq = q->code;
            const int diff = b > cq ? b - cq : cq - b;
            if (diff % 4 != 2) {
                p = q;
                ++steps;
                continue;
            }
            const int axis = b % 2 == 0 ? -1 : b == (cq + 2) % 8 ? (cq + 1) % 8 : (cq + 7) % 8;
            p = turn(c, p, q, axis);
            steps += 2;
        }
    }
}

}  // namespace eng

#endif
