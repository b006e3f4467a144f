/*
 * reverse_regions.h: the records and steps of the reversed-region detection (private).
 *
 *   Records          vi::POINT_NODE, vi::RUN_CHAIN, vi::INK_COMP, vi::INK_REGION
 *   Run helpers      checkRunOverlap, appendPointNode, addPointToBounds, freePointNodeList,
 *                    checkComponentsTouch, fillBitRun (run_chain_helpers.cpp)
 *   Chains           appendRunChain, sortRunChainsByTop, sortRunChainsByLabel, freeRunChainList
 *   Components       appendComponentNode, addChainToComponent, removeComponent,
 *                    freeComponentList, buildRunComponents, estimateComponentCharSize
 *                    (ink_components.cpp)
 *   Regions          appendRegionNode, removeRegion, freeRegionList, makeRegionList,
 *                    sortRegionsByTop, mergeSmallRegions, mergeTouchingRegions,
 *                    countContainedRegions, buildRegionProfile, regionProfilesOverlap,
 *                    mergeRegionProfiles (ink_regions.cpp)
 *   Sorting          vi::quickSortNodes
 *
 * Every list is circular behind a head node that holds no data. Coordinates are pixels, boxes
 * inclusive; a span is x1 - x0 (or y1 - y0), a size span + 1.
 */
#ifndef VKTIMGIO_REVERSE_REGIONS_H
#define VKTIMGIO_REVERSE_REGIONS_H

#include <cstdint>
#include <utility>

#include "vktimgio.h"

namespace vi {

// One black run of a row (x from, x to), a node of a circular run ring.
struct POINT_NODE {
    int32_t xFrom;
    int32_t xTo;
    POINT_NODE *prev;
    POINT_NODE *next;
};

// Runs of consecutive rows, one a row, that continue each other one to one.
struct RUN_CHAIN {
    uint32_t label;  // 0 none yet
    int32_t xMin, firstRow, xMax, lastRow;
    POINT_NODE *runs;  // ring: the first run on the first row
    RUN_CHAIN *prev;
    RUN_CHAIN *next;
    RUN_CHAIN *labelPrev;  // ring of the chains that carry one label
    RUN_CHAIN *labelNext;
};

// A 4-connected component: of black pixels (flag 1) or of white areas (flag 0).
struct INK_COMP {
    uint8_t flag;
    uint32_t pixels;
    int32_t x0, y0, x1, y1;
    RUN_CHAIN *chains;  // head of its chain list
    INK_COMP *prev;
    INK_COMP *next;
};

// A group of components.
struct INK_REGION {
    int32_t x0, y0, x1, y1;
    uint32_t pixels;
    int32_t *profile;  // per row of the box: x min, x max over the runs (null until needed)
    INK_COMP *comps;   // head of its component list
    INK_REGION *prev;
    INK_REGION *next;
    bool retired;  // passed over for good by the current merge scan
};

// --- run helpers (the image library's own build) ---

// 1 when the run shares a column with the chain's last run.
int checkRunOverlap(const RUN_CHAIN *chain, int32_t xFrom, int32_t xTo);
// A zeroed node at the end of the ring (its head made first); null when no memory.
POINT_NODE *appendPointNode(POINT_NODE **ring);
// Appends the run on the row to the chain's runs and widens its bounds. 1; 0 no memory
// (the chain unchanged).
int addPointToBounds(RUN_CHAIN *chain, int32_t xFrom, int32_t xTo, int32_t row);
// Frees every node of the ring and the head; null is ignored.
void freePointNodeList(POINT_NODE *ring);
// 1 when one chain starts on the row after the other ends and its first run shares a column
// with the other's last run.
int checkComponentsTouch(const RUN_CHAIN *a, const RUN_CHAIN *b);
// Sets the bits of columns xFrom - originX .. xTo - originX of the row (1-bit image).
void fillBitRun(CPict *image, int32_t originX, int32_t row, int32_t xFrom, int32_t xTo);

// --- chains and components ---

RUN_CHAIN *appendRunChain(RUN_CHAIN **list);
// The sorts give 1, or 0 when their pointer array cannot be had (the list unchanged).
int sortRunChainsByTop(RUN_CHAIN *list);
int sortRunChainsByLabel(RUN_CHAIN *list);
void freeRunChainList(RUN_CHAIN **list);
INK_COMP *appendComponentNode(INK_COMP **list, uint8_t flag);
// Moves the chain (unlinked from its list) into the component: box, pixel count. 1; 0 no
// memory for the component's chain list head.
int addChainToComponent(INK_COMP *comp, RUN_CHAIN *chain);
// Unlinks and frees the component with its chains; returns the node before it.
INK_COMP *removeComponent(INK_COMP *comp);
void freeComponentList(INK_COMP **list);
// Appends one component with the flag per 4-connected black component. 1; 0 no memory.
int buildRunComponents(const CPict *image, INK_COMP **list, uint8_t flag);
// Character size of the components. 1; 0 for a missing or empty list.
int estimateComponentCharSize(const INK_COMP *list, int32_t *width, int32_t *height,
                              int32_t *count);

// --- regions ---

INK_REGION *appendRegionNode(INK_REGION **list);
// Unlinks and frees the region with its components and profile; returns the node before it.
INK_REGION *removeRegion(INK_REGION *region);
void freeRegionList(INK_REGION **list);
// One region per component, sorted by top, small ones merged. 0; -1 no memory.
int makeRegionList(INK_COMP **components, INK_REGION **regions, int32_t limitW, int32_t limitH);
int sortRegionsByTop(INK_REGION *list);
void mergeSmallRegions(INK_REGION *list, int32_t limitX, int32_t limitY);
void mergeTouchingRegions(INK_REGION *list, int32_t width, int32_t height);
int countContainedRegions(const INK_REGION *region, const INK_REGION *list, int32_t minWidth,
                          int32_t minHeight);
// Builds the region's row profile. 1; 0 no memory.
int buildRegionProfile(INK_REGION *region);
// 1 when some common row has overlapping extents; 0; -1 no memory for a profile.
int regionProfilesOverlap(INK_REGION *a, INK_REGION *b, int32_t width, int32_t height);
// After b joined a: a's profile no longer holds; it is dropped and built again when needed.
void mergeRegionProfiles(INK_REGION *a);

// Sorts n node pointers with a quicksort on an explicit stack of 32 ranges (middle element as
// pivot, the smaller part first, so the stack cannot overflow). Order of equal keys open.
template <class Node, class Less>
void quickSortNodes(Node **items, int64_t n, Less less) {
    struct Range {
        int64_t lo, hi;
    };
    Range stack[32];
    int sp = 0;
    if (n < 2) return;
    stack[sp++] = {0, n - 1};
    while (sp > 0) {
        Range r = stack[--sp];
        while (r.lo < r.hi) {
            Node *pivot = items[r.lo + (r.hi - r.lo) / 2];
            int64_t i = r.lo, j = r.hi;
            while (i <= j) {
                while (less(items[i], pivot)) ++i;
                while (less(pivot, items[j])) --j;
                if (i <= j) std::swap(items[i++], items[j--]);
            }
            if (j - r.lo < r.hi - i) {
                if (i < r.hi) stack[sp++] = {i, r.hi};
                r.hi = j;
            } else {
                if (r.lo < j) stack[sp++] = {r.lo, j};
                r.lo = i;
            }
        }
    }
}

// Sorts a circular list behind its head with quickSortNodes and relinks it in that order.
// False when the pointer array cannot be had (the list is left as it was).
template <class Node, class Less>
bool sortRing(Node *head, Less less) {
    if (head == nullptr) return true;
    int64_t n = 0;
    for (Node *p = head->next; p != head; p = p->next) ++n;
    if (n < 2) return true;
    auto **items = static_cast<Node **>(ICALLOC(static_cast<size_t>(n), sizeof(Node *)));
    if (items == nullptr) return false;
    int64_t k = 0;
    for (Node *p = head->next; p != head; p = p->next) items[k++] = p;
    quickSortNodes(items, n, less);
    Node *last = head;
    for (int64_t i = 0; i < n; ++i) {
        last->next = items[i];
        items[i]->prev = last;
        last = items[i];
    }
    last->next = head;
    head->prev = last;
    IFREE(items, 0);
    return true;
}

}  // namespace vi

#endif
