/*
 * block_line_joins.cpp: inside one block, the lines that are pieces of one text line join.
 *
 *   joinLinesInBlockH, joinLinesInBlockV
 *
 * For each line A the other lines B are weighed: a much taller or lower B ends A's walk; a
 * small union of two overlapping pieces is one character; a narrow mark mostly inside A's
 * row joins at once; two one-character lines join; a B stacked on A joins when they share
 * enough of their heights; a B beside A joins when they share half a height and neither a
 * separating line nor a third line of text stands in the gap between them. After each join
 * the walk for A starts again from the first line.
 */
#include <algorithm>
#include <cstdint>

#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kTableStyle;

template <bool Vertical>
class LineJoiner {
    using Ax = eng::LineAxis<Vertical>;

public:
    LineJoiner(COMP_BOX *block, const LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3,
               int32_t size)
        : block_(block), ctx_(ctx), seps_{l1, l2, l3}, a_(size) {}

    int run() {
        COMP_BOX *lines = block_->memberList;
        if (lines == nullptr || countBoxList(lines) == 0) return ENG_OK;
        if (sort() != ENG_OK) return ENG_ERR_MEMORY;
        for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
            for (COMP_BOX *b = lines->next; b != lines; b = b->next) {
                if (b == a) continue;
                const int verdict = weigh(a, b);
                if (verdict < 0) break;
                if (verdict == 0) continue;
                int32_t u[4];
                unionRect(a->box, b->box, u);
                if (mergeGroupInto(b, a) != ENG_OK) return ENG_ERR_MEMORY;
                std::copy(u, u + 4, a->box);
                b = lines;  // the walk starts again from the first line
            }
        }
        return sort();
    }

private:
    int sort() {
        if (Vertical) return quickSortBoxListByRightDesc(block_->memberList);
        sortBoxListByTop(block_->memberList);
        return ENG_OK;
    }

    static void unionRect(const int32_t *p, const int32_t *q, int32_t *u) {
        u[0] = std::min(p[0], q[0]);
        u[1] = std::min(p[1], q[1]);
        u[2] = std::max(p[2], q[2]);
        u[3] = std::max(p[3], q[3]);
    }

    // -1 ends A's walk, 0 passes over B, 1 joins B to A.
    int weigh(const COMP_BOX *a, const COMP_BOX *b) const {
        const int32_t *A = a->box, *B = b->box;
        const int64_t s0 = Ax::size(A), l0 = Ax::length(A);  // A across and along the writing
        const int64_t s = Ax::size(B), l = Ax::length(B);
        const int64_t three = 3 * int64_t{a_};
        const bool stops = eng::layoutBuildForm().misfitLineStops;
        if (stops && (Vertical ? ((s > 2 * s0 || 2 * s < s0) && s0 > three)
                               : ((s > 2 * s0 && s > three) || (2 * s < s0 && s0 > three)))) {
            return -1;
        }
        int32_t u[4];
        unionRect(A, B, u);
        const bool along = Ax::alongHi(B) >= Ax::alongLo(A) && Ax::alongLo(B) <= Ax::alongHi(A);
        const int64_t heightPercent = ctx_->fmode.formStyle == kTableStyle ? 200 : 150;
        if (along && (int64_t{u[2]} - u[0] + 1) * 100 < int64_t{ctx_->charW} * 150 &&
            (int64_t{u[3]} - u[1] + 1) * 100 < int64_t{ctx_->charH} * heightPercent) {
            return 1;
        }
        if (Ax::acrossHi(B) < Ax::acrossLo(A) || Ax::acrossLo(B) > Ax::acrossHi(A)) return 0;
        const int64_t ovl = int64_t{std::min(Ax::acrossHi(A), Ax::acrossHi(B))} -
                            std::max(Ax::acrossLo(A), Ax::acrossLo(B)) + 1;
        if (!(ovl * 100 >= 70 * s0 || ovl * 100 <= 70 * s || l * 100 >= 130 * s0 || 2 * l >= l0)) {
            return 1;
        }
        if (countBoxList(a->memberList) == 1 && countBoxList(b->memberList) == 1) return 1;
        const int64_t charSize = Ax::charSize(ctx_);
        if (along) {
            if (int64_t{Ax::acrossLo(B)} + Ax::acrossHi(B) <
                int64_t{Ax::acrossLo(A)} + Ax::acrossHi(A)) {
                return 0;
            }
            if (s0 * 100 < charSize * 60 && s0 < s) return ovl * 100 > 60 * s0 ? 1 : 0;
            if (s * 100 < charSize * 60 && s < s0) return ovl > s * 60 / 100 ? 1 : 0;
            return ovl * 100 <= 20 * s0 && ovl * 100 <= 20 * s && s >= charSize / 2 ? 0 : 1;
        }
        if (ovl * 100 < 50 * s0 && ovl * 100 < 50 * s) return 0;
        int32_t gap[4];
        const bool after = Ax::alongLo(B) > Ax::alongHi(A);
        gap[Ax::kAlong] = after ? Ax::alongHi(A) : Ax::alongHi(B);
        gap[Ax::kAlong + 2] = after ? Ax::alongLo(B) : Ax::alongLo(A);
        gap[Ax::kAcross] = std::max(Ax::acrossLo(A), Ax::acrossLo(B));
        gap[Ax::kAcross + 2] = std::min(Ax::acrossHi(A), Ax::acrossHi(B));
        for (const COMP_BOX *sep : seps_) {
            if (sep == nullptr) continue;
            if ((Vertical ? boxListCrossesHLine(sep, gap) : boxListCrossesVLine(sep, gap)) == 1) {
                return 0;
            }
        }
        const int64_t leastSize = Ax::charSize(ctx_) * 70 / 100;
        const COMP_BOX *lines = block_->memberList;
        for (const COMP_BOX *m = lines->next; m != lines; m = m->next) {
            if (m == a || m == b) continue;
            if (Ax::size(m->box) < leastSize || Ax::length(m->box) < Ax::charAlong(ctx_)) continue;
            if (m->box[2] >= gap[0] && m->box[0] <= gap[2] && m->box[3] >= gap[1] &&
                m->box[1] <= gap[3]) {
                return 0;
            }
        }
        return 1;
    }

    COMP_BOX *block_;
    const LayoutContext *ctx_;
    COMP_BOX *seps_[3];
    int32_t a_;
};

}  // namespace

/*
 * joinLinesInBlockH
 *   in/out: block, its lines (sorted by top before and after) joined where they are pieces of
 *           one line; the block's own rectangle is not recomputed
 *   in:     ctx (charW, charH, formStyle); l1, l2, l3, vertical separating line boxes (each
 *           may be null); size, the caller's character size
 *   Return: 1 (also for a block without lines); -111 when a member move fails
 * Notes:
 *   1. A line more than twice as high as the current one and above 3 x size, or less than half
 *      as high while the current one is above that, ends the current one's walk, unless the
 *      build's form weighs every line.
 */
int joinLinesInBlockH(COMP_BOX *block, LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3,
                      int32_t size) {
    if (block == nullptr || ctx == nullptr) return ENG_OK;
    return LineJoiner<false>(block, ctx, l1, l2, l3, size).run();
}

/* joinLinesInBlockV: the same for columns (sorted by descending right; horizontal separating
 * lines; widths against charW). 1; -111 also when a sort fails. */
int joinLinesInBlockV(COMP_BOX *block, LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3,
                      int32_t size) {
    if (block == nullptr || ctx == nullptr) return ENG_OK;
    return LineJoiner<true>(block, ctx, l1, l2, l3, size).run();
}
