/*
 * block_pair_scan.h: the pair scan shared by the block merges of the layout.
 *
 *   Pair scan           PairOrder, kWritingOrder, scanBlockPairs
 *   Helpers             unionOfRects, sortInOrder, crossesH, crossesV
 *
 * Each block R of the list, in list order, keeps a working rectangle, first its own. Every
 * other block S is offered from the head of the list; an accepted S gives its lines to the end
 * of R's line list and is deleted, the working rectangle grows to the union and the offers
 * start again from the head. When the offers run out R takes the working rectangle and its
 * lines are sorted in the order of the writing. R's own rectangle stays as it was when its
 * scan began until then, so a test reads R's starting sizes from R->box.
 */
#ifndef ENOMEN_BLOCK_PAIR_SCAN_H
#define ENOMEN_BLOCK_PAIR_SCAN_H

#include <algorithm>
#include <cstdint>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace eng {

// How the blocks are sorted before the scan.
enum class PairOrder { kNone, kTop, kRightDesc };

// The sort in the order of the writing: by top, V by descending right.
template <bool Vertical>
inline constexpr PairOrder kWritingOrder = Vertical ? PairOrder::kRightDesc : PairOrder::kTop;

inline void unionOfRects(const int32_t *a, const int32_t *b, int32_t *u) {
    u[0] = std::min(a[0], b[0]);
    u[1] = std::min(a[1], b[1]);
    u[2] = std::max(a[2], b[2]);
    u[3] = std::max(a[3], b[3]);
}

// Sorts a list of groups in the order of the writing: by top (stable), V by descending right.
// 1; -111 from the quicksort.
template <bool Vertical>
int sortInOrder(COMP_BOX *list) {
    if (Vertical) return quickSortBoxListByRightDesc(list);
    sortBoxListByTop(list);
    return ENG_OK;
}

// Whether a box of the sorted line-box list crosses r (H: a horizontal segment; V: vertical).
inline bool crossesH(const COMP_BOX *list, const int32_t *r) {
    return boxListCrossesHLine(list, r) == 1;
}
inline bool crossesV(const COMP_BOX *list, const int32_t *r) {
    return boxListCrossesVLine(list, r) == 1;
}

/*
 * scanBlockPairs
 *   in/out: blocks, a list of blocks whose members are lines (null or empty: nothing done)
 *   in:     order, the sort of the blocks before the scan
 *   in:     Vertical, R's lines sorted by descending right (else by top) after its scan
 *   in:     accept(R, S, W), whether S merges into R with working rectangle W
 *   in:     merged(R), run after each merge with S's lines moved into R; its status other
 *           than 1 ends the scan
 *   Return: 1; -111 from a sort or a move
 */
template <bool Vertical, class Accept, class Merged>
int scanBlockPairs(COMP_BOX *blocks, PairOrder order, Accept accept, Merged merged) {
    if (blocks == nullptr || blocks->next == blocks) return ENG_OK;
    if (order == PairOrder::kTop) sortBoxListByTop(blocks);
    if (order == PairOrder::kRightDesc && sortInOrder<true>(blocks) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    for (COMP_BOX *r = blocks->next; r != blocks; r = r->next) {
        int32_t w[4];
        std::copy(r->box, r->box + 4, w);
        for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
            if (s == r || !accept(r, s, static_cast<const int32_t *>(w))) continue;
            unionOfRects(w, s->box, w);
            if (mergeGroupInto(s, r) != ENG_OK) return ENG_ERR_MEMORY;
            const int status = merged(r);
            if (status != ENG_OK) return status;
            s = blocks;
        }
        std::copy(w, w + 4, r->box);
        if (sortInOrder<Vertical>(r->memberList) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

}  // namespace eng

#endif
