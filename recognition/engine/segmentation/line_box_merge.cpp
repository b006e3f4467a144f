/*
 * line_box_merge.cpp: the two geometric merges of a horizontal field's component boxes, made
 * before any character is recognised.
 *
 *   mergeLineBoxesByGap, mergeSmallLineBoxes
 *
 * For each line, W = rectW x (line height x 100 / lineH) / 100 is the expected width, and
 * from it the span limit S, the gap limit G, the overhang M and the reach R (per cent slots 0
 * to 3). A pass walks the current box s along the list and looks at the boxes p that start
 * within G of s's right edge; p is merged into s (s takes the union, p is deleted) or skipped.
 * Passes repeat until one iteration leaves the line's count unchanged.
 */
#include <algorithm>

#include "enomen.h"
#include "seg_internal.h"

namespace {

struct Limits {
    int32_t span, gap, overhang, reach;
};

Limits limitsOf(const FLD *fld, const LINE_FLD *line) {
    const int32_t h = line->box[3] - line->box[1] + 1;
    const int32_t lineH = fld->lineH > 0 ? fld->lineH : h;
    const int32_t w = (fld->rectW * (h * 100 / lineH)) / 100;
    return {w * eng::segParam(SEG_MERGE_SPAN_PCT) / 100, w * eng::segParam(SEG_MERGE_GAP_PCT) / 100,
            w * eng::segParam(SEG_MERGE_OVERLAP_PCT) / 100,
            w * eng::segParam(SEG_MERGE_REACH_PCT) / 100};
}

void unite(RECG *s, const RECG *p) {
    s->box[0] = std::min(s->box[0], p->box[0]);
    s->box[1] = std::min(s->box[1], p->box[1]);
    s->box[2] = std::max(s->box[2], p->box[2]);
    s->box[3] = std::max(s->box[3], p->box[3]);
}

bool contains(const RECG *outer, const RECG *inner) {
    return inner->box[0] >= outer->box[0] && inner->box[2] <= outer->box[2];
}

int32_t unionWidth(const RECG *s, const RECG *p) {
    return std::max(s->box[2], p->box[2]) - std::min(s->box[0], p->box[0]);
}

/* Whether p merges into s; sSmall is s's smallness when it became the current box. */
using Rule = bool (*)(const RECG *s, bool sSmall, const RECG *p, const Limits &lim);

/* One pass of a rule over the line; after it every record is undecided and the list sorted. */
void pass(RECG *head, const Limits &lim, bool (*small)(const RECG *, const Limits &), Rule rule) {
    for (RECG *s = head->Np; s != head; s = s->Np) {
        const bool sSmall = small(s, lim);
        for (RECG *p = s->Np; p != head && p->box[0] <= s->box[2] + lim.gap;) {
            RECG *next = p->Np;
            if (contains(s, p) || contains(p, s) || rule(s, sSmall, p, lim)) {
                unite(s, p);
                deleteRecg(p);
            }
            p = next;
        }
    }
    for (RECG *r = head->Np; r != head; r = r->Np) r->PASS = SEG_PASS_UNDECIDED;
    sortRecgByLeft(head);
}

bool smallForGap(const RECG *r, const Limits &lim) {
    return eng::recgWidth(r) <= lim.gap || eng::recgHeight(r) <= lim.gap;
}

bool smallForReach(const RECG *r, const Limits &lim) {
    return eng::recgWidth(r) <= lim.gap && eng::recgHeight(r) <= lim.gap;
}

/* Touching or overlapping, narrower than S together, one of them small. */
bool touchingSmall(const RECG *s, bool sSmall, const RECG *p, const Limits &lim) {
    return p->box[0] <= s->box[2] && unionWidth(s, p) < lim.span && (sSmall || smallForGap(p, lim));
}

/* Overlapping by at least G columns. */
bool overlapping(const RECG *s, bool, const RECG *p, const Limits &lim) {
    return std::min(s->box[2], p->box[2]) - std::max(s->box[0], p->box[0]) + 1 >= lim.gap;
}

/* Within reach R when one is small, reaching M into each other when both are large. */
bool reaching(const RECG *s, bool sSmall, const RECG *p, const Limits &lim) {
    if (unionWidth(s, p) >= lim.span) return false;
    if (sSmall || smallForReach(p, lim)) {
        return p->box[2] >= s->box[0] - lim.reach && p->box[0] <= s->box[2] + lim.reach;
    }
    return p->box[2] >= s->box[0] + lim.overhang && p->box[0] <= s->box[2] - lim.overhang;
}

template <class Iteration>
void forEachLine(FLD *fld, Iteration iteration) {
    if (fld == nullptr || fld->Lp == nullptr) return;
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp; l = l->Np) {
        if (l->Rp == nullptr || l->Rp->Np == l->Rp) continue;
        const Limits lim = limitsOf(fld, l);
        for (int before = countRecg(l->Rp);;) {
            iteration(l->Rp, lim);
            const int after = countRecg(l->Rp);
            if (after == before) break;
            before = after;
        }
    }
}

}  // namespace

/*
 * mergeLineBoxesByGap
 *   Two passes an iteration: boxes touching or overlapping whose union stays narrower than S
 *   when one of them is small; then boxes overlapping by at least G columns. A box inside
 *   another's columns always merges.
 */
int mergeLineBoxesByGap(FLD *fld) {
    forEachLine(fld, [](RECG *head, const Limits &lim) {
        pass(head, lim, smallForGap, touchingSmall);
        pass(head, lim, smallForGap, overlapping);
    });
    return ENG_OK;
}

/*
 * mergeSmallLineBoxes
 *   One pass an iteration: a small box (width and height at most G) merges with a box within
 *   its reach R; two large boxes merge when each reaches M into the other; no union may reach
 *   S in width, unless one box lies within the other's columns.
 */
int mergeSmallLineBoxes(FLD *fld) {
    forEachLine(fld,
                [](RECG *head, const Limits &lim) { pass(head, lim, smallForReach, reaching); });
    return ENG_OK;
}
