/*
 * layout_regions.cpp: the layout regions of a card, blocks of boxes between white bands.
 *
 *   List            appendRegion, clearRegionList, freeRegionList, deleteRegion
 *   First cut       getBoxListBounds, makeRegionFromRect, buildLayoutRegions
 *   Direction       decideRegionDirection, regionDirectionOrUnknown,
 *                   decideRegionDirectionByNeighbours
 *   Boxes           joinCharacterPiecesOfSet, mergeRegions
 *   Sizes           meanRegionBoxArea, meanRegionBoxArea16
 *
 * A region that cannot be made (its node or a box copy refused) is left out: the list stays
 * whole and the count says how many regions were made.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/owned.h"
#include "box_ring.h"
#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"

namespace {

using eng::boxHeight;
using eng::boxWidth;

// Sum of the widths (heights) of every band but the first and the last.
int32_t innerBandSpan(const COMP_BOX *bands, bool widths) {
    // A null ring counts as no inner bands. With one or two bands the loop ends at once, so the
    // sum is 0.
    if (bands == nullptr) return 0;
    int32_t sum = 0;
    const COMP_BOX *first = bands->next, *last = bands->prev;
    for (const COMP_BOX *b = first->next; b != bands && b != last; b = b->next)
        sum += widths ? boxWidth(b) : boxHeight(b);
    return sum;
}

}  // namespace

LayoutRegion *appendRegion(LayoutRegion **list) {
    // The head node is made on first use and holds no region itself. If the second allocation
    // fails, the caller is left with a valid empty ring, which freeRegionList still has to
    // release.
    if (*list == nullptr) {
        auto *head = static_cast<LayoutRegion *>(engineCalloc(1, sizeof(LayoutRegion)));
        if (head == nullptr) return nullptr;
        head->prev = head->next = head;
        *list = head;
    }
    auto *node = static_cast<LayoutRegion *>(engineCalloc(1, sizeof(LayoutRegion)));
    if (node == nullptr) return nullptr;
    LayoutRegion *head = *list;
    node->prev = head->prev;
    node->next = head;
    head->prev->next = node;
    head->prev = node;
    return node;
}

// Must be given a member node, not the head. The node is unlinked before its boxes and memory go,
// so the ring stays whole for a caller that reads head->next again.
void deleteRegion(LayoutRegion *region) {
    region->prev->next = region->next;
    region->next->prev = region->prev;
    freeBoxSet(&region->boxes);
    engineFree(region);
}

// The head survives and can take new regions; freeRegionList is the one that releases it too.
void clearRegionList(LayoutRegion *head) {
    if (head == nullptr) return;
    while (head->next != head) deleteRegion(head->next);
    head->prev = head->next = head;
    freeBoxSet(&head->boxes);
}

void freeRegionList(LayoutRegion **list) {
    if (*list == nullptr) return;
    clearRegionList(*list);
    engineFree(*list);
    *list = nullptr;
}

int getBoxListBounds(const COMP_BOX *list, int32_t *rect) {
    // On a null or empty list rect is left untouched, so callers must test the result before
    // reading it.
    if (list == nullptr || list->next == list) return 0;
    int32_t r[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const COMP_BOX *b = list->next; b != list; b = b->next) {
        r[0] = std::min(r[0], b->box[0]);
        r[1] = std::min(r[1], b->box[1]);
        r[2] = std::max(r[2], b->box[2]);
        r[3] = std::max(r[3], b->box[3]);
    }
    std::copy(r, r + 4, rect);
    return 1;
}

int makeRegionFromRect(const BoxSet *set, LayoutRegion **list, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1, int16_t direction, int32_t *count) {
    // 0 means either that no box lay in the rectangle or that memory was refused; only
    // cardLayout.refused tells the two apart.
    if (set == nullptr || set->boxes == nullptr) return 0;
    eng::OwnedBoxList copies;
    for (const COMP_BOX *b = set->boxes->next; b != set->boxes; b = b->next) {
        // A box must lie wholly inside, edges included. One that straddles a border is left out
        // rather than cut.
        if (b->box[0] < x0 || b->box[2] > x1 || b->box[1] < y0 || b->box[3] > y1) continue;
        COMP_BOX *c = appendBoxNode(copies.ref());
        if (c == nullptr) {
            cardLayout.refused = 1;
            return 0;
        }
        std::copy(b->box, b->box + 4, c->box);
    }
    int32_t bounds[4];
    if (!getBoxListBounds(copies.get(), bounds)) return 0;
    LayoutRegion *r = appendRegion(list);
    if (r == nullptr) {
        cardLayout.refused = 1;
        return 0;
    }
    // The copies pass to the region only once its node exists; until then they belong to the local
    // owner. The page set keeps its own boxes.
    r->boxes.boxes = copies.release();
    // The region takes the tight bounds of its boxes, not the rectangle asked for.
    std::copy(bounds, bounds + 4, r->rect);
    r->id = *count;
    // The node starts zeroed, so the statistics must be in place before the count is tested and
    // before decideRegionDirection reads the typical character size.
    updateBoxSetStats(&r->boxes);
    // A single box shows no writing direction, so the caller's fallback is used as it stands.
    if (r->boxes.count == 1) {
        r->direction = direction;
    } else {
        const int16_t d = decideRegionDirection(r);
        r->direction = d == REGION_UNDECIDED ? direction : d;
    }
    r->role = ROLE_TEXT;
    ++*count;
    return 1;
}

int32_t buildLayoutRegions(BoxSet *pageSet, LayoutRegion **list, const CPict *page) {
    if (pageSet->boxes == nullptr || pageSet->hGaps == nullptr || pageSet->vGaps == nullptr)
        return 0;
    // The page's shape supplies the fallback: a page at least as high as it is wide counts as
    // vertical, any other as horizontal.
    const int16_t d = page->width <= page->height ? REGION_VERTICAL : REGION_HORIZONTAL;
    const COMP_BOX *hb = pageSet->hGaps, *vb = pageSet->vGaps;
    // Width of the content, from the right edge of the first vertical band to the left edge of the
    // last.
    const int32_t span = vb->prev->box[0] - vb->next->box[2];
    int32_t count = 0;
    // Each pair of neighbouring bands encloses one row, so n bands give n - 1 rows.
    for (const COMP_BOX *h = hb->next; h->next != hb && h != hb; h = h->next) {
        const int32_t y0 = h->box[3], y1 = h->next->box[1];
        // A row wider than high is cut into regions from left to right, any other from right to
        // left. Ids and list order follow this, since both come from the order of creation.
        if (span > y1 - y0) {
            for (const COMP_BOX *v = vb->next; v != vb && v->next != vb; v = v->next)
                makeRegionFromRect(pageSet, list, v->box[2], y0, v->next->box[0], y1, d, &count);
        } else {
            for (const COMP_BOX *v = vb->prev; v != vb && v->prev != vb; v = v->prev)
                makeRegionFromRect(pageSet, list, v->prev->box[2], y0, v->box[0], y1, d, &count);
        }
    }
    // With no region made, *list may still be null, so the steps below must not be reached.
    if (count == 0) return 0;
    decideRegionDirectionByNeighbours(*list);
    for (LayoutRegion *r = (*list)->next; r != *list; r = r->next) {
        // Joining comes after the directions are settled because its size limits and search
        // windows depend on them.
        r->boxes.count = joinCharacterPiecesOfSet(&r->boxes, r->direction);
        // The second sort sets the final order: by left edge in horizontal regions, by top edge in
        // vertical ones. The first can matter only between equal keys.
        if (r->direction == REGION_HORIZONTAL) {
            sortBoxListByTop(r->boxes.boxes);
            sortBoxListByLeft(r->boxes.boxes);
        } else {
            sortBoxListByLeft(r->boxes.boxes);
            sortBoxListByTop(r->boxes.boxes);
        }
    }
    return count;
}

// Compares the extent of the region without its inner white bands, then the band counts, then the
// characters across and down. The grouping calls come first because they supply the bands that are
// subtracted.
int16_t decideRegionDirection(LayoutRegion *region) {
    BoxSet *set = &region->boxes;
    const int32_t v = groupBoxesIntoVRuns(set, region->rect, 1);
    const int32_t h = groupBoxesIntoHRuns(set, region->rect, 1);
    int32_t inkW = rectWidth(region->rect), inkH = rectHeight(region->rect);
    // More than two bands means there are inner gaps. A width of 300 with inner bands of 20 and 30
    // leaves 250.
    if (v > 2) inkW -= innerBandSpan(set->vGaps, true);
    if (h > 2) inkH -= innerBandSpan(set->hGaps, false);
    const int32_t tw = set->typWidth, th = set->typHeight;

    // The ratio is taken in single precision: 7:5 comes out just below 1.4.
    const int32_t larger = std::max(inkW, inkH), smaller = std::max(std::min(inkW, inkH), 1);
    const float ratio = static_cast<float>(larger) / static_cast<float>(smaller);
    // Less than two characters in one direction is too little evidence unless the shape is clearly
    // long. With 20 x 20 characters, 50 x 36 is undecided (ratio 1.39), while 60 x 36 (1.67) goes
    // on and becomes horizontal.
    if ((inkW < 2 * tw || inkH < 2 * th) && ratio < 1.5f) return REGION_UNDECIDED;
    if (static_cast<double>(ratio) >= 1.4)
        return inkW <= inkH ? REGION_VERTICAL : REGION_HORIZONTAL;
    // Many more gaps between rows than between columns suggests stacked horizontal lines: h = 9
    // against v = 2 passes, as 9 > 8.
    if (h > 4 * v) return REGION_HORIZONTAL;
    if (v > 4 * h) return REGION_VERTICAL;
    if (!(v == 2 && h == 2)) return REGION_UNDECIDED;
    // Here the block is nearly square and has no inner gaps, so characters across are weighed
    // against characters down. 120 x 100 with 10 x 20 characters gives 12 against 5, hence
    // horizontal.
    const double m = static_cast<double>(inkW) / std::max(tw, 1);
    const double o = static_cast<double>(inkH) / std::max(th, 1);
    if (m > 2 * o) return REGION_HORIZONTAL;
    if (o > 2 * m) return REGION_VERTICAL;
    return REGION_UNDECIDED;
}

int16_t regionDirectionOrUnknown(LayoutRegion *region) {
    const int32_t n = countBoxList(region->boxes.boxes);
    if (n <= 1) return REGION_UNDECIDED;
    return decideRegionDirection(region);
}

void decideRegionDirectionByNeighbours(LayoutRegion *head) {
    if (head == nullptr) return;
    // Undecided regions take the majority direction of those whose horizontal or vertical range
    // strictly contains their centre. Results are written in place, so a region settled early
    // votes for later ones; a tie leaves the region undecided.
    for (LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->direction != REGION_UNDECIDED) continue;
        const int32_t cx = (r->rect[0] + r->rect[2]) / 2, cy = (r->rect[1] + r->rect[3]) / 2;
        int32_t nh = 0, nv = 0;
        for (const LayoutRegion *s = head->next; s != head; s = s->next) {
            if (s == r) continue;
            const bool across = s->rect[0] < cx && cx < s->rect[2];
            const bool along = s->rect[1] < cy && cy < s->rect[3];
            if (!across && !along) continue;
            if (s->direction == REGION_HORIZONTAL) ++nh;
            if (s->direction == REGION_VERTICAL) ++nv;
        }
        if (nh > nv) r->direction = REGION_HORIZONTAL;
        if (nv > nh) r->direction = REGION_VERTICAL;
    }
}

namespace {

// Search area around the box being completed; it can reach beyond the box itself.
struct PieceWindow {
    int32_t l, t, r, b;
};

// Applied once to the box that grows and to each candidate. The grown box is not tested again, so
// a joined character may exceed the limits.
bool takesPart(const COMP_BOX *b, int32_t maxW, int32_t maxH) {
    return boxWidth(b) <= maxW && boxHeight(b) <= maxH;
}

// The comparisons are strict: boxes that merely touch the window do not overlap it.
bool overlapsWindow(const COMP_BOX *b, const PieceWindow &w) {
    return b->box[2] > w.l && b->box[0] < w.r && b->box[3] > w.t && b->box[1] < w.b;
}

// a grows by b on each side where b reaches beyond it, the window with it where b passes the
// window too; b is deleted.
void joinPiece(COMP_BOX *a, COMP_BOX *b, PieceWindow &w) {
    if (b->box[0] < a->box[0]) {
        a->box[0] = b->box[0];
        w.l = std::min(w.l, b->box[0]);
    }
    if (b->box[1] < a->box[1]) {
        a->box[1] = b->box[1];
        w.t = std::min(w.t, b->box[1]);
    }
    if (b->box[2] > a->box[2]) {
        a->box[2] = b->box[2];
        w.r = std::max(w.r, b->box[2]);
    }
    if (b->box[3] > a->box[3]) {
        a->box[3] = b->box[3];
        w.b = std::max(w.b, b->box[3]);
    }
    // The mark must outlive the deleted piece, so it passes to the box that remains.
    if (b->group == 1) a->group = 1;
    deleteBoxNode(b);
}

}  // namespace

int32_t joinCharacterPiecesOfSet(BoxSet *set, int16_t direction) {
    // Boxes must arrive sorted by top edge, since the forward scan below stops on that order.
    if (set == nullptr || set->boxes == nullptr || set->boxes->next == set->boxes) return 0;
    const int32_t tw = set->typWidth, th = set->typHeight;
    int32_t maxW, maxH;
    // The limits leave room along the writing direction. For a typical 20 x 24 character they are
    // 20 x 72 in vertical, 30 x 24 in horizontal and 40 x 48 in undecided regions.
    if (direction == REGION_VERTICAL) {
        maxW = tw;
        maxH = 3 * th;
    } else if (direction == REGION_HORIZONTAL) {
        maxW = (3 * tw) / 2;
        maxH = th;
    } else {
        maxW = 2 * tw;
        maxH = 2 * th;
    }
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        if (!takesPart(a, maxW, maxH)) continue;
        const int32_t w = boxWidth(a), h = boxHeight(a);
        const int32_t cx = (a->box[0] + a->box[2]) / 2, cy = (a->box[1] + a->box[3]) / 2;
        PieceWindow win{a->box[0], a->box[1], a->box[2], a->box[3]};
        // A tall narrow piece looks sideways for its partner. At x 100 to 110 and 40 high, the
        // centre 105 gives a left limit of 93 and, in horizontal regions, a right limit of 121.
        if (h > 1.5 * w) {
            win.l = cx - (3 * h) / 10;
            if (direction == REGION_HORIZONTAL) win.r = cx + (4 * h) / 10;
        } else if (w > 1.5 * h) {
            if (direction == REGION_VERTICAL) {
                win.t = cy - (3 * w) / 10;
                win.b = cy + (4 * w) / 10;
            } else {
                win.b = cy + (3 * w) / 10;
            }
        }
        for (COMP_BOX *b = a->next; b != head;) {
            // Tops ascend, so every later box starts below the window as well.
            if (b->box[1] > win.b) break;
            if (takesPart(b, maxW, maxH) && overlapsWindow(b, win)) {
                joinPiece(a, b, win);
                // b is gone and the window may have grown, so boxes passed over before are tried
                // again. Each restart has removed a node, so the loop ends.
                b = a->next;
                continue;
            }
            b = b->next;
        }
        for (COMP_BOX *b = a->prev; b != head;) {
            // Bottom edges are not in order, so the scan continues past boxes ending a little
            // above the window. With the window's top at 200, a box ending at 150 is passed and
            // one ending at 149 stops it.
            if (win.t - b->box[3] > 50) break;
            if (takesPart(b, maxW, maxH) && overlapsWindow(b, win)) {
                joinPiece(a, b, win);
                b = a->prev;
                continue;
            }
            b = b->prev;
        }
    }
    // Joins can raise a box's top edge, so the order is restored before the statistics are taken.
    sortBoxListByTop(head);
    set->count = countBoxList(head);
    updateBoxSetStats(set);
    return set->count;
}

// a keeps its id, direction and role. b gives up its boxes but stays in its list, so removing it
// is left to the caller. On failure a's rectangle has already been widened.
int mergeRegions(LayoutRegion *a, LayoutRegion *b) {
    a->rect[0] = std::min(a->rect[0], b->rect[0]);
    a->rect[1] = std::min(a->rect[1], b->rect[1]);
    a->rect[2] = std::max(a->rect[2], b->rect[2]);
    a->rect[3] = std::max(a->rect[3], b->rect[3]);
    if (moveBoxList(&b->boxes.boxes, &a->boxes.boxes) != 1) {
        cardLayout.refused = 1;
        return ENG_ERR_MEMORY;
    }
    // The old bands describe a's boxes before the merge and no longer fit.
    freeBoxList(&a->boxes.hGaps);
    freeBoxList(&a->boxes.vGaps);
    return updateBoxSetStats(&a->boxes);
}

int64_t meanRegionBoxArea(const LayoutRegion *head) {
    const int32_t n = countRegions(head);
    if (n == 0) return 0;
    // Typical character area, multiplied in 64 bits so that large sizes cannot overflow.
    auto area = [](const LayoutRegion *r) {
        return static_cast<int64_t>(r->boxes.typWidth) * r->boxes.typHeight;
    };
    if (n == 1) return area(head->next);
    int64_t sum = 0;
    for (const LayoutRegion *r = head->next; r != head; r = r->next) sum += area(r);
    const int64_t mean = sum / n;
    int64_t squares = 0;
    for (const LayoutRegion *r = head->next; r != head; r = r->next)
        squares += (mean - area(r)) * (mean - area(r));
    // At least two regions exist here, so n - 1 is not zero. Areas 400, 420, 440 and 1200 have
    // mean 615 and deviation 390; the range 225 to 1005 drops 1200, and the result is 420.
    const int64_t sd = static_cast<int64_t>(std::sqrt(static_cast<double>(squares / (n - 1))));
    int64_t kept = 0;
    int32_t k = 0;
    for (const LayoutRegion *r = head->next; r != head; r = r->next) {
        if (area(r) >= mean - sd && area(r) <= mean + sd) {
            kept += area(r);
            ++k;
        }
    }
    if (k >= 3) return kept / k;
    if (k >= 1) return kept;
    return mean;
}

int16_t meanRegionBoxArea16(const LayoutRegion *head) {
    const int64_t a = meanRegionBoxArea(head);
    // Clamped before narrowing: 200 x 200 gives 40000, which becomes 32767 instead of wrapping to
    // a negative value.
    return static_cast<int16_t>(std::min<int64_t>(a, 32767));
}
