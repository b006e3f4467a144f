/*
 * alternate_relabel.cpp: the component lists brought back into line with the page's own
 * pixels after a region was classified on an alternate page.
 *
 *   Relabelling         relabelFromAlternateImage
 *
 * The region pipeline labels and classifies on the alternate page's pixels, then puts the
 * page's own pixels back, keeping black only where both pages are black. Every small box and
 * every component is labelled again on the page: the pieces that still look like characters
 * are kept with the old component's kind and group, tiny pieces go to the small boxes or are
 * erased, the rest is dropped.
 */
#include <algorithm>
#include <cstdint>

#include "base/owned.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "base/bits_stage.h"

namespace {

using eng::heightOf;
using eng::inside;
using eng::widthOf;

// A copy of box (rectangle, pixel count, kind, group and flags) at the end of *list; null
// when no node.
COMP_BOX *appendCopy(const COMP_BOX *box, COMP_BOX **list) {
    COMP_BOX *copy = appendBoxNode(list);
    if (copy == nullptr) return nullptr;
    std::copy(box->box, box->box + 4, copy->box);
    copy->pixelCount = box->pixelCount;
    copy->kind = box->kind;
    copy->group = box->group;
    copy->mark = box->mark;
    copy->dir = box->dir;
    return copy;
}

// The small boxes inside the labelling window labelled again on the page (pieces
// below the least span erased); a box that yields nothing is cleared in the alternate page.
int relabelSmallBoxes(LayoutContext *ctx, const int32_t *window) {
    if (ctx->smallList == nullptr) return ENG_OK;
    eng::OwnedBoxList collected;
    for (COMP_BOX *b = ctx->smallList->next; b != ctx->smallList; b = b->next) {
        if (!inside(b->box, window)) continue;
        eng::OwnedBoxList pieces;
        const int status =
            labelComponentBoxes(pieces.ref(), ctx->pict, b->box, 1, LayoutParams[LP_minCompSpan],
                                kMaxLayoutComponents, 0);
        if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (countBoxList(pieces.get()) == 0) {
            if (ctx->altPict != nullptr) clearBinRect(ctx->altPict, b->box);
            pieces.reset();
        } else if (moveBoxList(pieces.ref(), collected.ref()) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        b = deleteBoxNode(b);
    }
    if (countBoxList(ctx->smallList) == 0) freeBoxList(&ctx->smallList);
    if (moveBoxList(collected.ref(), &ctx->smallList) != ENG_OK) return ENG_ERR_MEMORY;
    return ctx->smallList != nullptr ? quickSortBoxListByTopLeft(ctx->smallList) : ENG_OK;
}

// Whether the small piece c of component p is already covered: by a small box, by a kept
// component (those wholly above p move to finished on the way) or by another component.
bool coveredPiece(const COMP_BOX *c, const COMP_BOX *p, LayoutContext *ctx, COMP_BOX *kept,
                  COMP_BOX *finished) {
    const int32_t reach = std::max(LayoutParams[LP_smallBoxSize], LayoutParams[LP_minCompSpan]);
    if (ctx->smallList != nullptr) {
        for (const COMP_BOX *s = ctx->smallList->next; s != ctx->smallList; s = s->next) {
            if (s->box[1] < p->box[1] - reach) continue;
            if (s->box[1] > c->box[3]) break;
            if (inside(c->box, s->box)) return true;
        }
    }
    for (COMP_BOX *k = kept->next; k != kept;) {
        COMP_BOX *next = k->next;
        if (k->box[3] < p->box[1]) {
            // Unlink and relink at the end of the finished list.
            k->prev->next = k->next;
            k->next->prev = k->prev;
            k->prev = finished->prev;
            k->next = finished;
            finished->prev->next = k;
            finished->prev = k;
        } else if (inside(c->box, k->box)) {
            return true;
        }
        k = next;
    }
    for (const COMP_BOX *q = ctx->compList->next; q != ctx->compList; q = q->next) {
        if (q->box[1] > c->box[3]) break;
        if (q != p && inside(c->box, q->box)) return true;
    }
    return false;
}

// Whether a larger piece of size u x v keeps the shape of a character.
bool characterShaped(int32_t u, int32_t v, const LayoutContext *ctx) {
    const int32_t aspect = LayoutParams[LP_maxAspectPct];
    const int32_t longPct = LayoutParams[LP_thinLongPct];
    const int32_t shortPct = LayoutParams[LP_thinShortPct];
    return v * aspect >= u * 100 && u * aspect >= v * 100 &&
           (longPct * ctx->charW / 100 >= u || v >= shortPct * ctx->charH / 100) &&
           (longPct * ctx->charH / 100 >= v || u >= shortPct * ctx->charW / 100);
}

}  // namespace

/*
 * relabelFromAlternateImage
 *   in/out: ctx, its pict holding the page's own pixels again, altPict the alternate page;
 *           smallList and compList rebuilt from the page, rectangles cleared in both pages
 *   in:     rects, the region's two rectangles; the first (the labelling window) is used
 *   Return: 1; -111 (the lists as they stood when memory ran out); -132 a missing argument
 * Notes:
 *   1. A component whose rectangle holds no black pixel of the page any more is kept as it
 *      was, like one whose pixels did not change, and the pass goes on.
 */
int relabelFromAlternateImage(LayoutContext *ctx, const int32_t *rects) {
    if (ctx == nullptr || rects == nullptr || ctx->pict == nullptr) return ENG_ERR_PARAM;
    const int small = relabelSmallBoxes(ctx, rects);
    if (small != ENG_OK) return small;
    if (ctx->compList == nullptr) return ENG_OK;
    if (quickSortBoxListByTopLeft(ctx->compList) != ENG_OK) return ENG_ERR_MEMORY;

    eng::OwnedBoxList kept;
    eng::OwnedBoxList finished;
    eng::OwnedBoxList pieces;
    if (initBoxList(kept.ref()) != ENG_OK || initBoxList(finished.ref()) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    const int32_t minSpan = LayoutParams[LP_minCompSpan];
    const int32_t smallSize = LayoutParams[LP_smallBoxSize];
    for (COMP_BOX *p = ctx->compList->next; p != ctx->compList; p = p->next) {
        const int status =
            labelComponentBoxes(pieces.ref(), ctx->pict, p->box, 1, 1, kMaxLayoutComponents, 1);
        if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        eng::OwnedBoxList fromP;
        if (countBoxList(pieces.get()) == 0) {
            if (appendCopy(p, fromP.ref()) == nullptr) return ENG_ERR_MEMORY;
        } else {
            for (const COMP_BOX *c = pieces->next; c != pieces.get(); c = c->next) {
                const int32_t u = widthOf(c->box);
                const int32_t v = heightOf(c->box);
                if (u + v < minSpan || (u <= smallSize && v <= smallSize)) {
                    if (coveredPiece(c, p, ctx, kept.get(), finished.get())) continue;
                    if (u + v < minSpan) {
                        clearBinRect(ctx->pict, c->box);
                        if (ctx->altPict != nullptr) clearBinRect(ctx->altPict, c->box);
                        continue;
                    }
                    COMP_BOX *copy = appendBoxNode(&ctx->smallList);
                    if (copy == nullptr) return ENG_ERR_MEMORY;
                    std::copy(c->box, c->box + 4, copy->box);
                    copy->pixelCount = c->pixelCount;
                } else if (characterShaped(u, v, ctx)) {
                    COMP_BOX *copy = appendCopy(c, fromP.ref());
                    if (copy == nullptr) return ENG_ERR_MEMORY;
                    copy->kind = p->kind;
                    copy->group = p->group;
                    copy->mark = p->mark;
                    copy->dir = p->dir;
                }
            }
        }
        pieces.reset();
        if (moveBoxList(fromP.ref(), kept.ref()) != ENG_OK) return ENG_ERR_MEMORY;
        p = deleteBoxNode(p);
    }
    if (moveBoxList(finished.ref(), &ctx->compList) != ENG_OK ||
        moveBoxList(kept.ref(), &ctx->compList) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    if (countBoxList(ctx->compList) == 0) {
        freeBoxList(&ctx->compList);
        return ENG_OK;
    }
    return quickSortBoxListByTopLeft(ctx->compList);
}
