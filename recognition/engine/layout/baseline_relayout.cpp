/*
 * baseline_relayout.cpp: Latin lines that hold several text rows re-cut along fitted baselines.
 *
 *   Baselines           fitBaselines, quickSortBoxesForBaseline
 *   Re-layout           relayoutBlocksByBaselines
 *
 * Latin text set tight has descenders touching the ascenders of the next row, so one grouped
 * line can hold two or more rows. Such a line is cut at the thin rows of its ink profile, a
 * least-squares baseline is fitted through the bottoms of each row's characters, each character
 * goes to the row whose baseline it sits on, and the rows replace the line. Then small boxes
 * are attached again, specks dropped and rows of accents joined to the line below them.
 */
#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/owned.h"
#include "box_ring.h"
#include "common_boxes.h"
#include "enomen.h"
#include "field_steps.h"
#include "layout_steps.h"
#include "pointer_sort.h"
#include "rects.h"
#include "sub_context.h"
#include "base/boxes_stage.h"

namespace {

constexpr int32_t kMaxCandidates = 29;

// A CALLOC block of n values owned for the length of a scope.
template <class T>
struct OwnedArray {
    T *p = nullptr;
    unsigned long n = 0;
    OwnedArray() = default;
    OwnedArray(const OwnedArray &) = delete;
    OwnedArray &operator=(const OwnedArray &) = delete;
    ~OwnedArray() { FREE(p, n * sizeof(T)); }
    bool allocate(unsigned long count) {
        n = count;
        p = static_cast<T *>(CALLOC(count, sizeof(T)));
        return p != nullptr;
    }
};

using eng::widen;

bool strictlyOverlap(const int32_t *a, const int32_t *b) {
    return a[0] < b[2] && a[2] > b[0] && a[1] < b[3] && a[3] > b[1];
}

// A new row line at the end of rows, its member list made; null when a node was refused.
COMP_BOX *newRow(COMP_BOX **rows, const COMP_BOX *line) {
    COMP_BOX *row = appendBoxNode(rows);
    if (row == nullptr) return nullptr;
    row->memberList = eng::takeBoxHead();
    if (row->memberList == nullptr) {
        deleteBoxNode(row);
        return nullptr;
    }
    row->kind = line->kind;
    row->dir = line->dir;
    row->box[0] = row->box[1] = INT32_MAX;
    row->box[2] = row->box[3] = INT32_MIN;
    return row;
}

// Moves box (linked in some list) to the end of row's members and widens the row.
void moveIntoRow(COMP_BOX *box, COMP_BOX *row) {
    eng::BoxRing::unlink(box);
    eng::BoxRing::linkTail(row->memberList, box);
    widen(row->box, box->box);
}

// In a line: the boxes of work (sorted by top) handed row by row to the baselines.
int distributeToRows(COMP_BOX *work, COMP_BOX **rows, const COMP_BOX *line, const double *s,
                     const double *o, int32_t rowCount) {
    for (int32_t i = 0; i < rowCount; ++i) {
        // The highest point of the baseline over the line.
        const int32_t f =
            static_cast<int32_t>(o[i] + s[i] * (s[i] > 0 ? line->box[0] : line->box[2]));
        COMP_BOX *row = newRow(rows, line);
        if (row == nullptr) return ENG_ERR_MEMORY;
        for (COMP_BOX *b = work->next; b != work;) {
            COMP_BOX *next = b->next;
            const int32_t centre = (b->box[0] + b->box[2]) / 2;
            if (static_cast<int32_t>(o[i] + s[i] * centre) >= b->box[1]) {
                moveIntoRow(b, row);
            } else if (b->box[1] > f) {
                break;
            }
            b = next;
        }
        if (row->memberList->next == row->memberList) deleteBoxNode(row);
    }
    return ENG_OK;
}

// In a line: a box left over joins the first line of another block it overlaps.
void joinLeftoversToOtherLines(COMP_BOX *work, const LayoutContext *ctx, const COMP_BOX *line) {
    for (COMP_BOX *b = work->next; b != work;) {
        COMP_BOX *next = b->next;
        COMP_BOX *target = nullptr;
        for (COMP_BOX *k = ctx->compList->next; k != ctx->compList && target == nullptr;
             k = k->next) {
            if (k->memberList == nullptr) continue;
            for (COMP_BOX *l = k->memberList->next; l != k->memberList; l = l->next) {
                if (l != line && l->memberList != nullptr && strictlyOverlap(b->box, l->box)) {
                    target = l;
                    break;
                }
            }
        }
        if (target != nullptr) {
            moveIntoRow(b, target);
            sortBoxListByTop(target->memberList);
        }
        b = next;
    }
}

// In a line: the small members of the rows taken out into small and attached again to
// the row they lie at (several candidates: chooseLineForBox); those finding none are dropped.
void reattachSmallBoxes(COMP_BOX *rows, COMP_BOX *small, const LayoutContext *ctx) {
    const int32_t size = LayoutParams[LP_smallBoxSize];
    for (COMP_BOX *r = rows->next; r != rows; r = r->next) {
        for (COMP_BOX *m = r->memberList->next; m != r->memberList;) {
            COMP_BOX *next = m->next;
            if (m->box[2] - m->box[0] < size && m->box[3] - m->box[1] < size) {
                eng::BoxRing::unlink(m);
                eng::BoxRing::linkTail(small, m);
            }
            m = next;
        }
    }
    const int32_t pitch = ctx->gapX + ctx->charW;
    const int32_t reach = ctx->lineSpace / 5;
    for (COMP_BOX *s = small->next; s != small;) {
        COMP_BOX *next = s->next;
        const int32_t *b = s->box;
        if (b[2] - b[0] + b[3] - b[1] + 2 >= LayoutParams[LP_minAttachSpan]) {
            COMP_BOX *cands[kMaxCandidates];
            int32_t n = 0;
            for (COMP_BOX *r = rows->next; r != rows && n < kMaxCandidates; r = r->next) {
                const int32_t *l = r->box;
                if (b[3] >= l[1] - reach && l[3] + reach >= b[1] && b[2] >= l[0] - pitch / 2 &&
                    l[2] + ctx->charW + ctx->gapX >= b[0]) {
                    cands[n++] = r;
                }
            }
            if (n > 0) moveIntoRow(s, n == 1 ? cands[0] : chooseLineForBox(ctx, s, cands, n));
        }
        s = next;
    }
}

class BaselineRelayout {
public:
    BaselineRelayout(LayoutContext *ctx, SubLayoutContext &sub)
        : ctx_(ctx),
          sub_(sub),
          join_(((ctx->charW + ctx->gapX) * LayoutParams[LP_joinGapPercent] / 100) * 2) {}

    // Re-cuts line l of a block when it holds several rows. 1; -111.
    int line(COMP_BOX *l) {
        const int32_t members = countBoxList(l->memberList);
        if (members < 2 || members <= 6 || l->box[3] - l->box[1] + 1 < 2 * ctx_->charW) {
            return ENG_OK;
        }
        sortBoxListByLeft(l->memberList);
        OwnedArray<int32_t> cuts;
        int32_t count = 0;
        {
            OwnedArray<int32_t> profile;
            int32_t length = 0;
            if (projectMemberBoxesOnY(&profile.p, &length, l) != ENG_OK) return ENG_ERR_MEMORY;
            profile.n = static_cast<unsigned long>(length);
            const int found = findLineCutsInProfile(&cuts.p, &count, profile.p, length, l, ctx_);
            cuts.n = cuts.p != nullptr ? static_cast<unsigned long>(count) : 0;
            if (found == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
            // No clean row structure, or no cut: every box would go back to one row, which
            // leaves the line as it is.
            if (found != ENG_OK || count == 0) return ENG_OK;
        }
        eng::OwnedBoxList work;
        if (copyBoxList(l->memberList, work.ref()) != ENG_OK ||
            cutTallBoxesAtRows(work.get(), cuts.p, count, ctx_) != ENG_OK ||
            quickSortBoxesForBaseline(work.get()) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        OwnedArray<double> slopes, offsets;
        const auto rowCount = static_cast<unsigned long>(count) + 1;
        if (!slopes.allocate(rowCount) || !offsets.allocate(rowCount)) return ENG_ERR_MEMORY;
        fitBaselines(work.get(), cuts.p, count, l, ctx_, slopes.p, offsets.p);
        sortBoxListByTop(work.get());

        eng::OwnedBoxList rows;
        if (initBoxList(rows.ref()) != ENG_OK ||
            distributeToRows(work.get(), rows.ref(), l, slopes.p, offsets.p,
                             static_cast<int32_t>(rowCount)) != ENG_OK) {
            return ENG_ERR_MEMORY;
        }
        joinLeftoversToOtherLines(work.get(), ctx_, l);
        if (countBoxList(work.get()) > 0) {
            if (sub_.group<false>(work.ref(), ctx_, join_) != ENG_OK ||
                moveBoxList(work.ref(), rows.ref()) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        }
        if (initBoxList(&sub_.ctx.smallList) != ENG_OK) return ENG_ERR_MEMORY;
        reattachSmallBoxes(rows.get(), sub_.ctx.smallList, ctx_);
        freeBoxList(&sub_.ctx.smallList);
        // A row that was all small boxes and got none back is no row.
        for (COMP_BOX *r = rows.get()->next; r != rows.get(); r = r->next) {
            if (r->memberList->next == r->memberList) r = deleteBoxNode(r);
        }
        if (countBoxList(rows.get()) > 1) {
            moveBoxListAfter(rows.ref(), l);
            deleteBoxNode(l);
        }
        return ENG_OK;
    }

private:
    LayoutContext *ctx_;
    SubLayoutContext &sub_;
    int32_t join_;
};

// Members of horizontal lines smaller than a twentieth of their line's height both ways.
void deleteSpecks(COMP_BOX *blocks) {
    for (COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
        if (k->dir != 0 || k->memberList == nullptr) continue;
        for (COMP_BOX *l = k->memberList->next; l != k->memberList; l = l->next) {
            if (l->memberList == nullptr) continue;
            const int32_t limit = (l->box[3] - l->box[1] + 1) / 20;
            for (COMP_BOX *m = l->memberList->next; m != l->memberList; m = m->next) {
                if (m->box[2] - m->box[0] < limit && m->box[3] - m->box[1] < limit) {
                    m = deleteBoxNode(m);
                }
            }
        }
    }
}

// A low, wide line right above a line more than twice its height joined into it. 1; -111.
int joinAccentRows(COMP_BOX *blocks, const LayoutContext *ctx) {
    const int16_t dpi = ctx->pict != nullptr ? ctx->pict->res : 0;
    const auto e = static_cast<int32_t>(dpi * 4.0 / 100 * 10 / 10);
    sortBoxListByTop(blocks);
    for (COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
        if (k->memberList == nullptr) continue;
        sortBoxListByTop(k->memberList);
        for (COMP_BOX *g = k->memberList->next; g != k->memberList && g->next != k->memberList;
             g = g->next) {
            COMP_BOX *n = g->next;
            const int32_t gh = g->box[3] - g->box[1] + 1;
            const int32_t nh = n->box[3] - n->box[1] + 1;
            if (g->box[2] - g->box[0] + 1 < e || gh > e) continue;
            if (nh > 2 * gh && n->box[3] - g->box[1] + 1 < nh * 150 / 100) {
                widen(g->box, n->box);
                if (moveBoxList(&n->memberList, &g->memberList) != ENG_OK) return ENG_ERR_MEMORY;
                deleteBoxNode(n);
            }
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * fitBaselines
 *   in:  list, boxes sorted by bottom; gaps, n row gaps in increasing order; line, the line's
 *        box; ctx, charH
 *   out: slopes, offsets, n + 1 entries: row i's baseline is y = offsets[i] + slopes[i] x x
 *   Return: 1
 * Notes:
 *   1. The walk over the boxes goes once: row i < n takes the boxes whose bottom lies above
 *      the middle of the next row ((g[i] + g[i + 1]) / 2, the last gap with the line's bottom),
 *      row n the rest above the line's bottom.
 *   2. Only boxes with bottom - top > charH / 2 enter the fit of (centre x, bottom). Fewer
 *      than five give a flat baseline at the row's gap (row n: at the line's bottom); boxes
 *      all of one centre x a flat one at their mean bottom.
 */
int fitBaselines(const COMP_BOX *list, const int32_t *gaps, int32_t n, const COMP_BOX *line,
                 const LayoutContext *ctx, double *slopes, double *offsets) {
    const int32_t lineBottom = line->box[3];
    if (n <= 0) {
        slopes[0] = 0;
        offsets[0] = lineBottom;
        return ENG_OK;
    }
    const COMP_BOX *b = list != nullptr ? list->next : nullptr;
    for (int32_t i = 0; i <= n; ++i) {
        int32_t limit = lineBottom;
        if (i < n - 1) {
            limit = (gaps[i] + gaps[i + 1]) / 2;
        } else if (i == n - 1) {
            limit = (gaps[n - 1] + lineBottom) / 2;
        }
        double count = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (; b != nullptr && b != list && b->box[3] < limit; b = b->next) {
            if (b->box[3] - b->box[1] <= ctx->charH / 2) continue;
            const double x = (b->box[0] + b->box[2]) * 0.5;
            const double y = b->box[3];
            count += 1;
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        if (count < 5) {
            slopes[i] = 0;
            offsets[i] = i < n ? gaps[i] : lineBottom;
            continue;
        }
        const double d = count * sxx - sx * sx;
        if (d != 0) {
            slopes[i] = (count * sxy - sx * sy) / d;
            offsets[i] = (sy * sxx - sx * sxy) / d;
        } else {
            slopes[i] = 0;
            offsets[i] = sy / count;
        }
    }
    return ENG_OK;
}

/*
 * quickSortBoxesForBaseline: the list by bottom, ascending, through a pointer array: middle
 * pivot, an explicit stack of 32 ranges with the smaller part always taken first (so the stack
 * cannot overflow), short ranges left to a closing insertion pass.
 *   Return: 1; -111 no array (the list unchanged); fewer than two boxes are left alone
 */
int quickSortBoxesForBaseline(COMP_BOX *list) {
    const auto bottom = [](const COMP_BOX *b) { return static_cast<int64_t>(b->box[3]); };
    return eng::quickSortRing<eng::BoxRing>(list, bottom, bottom);
}

/*
 * relayoutBlocksByBaselines
 *   in/out: ctx, whose compList holds blocks of lines of characters
 *   Return: 1; -111 (lines already replaced stay replaced; the private context is freed)
 * Notes:
 *   1. A line of a horizontal block with more than six members and at least twice charW high
 *      is cut into rows at the valleys of its row profile; each row gets its baseline and the
 *      characters whose top lies at or above it. Characters left over join a line of another
 *      block they overlap, or are grouped into lines of their own (join gap
 *      (charW + gapX) x joinGapPercent % x 2) beside the rows.
 *   2. Small members (both sides under smallBoxSize) are attached again to the row they lie at;
 *      those reaching no row are dropped.
 *   3. Two rows or more replace the line in its block; otherwise the line stays as it was.
 *   4. Then every member under a twentieth of its line's height both ways is deleted, and a
 *      line at least e = 0.04 x dpi wide and at most e high right above a line more than twice
 *      as high is joined into it; the blocks end sorted by top.
 */
int relayoutBlocksByBaselines(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0) return ENG_OK;
    SubLayoutContext sub(ctx);
    if (!sub.ready()) return ENG_ERR_MEMORY;
    BaselineRelayout relayout(ctx, sub);
    for (COMP_BOX *k = ctx->compList->next; k != ctx->compList; k = k->next) {
        if (k->dir != 0 || k->memberList == nullptr) continue;
        for (COMP_BOX *l = k->memberList->next; l != k->memberList;) {
            COMP_BOX *next = l->next;
            if (relayout.line(l) != ENG_OK) return ENG_ERR_MEMORY;
            l = next;
        }
    }
    deleteSpecks(ctx->compList);
    if (joinAccentRows(ctx->compList, ctx) != ENG_OK) return ENG_ERR_MEMORY;
    sortBoxListByTop(ctx->compList);
    return ENG_OK;
}
