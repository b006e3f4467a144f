/*
 * block_gap_cuts.cpp: blocks holding two columns of text side by side, or two groups of lines
 * far apart, cut at the white gap between.
 *
 *   Gap search          findSplitGapsAlongX, findSplitGapsAlongY
 *   Long blocks         splitLongLinesAtGapsH, splitLongLinesAtGapsV
 *   Tall blocks         splitTallGroupsAtGapsH, splitTallGroupsAtGapsV
 *
 * A gap is a band of the block that no counted character box covers, spanning the block
 * across; a box counts when it is at least t = dpi x 0.032 (8 pixels at 250 dpi) across the
 * band. Long blocks are cut across their lines, each line divided at the gap; tall blocks are
 * cut between their lines. During a step a block's kind marks it done (1); every kind is 0
 * again at the end.
 * Statuses: 1; -111 when memory runs out (the blocks stay partly cut).
 */
#include <algorithm>
#include <cstdint>

#include "base/owned.h"
#include "block_pair_scan.h"
#include "block_steps.h"
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "vktalloc9.h"
#include "base/boxes_stage.h"

namespace {

using eng::BoxRing;

int32_t countedSize(const LayoutContext *ctx) {
    return static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 8 / 10);
}

void setKinds(COMP_BOX *blocks, int16_t kind) {
    if (blocks == nullptr) return;
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) b->kind = kind;
}

// Gaps along x (AlongY false: bands of columns) or along y (bands of rows).
template <bool AlongY>
int findSplitGaps(COMP_BOX **gaps, const COMP_BOX *block, const LayoutContext *ctx, int32_t k) {
    const int32_t n = countBoxList(block->memberList);
    if (k >= n - 1) return ENG_OK;
    const int lo = AlongY ? 1 : 0;
    const int32_t *B = block->box;
    const int64_t w = int64_t{B[lo + 2]} - B[lo] + 1;
    if (w <= 0) return ENG_OK;
    auto *count = static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(w), sizeof(int32_t)));
    if (count == nullptr) return ENG_ERR_MEMORY;
    const int32_t t = countedSize(ctx);
    int32_t index = 0;
    const COMP_BOX *lines = block->memberList;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next, ++index) {
        if (index < k || l->memberList == nullptr) continue;
        for (const COMP_BOX *c = l->memberList->next; c != l->memberList; c = c->next) {
            if (c->box[lo + 2] - c->box[lo] + 1 < t) continue;
            const int64_t from = std::max(c->box[lo], B[lo]),
                          to = std::min(c->box[lo + 2], B[lo + 2]);
            for (int64_t i = from; i <= to; ++i) ++count[i - B[lo]];
        }
    }
    const int64_t least = AlongY ? (int64_t{ctx->gapY} + ctx->charH) * 130 / 100
                                 : (int64_t{ctx->gapX} + ctx->charW) * 130 / 100;
    const int64_t near = 3 * int64_t{AlongY ? ctx->charH : ctx->charW};
    const SEPARATOR_ITEM *seps = AlongY ? ctx->rowSeps : ctx->colSeps;
    const int32_t sepCount = seps == nullptr ? 0 : AlongY ? ctx->rowSepCount : ctx->colSepCount;
    const int64_t middle = (int64_t{B[lo]} + B[lo + 2]) / 2;
    int status = ENG_OK;
    for (int64_t i = 0; i < w && status == ENG_OK;) {
        if (count[i] != 0) {
            ++i;
            continue;
        }
        int64_t j = i;
        while (j + 1 < w && count[j + 1] == 0) ++j;
        const int64_t from = B[lo] + i, to = B[lo] + j;
        i = j + 1;
        // The filters: wide enough, centred in the middle three fifths, and near a separator
        // or the block's centre.
        const int64_t centre = (from + to) / 2;
        if (to - from + 1 < least) continue;
        if (centre < B[lo] + w / 5 || centre > B[lo + 2] - w / 5) continue;
        bool nearOne = middle - near < centre && centre < middle + near;
        for (int32_t s = 0; s < sepCount && !nearOne; ++s) {
            const int64_t at = AlongY ? seps[s].y0 : seps[s].x0;
            nearOne = at - near < centre && centre < at + near;
        }
        if (!nearOne) continue;
        COMP_BOX *gap = appendBoxNode(gaps);
        if (gap == nullptr) {
            status = ENG_ERR_MEMORY;
            break;
        }
        const int64_t g = (to - from + 1) * 30 / 100;
        gap->box[lo] = static_cast<int32_t>(from + g);
        gap->box[lo + 2] = static_cast<int32_t>(to - g);
        gap->box[1 - lo] = B[1 - lo];
        gap->box[3 - lo] = B[3 - lo];
    }
    FREE(count, 0);
    return status;
}

int64_t bandWidth(const COMP_BOX *g, int lo) {
    return int64_t{g->box[lo + 2]} - g->box[lo];
}

// A new block at the end of the list with the group and direction of from, marked done.
COMP_BOX *newBlockLike(COMP_BOX **blocks, const COMP_BOX *from) {
    COMP_BOX *b = appendBoxNode(blocks);
    if (b == nullptr) return nullptr;
    b->group = from->group;
    b->dir = from->dir;
    b->kind = 1;
    return b;
}

template <bool Vertical>
int closeCuts(COMP_BOX *blocks) {
    refreshGroupBoxes(blocks);
    const int status =
        Vertical ? quickSortBoxListByRightDesc(blocks) : quickSortBoxListByTop(blocks);
    setKinds(blocks, 0);
    return status == ENG_OK ? ENG_OK : ENG_ERR_MEMORY;
}

// Cuts every line of b at each gap: the boxes before the gap go into a new block's lines,
// the boxes at least t across standing in the gap are deleted.
template <bool Vertical>
int cutAcrossLines(LayoutContext *ctx, COMP_BOX *b, const COMP_BOX *gaps, int32_t header) {
    const int lo = Vertical ? 1 : 0;
    const int32_t t = countedSize(ctx);
    if (header > 0) {
        COMP_BOX *n = newBlockLike(&ctx->compList, b);
        if (n == nullptr) return ENG_ERR_MEMORY;
        if (initBoxList(&n->memberList) != ENG_OK) return ENG_ERR_MEMORY;
        for (int32_t i = 0; i < header; ++i) {
            COMP_BOX *line = b->memberList->next;
            BoxRing::unlink(line);
            BoxRing::linkTail(n->memberList, line);
        }
        updateGroupBoxExtent(n);
        updateGroupBoxExtent(b);
    }
    for (const COMP_BOX *g = gaps->next; g != gaps; g = g->next) {
        COMP_BOX *v = newBlockLike(&ctx->compList, b);
        if (v == nullptr) return ENG_ERR_MEMORY;
        for (COMP_BOX *l = b->memberList->next; l != b->memberList; l = l->next) {
            COMP_BOX *part = appendBoxNode(&v->memberList);
            if (part == nullptr) return ENG_ERR_MEMORY;
            part->kind = l->kind;
            part->group = l->group;
            if (initBoxList(&part->memberList) != ENG_OK) return ENG_ERR_MEMORY;
            COMP_BOX *chars = l->memberList;
            if (chars == nullptr) continue;
            for (COMP_BOX *c = chars->next; c != chars; c = c->next) {
                if (c->box[lo + 2] >= g->box[lo]) continue;
                COMP_BOX *before = BoxRing::unlink(c);
                BoxRing::linkTail(part->memberList, c);
                c = before;
            }
            for (COMP_BOX *c = chars->next; c != chars; c = c->next) {
                const int32_t *C = c->box;
                if (C[3 - lo] - C[1 - lo] + 1 < t) continue;
                if (g->box[lo] < C[lo + 2] && C[lo] < g->box[lo + 2]) c = deleteBoxNode(c);
            }
        }
    }
    return ENG_OK;
}

template <bool Vertical>
int splitLongLines(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    const int lo = Vertical ? 1 : 0;
    const double res = ctx->pict->res;
    const int64_t w0 = Vertical ? static_cast<int64_t>(res * 40.0 * 4 / 100)
                                : static_cast<int64_t>(res * 4.0 / 100 * 50);
    setKinds(blocks, 0);
    refreshGroupBoxes(blocks);
    auto findGaps = Vertical ? findSplitGapsAlongY : findSplitGapsAlongX;
    for (COMP_BOX *b = blocks->next; b != blocks; b = b->next) {
        if (b->kind == 1 || b->dir != (Vertical ? 1 : 0)) continue;
        if (int64_t{b->box[lo + 2]} - b->box[lo] + 1 < w0 || countBoxList(b->memberList) < 4)
            continue;
        eng::OwnedBoxList g0, g1;
        if (findGaps(g0.ref(), b, ctx, 0) != ENG_OK || findGaps(g1.ref(), b, ctx, 1) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        COMP_BOX *chosen = nullptr;
        int32_t header = 0;
        if (countBoxList(g0.get()) > 0 && countBoxList(g1.get()) > 0) {
            for (COMP_BOX *e = g0->next; e != g0.get(); e = e->next) {
                for (COMP_BOX *o = g1->next; o != g1.get(); o = o->next) {
                    const int32_t *E = e->box, *O = o->box;
                    if (E[2] < O[0] || O[2] < E[0] || E[3] < O[1] || O[3] < E[1]) continue;
                    if (bandWidth(e, lo) < bandWidth(o, lo)) {
                        e = deleteBoxNode(e);
                        break;
                    }
                    o = deleteBoxNode(o);
                }
            }
            chosen = countBoxList(g0.get()) > 0 ? g0.get() : g1.get();
            header = chosen == g0.get() ? 0 : 1;
        } else if (countBoxList(g0.get()) > 0) {
            chosen = g0.get();
        } else if (countBoxList(g1.get()) > 0) {
            chosen = g1.get();
            header = 1;
        } else {
            if (findGaps(g0.ref(), b, ctx, 2) != ENG_OK) return ENG_ERR_MEMORY;
            const int64_t centre = (int64_t{b->box[lo]} + b->box[lo + 2]) / 2;
            if (g0) {
                for (COMP_BOX *e = g0->next; e != g0.get(); e = e->next) {
                    if (!(e->box[lo] <= centre && centre <= e->box[lo + 2])) e = deleteBoxNode(e);
                }
            }
            if (countBoxList(g0.get()) == 0) continue;
            chosen = g0.get();
            header = 2;
        }
        b->kind = 1;
        if (cutAcrossLines<Vertical>(ctx, b, chosen, header) != ENG_OK) return ENG_ERR_MEMORY;
        // Empty lines and blocks go; the blocks before b are whole, so the walk goes on after
        // b, or after where b stood when it was emptied.
        COMP_BOX *before = b->prev;
        refreshGroupBoxes(blocks);
        b = before;
    }
    return closeCuts<Vertical>(blocks);
}

template <bool Vertical>
int splitTallGroups(LayoutContext *ctx) {
    COMP_BOX *blocks = ctx->compList;
    if (countBoxList(blocks) == 0) return ENG_OK;
    // The cut runs across the lines: along y for horizontal writing, along x for vertical.
    const int cut = Vertical ? 0 : 1;
    const double res = ctx->pict->res;
    const int64_t h3 = Vertical ? int64_t{ctx->columnW} * 3 + int64_t{ctx->columnSpace} * 3
                                : int64_t{ctx->lineH} * 3 + int64_t{ctx->lineSpace} * 3;
    const int64_t least = Vertical ? static_cast<int64_t>(res * 30.0 * 4 / 100)
                                   : static_cast<int64_t>(res * 4.0 / 100 * 30);
    setKinds(blocks, 0);
    refreshGroupBoxes(blocks);
    for (COMP_BOX *s = blocks->next; s != blocks; s = s->next) {
        if (s->kind == 1 || s->dir != (Vertical ? 1 : 0)) continue;
        const int along = 1 - cut;
        if (int64_t{s->box[along + 2]} - s->box[along] + 1 < least) continue;
        if (countBoxList(s->memberList) <= 3) continue;
        eng::OwnedBoxList gaps;
        const int found = Vertical ? findSplitGapsAlongX(gaps.ref(), s, ctx, 0)
                                   : findSplitGapsAlongY(gaps.ref(), s, ctx, 0);
        if (found != ENG_OK) return ENG_ERR_MEMORY;
        if (gaps) {
            for (COMP_BOX *g = gaps->next; g != gaps.get(); g = g->next) {
                if (int64_t{g->box[cut + 2]} - g->box[cut] + 1 < h3) g = deleteBoxNode(g);
            }
        }
        if (countBoxList(gaps.get()) == 0) continue;
        s->kind = 1;
        // The lines in order across the writing: by top, V from the left.
        eng::OwnedBoxList lines(s->memberList);
        s->memberList = nullptr;
        int status = Vertical ? quickSortBoxListByRightDesc(lines.get()) : ENG_OK;
        if (!Vertical) sortBoxListByTop(lines.get());
        const COMP_BOX template_ = *s;
        COMP_BOX *before = deleteBoxNode(s);
        if (status != ENG_OK) return ENG_ERR_MEMORY;
        const COMP_BOX *g = gaps->next;
        while (status == ENG_OK && countBoxList(lines.get()) > 0) {
            COMP_BOX *part = newBlockLike(&ctx->compList, &template_);
            if (part == nullptr) {
                status = ENG_ERR_MEMORY;
                break;
            }
            if (initBoxList(&part->memberList) != ENG_OK) {
                status = ENG_ERR_MEMORY;
                break;
            }
            const int64_t centre =
                g == gaps.get() ? INT64_MAX : (int64_t{g->box[cut]} + g->box[cut + 2]) / 2;
            while (countBoxList(lines.get()) > 0) {
                // V: the columns from the left, the tail of the list by descending right.
                COMP_BOX *l = Vertical ? lines->prev : lines->next;
                const int64_t at = Vertical ? l->box[2] : l->box[1];
                if (at > centre) break;
                BoxRing::unlink(l);
                BoxRing::linkTail(part->memberList, l);
            }
            if (g != gaps.get()) g = g->next;
        }
        lines.reset();
        gaps.reset();
        if (status != ENG_OK) return status;
        s = before;
    }
    return closeCuts<Vertical>(blocks);
}

}  // namespace

/*
 * findSplitGapsAlongX / findSplitGapsAlongY
 *   out:    gaps, the usable white gaps of the block appended (its head made when null)
 *   in:     block, a block of lines of character boxes; ctx, the sizes and separators
 *   in:     k, the first line (0-based) whose boxes are counted
 *   Return: 1 (nothing appended when k >= lines - 1); -111
 * Notes:
 *   1. A gap is used when it is at least (gapX + charW) x 130 % wide, its centre lies in the
 *      middle three fifths of the block and strictly within 3 x charW of a column separator
 *      or of the block's centre; it is narrowed by 30 % of its width on each side. Along y:
 *      heights, charH, gapY and the row separators.
 */
int findSplitGapsAlongX(COMP_BOX **gaps, COMP_BOX *block, LayoutContext *ctx, int32_t k) {
    return findSplitGaps<false>(gaps, block, ctx, k);
}
int findSplitGapsAlongY(COMP_BOX **gaps, COMP_BOX *block, LayoutContext *ctx, int32_t k) {
    return findSplitGaps<true>(gaps, block, ctx, k);
}

/*
 * splitLongLinesAtGapsH / splitLongLinesAtGapsV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111
 * Notes:
 *   1. A horizontal block at least 2 x dpi wide (V: a vertical one 1.6 x dpi high) of four
 *      lines or more is cut at the gaps of all its lines, or else of its lines from the
 *      second on (the first line, a title over both columns, becomes a block of its own), or
 *      else at a gap of its lines from the third on through its centre (two header lines).
 *   2. Of a gap of all lines and one from the second line that overlap, the wider is used.
 *   3. Boxes at least t high standing in a gap (a thin bar between columns) are deleted.
 */
int splitLongLinesAtGapsH(LayoutContext *ctx) {
    return splitLongLines<false>(ctx);
}
int splitLongLinesAtGapsV(LayoutContext *ctx) {
    return splitLongLines<true>(ctx);
}

/*
 * splitTallGroupsAtGapsH / splitTallGroupsAtGapsV
 *   in/out: ctx, its compList of blocks
 *   Return: 1; -111 (the block being cut is lost)
 * Notes:
 *   1. A horizontal block at least 1.2 x dpi wide (V: a vertical one as high) of more than
 *      three lines is cut between its lines at every gap across them at least three lines and
 *      three line spacings high (V: columns and column spacings).
 */
int splitTallGroupsAtGapsH(LayoutContext *ctx) {
    return splitTallGroups<false>(ctx);
}
int splitTallGroupsAtGapsV(LayoutContext *ctx) {
    return splitTallGroups<true>(ctx);
}
