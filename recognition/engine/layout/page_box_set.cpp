/*
 * page_box_set.cpp: the page box set of the whole-card layout and the box-set operations the
 * region logic shares.
 *
 *   Page set        buildPageBoxSet, labelPageComponents, groupPageBoxesIntoHRuns,
 *                   groupPageBoxesIntoVRuns
 *   Clean-ups       deleteBoxesInsideRect, deleteLongLineBoxesOfSet,
 *                   deleteEdgeAndLargeBoxesOfSet, deleteContainedBoxesOfSet,
 *                   mergeOverlappingBoxesOfSet
 *   Typical size    updateBoxSetStats, updateBoxSetStatsFiltered
 *   White bands     groupBoxesIntoHRuns, groupBoxesIntoVRuns
 *   Release         freeBoxSet
 *
 * The page set and the region list are one process-wide record (cardLayout): one card is laid
 * out at a time. Sums of squared deviations are kept in 64 bits, since page-size boxes
 * overflow 32-bit sums; the divisions and truncations are the integer ones throughout.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "box_ring.h"
#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"

CardLayoutState cardLayout = {{nullptr, nullptr, nullptr, 0, 0, 0}, nullptr, 4, 0, {}};

namespace {

PageRegionClassifier regionClassifier = classifyRegionType;

using eng::boxHeight;
using eng::boxWidth;

// The longer side's integer multiple of the shorter, sides below 1 taken as 1.
int32_t aspectOf(int32_t w, int32_t h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    return w > h ? w / h : h / w;
}

bool isEmpty(const COMP_BOX *list) {
    return list == nullptr || list->next == list;
}

// The union of two boxes' rectangles.
void unionOf(const COMP_BOX *a, const COMP_BOX *b, int32_t *u) {
    u[0] = std::min(a->box[0], b->box[0]);
    u[1] = std::min(a->box[1], b->box[1]);
    u[2] = std::max(a->box[2], b->box[2]);
    u[3] = std::max(a->box[3], b->box[3]);
}

bool overlapStrictly(const COMP_BOX *a, const COMP_BOX *f) {
    return a->box[0] < f->box[2] && a->box[2] > f->box[0] && a->box[1] < f->box[3] &&
           f->box[1] < a->box[3];
}

// a takes the union with b and group 1 from it; b is deleted. False when the union reaches
// 200 pixels in either direction (nothing changes then).
bool absorbIfSmall(COMP_BOX *a, COMP_BOX *b) {
    int32_t u[4];
    unionOf(a, b, u);
    if (u[2] - u[0] > 199 || u[3] - u[1] > 199) return false;
    std::copy(u, u + 4, a->box);
    if (b->group == 1) a->group = 1;
    deleteBoxNode(b);
    return true;
}

// Typical value of one side: the integer mean of the sides within one deviation of the first
// estimate, at least 1; the estimate itself when none lies there.
int32_t typicalSide(const COMP_BOX *head, int32_t n, int32_t estimate, bool widths) {
    int64_t squares = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int64_t d = estimate - std::max(widths ? boxWidth(b) : boxHeight(b), 1);
        squares += d * d;
    }
    const int32_t sd = static_cast<int32_t>(std::sqrt(static_cast<double>(squares / (n - 1))));
    int64_t sum = 0;
    int32_t k = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t s = std::max(widths ? boxWidth(b) : boxHeight(b), 1);
        if (s >= estimate - sd && s <= estimate + sd) {
            sum += s;
            ++k;
        }
    }
    if (k == 0) return static_cast<int16_t>(estimate);
    return std::max<int32_t>(static_cast<int16_t>(sum / k), 1);
}

int32_t storeCount(BoxSet *set) {
    set->count = countBoxList(set->boxes);
    return set->count;
}

}  // namespace

void setPageRegionClassifier(PageRegionClassifier classifier) {
    regionClassifier = classifier != nullptr ? classifier : classifyRegionType;
}

void freeBoxSet(BoxSet *set) {
    if (set == nullptr) return;
    freeBoxList(&set->boxes);
    freeBoxList(&set->hGaps);
    freeBoxList(&set->vGaps);
}

int updateBoxSetStats(BoxSet *set) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    const COMP_BOX *head = set->boxes;
    const int32_t n = countBoxList(head);
    if (n == 1) {
        set->count = 1;
        set->typWidth = boxWidth(head->next);
        set->typHeight = boxHeight(head->next);
        return 1;
    }
    // First estimate from the near-square boxes; else from all but the needle-thin ones.
    int64_t sumW = 0, sumH = 0;
    int32_t k = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = std::max(boxWidth(b), 1), h = std::max(boxHeight(b), 1);
        if (h <= 2 * w && w <= 2 * h) {
            sumW += w;
            sumH += h;
            ++k;
        }
    }
    int32_t meanW = 0, meanH = 0;
    if (k >= 2) {
        meanW = static_cast<int32_t>(sumW / k);
        meanH = static_cast<int32_t>(sumH / k);
    } else {
        sumW = sumH = 0;
        k = 0;
        for (const COMP_BOX *b = head->next; b != head; b = b->next) {
            const int32_t w = std::max(boxWidth(b), 1), h = std::max(boxHeight(b), 1);
            if (w <= 100 * h && h <= 100 * w) {
                sumW += w;
                sumH += h;
                ++k;
            }
        }
        if (k > 0) {
            meanW = static_cast<int32_t>(sumW / k);
            meanH = static_cast<int32_t>(sumH / k);
        }
    }
    set->typWidth = typicalSide(head, n, meanW, true);
    set->typHeight = typicalSide(head, n, meanH, false);
    set->count = n;
    return 1;
}

int updateBoxSetStatsFiltered(BoxSet *set, int16_t dpi) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    const COMP_BOX *head = set->boxes;
    if (countBoxList(head) == 1) {
        set->count = 1;
        set->typWidth = boxWidth(head->next);
        set->typHeight = boxHeight(head->next);
        return 1;
    }
    const int16_t least = static_cast<int16_t>(dpi / 25);
    int64_t sumW = 0, sumH = 0;
    int32_t k = 0;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t w = std::max(boxWidth(b), 1), h = std::max(boxHeight(b), 1);
        if (w + h >= least && aspectOf(w, h) <= 100 && w <= 100 * h && h <= 100 * w) {
            sumW += w;
            sumH += h;
            ++k;
        }
    }
    if (k >= 2) {
        set->typWidth = static_cast<int16_t>(sumW / k);
        set->typHeight = static_cast<int16_t>(sumH / k);
    } else {
        set->typWidth = set->typHeight = least / 2;
    }
    set->count = k;
    return 1;
}

int32_t deleteBoxesInsideRect(BoxSet *set, const int32_t *rect) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    const int32_t l = std::max(rect[0], 0), t = std::max(rect[1], 0);
    for (COMP_BOX *b = set->boxes->next; b != set->boxes; b = b->next) {
        if (b->box[0] >= l && b->box[1] >= t && b->box[2] <= rect[2] && b->box[3] <= rect[3])
            b = deleteBoxNode(b);
    }
    return storeCount(set);
}

int32_t deleteLongLineBoxesOfSet(BoxSet *set) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    updateBoxSetStats(set);
    for (COMP_BOX *b = set->boxes->next; b != set->boxes; b = b->next) {
        const int32_t w = std::abs(b->box[2] - b->box[0]) + 1;
        const int32_t h = std::abs(b->box[3] - b->box[1]) + 1;
        if ((w >= 5 * set->typWidth || h >= 5 * set->typHeight) && aspectOf(w, h) > 10)
            b = deleteBoxNode(b);
    }
    storeCount(set);
    updateBoxSetStats(set);
    return set->count;
}

int32_t deleteEdgeAndLargeBoxesOfSet(BoxSet *set, const int32_t *rect, const CPict *page) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    const int32_t r[4] = {std::max(rect[0], 0), std::max(rect[1], 0), rect[2], rect[3]};
    const int32_t halfW = (r[2] - r[0] + 1) / 2, halfH = (r[3] - r[1] + 1) / 2;
    for (COMP_BOX *b = set->boxes->next; b != set->boxes; b = b->next) {
        if (b->box[0] <= r[0] || b->box[1] <= r[1] || b->box[2] >= r[2] || b->box[3] >= r[3]) {
            b = deleteBoxNode(b);
            continue;
        }
        if (b->box[2] - b->box[0] >= halfW || b->box[3] - b->box[1] >= halfH) {
            uint16_t regionClass = 0;
            double s1 = 0, s2 = 0;
            const int status = regionClassifier(&regionClass, page, b->box, &s1, &s2);
            if (status == -111) return ENG_ERR_MEMORY;
            if (status != 1 || regionClass != REGION_PICTURE) b = deleteBoxNode(b);
        }
    }
    return storeCount(set);
}

int32_t deleteContainedBoxesOfSet(BoxSet *set) {
    if (set == nullptr || isEmpty(set->boxes)) return 0;
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        for (COMP_BOX *b = a->next; b != head && b->box[1] <= a->box[3]; b = b->next) {
            if (b->box[0] >= a->box[0] && b->box[1] >= a->box[1] && b->box[2] <= a->box[2] &&
                b->box[3] <= a->box[3])
                b = deleteBoxNode(b);
        }
    }
    return storeCount(set);
}

int32_t mergeOverlappingBoxesOfSet(BoxSet *set) {
    if (set == nullptr || isEmpty(set->boxes)) {
        if (set != nullptr) set->count = 0;
        return 0;
    }
    COMP_BOX *head = set->boxes;
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        // Forward, while the boxes still start within a's rows.
        for (COMP_BOX *f = a->next; f != head;) {
            if (f->box[1] > a->box[3]) break;
            if (overlapStrictly(a, f)) {
                if (!absorbIfSmall(a, f)) break;
                f = a->next;
                continue;
            }
            f = f->next;
        }
        // Backward, over the boxes ending less than 200 rows above a.
        for (COMP_BOX *p = a->prev; p != head;) {
            if (a->box[1] - p->box[3] > 200) break;
            if (overlapStrictly(a, p)) {
                if (!absorbIfSmall(a, p)) break;
                p = a->prev;
                continue;
            }
            p = p->prev;
        }
    }
    sortBoxListByTop(head);
    return storeCount(set);
}

int32_t mergePageBoxesOfSet(BoxSet *set) {
    const auto merge = eng::layoutBuildForm().pageBoxMerge;
    return merge != nullptr ? merge(set) : mergeOverlappingBoxesOfSet(set);
}

int labelPageComponents(COMP_BOX **list, CPict *page, const int32_t *rect) {
    const int16_t dpi = page->res;
    return labelComponentBoxes(list, page, rect, 1, dpi / 50, 1000000, 1);
}

int buildPageBoxSet(CPict *page, const int32_t *rect, const FLD *userFlds) {
    if (page == nullptr || page->data == nullptr || page->cje == 0 || page->height == 0) return 0;
    BoxSet *set = &cardLayout.pageSet;
    freeBoxSet(set);
    set->count = set->typWidth = set->typHeight = 0;
    freeRegionList(&cardLayout.regions);

    const int16_t dpi = page->res;
    int32_t r[4];
    if (rect != nullptr) {
        std::copy(rect, rect + 4, r);
    } else {
        // Half a millimetre of card margin, on pages at least 40 mm wide and 20 mm tall.
        const int16_t m = static_cast<int16_t>(std::trunc(5.0 * dpi * 4.0 / 100.0 / 10.0));
        const int32_t mx = 40.0 * dpi * 4.0 / 100.0 > page->width ? 0 : m;
        const int32_t my = dpi * 20.0 * 4.0 / 100.0 > page->height ? 0 : m;
        r[0] = mx;
        r[1] = my;
        r[2] = page->width - mx;
        r[3] = page->height - my;
    }
    clipRectToImage(r, page);

    const int status = labelPageComponents(&set->boxes, page, r);
    if (status < 0) return status;
    if (isEmpty(set->boxes)) return 1;

    if (userFlds != nullptr)
        for (const FLD *f = userFlds->Np; f != userFlds; f = f->Np)
            deleteBoxesInsideRect(set, f->Fbox);

    deleteLongLineBoxesOfSet(set);
    if (deleteEdgeAndLargeBoxesOfSet(set, r, page) == -111) return ENG_ERR_MEMORY;
    // The nesting and overlap passes walk the list by top.
    sortBoxListByTop(set->boxes);
    deleteContainedBoxesOfSet(set);
    mergePageBoxesOfSet(set);
    deleteContainedBoxesOfSet(set);
    mergePageBoxesOfSet(set);

    sortBoxListByLeft(set->boxes);
    sortBoxListByTop(set->boxes);
    updateBoxSetStats(set);
    return 1;
}

/*
 * groupBoxesIntoHRuns: a row scan from rect's top to its bottom with a band start s. On each
 * row the boxes covering it (inside rect across) are walked in list order: a box begun above
 * s carries s and the row past its bottom; the first other box ends the white band [s, row
 * - 1], which is recorded unless it is under gap rows (the first band always is). Boxes whose
 * longer side is over 100 times the shorter are left out. The list is sorted by top, so the
 * walk of a row stops at the first box starting below it.
 */
int32_t groupBoxesIntoHRuns(BoxSet *set, const int32_t *rect, int32_t gap) {
    if (set == nullptr || set->boxes == nullptr) return 0;
    if (gap == 0) gap = 32;
    freeBoxList(&set->hGaps);
    COMP_BOX *head = set->boxes;
    sortBoxListByLeft(head);
    sortBoxListByTop(head);

    int32_t bands = 0;
    auto band = [&](int32_t top, int32_t bottom) {
        COMP_BOX *node = appendBoxNode(&set->hGaps);
        if (node == nullptr) {
            cardLayout.refused = 1;
            return false;
        }
        node->box[0] = rect[0];
        node->box[1] = top;
        node->box[2] = rect[2];
        node->box[3] = bottom;
        ++bands;
        return true;
    };
    int32_t s = rect[1];
    int32_t y = rect[1];
    while (y <= rect[3]) {
        bool covered = false;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (b->box[1] > y) break;
            if (b->box[3] < y || b->box[0] < rect[0] || b->box[2] > rect[2]) continue;
            if (aspectOf(boxWidth(b), boxHeight(b)) > 100) continue;
            covered = true;
            if (b->box[1] < s) {
                s = y = b->box[3] + 1;
                continue;
            }
            if (y - 1 - s < gap && s != rect[1]) {
                s = b->box[3] + 1;
                y = b->box[3] + 2;
            } else {
                if (!band(s, y - 1)) return ENG_ERR_MEMORY;
                s = y = b->box[3] + 1;
            }
            break;
        }
        if (!covered) ++y;
    }
    if (!band(s, rect[3])) return ENG_ERR_MEMORY;
    return bands;
}

int32_t groupBoxesIntoVRuns(BoxSet *set, const int32_t *rect, int32_t gap) {
    if (set == nullptr || set->boxes == nullptr) return 0;
    if (gap == 0) gap = 32;
    freeBoxList(&set->vGaps);
    COMP_BOX *head = set->boxes;
    sortBoxListByTop(head);
    sortBoxListByLeft(head);

    int32_t bands = 0;
    auto band = [&](int32_t left, int32_t right) {
        COMP_BOX *node = appendBoxNode(&set->vGaps);
        if (node == nullptr) {
            cardLayout.refused = 1;
            return false;
        }
        node->box[0] = left;
        node->box[1] = rect[1];
        node->box[2] = std::max(right, rect[0]);
        node->box[3] = rect[3];
        ++bands;
        return true;
    };
    int32_t s = rect[0];
    int32_t x = rect[0];
    while (x <= rect[2]) {
        bool covered = false;
        for (COMP_BOX *b = head->next; b != head; b = b->next) {
            if (b->box[0] > x) break;
            if (b->box[2] < x || b->box[1] < rect[1] || b->box[3] > rect[3]) continue;
            if (aspectOf(boxWidth(b), boxHeight(b)) > 100) continue;
            covered = true;
            if (b->box[0] < s) {
                s = x = b->box[2] + 1;
                continue;
            }
            if (x - 1 - s < gap && s != rect[0]) {
                s = b->box[2] + 1;
                x = b->box[2] + 2;
            } else {
                if (!band(s, x - 1)) return ENG_ERR_MEMORY;
                s = x = b->box[2] + 1;
            }
            break;
        }
        if (!covered) ++x;
    }
    if (!band(s, rect[2])) return ENG_ERR_MEMORY;
    return bands;
}

namespace {
int groupPage(const CPict *page, bool rows) {
    BoxSet *set = &cardLayout.pageSet;
    const int32_t r[4] = {0, 0, page->width, page->height};
    const int32_t gap = set->typWidth + set->typHeight;
    const int32_t n = rows ? groupBoxesIntoHRuns(set, r, gap) : groupBoxesIntoVRuns(set, r, gap);
    return n < 0 ? -111 : 1;
}
}  // namespace

int groupPageBoxesIntoHRuns(const CPict *page) {
    return groupPage(page, true);
}
int groupPageBoxesIntoVRuns(const CPict *page) {
    return groupPage(page, false);
}
