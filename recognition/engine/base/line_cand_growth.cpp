/*
 * line_cand_growth.cpp: adding to the line candidates the runs of a printed line that the pairs
 * missed: flat runs at the ends and sides, short continuations, fragments across small gaps.
 *
 *   At the ends      attachRunsToLineCandEnds, addLongRunsNearLineCands
 *   Thickening       thickenThinLineCands
 *   Along the rows   extendLineCandsAlongRows, addIsolatedRunsInLineSpan,
 *                    extendLineCandsAcrossGaps
 *
 * A run is free for growth when it is in no candidate (state not 1). Adding a run links it at
 * the candidate's head, so a walk over a candidate's links started before the addition never
 * meets it. Each operation returns 1, or -111 as soon as a link cannot be had (what was added
 * stays).
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

bool isFree(const RUN_NODE *r) {
    return r->state != RUN_IN_LINE;
}

// The run of the row index for a row, or null outside the image or for a row without runs.
RUN_NODE *firstOfRow(const RunCompStruct *ctx, int32_t row) {
    if (ctx->rowIndex == nullptr || row < 0 || row >= ctx->imageHeight) return nullptr;
    return ctx->rowIndex[row];
}

// Left end, one touching list: the first run starting left of x is added when flat and free.
// 1 added, 0 not, -111.
int attachFromList(const RUN_LINK *l, int32_t x, LINE_CAND *cand) {
    for (; l != nullptr; l = l->next) {
        RUN_NODE *r = l->run;
        if (r->x0 >= x) continue;
        if (r->y1 - r->y0 > 2 || !isFree(r)) return 0;
        return addRunToLineCand(r, cand) == ENG_OK ? 1 : ENG_ERR_MEMORY;
    }
    return 0;
}

// Left end, in the row of s and the row below: the first run of a row not ending d or more
// before s is added when it ends left of s, is shorter than c and free.
int attachFromRows(const RunCompStruct *ctx, const RUN_NODE *s, LINE_CAND *cand, double c,
                   double d) {
    int added = 0;
    for (int32_t row = s->y0; row <= s->y0 + 1; ++row) {
        if (row <= 0) continue;
        for (RUN_NODE *r = firstOfRow(ctx, row); r != nullptr && r->y0 == row; r = r->next) {
            if (s->x0 - r->x1 >= d) continue;
            if (r->x1 < s->x0 && r->x1 - r->x0 < c && isFree(r)) {
                if (addRunToLineCand(r, cand) != ENG_OK) return ENG_ERR_MEMORY;
                added = 1;
            }
            break;
        }
    }
    return added;
}

// Right end: the first run of a row starting after s.x1 (when the row has none, the walk runs
// on into the next row of the run list and takes the first there).
RUN_NODE *firstAfter(const RunCompStruct *ctx, const RUN_NODE *s, int32_t row) {
    RUN_NODE *r = firstOfRow(ctx, row);
    while (r != nullptr && r->y0 == row && r->x0 <= s->x1) r = r->next;
    if (r == nullptr || r->y0 == row) return r;
    const int32_t on = r->y0;
    while (r != nullptr && r->y0 == on && r->x0 <= s->x1) r = r->next;
    return r != nullptr && r->y0 == on ? r : nullptr;
}

int attachAtRight(const RunCompStruct *ctx, RUN_NODE *s, LINE_CAND *cand, double c, double d) {
    auto fits = [&](const RUN_NODE *r) {
        return r->x1 - r->x0 < c && r->x0 - s->x1 < d && isFree(r);
    };
    RUN_NODE *next = s->next;
    if (next != nullptr && next->y0 == s->y0 && fits(next)) {
        return addRunToLineCand(next, cand) == ENG_OK ? 1 : ENG_ERR_MEMORY;
    }
    const int32_t rows[3] = {s->y0 + 1, s->y0 + 2, s->y0 - 1};
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && s->y0 < 2) break;
        RUN_NODE *r = firstAfter(ctx, s, rows[i]);
        if (r != nullptr && fits(r))
            return addRunToLineCand(r, cand) == ENG_OK ? 1 : ENG_ERR_MEMORY;
    }
    return 0;
}

// One side of thickenThinLineCands: beyond(r) is r's list further from the line.
template <class Beyond>
int thickenSide(const RUN_LINK *l, const RUN_NODE *s, LINE_CAND *cand, int32_t flatRows, bool at200,
                Beyond beyond) {
    for (; l != nullptr; l = l->next) {
        RUN_NODE *r = l->run;
        if (!isFree(r) || r->y1 - r->y0 >= flatRows) continue;
        const RUN_LINK *b = beyond(r);
        const bool take = b == nullptr || beyond(b->run) == nullptr ||
                          r->x1 - r->x0 > 1.5 * (b->run->x1 - b->run->x0) ||
                          (r->x1 == s->x1 && r->x0 <= s->x0) ||
                          (at200 && r->x0 == s->x0 && r->x1 >= s->x1);
        if (take && addRunToLineCand(r, cand) != ENG_OK) return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}

// Collects at most 10000 free runs of the rows around r that pass the test.
template <class Test>
void collectAround(const RunCompStruct *ctx, int32_t r, int32_t step, std::vector<RUN_NODE *> &out,
                   Test test) {
    out.clear();
    for (int32_t row = std::max(r + step - 1, 0);
         row <= std::min(r + step + 1, ctx->imageHeight - 1); ++row) {
        for (RUN_NODE *x = firstOfRow(ctx, row); x != nullptr && x->y0 == row; x = x->next) {
            if (out.size() >= 10000) return;
            if (isFree(x) && test(x)) out.push_back(x);
        }
    }
}

// The row step of the gap search: trunc(rise / length x 50) held to -2..2 (held before the
// truncation, so a length of 0 cannot overflow it).
int32_t rowStep(int32_t rise, int32_t length) {
    if (rise == 0) return 0;
    const double f = static_cast<double>(rise) / length * 50;
    return static_cast<int32_t>(std::trunc(std::clamp(f, -2.0, 2.0)));
}

// Leftwards (then rightwards) across gaps of at most e; r receives the row reached. 1, -111.
int extendLeft(RunCompStruct *ctx, LINE_CAND *c, double e, std::vector<RUN_NODE *> &found,
               int32_t &r) {
    r = c->startY;
    while (1 < r && r < ctx->imageHeight - 2) {
        collectAround(ctx, r, rowStep(r - c->endY, c->endX - c->startX + 1), found,
                      [c](const RUN_NODE *x) { return x->x1 < c->startX; });
        if (found.empty()) break;
        std::stable_sort(found.begin(), found.end(),
                         [](const RUN_NODE *a, const RUN_NODE *b) { return a->x1 > b->x1; });
        if (c->startX - found[0]->x1 > e) break;
        size_t taken = 1;
        while (taken < found.size() && found[taken - 1]->x0 - found[taken]->x1 < e) ++taken;
        for (size_t i = 0; i < taken; ++i) {
            if (addRunToLineCand(found[i], c) != ENG_OK) return ENG_ERR_MEMORY;
            c->startX = std::min(c->startX, found[i]->x0);
        }
        r = found[taken - 1]->y0;
    }
    return ENG_OK;
}

int extendRight(RunCompStruct *ctx, LINE_CAND *c, double e, int32_t leftRow,
                std::vector<RUN_NODE *> &found) {
    int32_t r = c->endY;
    while (1 < r && r < ctx->imageHeight - 2) {
        collectAround(ctx, r, rowStep(r - leftRow, c->endX - c->startX + 1), found,
                      [c](const RUN_NODE *x) { return x->x0 > c->endX; });
        if (found.empty()) break;
        std::stable_sort(found.begin(), found.end(),
                         [](const RUN_NODE *a, const RUN_NODE *b) { return a->x0 < b->x0; });
        if (found[0]->x0 - c->endX > e) break;
        size_t taken = 1;
        while (taken < found.size() && found[taken]->x0 - found[taken - 1]->x1 < e) ++taken;
        for (size_t i = 0; i < taken; ++i) {
            if (addRunToLineCand(found[i], c) != ENG_OK) return ENG_ERR_MEMORY;
            c->endX = std::max(c->endX, found[i]->x1);
        }
        r = found[taken - 1]->y0;
    }
    return ENG_OK;
}

}  // namespace

/*
 * attachRunsToLineCandEnds: with c = 5 mm and d = 0.3 mm, for every run S of every candidate:
 *   1. S starting at the candidate's x0: the first run of S's above list starting left of S,
 *      then the first of its below list starting left of the candidate's x0, each added when
 *      flat (at most 2 rows down to up) and free. As long as this call has added nothing, also
 *      the first run of S's row and of the row below (rows 1 .. imageHeight - 1) that does not
 *      end d or more before S, when it ends left of S, is shorter than c and free.
 *   2. S ending at the candidate's x1: the next run of the list when it lies in S's row, else
 *      the first run starting after S.x1 in the next two rows down, then the row above (S's
 *      row at least 2), the first one shorter than c, starting less than d after S.x1 and free.
 *   Return: 1 something was added, 0 nothing, -111; rowIndex must be built
 */
int attachRunsToLineCandEnds(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double c = eng::mmPixels(5, ctx->resolution), d = eng::mmPixels(0.3, ctx->resolution);
    int added = 0;
    for (LINE_CAND *cand = ctx->lineCands; cand != nullptr; cand = cand->next) {
        for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
            RUN_NODE *s = l->run;
            if (s->x0 == cand->x0) {
                int a = attachFromList(s->above, s->x0, cand);
                const int b = a < 0 ? a : attachFromList(s->below, cand->x0, cand);
                if (a < 0 || b < 0) return ENG_ERR_MEMORY;
                added |= a | b;
                if (added == 0) {
                    a = attachFromRows(ctx, s, cand, c, d);
                    if (a < 0) return ENG_ERR_MEMORY;
                    added |= a;
                }
            }
            if (s->x1 == cand->x1) {
                const int a = attachAtRight(ctx, s, cand, c, d);
                if (a < 0) return ENG_ERR_MEMORY;
                added |= a;
            }
        }
    }
    return added;
}

/*
 * thickenThinLineCands: for every candidate of thickness at most 1.5 and each of its runs S,
 * every free flat run R of S's above list (fewer than 2 rows down to up, 3 at 200 dpi) is added
 * when nothing lies above R or above the first run above R, when R is more than 1.5 times as long
 * as that first run, or when R ends with S and starts at or left of it (at 200 dpi also when R
 * starts with S and ends at or right of it). The below list likewise.
 */
int thickenThinLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const bool at200 = ctx->resolution == 200;
    const int32_t flatRows = at200 ? 3 : 2;
    for (LINE_CAND *cand = ctx->lineCands; cand != nullptr; cand = cand->next) {
        if (cand->thickness > 1.5f) continue;
        for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
            const RUN_NODE *s = l->run;
            if (thickenSide(s->above, s, cand, flatRows, at200,
                            [](const RUN_NODE *r) { return r->above; }) != ENG_OK ||
                thickenSide(s->below, s, cand, flatRows, at200,
                            [](const RUN_NODE *r) { return r->below; }) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        }
    }
    return ENG_OK;
}

/* addLongRunsNearLineCands: free runs touching a candidate's run, longer than 1.05 x longRunMm
 * millimetres, whose x1 lies within 4 pixels of the candidate's x1 or x0 within 4 of its x0. */
int addLongRunsNearLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double c = eng::mmPixels(1.05 * ctx->longRunMm, ctx->resolution);
    for (LINE_CAND *cand = ctx->lineCands; cand != nullptr; cand = cand->next) {
        for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
            for (const RUN_LINK *t : {l->run->above, l->run->below}) {
                for (; t != nullptr; t = t->next) {
                    RUN_NODE *r = t->run;
                    if (!isFree(r) || r->x1 - r->x0 <= c) continue;
                    if (std::abs(r->x1 - cand->x1) > 4 && std::abs(r->x0 - cand->x0) > 4) continue;
                    if (addRunToLineCand(r, cand) != ENG_OK) return ENG_ERR_MEMORY;
                }
            }
        }
    }
    return ENG_OK;
}

/* extendLineCandsAlongRows: from every run of a candidate, the following runs of its row are
 * added while they are free and start less than mm after the run before them. */
int extendLineCandsAlongRows(RunCompStruct *ctx, double mm) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double gap = eng::mmPixels(mm, ctx->resolution);
    for (LINE_CAND *cand = ctx->lineCands; cand != nullptr; cand = cand->next) {
        for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
            const RUN_NODE *before = l->run;
            for (RUN_NODE *r = before->next;
                 r != nullptr && r->y0 == before->y0 && isFree(r) && r->x0 - before->x1 < gap;
                 r = r->next) {
                if (addRunToLineCand(r, cand) != ENG_OK) return ENG_ERR_MEMORY;
                before = r;
            }
        }
    }
    return ENG_OK;
}

/* addIsolatedRunsInLineSpan: from every run of a candidate, along its row while the runs end at
 * or before endX and are free, every run without touching runs is added. */
int addIsolatedRunsInLineSpan(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (LINE_CAND *cand = ctx->lineCands; cand != nullptr; cand = cand->next) {
        for (const RUN_LINK *l = cand->runs; l != nullptr; l = l->next) {
            const RUN_NODE *s = l->run;
            for (RUN_NODE *r = s->next;
                 r != nullptr && r->y0 == s->y0 && r->x1 <= cand->endX && isFree(r); r = r->next) {
                if (r->above == nullptr && r->below == nullptr &&
                    addRunToLineCand(r, cand) != ENG_OK) {
                    return ENG_ERR_MEMORY;
                }
            }
        }
    }
    return ENG_OK;
}

/*
 * extendLineCandsAcrossGaps (e = mm in pixels): for every candidate, leftwards from row startY
 * while 1 < row < imageHeight - 2, so growth stops on the rows next to the top and the bottom:
 * the free runs ending before startX in the three rows around row + step (at most 10000), the
 * one ending last first; it must end within e of startX, and
 * each next one less than e before the one taken before it. All taken runs are added, startX
 * becomes their smallest x0 and the row that of the last one. Then rightwards from endY likewise
 * (endX grows). The fitted rows are not changed.
 *   Return: 1, -111; -132 without a row index
 */
int extendLineCandsAcrossGaps(RunCompStruct *ctx, double mm) {
    if (ctx == nullptr || ctx->rowIndex == nullptr) return ENG_ERR_PARAM;
    const double e = eng::mmPixels(mm, ctx->resolution);
    try {
        std::vector<RUN_NODE *> found;
        found.reserve(64);
        for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
            int32_t leftRow = 0;
            if (extendLeft(ctx, c, e, found, leftRow) != ENG_OK ||
                extendRight(ctx, c, e, leftRow, found) != ENG_OK) {
                return ENG_ERR_MEMORY;
            }
        }
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    return ENG_OK;
}
