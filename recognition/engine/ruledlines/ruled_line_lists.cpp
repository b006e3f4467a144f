/*
 * ruled_line_lists.cpp: lists of ruled lines and their sorts.
 *
 *   Lists              appendRuledLine, deleteRuledLine, freeRuledLineList, countRuledLines
 *   Insertion sorts    sortHRuledLines, sortVRuledLines
 *   Quicksorts         quickSortHRuledLinesByCentreY, quickSortHRuledLinesByLeft,
 *                      quickSortVRuledLinesByCentreY, quickSortVRuledLinesByTop
 *
 * Lines live in rings through a zeroed head, nodes from the RULED_LINE pool (eng::Ring). The
 * extraction sorts its own lists in place by insertion; the layout sorts through a pointer
 * array with the quicksort the box lists use (pointer_sort.h).
 */
#include <cstdint>
#include <utility>

#include "enomen.h"
#include "pointer_sort.h"
#include "ruled_line_ring.h"
#include "ruledlines/ruledlines_stage.h"

using eng::RuledLineRing;

namespace {

// Puts the left end first (swapping x and y together) where x1 < x0.
void orientLeftToRight(RULED_LINE *head) {
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->x1 < l->x0) {
            std::swap(l->x0, l->x1);
            std::swap(l->y0, l->y1);
        }
    }
}

using eng::orientTopToBottom;

using Key = eng::SortKey;

Key hCentreThenX(const RULED_LINE *l) {
    return {int64_t{l->y0} + l->y1, int64_t{l->x0} + l->x1};
}
Key vCentreThenY(const RULED_LINE *l) {
    return {int64_t{l->x0} + l->x1, int64_t{l->y0} + l->y1};
}

int64_t ySum(const RULED_LINE *l) {
    return int64_t{l->y0} + l->y1;
}
int64_t yHalfSum(const RULED_LINE *l) {
    return (int64_t{l->y0} + l->y1) / 2;
}
int64_t top(const RULED_LINE *l) {
    return l->y0;
}
Key leftThenY(const RULED_LINE *l) {
    return {l->x0, l->y0};
}

// The quicksort with its orientation: a list of two or more lines is oriented only once its
// pointer array is had, so a refusal leaves it as it was; a single line is oriented at once.
template <class PartKey, class FinalKey>
int orientAndSort(RULED_LINE *head, void (*orient)(RULED_LINE *), PartKey part, FinalKey final) {
    if (head == nullptr) return ENG_OK;
    auto prepare = [orient](RULED_LINE *h) {
        if (orient != nullptr) orient(h);
    };
    if (RuledLineRing::count(head) < 2) {
        prepare(head);
        return ENG_OK;
    }
    return eng::quickSortRing<RuledLineRing>(head, part, final, prepare);
}

}  // namespace

/*
 * appendRuledLine
 *   in/out: list, the line is linked in before the head (at the end); the head is made first
 *           when *list is null
 *   Return: the new zeroed line; null when no node could be had or list is null
 */
RULED_LINE *appendRuledLine(RULED_LINE **list) {
    return RuledLineRing::append(list, allocRuledLineNode);
}

/* deleteRuledLine: unlinks and frees the line; returns the node before it (null for null). */
RULED_LINE *deleteRuledLine(RULED_LINE *line) {
    if (line == nullptr) return nullptr;
    RULED_LINE *before = RuledLineRing::unlink(line);
    freeRuledLineNode(line);
    return before;
}

/* freeRuledLineList: every line and the head back to the pool; *list null. */
void freeRuledLineList(RULED_LINE **list) {
    RuledLineRing::freeAll(list, freeRuledLineNode);
}

/* countRuledLines: the lines of the list; 0 for null or a head alone. */
int32_t countRuledLines(const RULED_LINE *head) {
    return RuledLineRing::count(head);
}

/*
 * sortHRuledLines
 *   in/out: head, horizontal lines
 * Notes:
 *   1. A line stored right to left is turned around, its y values with its x values.
 *   2. Stable insertion sort by y0 + y1, ties by x0 + x1: equal keys keep their order.
 */
void sortHRuledLines(RULED_LINE *head) {
    if (head == nullptr) return;
    orientLeftToRight(head);
    RuledLineRing::sort(head, hCentreThenX, false);
}

/* sortVRuledLines: lines turned top to bottom, stable sort by x0 + x1, ties by y0 + y1. */
void sortVRuledLines(RULED_LINE *head) {
    if (head == nullptr) return;
    orientTopToBottom(head);
    RuledLineRing::sort(head, vCentreThenY, false);
}

/* quickSortHRuledLinesByCentreY: by y0 + y1. Return: 1; -111 (list unchanged). */
int quickSortHRuledLinesByCentreY(RULED_LINE *head) {
    return orientAndSort(head, nullptr, ySum, ySum);
}

/* quickSortHRuledLinesByLeft: left to right, by x0, ties by y0. Return: 1; -111. */
int quickSortHRuledLinesByLeft(RULED_LINE *head) {
    return orientAndSort(head, orientLeftToRight, leftThenY, leftThenY);
}

/*
 * quickSortVRuledLinesByCentreY: top to bottom, partitioned by (y0 + y1) / 2, the closing
 * insertion pass by y0 + y1. Return: 1; -111.
 */
int quickSortVRuledLinesByCentreY(RULED_LINE *head) {
    return orientAndSort(head, orientTopToBottom, yHalfSum, ySum);
}

/* quickSortVRuledLinesByTop: top to bottom, by y0. Return: 1; -111. */
int quickSortVRuledLinesByTop(RULED_LINE *head) {
    return orientAndSort(head, orientTopToBottom, top, top);
}
