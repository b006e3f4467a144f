/*
 * ruled_line_bands.cpp: whether the band around a ruled line shows one thin line, and what the
 * verdict removes.
 *
 *   Band test           judgeHRuledLineRect, judgeVRuledLineRect
 *   Short lines         removeWeakShortHRuledLines, removeWeakShortVRuledLines
 *   Crossed boxes       removeBoxesCrossedByRuledLines
 *
 * A band is a line when its black pixels, counted along the line's slope, pile up in a window
 * of five rows (columns) and leave the rest of it almost empty; the crossings of lines of the
 * other direction are allowed for, and a character-sized component inside the band vetoes it.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

// Inches in pixels, rounded.
int32_t roundedInch(const CPict *page, double inches) {
    return static_cast<int32_t>(page->res * inches + 0.5);
}

// The band test along one axis. Horizontal: profile over the rows of the band, each counting
// the columns whose pixel on the sloped row is black. Vertical: the same with the axes swapped.
int judgeBand(int *isLine, const int32_t *rect, const RULED_LINE *crossing, const COMP_BOX *boxes,
              const CPict *page, double slope, double limit, bool horizontal) {
    *isLine = 0;
    const int32_t left = rect[0], top = rect[1], right = rect[2], bottom = rect[3];
    if (left < 0 || top < 0 || right >= 8 * page->cje || bottom >= page->height) return ENG_OK;
    if (left > right || top > bottom) return ENG_OK;

    double ratio = 0;
    if (blackRatioInRect(&ratio, page, rect, 5, 1) == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (ratio > limit) return ENG_OK;

    // The crossings of the other direction's lines, each worth 0.02 inch of every profile entry.
    int32_t crossings = 0;
    if (crossing != nullptr) {
        for (const RULED_LINE *l = crossing->next; l != crossing; l = l->next) {
            const int r = horizontal ? testBoxAgainstVLine(l->x0, l->y0, l->x1, l->y1, rect)
                                     : testBoxAgainstHLine(l->x0, l->y0, l->x1, l->y1, rect);
            if (r == (horizontal ? 101 : 103)) break;
            if (r == 1) ++crossings;
        }
    }
    const int32_t allowance = roundedInch(page, 0.02) * crossings;

    if (boxes != nullptr) {
        const int32_t least = roundedInch(page, 0.016), most = roundedInch(page, 0.2);
        for (const COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
            if (b->box[3] < top) continue;
            if (b->box[1] > bottom) break;
            if (b->box[0] > right || b->box[2] < left) continue;
            const int32_t across =
                horizontal ? b->box[3] - b->box[1] + 1 : b->box[2] - b->box[0] + 1;
            const int32_t along = horizontal ? b->box[2] - b->box[0] : b->box[3] - b->box[1];
            if (across >= least && along < most) return ENG_OK;
        }
    }

    CPict bytes{};
    if (unpackBinRectToBytes(page, rect, &bytes) != ENG_OK) {
        releaseCPict(&bytes);
        return ENG_ERR_MEMORY;
    }
    const int32_t W = right - left + 1, H = bottom - top + 1;
    const int32_t n = horizontal ? H : W;  // profile entries
    const int32_t m = horizontal ? W : H;  // pixels counted into each
    std::vector<int64_t> P(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        int64_t count = 0;
        for (int32_t j = 0; j < m; ++j) {
            const int32_t k = static_cast<int32_t>(j * slope + i);
            if (k < 0 || k >= n) continue;
            const int32_t x = horizontal ? j : k, y = horizontal ? k : j;
            if (bytes.data[static_cast<size_t>(y) * bytes.cje + x] != 0) ++count;
        }
        P[static_cast<size_t>(i)] = count <= allowance ? 0 : count;
    }
    releaseCPict(&bytes);

    const int32_t f = static_cast<int32_t>(std::max_element(P.begin(), P.end()) - P.begin());
    const int32_t lo = std::max(0, f - 2), hi = std::min(f + 2, n - 1);
    int64_t inside = 0, outside = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t sq = P[static_cast<size_t>(i)] * P[static_cast<size_t>(i)];
        (i >= lo && i <= hi ? inside : outside) += sq;
    }
    if ((inside - 5 * outside) / n > 3) *isLine = 1;
    return ENG_OK;
}

// Lines shorter than 0.16 inch whose band (widened by 0.016 inch across) is no line go.
int removeWeakShort(RULED_LINE *list, const RULED_LINE *crossing, const CPict *page,
                    bool horizontal) {
    if (list == nullptr) return ENG_OK;
    const int32_t shortest = roundedInch(page, 0.16), b = roundedInch(page, 0.016);
    for (RULED_LINE *l = list->next; l != list; l = l->next) {
        const int32_t along = horizontal ? l->x1 - l->x0 : l->y1 - l->y0;
        if (along >= shortest) continue;
        const int32_t across = horizontal ? l->y1 - l->y0 : l->x1 - l->x0;
        const double slope = along == 0 ? 0.0 : static_cast<double>(across) / along;
        int isLine = 0;
        int status;
        if (horizontal) {
            const int32_t rect[4] = {l->x0, l->y0 - b, l->x1, l->y1 + b};
            status = judgeBand(&isLine, rect, crossing, nullptr, page, slope, 80, true);
        } else {
            const int32_t rect[4] = {l->x0 - b, l->y0, l->x1 + b, l->y1};
            status = judgeBand(&isLine, rect, crossing, nullptr, page, slope, 80, false);
        }
        if (status == ENG_ERR_MEMORY) return status;
        if (isLine == 0) l = deleteRuledLine(l);
    }
    if (horizontal) {
        sortHRuledLines(list);
    } else {
        sortVRuledLines(list);
    }
    return ENG_OK;
}

// An array of the list's boxes in their order, from the engine's allocator, that relinks the
// list in that order again.
class BoxOrder {
public:
    explicit BoxOrder(COMP_BOX *head) : head_(head), count_(countBoxList(head)) {
        boxes_ = static_cast<COMP_BOX **>(
            engineCalloc(static_cast<unsigned long>(std::max(count_, 1)), sizeof(COMP_BOX *)));
        if (boxes_ == nullptr) return;
        int32_t i = 0;
        for (COMP_BOX *b = head->next; b != head; b = b->next) boxes_[i++] = b;
    }
    ~BoxOrder() { engineFree(boxes_); }
    BoxOrder(const BoxOrder &) = delete;
    BoxOrder &operator=(const BoxOrder &) = delete;

    bool ok() const { return boxes_ != nullptr; }
    void restore() {
        COMP_BOX *before = head_;
        for (int32_t i = 0; i < count_; ++i) {
            before->next = boxes_[i];
            boxes_[i]->prev = before;
            before = boxes_[i];
        }
        before->next = head_;
        head_->prev = before;
    }

private:
    COMP_BOX *head_;
    int32_t count_;
    COMP_BOX **boxes_ = nullptr;
};

// One sweep of the lines over the boxes (sorted along the same axis): a crossed box is marked,
// a box behind the line (gone) leaves the sweep, one beyond it ends the walk for that line.
template <class Test>
void sweep(COMP_BOX *boxes, const RULED_LINE *lines, Test test, int gone, int beyond) {
    std::vector<COMP_BOX *> live;
    for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) live.push_back(b);
    // link[k] is the box after box k in the sweep (boxes numbered from 1, 0 the start, end
    // past the last): boxes leave the sweep by being linked over.
    const auto end = static_cast<int32_t>(live.size() + 1);
    std::vector<int32_t> link(live.size() + 1);
    for (size_t k = 0; k <= live.size(); ++k) link[k] = static_cast<int32_t>(k + 1);
    for (const RULED_LINE *l = lines->next; l != lines; l = l->next) {
        int32_t before = 0;
        for (int32_t k = link[0]; k != end;) {
            COMP_BOX *b = live[static_cast<size_t>(k - 1)];
            const int r = test(l, b->box);
            if (r == beyond) break;
            if (r == 1 || r == gone) {
                if (r == 1) b->mark = 1;
                link[static_cast<size_t>(before)] = link[static_cast<size_t>(k)];
                k = link[static_cast<size_t>(k)];
                continue;
            }
            before = k;
            k = link[static_cast<size_t>(k)];
        }
    }
}

void deleteMarked(COMP_BOX *boxes) {
    for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
        if (b->mark != 0) b = deleteBoxNode(b);
    }
}

}  // namespace

/*
 * judgeHRuledLineRect, judgeVRuledLineRect
 *   out: isLine, 1 when the rectangle holds a line, else 0
 *   in:  rect; crossing, lines of the other direction or null; boxes sorted by top, or null;
 *        page; slope dy/dx (dx/dy); limit, black percentage
 *   Return: 1 or 0 (no verdict); -111 out of memory
 * Notes:
 *   1. A rectangle reaching outside the page, a black ratio (5 % margins) above the limit, or
 *      a box in the band at least 0.016 inch across the line and under 0.2 inch along it is
 *      no line.
 *   2. Profile entries not above the crossing allowance (0.02 inch per line of the other
 *      direction crossing the band) count 0. With f the first largest entry, the window
 *      f - 2 .. f + 2 is held to the profile; the band is a line when (sum of the squared
 *      entries inside - 5 x the sum outside) / entries > 3, in integers.
 */
int judgeHRuledLineRect(int *isLine, const int32_t *rect, const RULED_LINE *crossing,
                        const COMP_BOX *boxes, const CPict *page, double slope, double limit) {
    if (isLine == nullptr || rect == nullptr || page == nullptr || page->data == nullptr) {
        if (isLine != nullptr) *isLine = 0;
        return 0;
    }
    return judgeBand(isLine, rect, crossing, boxes, page, slope, limit, true);
}

int judgeVRuledLineRect(int *isLine, const int32_t *rect, const RULED_LINE *crossing,
                        const COMP_BOX *boxes, const CPict *page, double slope, double limit) {
    if (isLine == nullptr || rect == nullptr || page == nullptr || page->data == nullptr) {
        if (isLine != nullptr) *isLine = 0;
        return 0;
    }
    return judgeBand(isLine, rect, crossing, boxes, page, slope, limit, false);
}

/*
 * removeWeakShortHRuledLines
 *   in/out: hList; in: vList, the crossing lines; boxes, not read; page
 *   Return: 1; -111
 * Notes:
 *   1. Every line under 0.16 inch is judged in the band (x0, y0 - b) .. (x1, y1 + b),
 *      b = 0.016 inch, at black ratio 80 without boxes; it goes unless the band is a line.
 */
int removeWeakShortHRuledLines(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *,
                               const CPict *page) {
    return removeWeakShort(hList, vList, page, true);
}

/* removeWeakShortVRuledLines: the vertical form, band (x0 - b, y0) .. (x1 + b, y1). */
int removeWeakShortVRuledLines(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *,
                               const CPict *page) {
    return removeWeakShort(vList, hList, page, false);
}

/*
 * removeBoxesCrossedByRuledLines
 *   in/out: boxes, the crossed ones deleted, the others in their order
 *   in/out: pair, both lists sorted
 *   Return: 1; -111 no pointer array, or the sort by left failed
 * Notes:
 *   1. Horizontal pass over the boxes sorted by top: a box the line crosses is marked, one
 *      lying above it leaves the sweep, one below it ends the line's walk. Vertical pass over
 *      the boxes sorted by left and top, the same with left and right.
 */
int removeBoxesCrossedByRuledLines(COMP_BOX *boxes, RuledLinePair *pair) {
    if (boxes == nullptr || pair == nullptr) return ENG_OK;
    if (pair->horizontal != nullptr && countRuledLines(pair->horizontal) > 0) {
        BoxOrder order(boxes);
        if (!order.ok()) return ENG_ERR_MEMORY;
        for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) b->mark = 0;
        sortHRuledLines(pair->horizontal);
        sortBoxListByTop(boxes);
        sweep(
            boxes, pair->horizontal,
            [](const RULED_LINE *l, const int32_t *box) {
                return testBoxAgainstHLine(l->x0, l->y0, l->x1, l->y1, box);
            },
            103, 102);
        order.restore();
        deleteMarked(boxes);
    }
    if (pair->vertical != nullptr && countRuledLines(pair->vertical) > 0) {
        BoxOrder order(boxes);
        if (!order.ok()) return ENG_ERR_MEMORY;
        for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) b->mark = 0;
        sortVRuledLines(pair->vertical);
        if (quickSortBoxListByLeftTop(boxes) != ENG_OK) return ENG_ERR_MEMORY;
        sweep(
            boxes, pair->vertical,
            [](const RULED_LINE *l, const int32_t *box) {
                return testBoxAgainstVLine(l->x0, l->y0, l->x1, l->y1, box);
            },
            101, 100);
        order.restore();
        deleteMarked(boxes);
    }
    return ENG_OK;
}
