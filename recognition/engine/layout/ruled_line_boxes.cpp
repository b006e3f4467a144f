/*
 * ruled_line_boxes.cpp: ruled lines as line boxes of the layout context and as ruled-line
 * fields of the CellStruct, and the clean-ups of what the lines leave among the components.
 *
 *   Line boxes          addUserRuledLinesAsBoxes, addRuledLinesAsBoxes
 *   Clean-ups           deleteLineFragmentBoxes, deleteBoxesAtLineCrossings,
 *                       removeDuplicateBoxes
 *   Fields              addRuledLineFlds
 *   Region box          addRegionAsLargeBox
 *
 * A line box is a degenerate rectangle holding the line's end points (left = x0, top = y0,
 * right = x1, bottom = y1): kind 1 in hRuleList, kind 2 in vRuleList; its group holds the
 * line's fixed value (1 for lines taken from the user's fields, 0 for dotted separators). The
 * clean-ups look only at line boxes of group 0.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

// A ruled-line field's areaType bit by the line's fixed value.
uint8_t lineBit(int16_t fixed) {
    return fixed == 1 ? 4 : fixed == 0 ? 2 : 8;
}

// The user's ruled-line fields of one list as line boxes (fields made from lines of fixed 0
// are left out), clipped to the labelling window.
int userLinesToBoxes(const FLD *flds, COMP_BOX **boxes, LayoutContext *ctx, bool vertical) {
    if (countFld(flds) == 0) return ENG_OK;
    const int32_t *w = ctx->labelRect;
    for (const FLD *f = flds->Np; f != flds; f = f->Np) {
        if ((f->mode.areaType & 2) != 0) continue;
        const int32_t *b = f->Fbox;
        const int crossed = vertical ? testBoxAgainstVLine(b[0], b[1], b[2], b[3], w)
                                     : testBoxAgainstHLine(b[0], b[1], b[2], b[3], w);
        if (crossed != 1) continue;
        COMP_BOX *box = appendBoxNode(boxes);
        if (box == nullptr) return ENG_ERR_MEMORY;
        box->box[0] = std::max(b[0], w[0]);
        box->box[1] = std::max(b[1], w[1]);
        box->box[2] = std::min(b[2], w[2]);
        box->box[3] = std::min(b[3], w[3]);
        box->kind = vertical ? 2 : 1;
        box->group = 1;
    }
    return ENG_OK;
}

// The live lines of one list as line boxes of the kind, their group the line's fixed value.
int linesToBoxes(const RULED_LINE *head, COMP_BOX **boxes, int16_t kind) {
    if (head == nullptr) return ENG_OK;
    for (const RULED_LINE *l = head->next; l != head; l = l->next) {
        if (l->state == 0) continue;
        COMP_BOX *box = appendBoxNode(boxes);
        if (box == nullptr) return ENG_ERR_MEMORY;
        box->box[0] = l->x0;
        box->box[1] = l->y0;
        box->box[2] = l->x1;
        box->box[3] = l->y1;
        box->kind = kind;
        box->group = l->fixed;
    }
    return ENG_OK;
}

// Deletes the boxes of a list that a widened copy shows lying on the line box; fits picks the
// components worth testing (every small box is tested).
template <typename Fits>
void dropOnLine(COMP_BOX *list, const COMP_BOX *line, bool vertical, int32_t margin, Fits fits) {
    if (list == nullptr) return;
    const int32_t *s = line->box;
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        if (!fits(b)) continue;
        int32_t r[4] = {b->box[0], b->box[1], b->box[2], b->box[3]};
        if (vertical) {
            r[0] -= margin;
            r[2] += margin;
        } else {
            r[1] -= margin;
            r[3] += margin;
        }
        const int hit = vertical ? testBoxAgainstVLine(s[0], s[1], s[2], s[3], r)
                                 : testBoxAgainstHLine(s[0], s[1], s[2], s[3], r);
        if (hit == 1) b = deleteBoxNode(b);
    }
}

}  // namespace

/*
 * addUserRuledLinesAsBoxes: the user's ruled-line fields of cells (hRuleFld, vRuleFld) that
 * cross ctx's labelling window and were not made from a line of fixed 0 (areaType bit 2)
 * become line boxes of group 1, clipped to the window; both line lists are then sorted by
 * centre. Return: 1; -111 (what was appended stays).
 */
int addUserRuledLinesAsBoxes(const CellStruct *cells, LayoutContext *ctx) {
    if (cells == nullptr || ctx == nullptr) return ENG_OK;
    if (userLinesToBoxes(cells->hRuleFld, &ctx->hRuleList, ctx, false) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    sortBoxListByCentreY(ctx->hRuleList);
    if (userLinesToBoxes(cells->vRuleFld, &ctx->vRuleList, ctx, true) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    sortBoxListByCentreX(ctx->vRuleList);
    return ENG_OK;
}

/* addRuledLinesAsBoxes: the live lines of the pair as line boxes (group = the line's fixed
 * value), hRuleList sorted by centre y, vRuleList by centre x. 1; -111. */
int addRuledLinesAsBoxes(const RuledLinePair *pair, LayoutContext *ctx) {
    if (pair == nullptr || ctx == nullptr) return ENG_OK;
    if (linesToBoxes(pair->horizontal, &ctx->hRuleList, 1) != ENG_OK) return ENG_ERR_MEMORY;
    sortBoxListByCentreY(ctx->hRuleList);
    if (linesToBoxes(pair->vertical, &ctx->vRuleList, 2) != ENG_OK) return ENG_ERR_MEMORY;
    sortBoxListByCentreX(ctx->vRuleList);
    return ENG_OK;
}

/*
 * deleteLineFragmentBoxes: along every line box of group 0 at least 0.6 x dpi long, the thin
 * flat components (height span under hLineFragmentMaxHeight, width at least twice the span
 * plus 2) and every small box that a copy widened by hLineFragmentMargin shows lying on the
 * line are deleted; the vertical lines likewise with the axes swapped. Return: 1.
 */
int deleteLineFragmentBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    const int32_t least = static_cast<int32_t>(ctx->pict->res * 4 / 100.0 * 15);
    if (ctx->hRuleList != nullptr) {
        const int32_t thin = LayoutParams[LP_hLineFragmentMaxHeight];
        const int32_t margin = LayoutParams[LP_hLineFragmentMargin];
        auto flat = [thin](const COMP_BOX *b) {
            const int32_t span = b->box[3] - b->box[1];
            return span < thin && b->box[2] - b->box[0] + 1 >= 2 * span + 2;
        };
        for (const COMP_BOX *l = ctx->hRuleList->next; l != ctx->hRuleList; l = l->next) {
            if (l->group != 0 || std::abs(l->box[2] - l->box[0]) + 1 < least) continue;
            dropOnLine(ctx->compList, l, false, margin, flat);
            dropOnLine(ctx->smallList, l, false, margin, [](const COMP_BOX *) { return true; });
        }
    }
    if (ctx->vRuleList != nullptr) {
        const int32_t thin = LayoutParams[LP_vLineFragmentMaxWidth];
        const int32_t margin = LayoutParams[LP_vLineFragmentMargin];
        auto upright = [thin](const COMP_BOX *b) {
            const int32_t span = b->box[2] - b->box[0];
            return span < thin && b->box[3] - b->box[1] + 1 >= 2 * span + 2;
        };
        for (const COMP_BOX *l = ctx->vRuleList->next; l != ctx->vRuleList; l = l->next) {
            if (l->group != 0 || std::abs(l->box[3] - l->box[1]) + 1 < least) continue;
            dropOnLine(ctx->compList, l, true, margin, upright);
            dropOnLine(ctx->smallList, l, true, margin, [](const COMP_BOX *) { return true; });
        }
    }
    return ENG_OK;
}

/*
 * deleteBoxesAtLineCrossings: where a horizontal and a vertical line box of group 0 cross
 * (their crossing point inside both boxes), every component within 0.008 x dpi of the point
 * that lies strictly inside the spans of both lines is deleted (the build's form may drop that
 * test). Return: 1.
 */
int deleteBoxesAtLineCrossings(LayoutContext *ctx) {
    return eng::deleteBoxesAtLineCrossingsAs(ctx, eng::layoutBuildForm().crossingBoxInsideLines);
}

/*
 * eng::deleteBoxesAtLineCrossingsAs: deleteBoxesAtLineCrossings, the test that a box lies
 * strictly inside both lines' spans made only when insideBothLines is set. Return: 1.
 */
int eng::deleteBoxesAtLineCrossingsAs(LayoutContext *ctx, bool insideBothLines) {
    if (ctx == nullptr || ctx->pict == nullptr || ctx->compList == nullptr ||
        ctx->vRuleList == nullptr || countBoxList(ctx->hRuleList) == 0) {
        return ENG_OK;
    }
    const int32_t t = static_cast<int32_t>(ctx->pict->res * 4 / 100.0 * 2 / 10);
    auto within = [](const int32_t *p, const int32_t *b) {
        return b[0] <= p[0] && p[0] <= b[2] && b[1] <= p[1] && p[1] <= b[3];
    };
    COMP_BOX *comps = ctx->compList;
    for (const COMP_BOX *h = ctx->hRuleList->next; h != ctx->hRuleList; h = h->next) {
        if (h->group != 0) continue;
        for (const COMP_BOX *v = ctx->vRuleList->next; v != ctx->vRuleList; v = v->next) {
            if (v->group != 0) continue;
            int32_t p[2];
            intersectSegments(p, h->box, v->box);
            if (!within(p, h->box) || !within(p, v->box)) continue;
            for (COMP_BOX *b = comps->next; b != comps; b = b->next) {
                const int32_t *r = b->box;
                const bool near =
                    r[0] - t <= p[0] && p[0] <= r[2] + t && r[1] - t <= p[1] && p[1] <= r[3] + t;
                const bool inside =
                    h->box[0] < r[0] && r[2] < h->box[2] && v->box[1] < r[1] && r[3] < v->box[3];
                if (near && (inside || !insideBothLines)) {
                    b = deleteBoxNode(b);
                }
            }
        }
    }
    return ENG_OK;
}

/*
 * addRuledLineFlds: every live line of the pair becomes a ruled-line field (Fbox the end
 * points, col -1, areaType bit 4 for fixed 1, 2 for fixed 0, 8 otherwise): horizontal ones
 * into hRuleFld with flag 1 and the mode record fmodeIn, then vertical ones into vRuleFld with
 * flag 2 and a zero mode record but its areaType; row numbers run on from 1 across both. The
 * lists are then sorted by centre y and centre x. 1; -111 (what was appended stays).
 */
int addRuledLineFlds(const RuledLinePair *pair, CellStruct *cells, const LayoutContext *ctx) {
    if (pair == nullptr || cells == nullptr || ctx == nullptr) return ENG_OK;
    int32_t number = 1;
    for (const bool vertical : {false, true}) {
        const RULED_LINE *head = vertical ? pair->vertical : pair->horizontal;
        FLD **list = vertical ? &cells->vRuleFld : &cells->hRuleFld;
        if (head == nullptr) continue;
        for (const RULED_LINE *l = head->next; l != head; l = l->next) {
            if (l->state == 0) continue;
            FLD *f = appendFld(list);
            if (f == nullptr) return ENG_ERR_MEMORY;
            f->Fbox[0] = l->x0;
            f->Fbox[1] = l->y0;
            f->Fbox[2] = l->x1;
            f->Fbox[3] = l->y1;
            f->row = number++;
            f->col = -1;
            if (!vertical) f->mode = ctx->fmodeIn;
            f->mode.areaType = lineBit(l->fixed);
            f->flag = vertical ? 2 : 1;
        }
        if (vertical) {
            sortFldByCentreX(*list);
        } else {
            sortFldByCentreY(*list);
        }
    }
    return ENG_OK;
}

/*
 * removeDuplicateBoxes: of the boxes of *list sharing one rectangle only the last in list
 * order stays. A list without boxes (before or after) is freed and *list set to null.
 * Return: 1.
 */
int removeDuplicateBoxes(COMP_BOX **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    COMP_BOX *head = *list;
    for (COMP_BOX *b = head->next; b != head; b = b->next) {
        for (const COMP_BOX *o = b->next; o != head; o = o->next) {
            if (std::equal(b->box, b->box + 4, o->box)) {
                b = deleteBoxNode(b);
                break;
            }
        }
    }
    if (countBoxList(head) == 0) freeBoxList(list);
    return ENG_OK;
}

/* addRegionAsLargeBox: when compList holds a box, the region (regionRect) joins largeList as
 * a large box of kind 101, group 553 and no black pixels. 1; -111. */
int addRegionAsLargeBox(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    COMP_BOX *box = appendBoxNode(&ctx->largeList);
    if (box == nullptr) return ENG_ERR_MEMORY;
    std::copy(ctx->regionRect, ctx->regionRect + 4, box->box);
    box->kind = 101;
    box->group = 553;
    box->pixelCount = 0;
    return ENG_OK;
}
