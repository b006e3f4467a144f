/*
 * white_gaps.cpp: white gaps between text columns (rows of columns in vertical writing) and
 * the separators they give.
 *
 *   Finding             findWhiteColumnGapsH
 *   Separators          addWhiteGapSeparatorsH, addWhiteGapSeparatorsV
 *
 * The finder looks beside every line for the narrowest white gap to a line standing next to
 * it on the same rows (the page margin where there is none), keeps the gaps wider than the
 * least gap width b = pitch x 120 % (x 240 % in Latin mode) and under 30 b, merges the pieces
 * that overlap into their common white columns and trims them by the lines standing in them.
 *
 * A gap that survived filtering becomes two thin separators standing inside it, which the
 * block steps then treat like ruled lines: horizontal writing puts 2-pixel-wide boxes (kind 2)
 * into vSepList, vertical writing 2-pixel-high boxes (kind 1) into hSepList. The narrower the
 * gap in character sizes, the further in the separators stand: 40 % of its width in from each
 * side up to 0.9 character sizes, 20 % from 3.9 on, linearly between.
 */
#include <cstdint>
#include <initializer_list>

#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"

using eng::LineAxis;

namespace {

// The share of the gap's width, in percent, from each side to its separator.
int32_t separatorShare(int32_t width, int32_t charSize) {
    // A zero character size makes the ratio infinite: the share is then its lower limit.
    if (charSize <= 0) return 20;
    double f = static_cast<double>(width) / charSize * -6.666666666666667 + 46.0;
    if (f < 20.0) f = 20.0;
    if (f > 40.0) f = 40.0;
    return static_cast<int32_t>(f);
}

constexpr int32_t kNoGap = INT32_MAX;

int32_t widthOf(const int32_t *r) {
    return r[2] - r[0] + 1;
}
int32_t heightOf(const int32_t *r) {
    return r[3] - r[1] + 1;
}

struct Offer {
    int32_t width = kNoGap;
    int32_t rect[4] = {0, 0, 0, 0};
    void take(int32_t w, int32_t l, int32_t t, int32_t r, int32_t b) {
        width = w;
        rect[0] = l;
        rect[1] = t;
        rect[2] = r;
        rect[3] = b;
    }
};

// Narrows the offers of line s by neighbour n when n stands on s's rows.
void offerGaps(const int32_t *s, const int32_t *line, int32_t charH, int32_t inset, Offer &right,
               Offer &left) {
    int32_t n[4] = {line[0], line[1], line[2], line[3]};
    if (heightOf(n) < charH / 2) {
        n[1] -= charH / 3;
        n[3] += charH / 3;
    }
    if (n[3] < s[1] - inset || n[1] > s[3] + inset) return;
    const int32_t top = s[1] < n[1] ? s[1] : n[1];
    int32_t bottom = s[3] > n[3] ? s[3] : n[3];
    if (bottom - top + 1 < charH) bottom = top + charH;
    if (n[0] > s[2]) {
        const int32_t w = n[0] - s[2] + 1;
        if (w < right.width) right.take(w, s[2] + 1, top, n[0] - 1, bottom);
    } else if (n[2] < s[0]) {
        const int32_t w = s[0] - n[2] + 1;
        if (w < left.width) left.take(w, n[2] + 1, top, s[0] - 1, bottom);
    }
}

bool appendGap(COMP_BOX **list, const int32_t *rect) {
    COMP_BOX *g = appendBoxNode(list);
    if (g == nullptr) return false;
    for (int i = 0; i < 4; ++i) g->box[i] = rect[i];
    return true;
}

// Pieces overlapping a gap are merged into it: the common columns over the joint rows. The list
// is sorted by top.
void mergeOverlappingGaps(COMP_BOX *head) {
    for (COMP_BOX *g = head->next; g != head; g = g->next) {
        for (COMP_BOX *x = head->next; x != head; x = x->next) {
            if (x == g) continue;
            if (x->box[1] > g->box[3]) break;
            if (x->box[3] >= g->box[1] && x->box[2] >= g->box[0] && x->box[0] <= g->box[2]) {
                if (x->box[0] > g->box[0]) g->box[0] = x->box[0];
                if (x->box[2] < g->box[2]) g->box[2] = x->box[2];
                if (x->box[1] < g->box[1]) g->box[1] = x->box[1];
                if (x->box[3] > g->box[3]) g->box[3] = x->box[3];
                x = deleteBoxNode(x);
            }
        }
    }
}

// Each gap narrowed by the lines at least minLength wide standing in it; a gap left narrower
// than b goes.
void trimGapsByLines(COMP_BOX *gaps, const COMP_BOX *lines, int32_t minLength, int32_t b,
                     int32_t charW) {
    if (lines == nullptr) return;
    for (COMP_BOX *g = gaps->next; g != gaps; g = g->next) {
        int32_t *w = g->box;
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
            const int32_t *r = l->box;
            if (widthOf(r) < minLength) continue;
            if (r[1] > w[3]) break;
            if (r[3] < w[1] || r[2] < w[0] || r[0] > w[2]) continue;
            if (r[0] < w[0] && r[2] >= w[2]) {
                w[2] = w[0];
            } else if (r[0] < w[0]) {
                w[0] = r[2];
            } else if (r[2] >= w[2]) {
                w[2] = r[0];
            } else if (r[2] - r[0] >= charW * 70 / 100) {
                w[2] = w[0];
            }
            if (widthOf(w) < b) {
                g = deleteBoxNode(g);
                break;
            }
        }
    }
}

template <bool V>
int addSeparators(COMP_BOX *gaps, LayoutContext *ctx) {
    // Horizontal writing: gaps are measured along x and the separators are vertical boxes;
    // vertical writing the other way round.
    constexpr int lo = V ? 1 : 0;  // index of the gap's low side across the separators
    constexpr int hi = lo + 2;
    COMP_BOX **seps = V ? &ctx->hSepList : &ctx->vSepList;
    const int16_t kind = V ? 1 : 2;
    if (gaps != nullptr) {
        for (const COMP_BOX *g = gaps->next; g != gaps; g = g->next) {
            const int32_t w = g->box[hi] - g->box[lo] + 1;
            const int32_t d = w * separatorShare(w, LineAxis<V>::charAlong(ctx)) / 100;
            for (const int32_t at : {g->box[lo] + d, g->box[hi] - d}) {
                COMP_BOX *s = appendBoxNode(seps);
                if (s == nullptr) return ENG_ERR_MEMORY;
                for (int i = 0; i < 4; ++i) s->box[i] = g->box[i];
                s->box[lo] = at;
                s->box[hi] = at + 1;
                s->kind = kind;
            }
        }
    }
    if (V) {
        sortBoxListByCentreY(*seps);
    } else {
        sortBoxListByCentreX(*seps);
    }
    return ENG_OK;
}

}  // namespace

int findWhiteColumnGapsH(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr || ctx->compList == nullptr) return ENG_OK;
    const int32_t charH = ctx->charH;
    const int32_t p = ctx->gapX + ctx->charW;
    const int32_t b =
        p * LayoutParams[LP_whiteGapMinWidthPercent] / (isLatinLayout(ctx->fmode) ? 50 : 100);
    const auto n = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 8.0 / 10);
    const int32_t pageW = ctx->pict->width;
    const COMP_BOX *head = ctx->compList;
    for (const COMP_BOX *line = head->next; line != head; line = line->next) {
        const int32_t *s = line->box;
        if (widthOf(s) < n) continue;
        const int32_t inset = heightOf(s) < charH / 2 ? charH / 3 : 0;
        Offer right, left;
        for (const COMP_BOX *x = line->next; x != head && x->box[1] <= s[3] + 3 * charH;
             x = x->next) {
            if (widthOf(x->box) >= n) offerGaps(s, x->box, charH, inset, right, left);
        }
        for (const COMP_BOX *x = line->prev; x != head && x->box[3] >= s[1] - 3 * charH;
             x = x->prev) {
            if (widthOf(x->box) >= n) offerGaps(s, x->box, charH, inset, right, left);
        }
        const int32_t edgeBottom = heightOf(s) < charH ? s[1] + charH : s[3];
        if (pageW - 1 - s[2] < right.width) {
            right.take(pageW - 1 - s[2], s[2] + 1, s[1], pageW - 3, edgeBottom);
        }
        if (s[0] - 1 < left.width) left.take(s[0] - 1, 3, s[1], s[0] - 1, edgeBottom);
        for (const Offer *o : {&right, &left}) {
            if (o->width > b && int64_t{o->width} < int64_t{30} * b) {
                if (!appendGap(&ctx->gapList, o->rect)) return ENG_ERR_MEMORY;
            }
        }
    }
    if (ctx->gapList == nullptr) return ENG_OK;
    if (ctx->gapList->next == ctx->gapList) {
        freeBoxList(&ctx->gapList);
        return ENG_OK;
    }
    sortBoxListByTop(ctx->gapList);
    mergeOverlappingGaps(ctx->gapList);
    trimGapsByLines(ctx->gapList, ctx->compList, n, b, ctx->charW);
    // Later steps take a list without gaps for no list.
    if (ctx->gapList->next == ctx->gapList) freeBoxList(&ctx->gapList);
    return ENG_OK;
}

int addWhiteGapSeparatorsH(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<false>(gaps, ctx);
}

int addWhiteGapSeparatorsV(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<true>(gaps, ctx);
}
