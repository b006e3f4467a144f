/*
 * line_box_merge.cpp: the two geometric merges of a field's component boxes, made before any
 * character is recognised, for horizontal fields and their vertical twins.
 *
 *   mergeLineBoxesByGap, mergeSmallLineBoxes, mergeLineBoxesByGapV, mergeSmallLineBoxesV
 *   prepareFldLineBoxes, prepareFldLineBoxesV (the merges, then the character sizes)
 *
 * For each line, W = rectW x (line height x 100 / lineH) / 100 is the expected width, and
 * from it the span limit S, the gap limit G, the overhang M and the reach R (per cent slots 0
 * to 3). A pass walks the current box s along the list and looks at the boxes p that start
 * within G of s's right edge; p is merged into s (s takes the union, p is deleted) or skipped.
 * Passes repeat until one iteration leaves the line's count unchanged. A vertical field runs
 * the same passes along its columns: the line's width for its height, rectH for rectW, top
 * and bottom for left and right, slots 20 to 23, and each line sorted by top edge.
 */
#include <algorithm>

#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* The limits of one line; a is the index of the box edge where a box starts along the line
 * (0 left, 1 top), a + 2 the edge where it ends. */
struct Limits {
    int32_t span, gap, overhang, reach;
    int a;
};

Limits limitsOf(const FLD *fld, const LINE_FLD *line, bool vertical) {
    const int32_t h = vertical ? line->box[2] - line->box[0] + 1 : line->box[3] - line->box[1] + 1;
    const int32_t lineH = fld->lineH > 0 ? fld->lineH : h;
    const int32_t w = ((vertical ? fld->rectH : fld->rectW) * (h * 100 / lineH)) / 100;
    const int first = vertical ? SEG_V_MERGE_SPAN_PCT : SEG_MERGE_SPAN_PCT;
    return {w * eng::segParam(first) / 100, w * eng::segParam(first + 1) / 100,
            w * eng::segParam(first + 2) / 100, w * eng::segParam(first + 3) / 100,
            vertical ? 1 : 0};
}

int32_t lo(const RECG *r, const Limits &lim) {
    return r->box[lim.a];
}
int32_t hi(const RECG *r, const Limits &lim) {
    return r->box[lim.a + 2];
}

void unite(RECG *s, const RECG *p) {
    s->box[0] = std::min(s->box[0], p->box[0]);
    s->box[1] = std::min(s->box[1], p->box[1]);
    s->box[2] = std::max(s->box[2], p->box[2]);
    s->box[3] = std::max(s->box[3], p->box[3]);
}

bool contains(const RECG *outer, const RECG *inner, const Limits &lim) {
    return lo(inner, lim) >= lo(outer, lim) && hi(inner, lim) <= hi(outer, lim);
}

int32_t unionWidth(const RECG *s, const RECG *p, const Limits &lim) {
    return std::max(hi(s, lim), hi(p, lim)) - std::min(lo(s, lim), lo(p, lim));
}

/* Whether p merges into s; sSmall is s's smallness when it became the current box. */
using Rule = bool (*)(const RECG *s, bool sSmall, const RECG *p, const Limits &lim);

/* One pass of a rule over the line; after it every record is undecided and the list sorted. */
void pass(RECG *head, const Limits &lim, bool (*small)(const RECG *, const Limits &), Rule rule) {
    for (RECG *s = head->Np; s != head; s = s->Np) {
        const bool sSmall = small(s, lim);
        for (RECG *p = s->Np; p != head && lo(p, lim) <= hi(s, lim) + lim.gap;) {
            RECG *next = p->Np;
            if (contains(s, p, lim) || contains(p, s, lim) || rule(s, sSmall, p, lim)) {
                unite(s, p);
                deleteRecg(p);
            }
            p = next;
        }
    }
    for (RECG *r = head->Np; r != head; r = r->Np) r->PASS = SEG_PASS_UNDECIDED;
    if (lim.a == 0) {
        sortRecgByLeft(head);
    } else {
        sortRecgByTop(head);
    }
}

bool smallForGap(const RECG *r, const Limits &lim) {
    return eng::recgWidth(r) <= lim.gap || eng::recgHeight(r) <= lim.gap;
}

bool smallForReach(const RECG *r, const Limits &lim) {
    return eng::recgWidth(r) <= lim.gap && eng::recgHeight(r) <= lim.gap;
}

/* Touching or overlapping, narrower than S together, one of them small. */
bool touchingSmall(const RECG *s, bool sSmall, const RECG *p, const Limits &lim) {
    return lo(p, lim) <= hi(s, lim) && unionWidth(s, p, lim) < lim.span &&
           (sSmall || smallForGap(p, lim));
}

/* Overlapping by at least G columns. */
bool overlapping(const RECG *s, bool, const RECG *p, const Limits &lim) {
    return std::min(hi(s, lim), hi(p, lim)) - std::max(lo(s, lim), lo(p, lim)) + 1 >= lim.gap;
}

/* Within reach R when one is small, reaching M into each other when both are large. */
bool reaching(const RECG *s, bool sSmall, const RECG *p, const Limits &lim) {
    if (unionWidth(s, p, lim) >= lim.span) return false;
    if (sSmall || smallForReach(p, lim)) {
        return hi(p, lim) >= lo(s, lim) - lim.reach && lo(p, lim) <= hi(s, lim) + lim.reach;
    }
    return hi(p, lim) >= lo(s, lim) + lim.overhang && lo(p, lim) <= hi(s, lim) - lim.overhang;
}

template <class Iteration>
void forEachLine(FLD *fld, bool vertical, Iteration iteration) {
    if (fld == nullptr || fld->Lp == nullptr) return;
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        if (l->Rp == nullptr || l->Rp->Np == l->Rp) continue;
        const Limits lim = limitsOf(fld, l, vertical);
        for (int before = countRecg(l->Rp);;) {
            iteration(l->Rp, lim);
            const int after = countRecg(l->Rp);
            if (after == before) break;
            before = after;
        }
    }
}

void mergeByGap(RECG *head, const Limits &lim) {
    pass(head, lim, smallForGap, touchingSmall);
    pass(head, lim, smallForGap, overlapping);
}

void mergeSmall(RECG *head, const Limits &lim) {
    pass(head, lim, smallForReach, reaching);
}

}  // namespace

/*
 * mergeLineBoxesByGap
 *   Two passes an iteration: boxes touching or overlapping whose union stays narrower than S
 *   when one of them is small; then boxes overlapping by at least G columns. A box inside
 *   another's columns always merges.
 */
int mergeLineBoxesByGap(FLD *fld) {
    forEachLine(fld, false, mergeByGap);
    return ENG_OK;
}

/*
 * mergeSmallLineBoxes
 *   One pass an iteration: a small box (width and height at most G) merges with a box within
 *   its reach R; two large boxes merge when each reaches M into the other; no union may reach
 *   S in width, unless one box lies within the other's columns.
 */
int mergeSmallLineBoxes(FLD *fld) {
    forEachLine(fld, false, mergeSmall);
    return ENG_OK;
}

/* The vertical twins: the same passes along each column, each line sorted by top edge. */
int mergeLineBoxesByGapV(FLD *fld) {
    forEachLine(fld, true, mergeByGap);
    return ENG_OK;
}

int mergeSmallLineBoxesV(FLD *fld) {
    forEachLine(fld, true, mergeSmall);
    return ENG_OK;
}

/*
 * prepareFldLineBoxes, prepareFldLineBoxesV
 *   What every build does to a field's lines before they are cut: the two box merges, then the
 *   field's character size and each line's. Stops at the first status of 0 or less and returns
 *   it; ENG_OK otherwise.
 */
int prepareFldLineBoxes(FLD *fld) {
    int status = mergeLineBoxesByGap(fld);
    if (status > 0) status = mergeSmallLineBoxes(fld);
    if (status > 0) status = estimateFldCharSize(fld);
    if (status > 0) status = setLineCharSizes(fld);
    return status;
}

int prepareFldLineBoxesV(FLD *fld) {
    int status = mergeLineBoxesByGapV(fld);
    if (status > 0) status = mergeSmallLineBoxesV(fld);
    if (status > 0) status = estimateFldCharSizeV(fld);
    if (status > 0) status = setLineCharSizesV(fld);
    return status;
}
