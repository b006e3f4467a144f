/*
 * underlines.cpp: underlines along the bottom of components, attached to them or erased.
 *
 *   Solid line          isSolidHLineSegment
 *   Attachment          attachUnderlinesToBoxes
 *   Separation          separateUnderlinesFromChars, restoreUnderlinedArea,
 *                       eraseLinesAndRelabel
 *
 * An underline that touches its letters makes letters and line one component, or turns the
 * line into a ruled line cutting the text line in two. In Latin mode the line is attached: the
 * component is marked underlined (group 1) and the line switched off in the run's copy of the
 * ruled lines. When underlineSeparate asks for it (not in TABLE_MODE) the line is erased from
 * the page with the strokes it touched rebuilt, and the area's components labelled again.
 *
 * A line L lies under a box B when, with e = 0.04 x dpi and h = 0.032 x dpi,
 * |L.x0 - B.left| < e, |L.x1 - B.right| < e, |L.y0 - B.bottom| < h and a row of the page near
 * the line is solid black along it.
 */
#include <algorithm>
#include <bit>
#include <cstdint>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

using eng::kTableStyle;

// The keepDropped of the relabelling after an underlined area is restored, whether into the
// component list or into a text line's members.
int16_t restoreKeepDropped() {
    const eng::LayoutBuildForm &form = eng::layoutBuildForm();
    return form.restoreKeepDropped >= 0 ? form.restoreKeepDropped : form.keepDropped;
}

// The underline window of the page's resolution.
struct UnderlineWindow {
    int32_t e, h;
    explicit UnderlineWindow(const CPict *page)
        : e(static_cast<int32_t>(page->res * 4 / 100.0 * 10 / 10)),
          h(static_cast<int32_t>(page->res * 4 / 100.0 * 8 / 10)) {}
};

bool matches(const RULED_LINE *l, const int32_t *b, const UnderlineWindow &w, const CPict *page) {
    return b[0] - w.e < l->x0 && l->x0 < b[0] + w.e && b[2] - w.e < l->x1 && l->x1 < b[2] + w.e &&
           b[3] - w.h < l->y0 && l->y0 < b[3] + w.h &&
           isSolidHLineSegment(l->x0, l->x1, l->y0, l->y1, page) == 1;
}

// The first live horizontal line lying under the box, or null.
RULED_LINE *lineUnder(RULED_LINE *head, const int32_t *box, const UnderlineWindow &w,
                      const CPict *page) {
    if (head == nullptr) return nullptr;
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->state != 0 && matches(l, box, w, page)) return l;
    }
    return nullptr;
}

// Switches off the live lines of a list lying wholly outside the rectangle.
void dropLinesOutside(RULED_LINE *head, const int32_t *r) {
    if (head == nullptr) return;
    for (RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->state != 0 && (l->x1 < r[0] || l->x0 > r[2] || l->y1 < r[1] || l->y0 > r[3])) {
            l->state = 0;
        }
    }
}

// The run's copy of the ruled lines, freed on every path.
struct LineCopy {
    RuledLinePair pair{};
    ~LineCopy() {
        freeRuledLineList(&pair.horizontal);
        freeRuledLineList(&pair.vertical);
    }
};

}  // namespace

/*
 * isSolidHLineSegment: 1 when some row from 2 above to 2 below the segment (clipped to the
 * page) has, in the whole bytes holding columns xa to xb, set bits over more than 95 % of the
 * segment's length; else 0.
 */
int isSolidHLineSegment(int32_t xa, int32_t xb, int32_t ya, int32_t yb, const CPict *page) {
    if (page == nullptr || page->data == nullptr) return 0;
    if (xa > xb) std::swap(xa, xb);
    xa = std::max(xa, 0);
    xb = std::min(xb, page->width - 1);
    ya = std::max(ya, 0);
    yb = std::min(yb, page->height - 1);
    if (ya > yb) std::swap(ya, yb);
    const int32_t length = xb - xa + 1;
    if (length <= 0) return 0;
    const int32_t from = std::max(ya - 2, 0), to = std::min(yb + 2, page->height - 1);
    int32_t best = 0;
    for (int32_t y = from; y <= to; ++y) {
        const unsigned char *row = page->data + static_cast<size_t>(y) * page->cje;
        int32_t count = 0;
        for (int32_t i = xa / 8; i <= xb / 8; ++i) count += std::popcount(row[i]);
        best = std::max(best, count);
    }
    return best * 100 / length > 95 ? 1 : 0;
}

/*
 * attachUnderlinesToBoxes: in Latin mode, each solid live horizontal line of the copy lying
 * under a component marks it underlined (group 1) and is switched off; a large box of kind 101
 * lower than 2 x charH (bottom - top) with such a line becomes a component of group 1. Lines
 * wholly outside the labelling window are switched off first; compList ends sorted by top.
 * Outside Latin mode nothing changes. 1; -111 (a box or the sort).
 */
int attachUnderlinesToBoxes(RuledLinePair *lines, LayoutContext *ctx) {
    if (lines == nullptr || ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    if (!isLatinLayout(ctx->fmode)) return ENG_OK;
    dropLinesOutside(lines->horizontal, ctx->labelRect);
    dropLinesOutside(lines->vertical, ctx->labelRect);
    const UnderlineWindow w(ctx->pict);
    RULED_LINE *hl = lines->horizontal;
    if (hl != nullptr && ctx->compList != nullptr) {
        for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
            for (RULED_LINE *l = hl->next; l != hl; l = l->next) {
                if (l->state != 0 && matches(l, b->box, w, ctx->pict)) {
                    b->group = 1;
                    l->state = 0;
                }
            }
        }
    }
    if (hl != nullptr && ctx->largeList != nullptr) {
        for (COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
            if (g->kind != 101 || g->box[3] - g->box[1] >= 2 * ctx->charH) continue;
            RULED_LINE *l = lineUnder(hl, g->box, w, ctx->pict);
            if (l == nullptr) continue;
            l->state = 0;
            COMP_BOX *c = appendBoxNode(&ctx->compList);
            if (c == nullptr) return ENG_ERR_MEMORY;
            std::copy(g->box, g->box + 4, c->box);
            c->group = 1;
            g = deleteBoxNode(g);
        }
    }
    if (ctx->compList != nullptr && quickSortBoxListByTop(ctx->compList) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

/*
 * eraseLinesAndRelabel: the page's ruled lines meeting rect are erased from pict with the
 * strokes they touched rebuilt into orgPict (DeleteLineRestoreTouchedCharacter; both sizes
 * size, mode 1 when charKind or latinLayout is 1), a field of the area (as the deletion
 * normalised it) goes to cells' restoreFld, and the components of orgPict inside it are
 * labelled into *list. 1; -111.
 */
int eraseLinesAndRelabel(int32_t *rect, int16_t size, LayoutContext *ctx, CellStruct *cells,
                         COMP_BOX **list) {
    return eng::eraseLinesAndRelabelAs(rect, size, ctx, cells, list, restoreKeepDropped());
}

/* eng::eraseLinesAndRelabelAs: eraseLinesAndRelabel with the relabelling's keepDropped. */
int eng::eraseLinesAndRelabelAs(int32_t *rect, int16_t size, LayoutContext *ctx, CellStruct *cells,
                                COMP_BOX **list, int16_t keepDropped) {
    const bool latin = ctx->fmode.charKind == 1 || ctx->fmode.modeSpareA == 1; /* latinLayout */
    const LineDeleteParams params{size, size, static_cast<int16_t>(latin ? 1 : 0)};
    if (DeleteLineRestoreTouchedCharacter(ctx->pict, ctx->ruledLines, rect, ctx->orgPict,
                                          &params) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    FLD *f = appendFld(&cells->restoreFld);
    if (f == nullptr) return ENG_ERR_MEMORY;
    std::copy(rect, rect + 4, f->Fbox);
    if (ctx->orgPict != nullptr &&
        labelComponentBoxes(list, ctx->orgPict, rect, 1, LayoutParams[LP_minCompSpan], 1000000,
                            keepDropped) == ENG_ERR_MEMORY) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

/*
 * restoreUnderlinedArea: the area rect, grown over the components overlapping it that are at
 * most twice its height, has its ruled lines erased from pict with the touched strokes rebuilt
 * into orgPict (DeleteLineRestoreTouchedCharacter, sizes the area's height, mode 1 in Latin
 * mode); a field of the area goes to cells' restoreFld and the components of orgPict inside it
 * join compList. 1; -111.
 */
int restoreUnderlinedArea(const int32_t *rect, LayoutContext *ctx, CellStruct *cells) {
    return eng::restoreUnderlinedAreaAs(rect, ctx, cells, restoreKeepDropped());
}

/* eng::restoreUnderlinedAreaAs: restoreUnderlinedArea with the relabelling's keepDropped (0
 * erases from orgPict the components it drops). 1; -111. */
int eng::restoreUnderlinedAreaAs(const int32_t *rect, LayoutContext *ctx, CellStruct *cells,
                                 int16_t keepDropped) {
    if (rect == nullptr || ctx == nullptr || cells == nullptr) return ENG_OK;
    int32_t r[4] = {rect[0], rect[1], rect[2], rect[3]};
    if (ctx->compList != nullptr) {
        for (const COMP_BOX *c = ctx->compList->next; c != ctx->compList; c = c->next) {
            const int32_t *b = c->box;
            if (b[3] - b[1] > 2 * (r[3] - r[1])) continue;
            if (!(b[2] > r[0] && b[0] < r[2] && b[3] > r[1] && b[1] < r[3])) continue;
            r[0] = std::min(r[0], b[0]);
            r[1] = std::min(r[1], b[1]);
            r[2] = std::max(r[2], b[2]);
            r[3] = std::max(r[3], b[3]);
        }
    }
    return eraseLinesAndRelabelAs(r, static_cast<int16_t>(r[3] - r[1] + 1), ctx, cells,
                                  &ctx->compList, keepDropped);
}

/*
 * separateUnderlinesFromChars: when underlineSeparate (modeSpareF) is 1 and the region is not
 * in TABLE_MODE, every component, then every large box of kind 101 lower than 3 x charH, with
 * a solid live horizontal line of the page lying under it loses it: the line is switched off in
 * a private copy of the page's lines, the area restored (restoreUnderlinedArea) and the box
 * deleted. When anything changed the components are sorted by top, overlapping ones merged and
 * the small boxes they cover deleted. The copy is freed on every path. 1; -111.
 */
int separateUnderlinesFromChars(LayoutContext *ctx, CellStruct *cells) {
    if (ctx == nullptr || cells == nullptr || ctx->pict == nullptr) return ENG_OK;
    if (ctx->fmode.modeSpareF != 1 || ctx->fmode.formStyle == kTableStyle) return ENG_OK;
    LineCopy copy;
    if (copyRuledLineLists(ctx->ruledLines, &copy.pair) != ENG_OK) return ENG_ERR_MEMORY;
    markAllRuledLines(&copy.pair);
    dropLinesOutside(copy.pair.horizontal, ctx->labelRect);
    const UnderlineWindow w(ctx->pict);
    bool changed = false;
    for (COMP_BOX **list : {&ctx->compList, &ctx->largeList}) {
        const bool large = list == &ctx->largeList;
        if (*list == nullptr) continue;
        for (COMP_BOX *b = (*list)->next; b != *list; b = b->next) {
            if (large && (b->kind != 101 || b->box[3] - b->box[1] >= 3 * ctx->charH)) continue;
            RULED_LINE *l = lineUnder(copy.pair.horizontal, b->box, w, ctx->pict);
            if (l == nullptr) continue;
            l->state = 0;
            const int32_t area[4] = {b->box[0], b->box[1], b->box[2], b->box[3]};
            const COMP_BOX *head = *list;
            if (restoreUnderlinedArea(area, ctx, cells) != ENG_OK) return ENG_ERR_MEMORY;
            // A relabelling stopped at its limit has freed the component list with the box.
            if (*list != head) return ENG_OK;
            b = deleteBoxNode(b);
            changed = true;
        }
    }
    if (!changed || ctx->compList == nullptr) return ENG_OK;
    if (quickSortBoxListByTop(ctx->compList) != ENG_OK) return ENG_ERR_MEMORY;
    mergeOverlappingBoxes(ctx->compList, ctx->gapY, LayoutParams[LP_mergeMinOverlap],
                          LayoutParams[LP_mergeMaxSize]);
    deleteCoveredSmallBoxes(ctx);
    return ENG_OK;
}
