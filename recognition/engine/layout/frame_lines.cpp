/*
 * frame_lines.cpp: dense large boxes turned into frame-line boxes.
 *
 *   Frame lines         convertFramesToLineBoxesH, convertFramesToLineBoxesV
 *
 * A large box drawn with plenty of ink around a text area (a band, a filled frame) keeps text
 * apart like ruled lines do. Such a box gives four degenerate boxes holding its edges: the top
 * and bottom edges in hFrameList (kind 1), the left and right edges in vFrameList (kind 2).
 * The large box itself stays in largeList. A box is left alone when it is sparse (under 15 %
 * ink: a thin outline), too small across the writing direction (under three character sizes),
 * of kind 100, or when a text line runs across its border, unless it is a confirmed picture
 * region (group 552).
 */
#include <cstdint>

#include "enomen.h"
#include "large_box_codes.h"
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

}  // namespace

int convertFramesToLineBoxesH(LayoutContext *ctx) {
    return convertFrames<false>(ctx);
}

int convertFramesToLineBoxesV(LayoutContext *ctx) {
    return convertFrames<true>(ctx);
}
