/*
 * ruled_line_crossings.cpp: ruled-line candidates cut where many of them cross in a small area
 * (hatching, dense grids, textured print).
 *
 *   Record              initCrossingRecord, freeCrossingRecord
 *   Crossings           collectRuledLineCrossings
 *   Clusters, regions   groupRuledLineCrossings
 *   Cuts                cutRuledLinesAtCrossingClusters
 *
 * Every crossing of a horizontal with a vertical candidate becomes a 2 x 2 box; crossings close
 * above each other grow into clusters, clusters near each other into regions, and a region
 * stays only where clusters cover 60 % of it. The line parts inside regions and clusters go.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "common_boxes.h"
#include "enomen.h"
#include "ruled_line_ring.h"
#include "base/boxes_stage.h"
#include "ruledlines/ruledlines_stage.h"

using eng::RuledLineRing;

namespace {

int32_t atLeast(int32_t least, const ImageInfo *info, double inches) {
    return std::max(least, static_cast<int32_t>(info->pict[0].res * inches));
}

void unite(int32_t *into, const int32_t *other) {
    into[0] = std::min(into[0], other[0]);
    into[1] = std::min(into[1], other[1]);
    into[2] = std::max(into[2], other[2]);
    into[3] = std::max(into[3], other[3]);
}

int64_t area(const COMP_BOX *b) {
    return int64_t{b->box[2] - b->box[0] + 1} * (b->box[3] - b->box[1] + 1);
}

// In the grouping: crossings lower than d grow by the ones within c around them.
void growClusters(COMP_BOX *head, int32_t c, int32_t d) {
    std::vector<COMP_BOX *> working;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->box[3] - b->box[1] < d) working.push_back(b);
    }
    std::vector<bool> in(working.size(), true);
    for (size_t i = 0; i < working.size(); ++i) {
        if (!in[i]) continue;
        COMP_BOX *p = working[i];
        for (size_t j = 0; j < working.size(); ++j) {
            if (!in[j] || j == i) continue;
            COMP_BOX *l = working[j];
            if (l->box[3] < p->box[1] - c) {
                in[j] = false;
                continue;
            }
            if (l->box[1] > p->box[3] + c) break;
            if (l->box[2] < p->box[0] - c || l->box[0] > p->box[2] + c) continue;
            unite(p->box, l->box);
            l->mark = 1;
            in[j] = false;
            if (p->box[3] - p->box[1] >= d) {
                in[i] = false;
                break;
            }
        }
    }
}

// Regions within u of each other merged.
void mergeRegions(COMP_BOX *head, int32_t u) {
    for (COMP_BOX *m = head->next; m != head; m = m->next) {
        for (COMP_BOX *w = head->next; w != head; w = w->next) {
            if (w->box[1] > m->box[3] + u) break;
            if (w == m) continue;
            if (w->box[3] >= m->box[1] - u && w->box[2] >= m->box[0] - u &&
                w->box[0] <= m->box[2] + u) {
                unite(m->box, w->box);
                w = deleteBoxNode(w);
            }
        }
    }
}

// Regions that their clusters cover less than 60 % of are deleted.
void keepCoveredRegions(COMP_BOX *regions, const COMP_BOX *clusters) {
    for (COMP_BOX *t = regions->next; t != regions; t = t->next) {
        int64_t sum = 0;
        for (const COMP_BOX *k = clusters->next; k != clusters; k = k->next) {
            if (k->box[1] > t->box[3]) break;
            if (k->box[2] >= t->box[0] && k->box[0] <= t->box[2] && k->box[3] >= t->box[1]) {
                sum += area(k);
            }
        }
        if (sum * 100 < 60 * area(t)) t = deleteBoxNode(t);
    }
}

// The part of a line inside one box, seen along the line: lo .. hi its span, L .. R the box's.
struct Cut {
    bool horizontal;
    int32_t &lo(RULED_LINE *l) const { return horizontal ? l->x0 : l->y0; }
    int32_t &hi(RULED_LINE *l) const { return horizontal ? l->x1 : l->y1; }
    int32_t mean(const RULED_LINE *l) const {
        return horizontal ? (l->y0 + l->y1) / 2 : (l->x0 + l->x1) / 2;
    }
    // The line's place across: y0 of a horizontal line, x0 of a vertical one.
    int32_t across(const RULED_LINE *l) const { return horizontal ? l->y0 : l->x0; }
    int32_t acrossEnd(const RULED_LINE *l) const { return horizontal ? l->y1 : l->x1; }
};

// Cuts the lines at box (L, R along the line, T, B across), margin a. Returns false when a
// node could not be had.
bool cutAtBox(RULED_LINE *head, RULED_LINE **start, const int32_t *box, int32_t a, const Cut &cut) {
    const int32_t L = cut.horizontal ? box[0] : box[1], R = cut.horizontal ? box[2] : box[3];
    const int32_t T = cut.horizontal ? box[1] : box[0], B = cut.horizontal ? box[3] : box[2];
    while (*start != head && cut.across(*start) < T - a) *start = (*start)->next;
    for (RULED_LINE *l = *start; l != head; l = l->next) {
        if (cut.across(l) > B + a) break;
        if (cut.across(l) < T - a || cut.acrossEnd(l) > B + a) continue;
        int32_t &lo = cut.lo(l), &hi = cut.hi(l);
        if (hi < L - a || lo > R + a) continue;
        if (lo >= L - a && hi <= R + a) {
            if (l == *start) *start = l->next;
            l = deleteRuledLine(l);
        } else if (lo > L - a && hi > R + a) {
            lo = R;
        } else if (lo < L - a && hi < R + a) {
            hi = L;
        } else {
            RULED_LINE *piece = allocRuledLineNode();
            if (piece == nullptr) return false;
            *piece = *l;
            piece->state = 1;
            cut.lo(piece) = R;
            hi = L;
            RULED_LINE *at = l;
            while (at->next != head && cut.mean(at->next) <= cut.mean(piece)) at = at->next;
            RuledLineRing::linkAfter(at, piece);
        }
    }
    return true;
}

int cutWithBoxes(RuledLinePair *pair, COMP_BOX *boxes, int32_t a) {
    if (boxes == nullptr) return ENG_OK;
    if (pair->horizontal != nullptr) {
        if (quickSortBoxListByTopLeft(boxes) != ENG_OK) return ENG_ERR_MEMORY;
        RULED_LINE *start = pair->horizontal->next;
        for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
            if (!cutAtBox(pair->horizontal, &start, b->box, a, Cut{true})) return ENG_ERR_MEMORY;
        }
    }
    if (pair->vertical != nullptr) {
        if (quickSortBoxListByLeftTop(boxes) != ENG_OK) return ENG_ERR_MEMORY;
        RULED_LINE *start = pair->vertical->next;
        for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
            if (!cutAtBox(pair->vertical, &start, b->box, a, Cut{false})) return ENG_ERR_MEMORY;
        }
    }
    return ENG_OK;
}

}  // namespace

/* initCrossingRecord: the three lists null. */
void initCrossingRecord(CrossingRecord *record) {
    if (record == nullptr) return;
    record->crossings = nullptr;
    record->clusters = nullptr;
    record->regions = nullptr;
}

/* freeCrossingRecord: the three lists freed and null. */
void freeCrossingRecord(CrossingRecord *record) {
    if (record == nullptr) return;
    freeBoxList(&record->crossings);
    freeBoxList(&record->clusters);
    freeBoxList(&record->regions);
}

/*
 * collectRuledLineCrossings
 *   out:    crossings, a box (v.x0, h.y0) .. (v.x0 + 1, h.y0 + 1), kind 0, per crossing
 *   in/out: pair, the vertical list ends in its former order, sorted
 *   Return: 1, also when a list is missing; -111
 * Notes:
 *   1. The vertical lines, sorted by their top end, are swept by the horizontal lines in their
 *      order: a vertical line ending above the line leaves the sweep, one starting below it
 *      ends the walk, one between the line's ends crosses it.
 */
int collectRuledLineCrossings(COMP_BOX **crossings, RuledLinePair *pair) {
    if (crossings == nullptr || pair == nullptr || pair->horizontal == nullptr ||
        pair->vertical == nullptr) {
        return ENG_OK;
    }
    RULED_LINE *vHead = pair->vertical;
    const int32_t count = countRuledLines(vHead);
    auto **order = static_cast<RULED_LINE **>(
        engineCalloc(static_cast<unsigned long>(std::max(count, 1)), sizeof(RULED_LINE *)));
    if (order == nullptr) return ENG_ERR_MEMORY;
    int32_t i = 0;
    for (RULED_LINE *v = vHead->next; v != vHead; v = v->next) order[i++] = v;
    if (quickSortVRuledLinesByTop(vHead) != ENG_OK) {
        engineFree(order);
        return ENG_ERR_MEMORY;
    }
    std::vector<RULED_LINE *> sweep;
    for (RULED_LINE *v = vHead->next; v != vHead; v = v->next) sweep.push_back(v);
    int status = ENG_OK;
    for (RULED_LINE *h = pair->horizontal->next; h != pair->horizontal && status == ENG_OK;
         h = h->next) {
        size_t kept = 0, k = 0;
        for (; k < sweep.size() && sweep[k]->y0 <= h->y0; ++k) {
            RULED_LINE *v = sweep[k];
            if (v->y1 < h->y1) continue;  // ends above h, and above every later line
            sweep[kept++] = v;
            if (v->x0 >= h->x0 && v->x1 <= h->x1) {
                COMP_BOX *b = appendBoxNode(crossings);
                if (b == nullptr) {
                    status = ENG_ERR_MEMORY;
                    break;
                }
                b->box[0] = v->x0;
                b->box[1] = h->y0;
                b->box[2] = v->x0 + 1;
                b->box[3] = h->y0 + 1;
                b->kind = 0;
            }
        }
        if (status == ENG_OK)
            sweep.erase(sweep.begin() + static_cast<long>(kept),
                        sweep.begin() + static_cast<long>(k));
    }
    // Back to the former order.
    RULED_LINE *before = vHead;
    for (int32_t j = 0; j < count; ++j) {
        before->next = order[j];
        order[j]->prev = before;
        before = order[j];
    }
    before->next = vHead;
    vHead->prev = before;
    engineFree(order);
    sortVRuledLines(vHead);
    return status;
}

/*
 * groupRuledLineCrossings
 *   in/out: record, its crossings become clusters (crossings null), their merged neighbours
 *           regions
 *   in:     info, the page's resolution
 *   Return: 1; 0 for a null record; -111
 * Notes:
 *   1. c = 0.04 inch (10 at least), d = 0.12 inch (30), e = 0.08 inch (20), u = 0.16 inch
 *      (40). A crossing lower than d takes in the crossings within c around it until it is d
 *      high; clusters under e in both directions go.
 *   2. Regions within u of each other merge; a region stays where its clusters cover at
 *      least 60 % of it.
 */
int groupRuledLineCrossings(CrossingRecord *record, const ImageInfo *info) {
    if (record == nullptr || info == nullptr) return ENG_NOTHING;
    if (record->crossings == nullptr) return ENG_OK;
    const int32_t c = atLeast(10, info, 0.04), d = atLeast(30, info, 0.12);
    const int32_t e = atLeast(20, info, 0.08), u = atLeast(40, info, 0.16);
    COMP_BOX *head = record->crossings;
    if (quickSortBoxListByTopLeft(head) != ENG_OK) return ENG_ERR_MEMORY;
    for (COMP_BOX *b = head->next; b != head; b = b->next) b->mark = 0;
    growClusters(head, c, d);
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        if (b->mark != 0 || (b->box[2] - b->box[0] + 1 < e && b->box[3] - b->box[1] + 1 < e)) {
            b = deleteBoxNode(b);
        }
    }
    if (countBoxList(head) == 0) {
        freeBoxList(&record->crossings);
        return ENG_OK;
    }
    if (quickSortBoxListByTop(head) != ENG_OK) return ENG_ERR_MEMORY;
    record->clusters = head;
    record->crossings = nullptr;
    if (copyBoxList(record->clusters, &record->regions) != ENG_OK) return ENG_ERR_MEMORY;
    mergeRegions(record->regions, u);
    keepCoveredRegions(record->regions, record->clusters);
    return ENG_OK;
}

/*
 * cutRuledLinesAtCrossingClusters
 *   in/out: pair; record, its regions and clusters (re-sorted)
 *   in:     info, the page's resolution
 *   Return: 1; 0 for a null record; -111
 * Notes:
 *   1. Margin a = 0.04 inch (10 at least). A line within a of a box across goes when it lies
 *      inside the box widened by a, is shortened when it reaches in from one side, and is split
 *      at the box's edges when it runs through; the new piece follows it in order of its mean.
 */
int cutRuledLinesAtCrossingClusters(RuledLinePair *pair, CrossingRecord *record,
                                    const ImageInfo *info) {
    if (record == nullptr || pair == nullptr || info == nullptr) return ENG_NOTHING;
    const int32_t a = atLeast(10, info, 0.04);
    if (cutWithBoxes(pair, record->regions, a) != ENG_OK) return ENG_ERR_MEMORY;
    return cutWithBoxes(pair, record->clusters, a);
}
