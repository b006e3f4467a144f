/*
 * ink_regions.cpp: regions of components for the reversed-region detection.
 *
 *   Region list     appendRegionNode, removeRegion, freeRegionList, sortRegionsByTop
 *   Grouping        makeRegionList, mergeSmallRegions, mergeTouchingRegions
 *   Containment     countContainedRegions
 *   Row profiles    buildRegionProfile, regionProfilesOverlap, mergeRegionProfiles
 */
#include <algorithm>
#include <climits>

#include "reverse_regions.h"
#include "ring_nodes.h"
#include "vktimgio.h"

namespace vi {

namespace {

bool boxesOverlap(const INK_REGION *a, const INK_REGION *b) {
    return a->x0 <= b->x1 && b->x0 <= a->x1 && a->y0 <= b->y1 && b->y0 <= a->y1;
}

// b joins a: a takes the union box, b's pixels and components; b is removed. Returns the node
// before b.
INK_REGION *absorbRegion(INK_REGION *a, INK_REGION *b) {
    a->x0 = std::min(a->x0, b->x0);
    a->y0 = std::min(a->y0, b->y0);
    a->x1 = std::max(a->x1, b->x1);
    a->y1 = std::max(a->y1, b->y1);
    a->pixels += b->pixels;
    spliceRingInto(b->comps, a->comps);
    mergeRegionProfiles(a);
    return removeRegion(b);
}

// The extent of a region in an image row: its box for a region under half the page both ways,
// its row profile otherwise.
bool rowExtent(const INK_REGION *r, bool small, int32_t y, int32_t &from, int32_t &to) {
    if (small) {
        from = r->x0;
        to = r->x1;
        return true;
    }
    from = r->profile[2 * (y - r->y0)];
    to = r->profile[2 * (y - r->y0) + 1];
    return from <= to;
}

bool isHalfSmall(const INK_REGION *r, int32_t width, int32_t height) {
    return r->x1 - r->x0 < width / 2 && r->y1 - r->y0 < height / 2;
}

}  // namespace

INK_REGION *appendRegionNode(INK_REGION **list) {
    if (*list == nullptr) {
        *list = newRingHead<INK_REGION>();
        if (*list == nullptr) return nullptr;
    }
    auto *region = static_cast<INK_REGION *>(ICALLOC(1, sizeof(INK_REGION)));
    if (region == nullptr) return nullptr;
    region->comps = newRingHead<INK_COMP>();
    if (region->comps == nullptr) {
        IFREE(region, 0);
        return nullptr;
    }
    linkRingTail(*list, region);
    return region;
}

INK_REGION *removeRegion(INK_REGION *region) {
    INK_REGION *before = region->prev;
    unlinkRingNode(region);
    freeComponentList(&region->comps);
    IFREE(region->profile, 0);
    IFREE(region, 0);
    return before;
}

void freeRegionList(INK_REGION **list) {
    if (list == nullptr || *list == nullptr) return;
    INK_REGION *head = *list;
    while (head->next != head) removeRegion(head->next);
    IFREE(head, 0);
    *list = nullptr;
}

int sortRegionsByTop(INK_REGION *list) {
    return sortRing(list, [](const INK_REGION *a, const INK_REGION *b) { return a->y0 < b->y0; })
               ? 1
               : 0;
}

/*
 * makeRegionList
 *   in/out: components, each moved into a region of its own; the emptied list is freed
 *   out:    regions, sorted by top, small ones merged (mergeSmallRegions with the smaller
 *           limit both ways)
 *   Return: 0; -1 no memory
 */
int makeRegionList(INK_COMP **components, INK_REGION **regions, int32_t limitW, int32_t limitH) {
    INK_COMP *head = *components;
    if (head != nullptr) {
        while (head->next != head) {
            INK_COMP *comp = head->next;
            INK_REGION *region = appendRegionNode(regions);
            if (region == nullptr) return -1;
            unlinkRingNode(comp);
            linkRingTail(region->comps, comp);
            region->comps->flag = comp->flag;
            region->x0 = comp->x0;
            region->y0 = comp->y0;
            region->x1 = comp->x1;
            region->y1 = comp->y1;
            region->pixels = comp->pixels;
        }
        freeComponentList(components);
    }
    if (*regions == nullptr) return 0;
    if (sortRegionsByTop(*regions) == 0) return -1;
    const int32_t s = std::min(limitW, limitH);
    mergeSmallRegions(*regions, s, s);
    return 0;
}

/*
 * mergeSmallRegions
 *   in/out: list, sorted by top; regions whose spans are both under the limits are small
 * Notes:
 *   1. The large regions are moved in front (each group keeps its order), then each small
 *      region A takes in every small region whose box overlaps its own, its box growing as it
 *      goes. A scan stops at the first region below A; regions above A and large regions are
 *      retired from the scans for good.
 *   2. A merged region's pixel count is the sum of its parts'.
 */
void mergeSmallRegions(INK_REGION *list, int32_t limitX, int32_t limitY) {
    if (list == nullptr) return;
    auto small = [&](const INK_REGION *r) {
        return r->x1 - r->x0 < limitX && r->y1 - r->y0 < limitY;
    };
    // Large regions to the front, in order.
    INK_REGION *insertAfter = list;
    for (INK_REGION *r = list->next; r != list;) {
        INK_REGION *next = r->next;
        r->retired = false;
        if (!small(r)) {
            if (r != insertAfter->next) {
                r->prev->next = r->next;
                r->next->prev = r->prev;
                r->prev = insertAfter;
                r->next = insertAfter->next;
                insertAfter->next->prev = r;
                insertAfter->next = r;
            }
            insertAfter = r;
        }
        r = next;
    }
    INK_REGION *start = list->next;
    for (INK_REGION *a = list->next; a != list; a = a->next) {
        if (!small(a)) continue;
        while (start != list && start->retired) start = start->next;
        for (INK_REGION *b = start; b != list; b = b->next) {
            if (b == a || b->retired) continue;
            if (!small(b)) {
                b->retired = true;
                continue;
            }
            if (b->y0 > a->y1) break;
            if (b->y1 < a->y0) {
                b->retired = true;
                continue;
            }
            if (boxesOverlap(a, b)) {
                if (b == start) start = b->next;
                b = absorbRegion(a, b);
            }
        }
    }
}

/*
 * mergeTouchingRegions
 *   in/out: list, sorted by top
 *   in:     width, height of the image
 * Notes:
 *   1. Each region A takes in the regions whose boxes overlap its own when both lie under half
 *      the page both ways, or else when their row extents overlap in some row.
 *   2. Row profiles are released at the end.
 */
void mergeTouchingRegions(INK_REGION *list, int32_t width, int32_t height) {
    if (list == nullptr) return;
    for (INK_REGION *r = list->next; r != list; r = r->next) r->retired = false;
    INK_REGION *start = list->next;
    for (INK_REGION *a = list->next; a != list; a = a->next) {
        while (start != list && start->retired) start = start->next;
        for (INK_REGION *b = start; b != list; b = b->next) {
            if (b == a || b->retired) continue;
            if (b->y0 > a->y1) break;
            if (b->y1 < a->y0) {
                b->retired = true;
                continue;
            }
            if (a->x0 > b->x1 || b->x0 > a->x1) continue;
            const bool both = isHalfSmall(a, width, height) && isHalfSmall(b, width, height);
            if (both || regionProfilesOverlap(a, b, width, height) != 0) {
                if (b == start) start = b->next;
                b = absorbRegion(a, b);
            }
        }
    }
    for (INK_REGION *r = list->next; r != list; r = r->next) {
        IFREE(r->profile, 0);
        r->profile = nullptr;
    }
}

/*
 * countContainedRegions: regions of at least minWidth x minHeight pixels whose box lies inside
 * region's box (edges included), among those from the list's start up to the first region
 * whose top is below region's bottom.
 */
int countContainedRegions(const INK_REGION *region, const INK_REGION *list, int32_t minWidth,
                          int32_t minHeight) {
    int n = 0;
    for (const INK_REGION *r = list->next; r != list; r = r->next) {
        if (r == region) continue;
        if (r->y0 > region->y1) break;
        if (r->x1 - r->x0 + 1 >= minWidth && r->y1 - r->y0 + 1 >= minHeight &&
            r->x0 >= region->x0 && r->x1 <= region->x1 && r->y0 >= region->y0 &&
            r->y1 <= region->y1) {
            ++n;
        }
    }
    return n;
}

int buildRegionProfile(INK_REGION *region) {
    const int32_t rows = region->y1 - region->y0 + 1;
    IFREE(region->profile, 0);
    region->profile =
        static_cast<int32_t *>(ICALLOC(2 * static_cast<size_t>(rows), sizeof(int32_t)));
    if (region->profile == nullptr) return 0;
    for (int32_t i = 0; i < rows; ++i) {
        region->profile[2 * i] = INT32_MAX;
        region->profile[2 * i + 1] = -1;
    }
    for (const INK_COMP *c = region->comps->next; c != region->comps; c = c->next) {
        for (const RUN_CHAIN *ch = c->chains->next; ch != c->chains; ch = ch->next) {
            int32_t y = ch->firstRow - region->y0;
            for (const POINT_NODE *r = ch->runs->next; r != ch->runs; r = r->next, ++y) {
                region->profile[2 * y] = std::min(region->profile[2 * y], r->xFrom);
                region->profile[2 * y + 1] = std::max(region->profile[2 * y + 1], r->xTo);
            }
        }
    }
    return 1;
}

int regionProfilesOverlap(INK_REGION *a, INK_REGION *b, int32_t width, int32_t height) {
    const bool smallA = isHalfSmall(a, width, height);
    const bool smallB = isHalfSmall(b, width, height);
    if (!smallA && a->profile == nullptr && buildRegionProfile(a) == 0) return -1;
    if (!smallB && b->profile == nullptr && buildRegionProfile(b) == 0) return -1;
    const int32_t top = std::max(a->y0, b->y0);
    const int32_t bottom = std::min(a->y1, b->y1);
    for (int32_t y = top; y <= bottom; ++y) {
        int32_t af, at, bf, bt;
        if (!rowExtent(a, smallA, y, af, at) || !rowExtent(b, smallB, y, bf, bt)) continue;
        if (af <= bt && bf <= at) return 1;
    }
    return 0;
}

void mergeRegionProfiles(INK_REGION *a) {
    IFREE(a->profile, 0);
    a->profile = nullptr;
}

}  // namespace vi
