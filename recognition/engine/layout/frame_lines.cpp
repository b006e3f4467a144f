/*
 * frame_lines.cpp: dense large boxes turned into frame-line boxes.
 *
 *   Frame lines         convertFramesToLineBoxesH, convertFramesToLineBoxesV
 *   Tall lines          joinCloseLinesH, joinCloseLinesV
 *
 * A large box drawn with plenty of ink around a text area (a band, a filled frame) keeps text
 * apart like ruled lines do. Such a box gives four degenerate boxes holding its edges: the top
 * and bottom edges in hFrameList (kind 1), the left and right edges in vFrameList (kind 2).
 * The large box itself stays in largeList. A box is left alone when it is sparse (under 15 %
 * ink: a thin outline), too small across the writing direction (under three character sizes),
 * of kind 100, or when a text line runs across its border, unless it is a confirmed picture
 * region (group 552).
 *
 * joinCloseLinesH joins tall lines (at least two line heights) standing side by side, as a
 * framed heading split by a gap would leave them, where no ruled line or separator crosses the
 * gap and no third line reaches into their union. The engine's own layout does not call it;
 * the Korean user-field layout does, before lines are grouped into blocks.
 */
#include <algorithm>
#include <cstdint>

#include "enomen.h"
#include "large_box_codes.h"
#include "layout_stage.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "base/boxes_stage.h"

using eng::LineAxis;

namespace {

using eng::kPictureRegion;
constexpr int16_t kHorizontalEdge = 1;
constexpr int16_t kVerticalEdge = 2;

// Whether a line at least minLength long along the writing direction overlaps the box widened
// by m on every side without lying inside that widened rectangle.
template <bool V>
bool lineCrossesBorder(const COMP_BOX *lines, const int32_t *b, int32_t m, int32_t minLength) {
    using A = LineAxis<V>;
    if (lines == nullptr) return false;
    const int64_t left = int64_t{b[0]} - m, top = int64_t{b[1]} - m;
    const int64_t right = int64_t{b[2]} + m, bottom = int64_t{b[3]} + m;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        const int32_t *r = l->box;
        if (A::length(r) < minLength) continue;
        const bool overlaps = r[3] > top && r[1] < bottom && r[2] > left && r[0] < right;
        const bool inside = !(r[0] < left || r[2] > right || r[1] < top || r[3] > bottom);
        if (overlaps && !inside) return true;
    }
    return false;
}

bool appendEdge(COMP_BOX **list, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int16_t kind) {
    COMP_BOX *e = appendBoxNode(list);
    if (e == nullptr) return false;
    e->box[0] = x0;
    e->box[1] = y0;
    e->box[2] = x1;
    e->box[3] = y1;
    e->kind = kind;
    return true;
}

template <bool V>
int convertFrames(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || ctx->largeList == nullptr || ctx->largeList->next == ctx->largeList) {
        return ENG_OK;
    }
    const int16_t dpi = ctx->pict != nullptr ? ctx->pict->res : 0;
    const auto m = static_cast<int32_t>(dpi * 4.0 / 100 * 4.0 / 10);
    const int32_t minLength = A::charAlong(ctx) / 3;
    const COMP_BOX *head = ctx->largeList;
    for (const COMP_BOX *b = head->next; b != head; b = b->next) {
        const int32_t *r = b->box;
        const double area = double(r[2] - r[0] + 1) * double(r[3] - r[1] + 1);
        if (b->pixelCount * 100.0 / area < 15.0) continue;
        if (A::size(r) < 3 * A::charSize(ctx)) continue;
        if (b->kind == 100) continue;
        if (b->group != kPictureRegion && lineCrossesBorder<V>(ctx->compList, r, m, minLength)) {
            continue;
        }
        if (!appendEdge(&ctx->hFrameList, r[0], r[1], r[2], r[1], kHorizontalEdge) ||
            !appendEdge(&ctx->vFrameList, r[0], r[1], r[0], r[3], kVerticalEdge) ||
            !appendEdge(&ctx->hFrameList, r[0], r[3], r[2], r[3], kHorizontalEdge) ||
            !appendEdge(&ctx->vFrameList, r[2], r[1], r[2], r[3], kVerticalEdge)) {
            return ENG_ERR_MEMORY;
        }
    }
    sortBoxListByCentreY(ctx->hFrameList);
    sortBoxListByCentreX(ctx->vFrameList);
    return ENG_OK;
}

// The lines of compList (lines, before blocks) two by two: a line C beside A joins A when both
// are at least 2 x lineH across (V: 2 x columnW), they overlap across so that twice the
// overlap + 2 is at least A's size or more than C's far side minus its near side, the gap
// along is at most A's size, no ruled line or separator crosses the gap and no other line
// touches the union. A grows to the union, C's members move to A, the scan starts again.
template <bool V>
int joinCloseLines(LayoutContext *ctx) {
    using A = LineAxis<V>;
    if (ctx == nullptr || countBoxList(ctx->compList) < 2) return ENG_OK;
    COMP_BOX *lines = ctx->compList;
    const int64_t least = 2 * int64_t{V ? ctx->columnW : ctx->lineH};
    const COMP_BOX *rules = V ? ctx->hRuleList : ctx->vRuleList;
    const COMP_BOX *seps = V ? ctx->hSepList : ctx->vSepList;
    for (COMP_BOX *a = lines->next; a != lines; a = a->next) {
        if (A::size(a->box) < least) continue;
        for (COMP_BOX *c = lines->next; c != lines; c = c->next) {
            if (c == a) continue;
            const int32_t *ra = a->box;
            const int32_t *rc = c->box;
            if (A::size(rc) < least) continue;
            const int64_t overlap = int64_t{std::min(A::acrossHi(ra), A::acrossHi(rc))} -
                                    std::max(A::acrossLo(ra), A::acrossLo(rc));
            if (2 * overlap + 2 < A::size(ra) &&
                2 * overlap + 2 <= int64_t{A::acrossHi(rc)} - A::acrossLo(rc)) {
                continue;
            }
            const bool after = A::alongLo(rc) > A::alongHi(ra);
            if (!after && A::alongHi(rc) >= A::alongLo(ra)) continue;  // not side by side
            const int64_t gap = after ? int64_t{A::alongLo(rc)} - A::alongHi(ra)
                                      : int64_t{A::alongLo(ra)} - A::alongHi(rc);
            if (gap > A::size(ra)) continue;
            int32_t between[4];
            between[A::kAlong] = after ? A::alongHi(ra) : A::alongHi(rc);
            between[A::kAlong + 2] = after ? A::alongLo(rc) : A::alongLo(ra);
            between[A::kAcross] = std::min(A::acrossLo(ra), A::acrossLo(rc));
            between[A::kAcross + 2] = std::max(A::acrossHi(ra), A::acrossHi(rc));
            const bool crossed = V ? boxListCrossesHLine(rules, between) == 1 ||
                                         boxListCrossesHLine(seps, between) == 1
                                   : boxListCrossesVLine(rules, between) == 1 ||
                                         boxListCrossesVLine(seps, between) == 1;
            if (crossed) continue;
            const int32_t u[4] = {std::min(ra[0], rc[0]), std::min(ra[1], rc[1]),
                                  std::max(ra[2], rc[2]), std::max(ra[3], rc[3])};
            if (anyOtherBoxOverlapsRect(lines, u, a, c) == 1) continue;
            if (mergeGroupInto(c, a) != ENG_OK) return ENG_ERR_MEMORY;
            std::copy(u, u + 4, a->box);
            c = lines;
        }
    }
    return ENG_OK;
}

}  // namespace

int joinCloseLinesH(LayoutContext *ctx) {
    return joinCloseLines<false>(ctx);
}

int joinCloseLinesV(LayoutContext *ctx) {
    return joinCloseLines<true>(ctx);
}

int convertFramesToLineBoxesH(LayoutContext *ctx) {
    return convertFrames<false>(ctx);
}

int convertFramesToLineBoxesV(LayoutContext *ctx) {
    return convertFrames<true>(ctx);
}
