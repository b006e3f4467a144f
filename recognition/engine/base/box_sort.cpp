/*
 * box_sort.cpp: sorting COMP_BOX lists.
 *
 *   Insertion sorts   sortBoxListByLeft, sortBoxListByCentreX, sortBoxListByCentreY
 *                     (sortBoxListByTop is in the shared sources)
 *   Quicksorts        quickSortBoxListByLeft, quickSortBoxListByLeftTop,
 *                     quickSortBoxListByTop, quickSortBoxListByTopLeft,
 *                     quickSortBoxListByRightDesc, quickSortBoxListByRightDescTop
 *
 * The insertion sorts are stable and serve short or nearly sorted lists. The quicksorts serve
 * lists of tens of thousands of boxes: they sort an array of box pointers by partitioning with
 * an explicit stack, finish with one insertion pass and relink the list once. Their partition
 * order decides where equal keys end up, so it is kept exactly.
 */
#include <cstdint>
#include <utility>

#include "box_ring.h"
#include "enomen.h"

using eng::BoxRing;

namespace {

constexpr int kLeft = 0, kTop = 1, kRight = 2, kBottom = 3;

// A sort key: the primary value, then the secondary (descending keys are negated).
struct Key {
    int64_t first;
    int64_t second;
    bool operator<(const Key &o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool operator>(const Key &o) const { return o < *this; }
};

// The key of a box: side a (negated when descending), then side b (0 when none).
struct KeyOf {
    int a;
    bool descending;
    int b;  // -1: single key
    Key operator()(const COMP_BOX *box) const {
        const int64_t first = descending ? -static_cast<int64_t>(box->box[a]) : box->box[a];
        return {first, b < 0 ? 0 : static_cast<int64_t>(box->box[b])};
    }
};

constexpr int kStackDepth = 32;

// Partitions until every range has at most two elements, working on the smaller part and
// stacking the larger, then puts the short ranges in order with one insertion pass.
void quickSortPointers(COMP_BOX **a, int32_t n, const KeyOf &key) {
    int32_t stack[kStackDepth][2];
    int depth = 0;
    int32_t lo = 0;
    int32_t hi = n - 1;
    for (;;) {
        while (hi - lo + 1 > 2) {
            const Key pivot = key(a[(lo + hi) / 2]);
            int32_t i = lo;
            int32_t j = hi;
            while (i <= j) {
                while (key(a[i]) < pivot) ++i;
                while (key(a[j]) > pivot) --j;
                if (i <= j) {
                    std::swap(a[i], a[j]);
                    ++i;
                    --j;
                }
            }
            // Parts lo..j and i..hi: go on with the smaller, stack the larger.
            int32_t sLo = lo, sHi = j, lLo = i, lHi = hi;
            if (j - lo > hi - i) {
                std::swap(sLo, lLo);
                std::swap(sHi, lHi);
            }
            if (lHi > lLo && depth < kStackDepth) {
                stack[depth][0] = lLo;
                stack[depth][1] = lHi;
                ++depth;
            }
            lo = sLo;
            hi = sHi;
        }
        if (depth == 0) break;
        --depth;
        lo = stack[depth][0];
        hi = stack[depth][1];
    }
    for (int32_t i = 1; i < n; ++i) {
        COMP_BOX *b = a[i];
        const Key k = key(b);
        int32_t j = i - 1;
        while (j >= 0 && key(a[j]) > k) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = b;
    }
}

int quickSortBoxList(COMP_BOX *head, const KeyOf &key) {
    const int32_t n = countBoxList(head);
    if (n < 2) return ENG_OK;
    auto **a = static_cast<COMP_BOX **>(CALLOC(static_cast<unsigned long>(n), sizeof(COMP_BOX *)));
    if (a == nullptr) return ENG_ERR_MEMORY;
    int32_t i = 0;
    for (COMP_BOX *b = head->next; b != head; b = b->next) a[i++] = b;
    quickSortPointers(a, n, key);
    head->next = head->prev = head;
    for (i = 0; i < n; ++i) BoxRing::linkTail(head, a[i]);
    FREE(a, 0);
    return ENG_OK;
}

auto side(int i) {
    return [i](const COMP_BOX *b) { return static_cast<int64_t>(b->box[i]); };
}
auto sum(int i, int j) {
    return [i, j](const COMP_BOX *b) {
        return static_cast<int64_t>(b->box[i]) + static_cast<int64_t>(b->box[j]);
    };
}

}  // namespace

void sortBoxListByLeft(COMP_BOX *head) {
    BoxRing::sort(head, side(kLeft), false);
}
void sortBoxListByCentreX(COMP_BOX *head) {
    BoxRing::sort(head, sum(kLeft, kRight), false);
}
void sortBoxListByCentreY(COMP_BOX *head) {
    BoxRing::sort(head, sum(kTop, kBottom), false);
}

/* The quicksorts: 1, or -111 when the pointer array could not be had (list unchanged). */
int quickSortBoxListByLeft(COMP_BOX *head) {
    return quickSortBoxList(head, {kLeft, false, -1});
}
int quickSortBoxListByLeftTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kLeft, false, kTop});
}
int quickSortBoxListByTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kTop, false, -1});
}
int quickSortBoxListByTopLeft(COMP_BOX *head) {
    return quickSortBoxList(head, {kTop, false, kLeft});
}
int quickSortBoxListByRightDesc(COMP_BOX *head) {
    return quickSortBoxList(head, {kRight, true, -1});
}
int quickSortBoxListByRightDescTop(COMP_BOX *head) {
    return quickSortBoxList(head, {kRight, true, kTop});
}
