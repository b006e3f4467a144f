/*
 * ink_components.cpp: 4-connected components of a 1-bit image as chains of runs, for the
 * reversed-region detection.
 *
 *   Chains          appendRunChain, sortRunChainsByTop, sortRunChainsByLabel, freeRunChainList
 *   Components      appendComponentNode, addChainToComponent, removeComponent,
 *                   freeComponentList
 *   Labelling       buildRunComponents
 *   Character size  estimateComponentCharSize
 *
 * A chain holds one run a row over consecutive rows; a run continues a chain only when the two
 * overlap one to one. Chains that touch (the first run of one overlaps the last run of the
 * other on the row above) share a label, and the chains of one label form a component.
 */
#include <climits>
#include <cmath>
#include <vector>

#include "bit_rows.h"
#include "record_helpers.h"
#include "reverse_regions.h"
#include "ring_nodes.h"
#include "vktimgio.h"

namespace vi {

namespace {

void freeChain(RUN_CHAIN *chain) {
    freePointNodeList(chain->runs);
    IFREE(chain, 0);
}

// One run of a row and the chain it went into.
struct RowRun {
    int32_t from;
    int32_t to;
    RUN_CHAIN *chain;
};

// True when the label ring through a is no longer than the one through b (both walked
// together, so the cost is that of the shorter).
bool ringNoLonger(const RUN_CHAIN *a, const RUN_CHAIN *b) {
    const RUN_CHAIN *p = a->labelNext;
    const RUN_CHAIN *q = b->labelNext;
    while (p != a && q != b) {
        p = p->labelNext;
        q = q->labelNext;
    }
    return p == a;
}

// Gives the two touching chains one label (rings of one label spliced). Joining two labels
// relabels the shorter ring.
void joinLabels(RUN_CHAIN *a, RUN_CHAIN *b, uint32_t &nextLabel) {
    if (a->label != 0 && a->label == b->label) return;
    if (a->label == 0 && b->label == 0) a->label = nextLabel++;
    if (a->label == 0) std::swap(a, b);  // a labelled from here on
    if (b->label != 0) {
        if (!ringNoLonger(b, a)) std::swap(a, b);  // b's ring is the shorter
        for (RUN_CHAIN *p = b->labelNext;; p = p->labelNext) {
            p->label = a->label;
            if (p == b) break;
        }
    } else {
        b->label = a->label;
    }
    // Splice the two rings.
    RUN_CHAIN *aNext = a->labelNext;
    RUN_CHAIN *bPrev = b->labelPrev;
    a->labelNext = b;
    b->labelPrev = a;
    bPrev->labelNext = aNext;
    aNext->labelPrev = bPrev;
}

// Chains of the runs of every row. 1; 0 no memory.
int chainRuns(const CPict *image, RUN_CHAIN **chains) {
    std::vector<RowRun> above, row;
    above.reserve(static_cast<size_t>(image->width / 2 + 1));
    row.reserve(static_cast<size_t>(image->width / 2 + 1));
    for (int32_t y = 0; y < image->height; ++y) {
        row.clear();
        engine_common::forEachBlackRun(rowAt(image, y), 0, image->width - 1,
                                       [&](int32_t from, int32_t to) {
                                           row.push_back({from, to, nullptr});
                                       });
        size_t j = 0;  // first run above that can still overlap
        for (size_t i = 0; i < row.size(); ++i) {
            RowRun &r = row[i];
            while (j < above.size() && above[j].to < r.from) ++j;
            size_t k = j;
            int overlaps = 0;
            while (k < above.size() && above[k].from <= r.to) {
                ++overlaps;
                ++k;
            }
            RUN_CHAIN *chain = nullptr;
            if (overlaps == 1) {
                // One to one: the neighbours in the row do not overlap that run.
                const RowRun &p = above[j];
                const bool left = i > 0 && row[i - 1].to >= p.from;
                const bool right = i + 1 < row.size() && row[i + 1].from <= p.to;
                if (!left && !right) chain = p.chain;
            }
            if (chain == nullptr) chain = appendRunChain(chains);
            if (chain == nullptr || addPointToBounds(chain, r.from, r.to, y) == 0) return 0;
            r.chain = chain;
        }
        above.swap(row);
    }
    return 1;
}

}  // namespace

/*
 * appendRunChain: a new chain at the end of the list (the head made first): no label, x min
 * and first row the largest int, x max and last row -1, a label ring of its own. Null when no
 * memory.
 */
RUN_CHAIN *appendRunChain(RUN_CHAIN **list) {
    RUN_CHAIN *chain = appendRingNode(list);
    if (chain == nullptr) return nullptr;
    chain->xMin = INT32_MAX;
    chain->firstRow = INT32_MAX;
    chain->xMax = -1;
    chain->lastRow = -1;
    chain->labelPrev = chain->labelNext = chain;
    return chain;
}

int sortRunChainsByTop(RUN_CHAIN *list) {
    return sortRing(list,
                    [](const RUN_CHAIN *a, const RUN_CHAIN *b) {
                        return a->firstRow != b->firstRow ? a->firstRow < b->firstRow
                                                          : a->xMin < b->xMin;
                    })
               ? 1
               : 0;
}

int sortRunChainsByLabel(RUN_CHAIN *list) {
    return sortRing(list,
                    [](const RUN_CHAIN *a, const RUN_CHAIN *b) { return a->label < b->label; })
               ? 1
               : 0;
}

void freeRunChainList(RUN_CHAIN **list) {
    if (list == nullptr || *list == nullptr) return;
    RUN_CHAIN *head = *list;
    for (RUN_CHAIN *p = head->next; p != head;) {
        RUN_CHAIN *next = p->next;
        freeChain(p);
        p = next;
    }
    IFREE(head, 0);
    *list = nullptr;
}

/*
 * appendComponentNode: a new component with the flag, an empty box (x0, y0 the largest int,
 * x1, y1 -1) and an empty chain list, at the end of the list (the head, carrying the flag,
 * made first). Null when no memory.
 */
INK_COMP *appendComponentNode(INK_COMP **list, uint8_t flag) {
    const bool made = *list == nullptr;
    INK_COMP *comp = appendRingNode(list);
    if (made && *list != nullptr) (*list)->flag = flag;
    if (comp == nullptr) return nullptr;
    comp->chains = newRingHead<RUN_CHAIN>();
    if (comp->chains == nullptr) {
        unlinkRingNode(comp);
        IFREE(comp, 0);
        return nullptr;
    }
    comp->flag = flag;
    comp->x0 = comp->y0 = INT32_MAX;
    comp->x1 = comp->y1 = -1;
    return comp;
}

int addChainToComponent(INK_COMP *comp, RUN_CHAIN *chain) {
    if (comp->chains == nullptr) {
        comp->chains = newRingHead<RUN_CHAIN>();
        if (comp->chains == nullptr) return 0;
    }
    linkRingTail(comp->chains, chain);
    if (chain->xMin < comp->x0) comp->x0 = chain->xMin;
    if (chain->firstRow < comp->y0) comp->y0 = chain->firstRow;
    if (chain->xMax > comp->x1) comp->x1 = chain->xMax;
    if (chain->lastRow > comp->y1) comp->y1 = chain->lastRow;
    for (const POINT_NODE *r = chain->runs->next; r != chain->runs; r = r->next) {
        comp->pixels += static_cast<uint32_t>(r->xTo - r->xFrom + 1);
    }
    return 1;
}

INK_COMP *removeComponent(INK_COMP *comp) {
    INK_COMP *before = comp->prev;
    unlinkRingNode(comp);
    freeRunChainList(&comp->chains);
    IFREE(comp, 0);
    return before;
}

void freeComponentList(INK_COMP **list) {
    if (list == nullptr || *list == nullptr) return;
    INK_COMP *head = *list;
    while (head->next != head) removeComponent(head->next);
    IFREE(head, 0);
    *list = nullptr;
}

/*
 * buildRunComponents
 *   in:     image, 1 bit; only the first width bits of each row are read
 *   in/out: list, one component with the flag is appended per 4-connected black component
 *           (the list made when it does not exist yet; an image without black leaves it as it
 *           was)
 *   Return: 1; 0 no memory
 */
int buildRunComponents(const CPict *image, INK_COMP **list, uint8_t flag) {
    if (image->width <= 0 || image->height <= 0) return 1;
    RUN_CHAIN *chains = nullptr;
    int ok = chainRuns(image, &chains);
    if (ok == 1 && chains != nullptr) ok = sortRunChainsByTop(chains);
    if (ok == 1 && chains != nullptr) {
        uint32_t nextLabel = 1;
        for (RUN_CHAIN *c = chains->next; c != chains; c = c->next) {
            for (RUN_CHAIN *d = c->next; d != chains && d->firstRow <= c->lastRow + 1;
                 d = d->next) {
                if (checkComponentsTouch(c, d) != 0) joinLabels(c, d, nextLabel);
            }
            if (c->label == 0) c->label = nextLabel++;
        }
        ok = sortRunChainsByLabel(chains);
    }
    if (ok == 1 && chains != nullptr) {
        INK_COMP *comp = nullptr;
        uint32_t label = 0;
        while (chains->next != chains) {
            RUN_CHAIN *c = chains->next;
            if (comp == nullptr || c->label != label) {
                comp = appendComponentNode(list, flag);
                if (comp == nullptr) {
                    ok = 0;
                    break;
                }
                label = c->label;
            }
            unlinkRingNode(c);
            addChainToComponent(comp, c);
        }
    }
    freeRunChainList(&chains);
    return ok;
}

/*
 * estimateComponentCharSize
 *   in:  list of components
 *   out: width, height of a character (at least 1 where averaged); count of the components
 *        measured
 *   Return: 1; 0 for a missing or empty list
 * Notes:
 *   1. The mean size of the roughly square components (neither side over twice the other),
 *      then the mean of those within one standard deviation of it.
 */
int estimateComponentCharSize(const INK_COMP *list, int32_t *width, int32_t *height,
                              int32_t *count) {
    if (list == nullptr || list->next == list) return 0;
    const INK_COMP *head = list;
    auto w = [](const INK_COMP *c) { return c->x1 - c->x0 + 1; };
    auto h = [](const INK_COMP *c) { return c->y1 - c->y0 + 1; };
    auto spans = [](const INK_COMP *c) { return c->x1 - c->x0 > 0 && c->y1 - c->y0 > 0; };
    auto square = [&](const INK_COMP *c) { return 2 * h(c) >= w(c) && 2 * w(c) >= h(c); };
    if (head->next->next == head) {
        *width = w(head->next);
        *height = h(head->next);
        *count = 1;
        return 1;
    }
    int64_t sw = 0, sh = 0, i = 0;
    for (const INK_COMP *c = head->next; c != head; c = c->next) {
        if (spans(c) && (w(c) > 3 || h(c) > 3) && square(c)) {
            sw += w(c);
            sh += h(c);
            ++i;
        }
    }
    int64_t b = 0, cc = 0;
    if (i >= 2) {
        b = sw / i;
        cc = sh / i;
    } else {
        sw = sh = i = 0;
        for (const INK_COMP *c = head->next; c != head; c = c->next) {
            if (spans(c) && 100 * h(c) >= w(c) && 100 * w(c) >= h(c)) {
                sw += w(c);
                sh += h(c);
                ++i;
            }
        }
        b = i > 1 ? sw / i : sw;
        cc = i > 1 ? sh / i : sh;
    }
    int64_t j = 0, squaresW = 0, squaresH = 0;
    for (const INK_COMP *c = head->next; c != head; c = c->next) {
        if (spans(c) && square(c)) {
            ++j;
            squaresW += (b - w(c)) * (b - w(c));
            squaresH += (cc - h(c)) * (cc - h(c));
        }
    }
    if (j < 2) {
        *width = static_cast<int32_t>(b);
        *height = static_cast<int32_t>(cc);
        *count = 1;
        return 1;
    }
    const auto devW = static_cast<int64_t>(std::sqrt(static_cast<double>(squaresW / (j - 1))));
    const auto devH = static_cast<int64_t>(std::sqrt(static_cast<double>(squaresH / (j - 1))));
    int64_t nw = 0, nh = 0;
    sw = sh = 0;
    for (const INK_COMP *c = head->next; c != head; c = c->next) {
        if (!square(c)) continue;
        if (w(c) > 1 && w(c) >= b - devW && w(c) <= b + devW) {
            sw += w(c);
            ++nw;
        }
        if (h(c) > 1 && h(c) >= cc - devH && h(c) <= cc + devH) {
            sh += h(c);
            ++nh;
        }
    }
    *width = static_cast<int32_t>(nw > 0 ? std::max<int64_t>(1, sw / nw) : b);
    *height = static_cast<int32_t>(nh > 0 ? std::max<int64_t>(1, sh / nh) : cc);
    *count = static_cast<int32_t>(j);
    return 1;
}

}  // namespace vi
