/*
 * dotted_line_fields.cpp: rows and columns of regular small dots (leaders, dotted rules) found
 * among the components and reported as dotted-line fields.
 *
 *   Driver              detectDottedLines
 *   Dots                collectDotCandidates, removeDotBoxesFromLists
 *   Results             addDottedLineFlds, collapseAndMoveLineBoxes
 *
 * Dots (small solid components, and every small box) are chained into runs along the line;
 * a run is kept when it is long, holds enough dots of even size and spacing and is not crossed
 * by text. Kept runs become fields of areaType 18 in hRuleFld or vRuleFld, their dots leave
 * the component and small-box lists, and where the mode asks for it the run stays as a
 * separator line box (group 0). A direction with more than 5000 dots is taken as having no
 * dotted lines: the scans grow with the square of the count.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"
#include "rects.h"
#include "base/boxes_stage.h"

namespace {

constexpr int32_t kMostDots = 5000;

// The four working lists of the step, freed on every path.
struct WorkLists {
    COMP_BOX *hDots = nullptr, *hRuns = nullptr, *vDots = nullptr, *vRuns = nullptr;
    ~WorkLists() { freeAll(); }
    void freeAll() {
        for (COMP_BOX **l : {&hDots, &hRuns, &vDots, &vRuns}) freeBoxList(l);
    }
};

// One direction of the search: along the line (indexes lo, hi of a box) and across it.
struct SearchAxis {
    bool vertical;
    int32_t a0(const COMP_BOX *b) const { return b->box[vertical ? 1 : 0]; }
    int32_t a1(const COMP_BOX *b) const { return b->box[vertical ? 3 : 2]; }
    int32_t c0(const COMP_BOX *b) const { return b->box[vertical ? 0 : 1]; }
    int32_t c1(const COMP_BOX *b) const { return b->box[vertical ? 2 : 3]; }
    int32_t along(const COMP_BOX *b) const { return a1(b) - a0(b) + 1; }
    int32_t across(const COMP_BOX *b) const { return c1(b) - c0(b) + 1; }
};

using eng::inside;

void unite(COMP_BOX *r, const COMP_BOX *b) {
    r->box[0] = std::min(r->box[0], b->box[0]);
    r->box[1] = std::min(r->box[1], b->box[1]);
    r->box[2] = std::max(r->box[2], b->box[2]);
    r->box[3] = std::max(r->box[3], b->box[3]);
}

// Running mean and sum of squares (the sample deviation divides by count - 1).
struct Running {
    int32_t n = 0;
    double mean = 0, squares = 0;
    void add(double x) {
        ++n;
        const double d = x - mean;
        mean += d / n;
        squares += d * (x - mean);
    }
    double deviation() const { return n > 1 ? std::sqrt(squares / (n - 1)) : 0.0; }
};

// The sizes of one pass.
struct Pass {
    SearchAxis ax;
    double K;      // dpi x 4 / 100
    int32_t k;     // 0.04 x dpi
    int32_t size;  // charW along a row, charH along a column
    int32_t L;     // the larger of size and 0.1 x dpi
    int32_t step, slack, reach;
    int32_t minLength;  // hDottedLineMinLength, vDottedLineMinLength
    double maxSpacing;  // columns only: 1.7 x charH
};

// A run is dropped: its dots are no longer on a line, the run is deleted.
COMP_BOX *dropRun(COMP_BOX *run, COMP_BOX *dots) {
    for (COMP_BOX *d = dots->next; d != dots; d = d->next) {
        if (inside(d, run)) d->group = 0;
    }
    return deleteBoxNode(run);
}

// Chains the dots (sorted along the pass) into runs. 1; -111.
int chainDots(COMP_BOX *dots, COMP_BOX **runs, const Pass &p) {
    const SearchAxis &ax = p.ax;
    for (COMP_BOX *d = dots->next; d != dots; d = d->next) {
        d->kind = 1;
        d->group = 0;
    }
    for (COMP_BOX *seed = dots->next; seed != dots; seed = seed->next) {
        if (seed->kind != 1) continue;
        seed->kind = -1;
        COMP_BOX row = *seed;
        bool joined = false;
        for (COMP_BOX *d = seed->next; d != dots; d = d->next) {
            if (ax.a0(d) - ax.a1(&row) >= p.reach) break;
            if (d->kind != 1 || ax.c1(d) < ax.c0(&row) || ax.c0(d) > ax.c1(&row)) continue;
            if (ax.a1(d) < ax.a0(&row) - p.slack || ax.a0(d) > ax.a1(&row) + p.slack) continue;
            d->kind = -1;
            d->group = 1;
            seed->group = 1;
            unite(&row, d);
            joined = true;
        }
        if (!joined) continue;
        COMP_BOX *run = appendBoxNode(runs);
        if (run == nullptr) return ENG_ERR_MEMORY;
        std::copy(row.box, row.box + 4, run->box);
        run->kind = ax.vertical ? 2 : 1;
    }
    return ENG_OK;
}

// Whether the dots of a run are many, even in thickness and evenly spaced.
bool regular(const COMP_BOX *run, const COMP_BOX *dots, const Pass &p) {
    const SearchAxis &ax = p.ax;
    Running thick, spacing;
    int32_t previous = 0;
    for (const COMP_BOX *d = dots->next; d != dots; d = d->next) {
        if (d->group == 0 || !inside(d, run)) continue;
        const int32_t c = (ax.a0(d) + ax.a1(d)) / 2;
        if (thick.n > 0) spacing.add(std::abs(c - previous + 1));
        previous = c;
        thick.add(ax.across(d));
    }
    const int32_t n = thick.n;
    if (n < 4 || ax.along(run) / (7 * p.K) + 2 >= n || spacing.n < 4) return false;
    const double m = thick.mean, sm = thick.deviation();
    const double o = spacing.mean, so = spacing.deviation();
    if ((sm >= 0.3 * m || m < p.K / 10 || m > p.K) &&
        (so >= 0.3 * o || o < p.K * 3 / 10 || o > p.K * 40 / 10)) {
        return false;
    }
    if (so + sm >= (m + o) * 0.5) return false;
    return !(p.ax.vertical && o > p.maxSpacing);
}

// Whether text runs through the middle of the run: the boxes of a list not inside it that
// overlap it along the line and reach its centre band, counted and their lengths summed.
void countCrossing(const COMP_BOX *run, const COMP_BOX *list, const Pass &p, int32_t &count,
                   double &sum) {
    if (list == nullptr) return;
    const SearchAxis &ax = p.ax;
    const int32_t c = (ax.c0(run) + ax.c1(run)) / 2;
    const int32_t b = static_cast<int32_t>(p.K * 3 / 10);
    for (const COMP_BOX *x = list->next; x != list; x = x->next) {
        if (inside(x, run) || ax.a1(x) < ax.a0(run) || ax.a0(x) > ax.a1(run)) continue;
        if (ax.c1(x) < c - b || ax.c0(x) > c + b) continue;
        ++count;
        sum += ax.along(x);
    }
}

// One direction: dots to runs, the runs judged and joined, kept runs to fields. 1; -111.
int findRuns(LayoutContext *ctx, COMP_BOX *dots, COMP_BOX **runs, FLD **flds, const Pass &p) {
    const SearchAxis &ax = p.ax;
    if (countBoxList(dots) == 0) return ENG_OK;
    if (chainDots(dots, runs, p) != ENG_OK) return ENG_ERR_MEMORY;
    if (*runs == nullptr) return ENG_OK;
    COMP_BOX *head = *runs;
    const int sorted = ax.vertical ? quickSortBoxListByLeftTop(head) : quickSortBoxListByTop(head);
    if (sorted != ENG_OK) return ENG_ERR_MEMORY;
    const int32_t shortest = p.size * 150 / 100;
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        if (ax.along(r) < shortest) r = dropRun(r, dots);
    }
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        if (!regular(r, dots, p)) r = dropRun(r, dots);
    }
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        int32_t count = 0;
        double sum = 0;
        countCrossing(r, ctx->compList, p, count, sum);
        countCrossing(r, ctx->smallList, p, count, sum);
        const double length = ax.along(r);
        if (count >= length / (4 * p.K) + 2 || sum > 0.2 * length) r = dropRun(r, dots);
    }
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        const int32_t cr = (ax.c0(r) + ax.c1(r)) / 2;
        for (COMP_BOX *q = head->next; q != head; q = q->next) {
            if (q == r) continue;
            const int32_t cq = (ax.c0(q) + ax.c1(q)) / 2;
            if (std::abs(cr - cq + 1) <= p.k && ax.a1(q) >= ax.a0(r) - shortest &&
                ax.a1(r) + shortest >= ax.a0(q)) {
                unite(r, q);
                q = deleteBoxNode(q);
            }
        }
    }
    for (COMP_BOX *r = head->next; r != head; r = r->next) {
        if (ax.along(r) < p.minLength) r = dropRun(r, dots);
    }
    if (countBoxList(head) == 0) {
        freeBoxList(runs);
        return ENG_OK;
    }
    if (addDottedLineFlds(head, flds, ctx) != ENG_OK) return ENG_ERR_MEMORY;
    if (ax.vertical) {
        sortFldByCentreX(*flds);
    } else {
        sortFldByCentreY(*flds);
    }
    return ENG_OK;
}

// Copies every box of a list (rectangle and black pixels, kind 1) that passes the test.
template <typename Keep>
int copyDots(COMP_BOX *list, COMP_BOX **dots, Keep keep) {
    for (const COMP_BOX *b = list->next; b != list; b = b->next) {
        if (!keep(b)) continue;
        COMP_BOX *d = appendBoxNode(dots);
        if (d == nullptr) return ENG_ERR_MEMORY;
        std::copy(b->box, b->box + 4, d->box);
        d->pixelCount = b->pixelCount;
        d->kind = 1;
    }
    return ENG_OK;
}

// Deletes the first box of the list with the rectangle.
void deleteSameBox(COMP_BOX *list, const COMP_BOX *d) {
    if (list == nullptr) return;
    for (COMP_BOX *b = list->next; b != list; b = b->next) {
        if (std::equal(b->box, b->box + 4, d->box)) {
            deleteBoxNode(b);
            return;
        }
    }
}

}  // namespace

/*
 * collectDotCandidates: the components filling at least 45 % of their box, narrower than
 * width and lower than height, then every small box, copied into *dots (kind 1). An empty
 * component or small-box list is freed, and an empty component list ends the search. 1; -111.
 */
int collectDotCandidates(LayoutContext *ctx, COMP_BOX **dots, int32_t width, int32_t height) {
    if (ctx == nullptr || dots == nullptr) return ENG_OK;
    if (countBoxList(ctx->compList) == 0) {
        freeBoxList(&ctx->compList);
        return ENG_OK;
    }
    auto solid = [width, height](const COMP_BOX *b) {
        const int32_t w = b->box[2] - b->box[0] + 1, h = b->box[3] - b->box[1] + 1;
        return static_cast<double>(b->pixelCount) / (static_cast<double>(w) * h) >= 0.45 &&
               w < width && h < height;
    };
    if (copyDots(ctx->compList, dots, solid) != ENG_OK) return ENG_ERR_MEMORY;
    if (countBoxList(ctx->smallList) == 0) {
        freeBoxList(&ctx->smallList);
        return ENG_OK;
    }
    return copyDots(ctx->smallList, dots, [](const COMP_BOX *) { return true; });
}

/*
 * addDottedLineFlds: each run becomes a field of areaType 18 with the mode record fmodeIn:
 * a run wider than tall flag 1 with top and bottom at its centre row, else flag 2 with left
 * and right at its centre column. The fields of the list are then numbered 1, 2, ... in list
 * order (row). 1; -111 (what was appended stays).
 */
int addDottedLineFlds(const COMP_BOX *runs, FLD **list, const LayoutContext *ctx) {
    if (runs == nullptr || list == nullptr || ctx == nullptr) return ENG_OK;
    for (const COMP_BOX *r = runs->next; r != runs; r = r->next) {
        FLD *f = appendFld(list);
        if (f == nullptr) return ENG_ERR_MEMORY;
        std::copy(r->box, r->box + 4, f->Fbox);
        f->mode = ctx->fmodeIn;
        f->mode.areaType = 18;
        if (r->box[3] - r->box[1] < r->box[2] - r->box[0]) {
            f->flag = 1;
            f->Fbox[1] = f->Fbox[3] = (r->box[1] + r->box[3]) / 2;
        } else {
            f->flag = 2;
            f->Fbox[0] = f->Fbox[2] = (r->box[0] + r->box[2]) / 2;
        }
    }
    int32_t row = 1;
    for (FLD *f = (*list)->Np; f != *list; f = f->Np) f->row = row++;
    return ENG_OK;
}

/*
 * removeDotBoxesFromLists: the dots on a line (group not 0) are deleted from compList and
 * smallList, the first box of each with the same rectangle; the three lists are sorted first
 * by top (by right descending in vertical writing). 1; -111 when a sort fails.
 */
int removeDotBoxesFromLists(LayoutContext *ctx, COMP_BOX *dots) {
    if (ctx == nullptr || dots == nullptr) return ENG_OK;
    const bool across = ctx->fmode.letterDir != 0 && ctx->fmode.letterDir != 2;
    for (COMP_BOX *l : {dots, ctx->compList, ctx->smallList}) {
        if (l == nullptr) continue;
        if ((across ? quickSortBoxListByRightDesc(l) : quickSortBoxListByTop(l)) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }
    for (const COMP_BOX *d = dots->next; d != dots; d = d->next) {
        if (d->group == 0) continue;
        deleteSameBox(ctx->compList, d);
        deleteSameBox(ctx->smallList, d);
    }
    return ENG_OK;
}

/* collapseAndMoveLineBoxes: each run becomes a line (a wide one its centre row, else its
 * centre column) and all move to the end of *target. Return: what the move returns. */
int collapseAndMoveLineBoxes(COMP_BOX **runs, COMP_BOX **target) {
    if (runs == nullptr || *runs == nullptr) return ENG_OK;
    for (COMP_BOX *r = (*runs)->next; r != *runs; r = r->next) {
        if (r->box[3] - r->box[1] < r->box[2] - r->box[0]) {
            r->box[1] = r->box[3] = (r->box[1] + r->box[3]) / 2;
        } else {
            r->box[0] = r->box[2] = (r->box[0] + r->box[2]) / 2;
        }
    }
    return moveBoxList(runs, target);
}

/*
 * detectDottedLines: when hdottedLine (vdottedLine) is 1, the rows (columns) of regular dots
 * of the region become dotted-line fields of cells' hRuleFld (vRuleFld), their dots are
 * deleted from compList and smallList, and with hdottedSeparate (vdottedSeparate) 1 the lines
 * join hRuleList (vRuleList) as separators. compList ends sorted by top, then left. 1; -111
 * (fields already appended stay).
 */
int detectDottedLines(LayoutContext *ctx, CellStruct *cells) {
    if (ctx == nullptr || cells == nullptr || ctx->pict == nullptr) return ENG_OK;
    const fmode &mode = ctx->fmode;
    if (mode.hdottedLine == 0 && mode.vdottedLine == 0) return ENG_OK;
    if (ctx->compList != nullptr && quickSortBoxListByTopLeft(ctx->compList) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    const double K = ctx->pict->res * 4 / 100.0;
    const int32_t k = static_cast<int32_t>(K * 10 / 10);
    const int32_t least = static_cast<int32_t>(25 * K / 10);
    const int32_t lw = std::max(ctx->charW, least), lh = std::max(ctx->charH, least);
    const int32_t lengthPct = LayoutParams[LP_dotMaxLengthPercent];
    const int32_t thickPct = LayoutParams[LP_dotMaxThicknessPercent];
    WorkLists work;
    if (mode.hdottedLine == 1) {
        if (collectDotCandidates(ctx, &work.hDots, lw * lengthPct / 100, lh * thickPct / 100) !=
            ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        if (countBoxList(work.hDots) > kMostDots) return ENG_OK;
        if (work.hDots != nullptr && quickSortBoxListByLeftTop(work.hDots) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        Pass p{{false}, K, k, ctx->charW, lw, 0, 0, 0, LayoutParams[LP_hDottedLineMinLength], 0};
        p.step = std::max(k, ctx->gapX) + lw;
        p.slack = LayoutParams[LP_hDotJoinSlackPercent] * p.step / 100;
        p.reach = LayoutParams[LP_hDotJoinReachPercent] * p.step / 100;
        if (findRuns(ctx, work.hDots, &work.hRuns, &cells->hRuleFld, p) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }
    if (mode.vdottedLine == 1) {
        if (collectDotCandidates(ctx, &work.vDots, lh * thickPct / 100, lw * lengthPct / 100) !=
            ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        if (countBoxList(work.vDots) > kMostDots) return ENG_OK;
        if (work.vDots != nullptr && quickSortBoxListByTop(work.vDots) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        Pass p{
            {true},          K, k, ctx->charH, lh, 0, 0, 0, LayoutParams[LP_vDottedLineMinLength],
            1.7 * ctx->charH};
        p.step = std::max(k, ctx->gapY) + lh;
        p.slack = LayoutParams[LP_vDotJoinSlackPercent] * p.step / 100;
        p.reach = LayoutParams[LP_vDotJoinReachPercent] * p.step / 100;
        if (findRuns(ctx, work.vDots, &work.vRuns, &cells->vRuleFld, p) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
    }
    if (mode.hdottedLine == 1) {
        if (removeDotBoxesFromLists(ctx, work.hDots) != ENG_OK) return ENG_ERR_MEMORY;
        if (mode.hdottedSeparate == 1) {
            if (collapseAndMoveLineBoxes(&work.hRuns, &ctx->hRuleList) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
            sortBoxListByCentreY(ctx->hRuleList);
        }
    }
    if (mode.vdottedLine == 1) {
        if (removeDotBoxesFromLists(ctx, work.vDots) != ENG_OK) return ENG_ERR_MEMORY;
        if (mode.vdottedSeparate == 1) {
            if (collapseAndMoveLineBoxes(&work.vRuns, &ctx->vRuleList) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
            sortBoxListByCentreX(ctx->vRuleList);
        }
    }
    work.freeAll();
    if (ctx->compList != nullptr && quickSortBoxListByTopLeft(ctx->compList) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}
