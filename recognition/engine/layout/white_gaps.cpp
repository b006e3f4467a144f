/*
 * white_gaps.cpp: white gaps between text columns (rows of columns in vertical writing) and
 * the separators they give.
 *
 *   Finding             findWhiteColumnGapsH, findWhiteColumnGapsV
 *   Filtering           filterWhiteColumnGapsH, filterWhiteColumnGapsV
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

#include "base/owned.h"
#include "common_boxes.h"
#include "enomen.h"
#include "layout_steps.h"
#include "line_axis.h"
#include "mode_codes.h"
#include "rects.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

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

// Both writing directions run one body of code over rectangles seen along the horizontal
// writing's axes: vertical writing's (l, t, r, b) is seen as (t, -r, b, -l), so its gaps
// measured along y are measured along x, its lines in descending right order come in ascending
// top order, and "right - charW" becomes "top + charW". The gap list of a vertical run is kept
// in that view while the step works on it and turned back before the step returns.
template <bool V>
struct View {
    static void get(const int32_t *r, int32_t *out) {
        if (V) {
            out[0] = r[1];
            out[1] = -r[2];
            out[2] = r[3];
            out[3] = -r[0];
        } else {
            for (int i = 0; i < 4; ++i) out[i] = r[i];
        }
    }
    static void put(const int32_t *v, int32_t *r) {
        if (V) {
            r[0] = -v[3];
            r[1] = v[0];
            r[2] = -v[1];
            r[3] = v[2];
        } else {
            for (int i = 0; i < 4; ++i) r[i] = v[i];
        }
    }
    static void toView(COMP_BOX *list) {
        if (!V || list == nullptr) return;
        for (COMP_BOX *g = list->next; g != list; g = g->next) {
            int32_t v[4];
            get(g->box, v);
            for (int i = 0; i < 4; ++i) g->box[i] = v[i];
        }
    }
    static void fromView(COMP_BOX *list) {
        if (!V || list == nullptr) return;
        for (COMP_BOX *g = list->next; g != list; g = g->next) {
            int32_t r[4];
            put(g->box, r);
            for (int i = 0; i < 4; ++i) g->box[i] = r[i];
        }
    }
};

// Turns the gap list back to page coordinates when the step ends, however it ends.
template <bool V>
struct ViewGuard {
    COMP_BOX **list;
    ~ViewGuard() { View<V>::fromView(*list); }
};

// The sizes of one run, in the view: charAcross and charAlong the character sizes across and
// along the lines (charH and charW; vertical writing charW and charH), b the least gap width, n
// the least line length, extent the page's size along the gaps' axis.
struct GapSizes {
    int32_t charAcross, charAlong, b, n, extent, noGap;
};

using eng::heightOf;
using eng::widthOf;

// The narrowest gap offered on one side so far; width starts at the run's "no gap yet" value.
struct Offer {
    int32_t width = 0;
    int32_t rect[4] = {0, 0, 0, 0};
    bool taken = false;
    void take(int32_t w, int32_t l, int32_t t, int32_t r, int32_t b) {
        taken = true;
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

// An empty gap list is freed (false: no gaps); otherwise it is sorted by top and its
// overlapping gaps merged.
bool sortAndMergeGaps(COMP_BOX **gaps) {
    if (*gaps == nullptr) return false;
    if ((*gaps)->next == *gaps) {
        freeBoxList(gaps);
        return false;
    }
    sortBoxListByTop(*gaps);
    mergeOverlappingGaps(*gaps);
    return true;
}

// Each gap narrowed by the lines at least minLength wide standing in it; a gap left narrower
// than b goes.
template <bool V>
void trimGapsByLines(COMP_BOX *gaps, const COMP_BOX *lines, const GapSizes &z) {
    if (lines == nullptr) return;
    for (COMP_BOX *g = gaps->next; g != gaps; g = g->next) {
        int32_t *w = g->box;
        for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
            int32_t r[4];
            View<V>::get(l->box, r);
            if (widthOf(r) < z.n) continue;
            if (r[1] > w[3]) break;
            if (r[3] < w[1] || r[2] < w[0] || r[0] > w[2]) continue;
            if (r[0] < w[0] && r[2] >= w[2]) {
                w[2] = w[0];
            } else if (r[0] < w[0]) {
                w[0] = r[2];
            } else if (r[2] >= w[2]) {
                w[2] = r[0];
            } else if (r[2] - r[0] >= z.charAlong * 70 / 100) {
                w[2] = w[0];
            }
            if (widthOf(w) < z.b) {
                g = deleteBoxNode(g);
                break;
            }
        }
    }
}

// The gap pieces beside every line of compList (in the view's line order), merged and trimmed,
// into gapList (in the view).
template <bool V>
int findGaps(LayoutContext *ctx, const GapSizes &z) {
    const int32_t charH = z.charAcross;
    const COMP_BOX *head = ctx->compList;
    for (const COMP_BOX *line = head->next; line != head; line = line->next) {
        int32_t s[4];
        View<V>::get(line->box, s);
        if (widthOf(s) < z.n) continue;
        const int32_t inset = heightOf(s) < charH / 2 ? charH / 3 : 0;
        Offer right, left;
        right.width = left.width = z.noGap;
        int32_t x[4];
        for (const COMP_BOX *c = line->next; c != head; c = c->next) {
            View<V>::get(c->box, x);
            if (x[1] > s[3] + 3 * charH) break;
            if (widthOf(x) >= z.n) offerGaps(s, x, charH, inset, right, left);
        }
        for (const COMP_BOX *c = line->prev; c != head; c = c->prev) {
            View<V>::get(c->box, x);
            if (x[3] < s[1] - 3 * charH) break;
            if (widthOf(x) >= z.n) offerGaps(s, x, charH, inset, right, left);
        }
        const int32_t edgeBottom = heightOf(s) < charH ? s[1] + charH : s[3];
        if (z.extent - 1 - s[2] < right.width) {
            right.take(z.extent - 1 - s[2], s[2] + 1, s[1], z.extent - 3, edgeBottom);
        }
        if (s[0] - 1 < left.width) left.take(s[0] - 1, 3, s[1], s[0] - 1, edgeBottom);
        for (const Offer *o : {&right, &left}) {
            // A side where neither a neighbour nor the page edge offered a gap (vertical
            // writing's 20000 caps the page edge) has no rectangle to append.
            if (o->taken && o->width > z.b && int64_t{o->width} < int64_t{30} * z.b) {
                if (!appendGap(&ctx->gapList, o->rect)) return ENG_ERR_MEMORY;
            }
        }
    }
    if (!sortAndMergeGaps(&ctx->gapList)) return ENG_OK;
    trimGapsByLines<V>(ctx->gapList, ctx->compList, z);
    // Later steps take a list without gaps for no list.
    if (ctx->gapList->next == ctx->gapList) freeBoxList(&ctx->gapList);
    return ENG_OK;
}

using eng::kTableStyle;

// Whether a chain C may take piece X (both in the view): near it, overlapping it enough, not of
// a too different width, not crossed by a ruled line across the gaps and no large box ending in
// the union. The union is left in u.
template <bool V>
bool chainTakes(const LayoutContext *ctx, const int32_t *c, const int32_t *x, int32_t l, int32_t g,
                int32_t pitch, int32_t *u) {
    const int32_t charH = V ? ctx->charW : ctx->charH;
    if (x[2] < c[0] || x[0] > c[2] || x[3] < c[1] - l || x[1] > c[3] + l) return false;
    const int64_t cw = widthOf(c), xw = widthOf(x);
    if (int64_t{heightOf(c)} > int64_t{4} * charH && cw > int64_t{5} * pitch &&
        xw < int64_t{2} * pitch) {
        return false;
    }
    if (int64_t{heightOf(c)} < int64_t{3} * charH && cw < int64_t{2} * pitch &&
        xw > int64_t{6} * pitch) {
        return false;
    }
    const int32_t common = (c[2] < x[2] ? c[2] : x[2]) - (c[0] > x[0] ? c[0] : x[0]) + 1;
    if (common < g * 70 / 100) return false;
    u[0] = c[0] > x[0] ? c[0] : x[0];
    u[1] = c[1] < x[1] ? c[1] : x[1];
    u[2] = c[2] < x[2] ? c[2] : x[2];
    u[3] = c[3] > x[3] ? c[3] : x[3];
    int32_t page[4];
    View<V>::put(u, page);
    if (V ? boxListCrossesVLine(ctx->vRuleList, page) : boxListCrossesHLine(ctx->hRuleList, page)) {
        return false;
    }
    if (ctx->largeList != nullptr) {
        for (const COMP_BOX *b = ctx->largeList->next; b != ctx->largeList; b = b->next) {
            int32_t r[4];
            View<V>::get(b->box, r);
            if (r[0] <= u[2] && r[2] >= u[0] &&
                ((r[1] >= u[1] && r[1] <= u[3]) || (r[3] >= u[1] && r[3] <= u[3]))) {
                return false;
            }
        }
    }
    return true;
}

// Whether lines of compList cross gap w (in the view) too often: horizontal writing more lines
// than half the rows the gap spans, vertical writing any line at least charW / 2 in both sizes
// (over the gap's width shortened by charW / 4 at each end when it is at least charW).
template <bool V>
bool crossedByLines(const LayoutContext *ctx, const int32_t *w, int32_t q) {
    // A row pitch of 0 measures no row band: every gap goes.
    if (!V && q <= 0) return true;
    if (ctx->compList == nullptr) return false;
    int32_t x0 = w[0], x1 = w[2];
    int32_t rows = 0;
    if (V) {
        if (w[2] - w[0] >= ctx->charW) {
            x0 += ctx->charW / 4;
            x1 -= ctx->charW / 4;
        }
    } else {
        rows = static_cast<int32_t>(static_cast<double>(heightOf(w)) / q * 0.5);
    }
    int32_t count = 0;
    for (const COMP_BOX *c = ctx->compList->next; c != ctx->compList; c = c->next) {
        int32_t r[4];
        View<V>::get(c->box, r);
        if (r[1] > w[3]) break;
        if (r[3] < w[1] || r[2] < x0 || r[0] > x1) continue;
        if (V) {
            if (c->box[2] - c->box[0] + 1 >= ctx->charW / 2 &&
                c->box[3] - c->box[1] + 1 >= ctx->charW / 2) {
                return true;
            }
        } else if (++count > rows) {
            return true;
        }
    }
    return false;
}

template <bool V>
int filterGaps(LayoutContext *ctx) {
    ViewGuard<V> guard{&ctx->gapList};
    View<V>::toView(ctx->gapList);
    const int32_t along = V ? ctx->gapY + ctx->charH : ctx->gapX + ctx->charW;  // H: p
    int32_t across = V ? ctx->gapX + ctx->charW : ctx->gapY + ctx->charH;       // H: q
    const int32_t join =
        V ? VLayoutParams[VLP_vWhiteGapJoinPercent] : LayoutParams[LP_whiteGapJoinPercent];
    const int32_t least = V ? VLayoutParams[VLP_vWhiteGapMinHeightPercent]
                            : LayoutParams[LP_whiteGapMinHeightPercent];
    const int32_t joinGap =
        V ? VLayoutParams[VLP_vJoinGapPercent] : LayoutParams[LP_joinGapPercent];
    const int32_t l = across * join / 100;
    const int32_t h0 = across * least / 100;
    const int32_t g = along * joinGap / 100;

    // 1-3. The pieces chained into gaps at least h0 long.
    eng::OwnedBoxList pieces(ctx->gapList);
    ctx->gapList = nullptr;
    if (pieces) {
        setBoxListKind(pieces.get(), 0);
        for (COMP_BOX *p = pieces->next; p != pieces.get(); p = p->next) {
            if (++p->kind > 1) continue;
            int32_t c[4] = {p->box[0], p->box[1], p->box[2], p->box[3]};
            for (COMP_BOX *x = pieces->next; x != pieces.get(); x = x->next) {
                if (x == p || x->kind > 1) continue;
                if (int64_t{x->box[1]} > int64_t{c[3]} + int64_t{3} * l) break;
                int32_t u[4];
                if (!chainTakes<V>(ctx, c, x->box, l, g, along, u)) continue;
                for (int i = 0; i < 4; ++i) c[i] = u[i];
                if (x->box[2] - x->box[0] < 2 * g) {
                    x->kind = 2;
                } else {
                    ++x->kind;
                }
            }
            if (c[3] - c[1] >= h0 && !appendGap(&ctx->gapList, c)) return ENG_ERR_MEMORY;
        }
        pieces.reset();
    }
    // 4. Sorted and merged.
    if (!sortAndMergeGaps(&ctx->gapList)) return ENG_OK;
    // 5-7. Crossed by lines, too short, too wide.
    const bool table = ctx->fmode.formStyle == kTableStyle;
    for (COMP_BOX *w = ctx->gapList->next; w != ctx->gapList; w = w->next) {
        if (crossedByLines<V>(ctx, w->box, across) || heightOf(w->box) < h0 ||
            ((V || !table) && int64_t{w->box[2]} - w->box[0] >= int64_t{7} * along)) {
            w = deleteBoxNode(w);
        }
    }
    // 8. Crowded by small boxes.
    if (ctx->smallList != nullptr) {
        if (across == 0) {
            (V ? ctx->charW : ctx->charH) = 48;
            (V ? ctx->gapX : ctx->gapY) = 36;
            across = 84;
        }
        const double share = V ? 250.0 : 80.0;
        const COMP_BOX *small = ctx->smallList;
        for (COMP_BOX *w = ctx->gapList->next; w != ctx->gapList; w = w->next) {
            int32_t count = 0;
            for (const COMP_BOX *s = small->next; s != small; s = s->next) {
                int32_t r[4];
                View<V>::get(s->box, r);
                if (r[1] > w->box[3]) break;
                if (r[3] >= w->box[1] && r[0] <= w->box[2] && r[2] >= w->box[0]) ++count;
            }
            if (count > heightOf(w->box) * share / across / 100.0 + 1.0) w = deleteBoxNode(w);
        }
    }
    // 9. An empty list is no list for the later steps.
    if (ctx->gapList->next == ctx->gapList) {
        freeBoxList(&ctx->gapList);
    } else {
        sortBoxListByTop(ctx->gapList);
    }
    return ENG_OK;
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
    const int32_t p = ctx->gapX + ctx->charW;
    GapSizes z;
    z.charAcross = ctx->charH;
    z.charAlong = ctx->charW;
    z.b = p * LayoutParams[LP_whiteGapMinWidthPercent] / (isLatinLayout(ctx->fmode) ? 50 : 100);
    z.n = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 8.0 / 10);
    z.extent = ctx->pict->width;
    z.noGap = INT32_MAX;
    return findGaps<false>(ctx, z);
}

int findWhiteColumnGapsV(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr || ctx->compList == nullptr) return ENG_OK;
    if (quickSortBoxListByRightDesc(ctx->compList) != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t q = ctx->gapY + ctx->charH;
    GapSizes z;
    z.charAcross = ctx->charW;
    z.charAlong = ctx->charH;
    z.b = q * VLayoutParams[VLP_vWhiteGapMinWidthPercent] / 100;
    z.n = static_cast<int32_t>(ctx->pict->res * 4.0 / 100 * 8.0 / 10);
    z.extent = ctx->pict->height;
    z.noGap = 20000;
    ViewGuard<true> guard{&ctx->gapList};
    View<true>::toView(ctx->gapList);
    return findGaps<true>(ctx, z);
}

int filterWhiteColumnGapsH(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return filterGaps<false>(ctx);
}

int filterWhiteColumnGapsV(LayoutContext *ctx) {
    if (ctx == nullptr) return ENG_OK;
    return filterGaps<true>(ctx);
}

int addWhiteGapSeparatorsH(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<false>(gaps, ctx);
}

int addWhiteGapSeparatorsV(COMP_BOX *gaps, LayoutContext *ctx) {
    return addSeparators<true>(gaps, ctx);
}
