/*
 * pointer_sort.h: the quicksort of the engine's node lists through a pointer array.
 *
 *   eng::SortKey, eng::quickSortPointers, eng::quickSortRing
 *
 * The box lists and the ruled-line lists are sorted the same way: the nodes are put in an
 * array of pointers, the array is partitioned around its middle entry with an explicit stack
 * of 32 pending ranges, always going on with the smaller part; ranges of two entries or fewer
 * are left to one insertion pass over the whole array at the end; the list is then relinked in
 * array order. Where equal keys end up follows from this partitioning, so it is kept exactly.
 */
#ifndef ENOMEN_POINTER_SORT_H
#define ENOMEN_POINTER_SORT_H

#include <cstdint>
#include <utility>

#include "enomen.h"
#include "ring_list.h"

namespace eng {

/* A two-part sort key: the primary value, then the tie-breaker. */
struct SortKey {
    int64_t first;
    int64_t second;
    bool operator<(const SortKey &o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool operator>(const SortKey &o) const { return o < *this; }
};

/*
 * Sorts a[0 .. n - 1] ascending. partKey(node) gives the key the partitioning compares,
 * finalKey(node) the key of the closing insertion pass (the same key for most lists); both
 * give values ordered by < and >.
 */
template <class Node, class PartKey, class FinalKey>
void quickSortPointers(Node **a, int32_t n, const PartKey &partKey, const FinalKey &finalKey) {
    constexpr int kStackDepth = 32;
    int32_t stack[kStackDepth][2];
    int depth = 0;
    int32_t lo = 0;
    int32_t hi = n - 1;
    for (;;) {
        while (hi - lo + 1 > 2) {
            const auto pivot = partKey(a[(lo + hi) / 2]);
            int32_t i = lo;
            int32_t j = hi;
            while (i <= j) {
                while (partKey(a[i]) < pivot) ++i;
                while (partKey(a[j]) > pivot) --j;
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
        Node *node = a[i];
        const auto k = finalKey(node);
        int32_t j = i - 1;
        while (j >= 0 && finalKey(a[j]) > k) {
            a[j + 1] = a[j];
            --j;
        }
        a[j + 1] = node;
    }
}

/*
 * Sorts the list of head (a ring of RingOps) through a pointer array from CALLOC.
 *   in: prepare(head), run once the array is had and before the nodes are read (the ruled-line
 *       sorts turn their lines around there)
 *   Return: 1; -111 when the array could not be had (the list then unchanged). Lists of
 *           fewer than two nodes return 1 without allocating or preparing.
 */
template <class RingOps, class Node, class PartKey, class FinalKey, class Prepare>
int quickSortRing(Node *head, const PartKey &partKey, const FinalKey &finalKey,
                  const Prepare &prepare) {
    const int32_t n = RingOps::count(head);
    if (n < 2) return ENG_OK;
    auto **a = static_cast<Node **>(CALLOC(static_cast<unsigned long>(n), sizeof(Node *)));
    if (a == nullptr) return ENG_ERR_MEMORY;
    prepare(head);
    int32_t i = 0;
    for (Node *node = RingOps::next(head); node != head; node = RingOps::next(node)) {
        a[i++] = node;
    }
    quickSortPointers(a, n, partKey, finalKey);
    RingOps::clear(head);
    for (i = 0; i < n; ++i) RingOps::linkTail(head, a[i]);
    FREE(a, static_cast<unsigned long>(n) * sizeof(Node *));
    return ENG_OK;
}

template <class RingOps, class Node, class PartKey, class FinalKey>
int quickSortRing(Node *head, const PartKey &partKey, const FinalKey &finalKey) {
    return quickSortRing<RingOps>(head, partKey, finalKey, [](Node *) {});
}

}  // namespace eng

#endif
