/*
 * block_finishing.cpp: the last steps on the blocks before they become fields.
 *
 *   Nested characters    deleteNestedCharBoxesH, deleteNestedCharBoxesV
 *   Tall initials        relayoutBlocksH, relayoutBlocksV
 *   Reading marks        markRubyLinesH, markRubyLinesV
 *   Large boxes          wrapLargeBoxesAsBlocks
 *
 * The H steps take the blocks of dir 0, the V steps those of dir 1. A line's mark says what a
 * low line is: 1 a stray small line, 2 a reading-mark line above its text line.
 * Statuses: 1; -111 when a node, copy or sort runs out of memory (returned at once).
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "base/owned.h"
#include "block_steps.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "mode_codes.h"
#include "rects.h"
#include "sub_context.h"
#include "base/boxes_stage.h"

namespace {

using eng::kTableStyle;

using eng::heightOf;
using eng::inside;
using eng::overlaps;
using eng::widthOf;

// Deletes box b, nested in a; a marked box (group 1) passes its mark to a. The box before b.
COMP_BOX *deleteNestedInto(COMP_BOX *b, COMP_BOX *a) {
    if (b->group == 1) a->group = 1;
    return deleteBoxNode(b);
}

// The characters of one line nested in another of its characters deleted. Along the writing
// (H by top, V by descending right) the forward walk from each box A goes while the next box
// can still lie inside A; the backward walk goes back to the first box wholly before A.
template <bool Vertical>
void deleteNestedInLine(COMP_BOX *line) {
    COMP_BOX *head = line->memberList;
    if (head == nullptr) return;
    // Whether b can still lie inside a (forward), whether b lies wholly before a (backward).
    auto reaches = [](const COMP_BOX *b, const COMP_BOX *a) {
        return Vertical ? b->box[2] >= a->box[0] : b->box[1] <= a->box[3];
    };
    auto whollyBefore = [](const COMP_BOX *b, const COMP_BOX *a) {
        return Vertical ? b->box[0] > a->box[2] : b->box[3] < a->box[1];
    };
    for (COMP_BOX *a = head->next; a != head; a = a->next) {
        for (COMP_BOX *n = a->next; n != head && reaches(n, a); n = n->next) {
            if (inside(n->box, a->box)) n = deleteNestedInto(n, a);
        }
        for (COMP_BOX *b = a->prev; b != head && !whollyBefore(b, a);) {
            if (inside(b->box, a->box)) {
                deleteNestedInto(b, a);
                b = a->prev;
            } else {
                b = b->prev;
            }
        }
    }
}

template <bool Vertical>
int deleteNestedCharBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    const uint8_t dir = Vertical ? 1 : 0;
    for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (b->dir != dir || b->memberList == nullptr) continue;
        for (COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
            deleteNestedInLine<Vertical>(l);
        }
    }
    return ENG_OK;
}

// The size of a line across the writing (H height, V width) and of a box.
template <bool Vertical>
int32_t across(const int32_t *r) {
    return Vertical ? widthOf(r) : heightOf(r);
}

// Lays out again the line f when it starts with one or two tall characters beside rows of
// small text: the rows become lines after f, f keeps the tall characters, and a separator box
// goes beside them. 1 (f changed or not); -111.
template <bool Vertical>
int relayoutTallInitial(COMP_BOX *f, LayoutContext *ctx, SubLayoutContext &initial, int32_t gap) {
    const int32_t m = across<Vertical>(f->box);
    const int32_t count = countBoxList(f->memberList);
    const int32_t size = Vertical ? ctx->charW : ctx->charH;
    if (count < 2 || m < 2 * size || count < (Vertical ? 10 : 7)) return ENG_OK;
    COMP_BOX *boxes = f->memberList;
    if (Vertical) {
        sortBoxListByTop(boxes);
    } else {
        sortBoxListByLeft(boxes);
    }
    const COMP_BOX *o = boxes->next;
    const COMP_BOX *t = o->next;
    auto tall = [m](const COMP_BOX *b) {
        return Vertical ? widthOf(b->box) >= m / 2 : heightOf(b->box) >= m * 60 / 100;
    };
    if (!tall(o) && !tall(t)) return ENG_OK;
    const int32_t kept = tall(t) ? 2 : 1;

    eng::OwnedBoxList rows;
    if (copyBoxList(boxes, rows.ref()) != ENG_OK) return ENG_ERR_MEMORY;
    for (int i = 0; i < kept; ++i) deleteBoxNode(rows->next);
    const int sorted =
        Vertical ? quickSortBoxListByRightDesc(rows.get()) : quickSortBoxListByTop(rows.get());
    if (sorted != ENG_OK || initial.group<Vertical>(rows.ref(), ctx, gap) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    bool accepted = countBoxList(rows.get()) >= 2;
    for (const COMP_BOX *l = accepted ? rows->next : rows.get(); accepted && l != rows.get();
         l = l->next) {
        const int32_t d = across<Vertical>(l->box);
        accepted = Vertical ? m >= 2 * d : 2 * d <= m && m <= 6 * d;
    }
    if (!accepted) return ENG_OK;
    moveBoxListAfter(rows.ref(), f);
    while (countBoxList(boxes) > kept) deleteBoxNode(boxes->prev);
    const int32_t *first = boxes->next->box;
    const int32_t *last = boxes->prev->box;
    int32_t *r = f->box;
    if (Vertical) {
        r[0] = std::min(first[0], last[0]);
        r[1] = first[1];
        r[2] = std::max(first[2], last[2]);
        r[3] = last[3];
    } else {
        r[0] = first[0];
        r[1] = std::min(first[1], last[1]);
        r[2] = last[2];
        r[3] = std::max(first[3], last[3]);
    }
    COMP_BOX *sep = appendBoxNode(Vertical ? &ctx->hSepList : &ctx->vSepList);
    if (sep == nullptr) return ENG_ERR_MEMORY;
    if (Vertical) {
        sep->box[0] = r[0];
        sep->box[1] = r[3] + 1;
        sep->box[2] = r[2];
        sep->box[3] = r[3] + 2;
        sep->kind = 1;
    } else {
        sep->box[0] = r[2] + 1;
        sep->box[1] = r[1];
        sep->box[2] = r[2] + 2;
        sep->box[3] = r[3];
        sep->kind = 2;
    }
    return ENG_OK;
}

template <bool Vertical>
int relayoutBlocks(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    // On the heap: the record is large in a build that holds its separator arrays inside it.
    const std::unique_ptr<SubLayoutContext> holder(new (std::nothrow) SubLayoutContext(ctx));
    if (holder == nullptr || !holder->ready()) return ENG_ERR_MEMORY;
    SubLayoutContext &initial = *holder;
    const int32_t gap =
        Vertical ? VLayoutParams[VLP_vJoinGapPercent] * (ctx->charH + ctx->gapY) / 100 * 2
                 : LayoutParams[LP_joinGapPercent] * (ctx->charW + ctx->gapX) / 100 * 2;
    const uint8_t dir = Vertical ? 1 : 0;
    for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (b->dir != dir || b->memberList == nullptr) continue;
        // The lines inserted after f are walked next.
        for (COMP_BOX *f = b->memberList->next; f != b->memberList; f = f->next) {
            if (relayoutTallInitial<Vertical>(f, ctx, initial, gap) != ENG_OK)
                return ENG_ERR_MEMORY;
        }
    }
    if (Vertical) {
        sortBoxListByCentreY(ctx->hSepList);
    } else {
        sortBoxListByCentreX(ctx->vSepList);
    }
    return ENG_OK;
}

// Whether the low line s is a dense texture line (H only): more than 40 boxes covering more
// than 35 % of it.
bool denseTexture(const COMP_BOX *s) {
    if (countBoxList(s->memberList) <= 40) return false;
    double area = 0;
    for (const COMP_BOX *c = s->memberList->next; c != s->memberList; c = c->next) {
        area += static_cast<double>(widthOf(c->box)) * heightOf(c->box);
    }
    return area > static_cast<double>(heightOf(s->box)) * widthOf(s->box) * 35 / 100;
}

// Whether t, a line after the low line s, is its text line, and whether the search goes on
// past t.
template <bool Vertical>
bool isTextLineOf(const COMP_BOX *t, const COMP_BOX *s, const LayoutContext *ctx) {
    const int32_t *S = s->box, *T = t->box;
    if (Vertical) {
        return T[1] < S[3] && S[1] < T[3] && T[2] > S[0] - ctx->columnW / 2 &&
               T[2] - T[0] >= widthOf(S) * 160 / 100;
    }
    return T[0] < S[2] && S[0] < T[2] && T[1] < S[3] + ctx->lineH / 2 &&
           T[3] - T[1] >= heightOf(S) * 160 / 100;
}
template <bool Vertical>
bool withinReach(const COMP_BOX *t, const COMP_BOX *s, const LayoutContext *ctx) {
    return Vertical ? t->box[2] >= s->box[0] - ctx->columnSpace
                    : t->box[1] <= s->box[3] + ctx->lineSpace;
}

template <bool Vertical>
int markRubyLines(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->compList == nullptr) return ENG_OK;
    const int32_t limit = Vertical ? ctx->columnW * VLayoutParams[VLP_vRubyMaxWidthPercent] / 100
                                   : ctx->lineH * LayoutParams[LP_rubyMaxHeightPercent] / 100;
    const bool deleteRuby = ctx->fmode.formStyle != kTableStyle && ctx->fmode.rubyDelete == 1;
    const uint8_t dir = Vertical ? 1 : 0;
    for (COMP_BOX *b = ctx->compList->next; b != ctx->compList; b = b->next) {
        if (b->dir != dir || b->memberList == nullptr) continue;
        COMP_BOX *lines = b->memberList;
        for (COMP_BOX *s = lines->next; s != lines; s = s->next) {
            if (across<Vertical>(s->box) >= limit) continue;
            if (Vertical ? countBoxList(s->memberList) > 40 : denseTexture(s)) continue;
            bool found = false;
            for (const COMP_BOX *t = s->next; t != lines && withinReach<Vertical>(t, s, ctx);
                 t = t->next) {
                if (isTextLineOf<Vertical>(t, s, ctx)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                s->mark = 1;
            } else if (deleteRuby) {
                s = deleteBoxNode(s);
            } else {
                s->mark = 2;
            }
        }
    }
    refreshGroupBoxes(ctx->compList);
    return ENG_OK;
}

// A new box of the rectangle and direction at the end of *list. Null when no node was had.
COMP_BOX *appendRect(COMP_BOX **list, const int32_t *r, uint8_t dir) {
    COMP_BOX *node = appendBoxNode(list);
    if (node == nullptr) return nullptr;
    std::copy(r, r + 4, node->box);
    node->dir = dir;
    return node;
}

}  // namespace

/*
 * deleteNestedCharBoxesH, deleteNestedCharBoxesV
 *   in/out: ctx, the characters of the lines of its blocks of dir 0 (V: dir 1)
 *   Return: 1
 * Notes:
 *   1. A character lying inside another character of its line (edges included) is deleted;
 *      when it was marked (group 1), the other takes the mark. Of two identical characters
 *      the second goes.
 *   2. The walks stop where no later character can lie inside the one at hand: they assume
 *      the line's characters in the order the line stages leave them, by top (V: by
 *      descending right).
 */
int deleteNestedCharBoxesH(LayoutContext *ctx) {
    return deleteNestedCharBoxes<false>(ctx);
}
int deleteNestedCharBoxesV(LayoutContext *ctx) {
    return deleteNestedCharBoxes<true>(ctx);
}

/*
 * relayoutBlocksH, relayoutBlocksV
 *   in/out: ctx, lines of its blocks of dir 0 (V: dir 1) split; vSepList (V: hSepList) gains a
 *           separator beside each split initial and is sorted by centre
 *   Return: 1; -111 out of memory (the private context released)
 * Notes:
 *   1. Only a line at least 2 x charH high with at least 7 characters (V: a column 2 x charW
 *      wide with at least 10) whose first or second character (by left; V by top) is tall
 *      (H: 60 % of the line's height; V: half the column's width) is laid out again.
 *   2. The characters after the tall one (or two, when the second is tall) are grouped into
 *      lines in a private context with the caller's sizes, gapY doubled, and the caller's
 *      ruled lines; the gap base is joinGapPercent x (charW + gapX) / 100 x 2 (V:
 *      vJoinGapPercent x (charH + gapY) / 100 x 2).
 *   3. The result is taken when it has at least two lines, each at most half and (H only) at
 *      least a sixth of the line's height: its lines follow the line, which keeps only the
 *      tall characters, and a separator 2 pixels wide (V: high) is put right after it.
 */
int relayoutBlocksH(LayoutContext *ctx) {
    return relayoutBlocks<false>(ctx);
}
int relayoutBlocksV(LayoutContext *ctx) {
    return relayoutBlocks<true>(ctx);
}

/*
 * markRubyLinesH, markRubyLinesV
 *   in/out: ctx, the low lines of its blocks of dir 0 (V: the narrow columns of dir 1)
 *           marked or deleted; the blocks then refreshed (empty ones deleted)
 *   Return: 1
 * Notes:
 *   1. A line lower than lineH x rubyMaxHeightPercent / 100 (V: a column narrower than
 *      columnW x vRubyMaxWidthPercent / 100) is low, unless it is a dense texture line (H:
 *      more than 40 boxes covering over 35 % of it; V: any column of more than 40 boxes).
 *   2. Its text line is a later line within one line spacing below it (V: to its left) that
 *      overlaps it along the writing, starts within half a line of it and is at least 1.6
 *      times its size across the writing.
 *   3. Without a text line the low line is marked 1. With one it is deleted when rubyDelete
 *      is 1 outside table mode, else marked 2.
 */
int markRubyLinesH(LayoutContext *ctx) {
    return markRubyLines<false>(ctx);
}
int markRubyLinesV(LayoutContext *ctx) {
    return markRubyLines<true>(ctx);
}

/*
 * wrapLargeBoxesAsBlocks
 *   in/out: ctx, every large box that overlaps no block of compList becomes a block of one
 *           line of one box (dir the mode's letterDir); largeList ends empty
 *   Return: 1; -111 no node (the large box at hand stays in largeList)
 * Notes:
 *   1. Run in template transaction mode 2. Nothing happens unless both lists hold boxes.
 *      Blocks made from earlier large boxes count as blocks.
 */
int wrapLargeBoxesAsBlocks(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->largeList) == 0 || countBoxList(ctx->compList) == 0) {
        return ENG_OK;
    }
    const uint8_t dir = ctx->fmode.letterDir;
    COMP_BOX *large = ctx->largeList;
    while (large->next != large) {
        COMP_BOX *q = large->next;
        bool clear = true;
        for (const COMP_BOX *b = ctx->compList->next; clear && b != ctx->compList; b = b->next) {
            clear = !overlaps(b->box, q->box);
        }
        if (clear) {
            COMP_BOX *block = appendRect(&ctx->compList, q->box, dir);
            if (block == nullptr) return ENG_ERR_MEMORY;
            COMP_BOX *line = appendRect(&block->memberList, q->box, dir);
            if (line == nullptr || appendRect(&line->memberList, q->box, dir) == nullptr) {
                deleteBoxNode(block);
                return ENG_ERR_MEMORY;
            }
        }
        deleteBoxNode(q);
    }
    return ENG_OK;
}
