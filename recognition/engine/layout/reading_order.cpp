/*
 * reading_order.cpp: virtual separators along the empty bands between fields, and the fields
 * put into reading order.
 *
 *   Empty bands         findEmptyRowsOfFlds, findEmptyColumnsOfFlds
 *   Virtual separators  addVirtualSeparatorsH, addVirtualSeparatorsV
 *   Gap crossings       testLineGapAgainstSeparators
 *   Reading order       fldReadsBeforeH, fldReadsBeforeV, sortFldReadingOrderH,
 *                       sortFldReadingOrderV
 *
 * A wide white band across the whole labelling window between fields becomes a separator box
 * of kind 16. The fields are then reordered by one insertion pass that asks, for neighbouring
 * fields, whether the gap between them is cut more by horizontal or by vertical separators:
 * horizontal writing reads rows top to bottom and columns left to right, vertical writing reads
 * columns right to left. A field that has its band (its rows; vertical writing: its columns)
 * to itself keeps its place and nothing passes in front of it.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/owned.h"
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "rects.h"
#include "result_rings.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

constexpr int16_t kVirtualSeparator = 16;
constexpr int16_t kUnmarked = -1;
constexpr int16_t kMarked = 1;

using eng::kBottom;
using eng::kLeft;
using eng::kRight;
using eng::kTop;

// The runs of rows (Columns: columns) of the labelling window that no field covers, as boxes
// across the window appended to *out. 1; -111.
template <bool Columns>
int findEmptyRuns(COMP_BOX **out, const FLD *list, const LayoutContext *ctx) {
    const int32_t *w = ctx->labelRect;
    const int lo = Columns ? kLeft : kTop, hi = Columns ? kRight : kBottom;
    const int acrossLo = Columns ? kTop : kLeft, acrossHi = Columns ? kBottom : kRight;
    if (w[hi] - w[lo] < 0) return ENG_OK;
    const auto n = static_cast<unsigned long>(w[hi] - w[lo] + 1);
    auto *cover = static_cast<int64_t *>(CALLOC(n, sizeof(int64_t)));
    if (cover == nullptr) return ENG_ERR_MEMORY;
    for (const FLD *f = list != nullptr ? list->Np : nullptr; f != nullptr && f != list;
         f = f->Np) {
        const int32_t *b = f->Fbox;
        if (!(b[kBottom] > w[kTop] && b[kTop] < w[kBottom] && b[kRight] > w[kLeft] &&
              b[kLeft] < w[kRight])) {
            continue;
        }
        const int64_t weight = int64_t{b[acrossHi]} - b[acrossLo] + 1;
        for (int32_t i = std::max(b[lo], w[lo]); i <= std::min(b[hi], w[hi]); ++i) {
            cover[i - w[lo]] += weight;
        }
    }
    int status = ENG_OK;
    for (int32_t i = 0; i < static_cast<int32_t>(n) && status == ENG_OK;) {
        if (cover[i] != 0) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j + 1 < static_cast<int32_t>(n) && cover[j + 1] == 0) ++j;
        COMP_BOX *run = appendBoxNode(out);
        if (run == nullptr) {
            status = ENG_ERR_MEMORY;
            break;
        }
        run->box[lo] = w[lo] + i;
        run->box[hi] = w[lo] + j;
        run->box[acrossLo] = w[acrossLo];
        run->box[acrossHi] = w[acrossHi];
        i = j + 1;
    }
    FREE(cover, n * sizeof(int64_t));
    return status;
}

// Whether a separator box runs through the middle three fifths of run g across its whole depth
// (Rows: g a band of rows, the box vertical; else g a band of columns, the box horizontal).
template <bool Rows>
bool crossesRun(const COMP_BOX *b, const int32_t *g) {
    const int lo = Rows ? kLeft : kTop, hi = Rows ? kRight : kBottom;
    const int dLo = Rows ? kTop : kLeft, dHi = Rows ? kBottom : kRight;
    const int32_t f = (g[hi] - g[lo] + 1) / 5;
    return b->box[lo] >= g[lo] + f && b->box[hi] <= g[hi] - f && b->box[dLo] <= g[dLo] &&
           b->box[dHi] >= g[dHi];
}

// One list the runs are tested against; quarter: only boxes whose position along the run
// (Rows: left; else top) lies in the middle half of the labelling window count.
struct Blockers {
    const COMP_BOX *list;
    bool quarter;
};

// One pass of virtual separators: the empty runs of the fields (Rows: rows, giving horizontal
// separators into *out) at least least deep, crossed by no box of the blockers. 1; -111.
template <bool Rows>
int virtualSeparatorPass(FLD *list, LayoutContext *ctx, int32_t least, Blockers first,
                         Blockers second, COMP_BOX **out) {
    eng::OwnedBoxList runs;
    const int status = findEmptyRuns<!Rows>(runs.ref(), list, ctx);
    if (status != ENG_OK) return status;
    const int32_t *w = ctx->labelRect;
    const int pos = Rows ? kLeft : kTop;
    const int32_t q = Rows ? (w[kRight] - w[kLeft] + 1) / 4 : (w[kBottom] - w[kTop] + 1) / 4;
    const int32_t wLo = Rows ? w[kLeft] : w[kTop], wHi = Rows ? w[kRight] : w[kBottom];
    auto blocked = [&](const Blockers &k, const int32_t *g) {
        if (k.list == nullptr) return false;
        for (const COMP_BOX *b = k.list->next; b != k.list; b = b->next) {
            if (k.quarter && !(wLo + q <= b->box[pos] && b->box[pos] <= wHi - q)) continue;
            if (crossesRun<Rows>(b, g)) return true;
        }
        return false;
    };
    int result = ENG_OK;
    for (COMP_BOX *r = runs ? runs->next : nullptr; r != nullptr && r != runs.get(); r = r->next) {
        const int32_t *g = r->box;
        const int32_t depth = Rows ? g[kBottom] - g[kTop] : g[kRight] - g[kLeft];
        if (depth < least || blocked(first, g) || blocked(second, g)) continue;
        COMP_BOX *sep = appendBoxNode(out);
        if (sep == nullptr) {
            result = ENG_ERR_MEMORY;
            break;
        }
        sep->kind = kVirtualSeparator;
        if (Rows) {
            const int32_t mid = (g[kTop] + g[kBottom]) / 2;
            sep->box[kLeft] = g[kLeft];
            sep->box[kRight] = g[kRight];
            sep->box[kTop] = sep->box[kBottom] = mid;
        } else {
            const int32_t mid = (g[kLeft] + g[kRight]) / 2;
            sep->box[kTop] = g[kTop];
            sep->box[kBottom] = g[kBottom];
            sep->box[kLeft] = sep->box[kRight] = mid;
        }
    }
    return result;
}

using eng::overlaps;

// The dividers of the reordering: copies of the ruled lines then the separators across the
// writing, all unmarked. 1; -111 (nothing left in *out).
int copyDividers(COMP_BOX **out, const COMP_BOX *rules, const COMP_BOX *seps) {
    COMP_BOX *more = nullptr;
    if (copyBoxList(rules, out) != ENG_OK || copyBoxList(seps, &more) != ENG_OK ||
        moveBoxList(&more, out) != ENG_OK) {
        freeBoxList(&more);
        freeBoxList(out);
        return ENG_ERR_MEMORY;
    }
    setBoxListKind(*out, kUnmarked);
    return ENG_OK;
}

// A divider's extent: x1 <= x2, y1 <= y2.
struct Extent {
    int32_t x1, x2, y1, y2;
    explicit Extent(const COMP_BOX *d)
        : x1(std::min(d->box[kLeft], d->box[kRight])),
          x2(std::max(d->box[kLeft], d->box[kRight])),
          y1(std::min(d->box[kTop], d->box[kBottom])),
          y2(std::max(d->box[kTop], d->box[kBottom])) {}
};

// Marks the dividers with fields on both sides or running through a field (Vertical: the
// horizontal dividers between fields above and below).
template <bool Vertical>
void markDividers(COMP_BOX *dividers, const FLD *list) {
    if (dividers == nullptr) return;
    for (COMP_BOX *d = dividers->next; d != dividers; d = d->next) {
        const Extent e(d);
        const bool along = Vertical ? e.x2 - e.x1 >= e.y2 - e.y1 : e.x2 - e.x1 <= e.y2 - e.y1;
        if (!along) continue;
        int side = 0;
        for (const FLD *f = list->Np; f != list; f = f->Np) {
            const int32_t *b = f->Fbox;
            if (Vertical ? b[kRight] < e.x1 : b[kTop] > e.y2) break;
            if (Vertical ? b[kLeft] > e.x2 : b[kBottom] < e.y1) continue;
            // Before: the field lies left of (above) the divider; through: the divider runs
            // into it; else it lies right of (below) it.
            const bool before = Vertical ? e.y1 > b[kBottom] : e.x1 > b[kRight];
            const bool through = Vertical ? e.y2 >= b[kTop] : e.x2 >= b[kLeft];
            if (before) {
                if (side == -2) {
                    d->kind = kMarked;
                    break;
                }
                side = 2;
            } else if (through) {
                d->kind = kMarked;
                break;
            } else {
                if (side == 2) {
                    d->kind = kMarked;
                    break;
                }
                side = -2;
            }
        }
    }
}

// flag 1 for the fields whose band (rows; Vertical: columns) no other field and no marked
// divider shares, else 0.
template <bool Vertical>
void flagBandFields(FLD *list, const COMP_BOX *dividers) {
    const int lo = Vertical ? kLeft : kTop, hi = Vertical ? kRight : kBottom;
    for (FLD *f = list->Np; f != list; f = f->Np) f->flag = 0;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        const int32_t *b = f->Fbox;
        bool shared = false;
        for (const COMP_BOX *d = dividers != nullptr ? dividers->next : nullptr;
             d != nullptr && d != dividers && !shared; d = d->next) {
            if (d->kind != kMarked) continue;
            const Extent e(d);
            const int32_t dLo = Vertical ? e.x1 : e.y1, dHi = Vertical ? e.x2 : e.y2;
            shared = dHi >= b[lo] && b[hi] >= dLo;
        }
        for (const FLD *g = list->Np; g != list && !shared; g = g->Np) {
            if (Vertical ? g->Fbox[kRight] < b[kLeft] : g->Fbox[kTop] > b[kBottom]) break;
            shared = g != f && g->Fbox[hi] >= b[lo] && b[hi] >= g->Fbox[lo];
        }
        if (!shared) f->flag = 1;
    }
}

// The separation of a gap: how much more it is cut along one axis than along the other.
struct Separation {
    int32_t a = 0, b = 0;
};
Separation separationOf(const LayoutContext *ctx, int32_t l, int32_t t, int32_t r, int32_t b) {
    Separation s;
    testLineGapAgainstSeparators(&s.a, &s.b, l, t, r, b, ctx);
    return s;
}

// Whether p reads before q in horizontal writing.
bool readsBeforeH(const FLD *p, const FLD *q, const LayoutContext *ctx) {
    const int32_t *P = p->Fbox, *Q = q->Fbox;
    const bool right = P[kLeft] > Q[kRight], left = P[kRight] < Q[kLeft];
    const bool yOverlap = P[kTop] <= Q[kBottom] && P[kBottom] >= Q[kTop];
    if (!right && !left) return yOverlap ? P[kLeft] <= Q[kLeft] : P[kTop] < Q[kTop];
    if (right) {
        if (P[kBottom] >= Q[kTop]) return false;
        const Separation s = separationOf(ctx, Q[kRight], P[kBottom], P[kLeft], Q[kTop]);
        return s.a > s.b;
    }
    if (P[kTop] <= Q[kBottom]) return true;
    const Separation s = separationOf(ctx, P[kRight], Q[kBottom], Q[kLeft], P[kTop]);
    return s.a <= s.b;
}

// Whether p reads before q in vertical writing.
bool readsBeforeV(const FLD *p, const FLD *q, const LayoutContext *ctx) {
    const int32_t *P = p->Fbox, *Q = q->Fbox;
    const bool below = P[kTop] > Q[kBottom], above = P[kBottom] < Q[kTop];
    const bool xOverlap = P[kLeft] <= Q[kRight] && P[kRight] >= Q[kLeft];
    if (!below && !above) return xOverlap ? P[kTop] <= Q[kTop] : P[kLeft] > Q[kLeft];
    if (below) {
        if (P[kLeft] <= Q[kRight]) return false;
        const Separation s = separationOf(ctx, Q[kRight], Q[kBottom], P[kLeft], P[kTop]);
        return s.b > s.a;
    }
    if (P[kRight] >= Q[kLeft]) return true;
    const Separation s = separationOf(ctx, P[kRight], P[kBottom], Q[kLeft], Q[kTop]);
    return s.b <= s.a;
}

template <bool Vertical>
int sortFldReadingOrder(FLD *list, const LayoutContext *ctx) {
    if (list == nullptr || list->Np == list) return ENG_OK;
    COMP_BOX *dividers = nullptr;
    const int status = Vertical ? copyDividers(&dividers, ctx->hRuleList, ctx->hSepList)
                                : copyDividers(&dividers, ctx->vRuleList, ctx->vSepList);
    if (status != ENG_OK) return status;
    markDividers<Vertical>(dividers, list);
    flagBandFields<Vertical>(list, dividers);
    for (FLD *p = list->Np->Np; p != list;) {
        FLD *next = p->Np;
        if (p->flag != 1) {
            FLD *q = p->Bp;
            for (;;) {
                const bool before = Vertical ? readsBeforeV(p, q, ctx) : readsBeforeH(p, q, ctx);
                if (!before || q->flag == 1) break;
                q = q->Bp;
                if (q == list) break;
            }
            if (q != p->Bp) {
                eng::FldRing::unlink(p);
                eng::FldRing::linkAfter(q, p);
            }
        }
        p = next;
    }
    numberFldListByAreaType(list, 100);
    numberFldListByAreaType(list, 101);
    numberFldListByAreaType(list, 102);
    freeBoxList(&dividers);
    return ENG_OK;
}

}  // namespace

/*
 * findEmptyRowsOfFlds, findEmptyColumnsOfFlds
 *   out: out, a box (window left, first row, window right, last row) appended per run of rows
 *        of the labelling window that no field covers (columns: first column, window top,
 *        last column, window bottom)
 *   in:  list, the fields; ctx, labelRect
 *   Return: 1; -111 no projection array or no box
 * Notes:
 *   1. A field covers the rows it spans when it overlaps the window strictly.
 */
int findEmptyRowsOfFlds(COMP_BOX **out, const FLD *list, const LayoutContext *ctx) {
    return findEmptyRuns<false>(out, list, ctx);
}
int findEmptyColumnsOfFlds(COMP_BOX **out, const FLD *list, const LayoutContext *ctx) {
    return findEmptyRuns<true>(out, list, ctx);
}

/*
 * addVirtualSeparatorsH
 *   in/out: list, the fields of the region; ctx, whose hSepList and vSepList receive the
 *           virtual separators (kind 16) and are sorted again by centre
 *   Return: 1; -111 (the separators appended so far stay)
 * Notes:
 *   1. Rows first: an empty band at least lineSpace x virtualSepLineGapPercent % deep becomes
 *      a horizontal separator through its middle, unless a vertical ruled line, or a vertical
 *      separator standing in the middle half of the window, runs through the middle three
 *      fifths of the band from its top to its bottom.
 *   2. Then columns: an empty band at least (charW + gapX) x virtualSepCharGapPercent % wide
 *      becomes a vertical separator unless a horizontal ruled line or separator (the new ones
 *      included) runs through its middle three fifths.
 */
int addVirtualSeparatorsH(FLD *list, LayoutContext *ctx) {
    if (countFld(list) == 0) return ENG_OK;
    const int32_t rowLeast = static_cast<int32_t>(int64_t{ctx->lineSpace} *
                                                  LayoutParams[LP_virtualSepLineGapPercent] / 100);
    int status = virtualSeparatorPass<true>(list, ctx, rowLeast, {ctx->vRuleList, false},
                                            {ctx->vSepList, true}, &ctx->hSepList);
    sortBoxListByCentreY(ctx->hSepList);
    if (status != ENG_OK) return status;
    const int32_t columnLeast = static_cast<int32_t>(
        int64_t{ctx->charW + ctx->gapX} * LayoutParams[LP_virtualSepCharGapPercent] / 100);
    status = virtualSeparatorPass<false>(list, ctx, columnLeast, {ctx->hRuleList, false},
                                         {ctx->hSepList, false}, &ctx->vSepList);
    sortBoxListByCentreX(ctx->vSepList);
    return status;
}

/*
 * addVirtualSeparatorsV: the same for vertical writing, columns first: an empty band at least
 * columnSpace x vVirtualSepLineGapPercent % wide becomes a vertical separator unless a
 * horizontal ruled line, or a horizontal separator whose top lies in the middle half of the
 * window, runs through it; then rows at least (charH + gapY) x vVirtualSepCharGapPercent % deep
 * become horizontal separators unless a vertical ruled line or separator runs through them.
 *   Return: 1; -111
 */
int addVirtualSeparatorsV(FLD *list, LayoutContext *ctx) {
    if (countFld(list) == 0) return ENG_OK;
    const int32_t columnLeast = static_cast<int32_t>(
        int64_t{ctx->columnSpace} * VLayoutParams[VLP_vVirtualSepLineGapPercent] / 100);
    int status = virtualSeparatorPass<false>(list, ctx, columnLeast, {ctx->hRuleList, false},
                                             {ctx->hSepList, true}, &ctx->vSepList);
    sortBoxListByCentreX(ctx->vSepList);
    if (status != ENG_OK) return status;
    const int32_t rowLeast = static_cast<int32_t>(
        int64_t{ctx->charH + ctx->gapY} * VLayoutParams[VLP_vVirtualSepCharGapPercent] / 100);
    status = virtualSeparatorPass<true>(list, ctx, rowLeast, {ctx->vRuleList, false},
                                        {ctx->vSepList, false}, &ctx->hSepList);
    sortBoxListByCentreY(ctx->hSepList);
    return status;
}

/*
 * testLineGapAgainstSeparators
 *   out: a, how far horizontal separators and ruled lines cut across the gap (percent of its
 *        width); b, vertical ones (percent of its height); both 0 or 10 .. 100
 *   in:  left, top, right, bottom, the gap; ctx, the four line lists
 *   Return: 1
 * Notes:
 *   1. Separators count 70 % of their overlap, ruled lines all of it (only those crossing the
 *      gap). A virtual separator across the gap sets a = 100, b = 0 (vertical: a = 0, b = 100)
 *      and ends its list's scan; the later lists can still raise a or b.
 *   2. A crossing of 9 % or less counts as none.
 */
int testLineGapAgainstSeparators(int32_t *a, int32_t *b, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, const LayoutContext *ctx) {
    if (ctx->hRuleList == nullptr && ctx->vRuleList == nullptr && ctx->hSepList == nullptr &&
        ctx->vSepList == nullptr) {
        return ENG_OK;
    }
    const int32_t g[4] = {left, top, right, bottom};
    const double w = right - left + 1;
    const double h = bottom - top + 1;
    auto overlapX = [&](const COMP_BOX *s) {
        return std::min(right, s->box[kRight]) - std::max(left, s->box[kLeft]) + 1;
    };
    auto overlapY = [&](const COMP_BOX *s) {
        return std::min(bottom, s->box[kBottom]) - std::max(top, s->box[kTop]) + 1;
    };
    auto raise = [](int32_t *v, double percent) {
        *v = std::max(*v, static_cast<int32_t>(percent));
    };
    if (const COMP_BOX *list = ctx->hSepList) {
        for (const COMP_BOX *s = list->next; s != list; s = s->next) {
            if (!overlaps(s->box, g)) continue;
            if (s->kind == kVirtualSeparator) {
                *a = 100;
                *b = 0;
                break;
            }
            raise(a, overlapX(s) * 100.0 * 0.7 / w);
        }
    }
    if (const COMP_BOX *list = ctx->vSepList) {
        for (const COMP_BOX *s = list->next; s != list; s = s->next) {
            if (!overlaps(s->box, g)) continue;
            if (s->kind == kVirtualSeparator) {
                *a = 0;
                *b = 100;
                break;
            }
            raise(b, overlapY(s) * 100.0 * 0.7 / h);
        }
    }
    if (const COMP_BOX *list = ctx->hRuleList) {
        for (const COMP_BOX *s = list->next; s != list; s = s->next) {
            const int r = testBoxAgainstHLine(s->box[kLeft], s->box[kTop], s->box[kRight],
                                              s->box[kBottom], g);
            if (r == 103) break;
            if (r == 1) raise(a, overlapX(s) * 100.0 / w);
        }
    }
    if (const COMP_BOX *list = ctx->vRuleList) {
        for (const COMP_BOX *s = list->next; s != list; s = s->next) {
            const int r = testBoxAgainstVLine(s->box[kLeft], s->box[kTop], s->box[kRight],
                                              s->box[kBottom], g);
            if (r == 101) break;
            if (r == 1) raise(b, overlapY(s) * 100.0 / h);
        }
    }
    if (*a <= 9) *a = 0;
    if (*b <= 9) *b = 0;
    return ENG_OK;
}

/*
 * fldReadsBeforeH
 *   in:  p, q, two fields; ctx, the separator and ruled-line lists
 *   Return: 1 when p reads before q in horizontal writing, else 0
 * Notes:
 *   1. Overlapping both ways: the one further left (ties: p); overlapping along x only: the
 *      higher. p right of q: never when it reaches q's rows, else when the gap between them is
 *      cut more horizontally (a > b). p left of q: always when it reaches q's rows, else when
 *      the gap is not cut more horizontally (a <= b).
 */
int fldReadsBeforeH(const FLD *p, const FLD *q, const LayoutContext *ctx) {
    return readsBeforeH(p, q, ctx) ? 1 : 0;
}

/* fldReadsBeforeV: the same for vertical writing, with the axes exchanged (columns from the
 * right: p right of q reads first when they share rows; below-right against above-left by
 * b > a, above-left against below-right by b <= a). */
int fldReadsBeforeV(const FLD *p, const FLD *q, const LayoutContext *ctx) {
    return readsBeforeV(p, q, ctx) ? 1 : 0;
}

/*
 * sortFldReadingOrderH
 *   in/out: list, the fields sorted by top; each field's flag becomes 1 when it has its rows
 *           to itself, else 0
 *   in:     ctx, the ruled-line and separator lists
 *   Return: 1; -111 no copy of the dividers (the list unchanged)
 * Notes:
 *   1. A vertical ruled line or separator with fields on both sides, or one running through
 *      a field, shares the rows of the fields beside it.
 *   2. One insertion pass: each field not flagged moves back in front of the fields it reads
 *      before, never past a flagged field. Fields side by side read left first, stacked ones
 *      top first; between a lower-left and an upper-right field the separations of the gap
 *      between them decide (see testLineGapAgainstSeparators).
 *   3. Then text fields, pictures and tables are numbered, each from 1 (col -1).
 */
int sortFldReadingOrderH(FLD *list, const LayoutContext *ctx) {
    return sortFldReadingOrder<false>(list, ctx);
}

/* sortFldReadingOrderV: the same for vertical writing (list sorted by descending right): the
 * horizontal dividers share columns; columns read right first, stacked fields top first. */
int sortFldReadingOrderV(FLD *list, const LayoutContext *ctx) {
    return sortFldReadingOrder<true>(list, ctx);
}
