/*
 * line_cand_make.cpp: making line candidates from the runs of a context.
 *
 *   Adding a run   addRunToLineCand
 *   Making         makeLineCandsFromLongRuns, makeLineCandsFromRunPairs,
 *                  makeLineCandsFromRowProfile, newLineCandFromFit
 *
 * A candidate's runs are linked at its head and get state 1; its box is that of its runs. A run
 * may be linked twice into one candidate (a pair whose two runs already sit in it adds one of
 * them again); it then counts twice wherever the candidate's runs are summed.
 */
#include <algorithm>
#include <new>
#include <vector>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// A new candidate holding the one run (box = the run's); null on memory failure (nothing kept).
LINE_CAND *candOfRun(RUN_NODE *run) {
    return eng::recordOfRun<LINE_CAND>(run, RUN_IN_LINE);
}

// Releases a list of candidates made by one call: their runs go back to state 0.
void dropMade(LINE_CAND *made) {
    while (made != nullptr) {
        LINE_CAND *next = made->next;
        for (RUN_LINK *l = made->runs; l != nullptr; l = l->next) l->run->state = RUN_FREE;
        eng::freeRunLinks(made->runs);
        FREE(made, 0);
        made = next;
    }
}

// Puts a list of new candidates in front of the context's candidates.
void putInFront(RunCompStruct *ctx, LINE_CAND *made) {
    if (made == nullptr) return;
    LINE_CAND *last = made;
    while (last->next != nullptr) last = last->next;
    last->next = ctx->lineCands;
    ctx->lineCands = made;
}

// The smallest x0 of a run and the runs of one of its touching lists.
int32_t leftmost(const RUN_NODE *r, const RUN_LINK *l) {
    int32_t x = r->x0;
    for (; l != nullptr; l = l->next) x = std::min(x, l->run->x0);
    return x;
}

int32_t rightmost(const RUN_NODE *r, const RUN_LINK *l) {
    int32_t x = r->x1;
    for (; l != nullptr; l = l->next) x = std::max(x, l->run->x1);
    return x;
}

/*
 * Offers the pair (u, d) to the candidates made so far, newest first, passing over those whose
 * top lies more than one row below d. In a candidate the first link to u or d decides: u found
 * adds d when d is eligible, d found adds u when u is eligible. 1 taken, 0 not, -111.
 */
int offerPair(LINE_CAND *made, RUN_NODE *u, RUN_NODE *d, bool uOk, bool dOk) {
    // No candidate of this call can hold a run that is not in a line.
    if (u->state != RUN_IN_LINE && d->state != RUN_IN_LINE) return 0;
    for (LINE_CAND *c = made; c != nullptr; c = c->next) {
        if (c->y0 > d->y0 + 1) continue;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            RUN_NODE *add = nullptr;
            if (l->run == u) {
                add = dOk ? d : nullptr;
            } else if (l->run == d) {
                add = uOk ? u : nullptr;
            } else {
                continue;
            }
            if (add == nullptr) break;
            return addRunToLineCand(add, c) == ENG_OK ? 1 : ENG_ERR_MEMORY;
        }
    }
    return 0;
}

}  // namespace

/* addRunToLineCand: 1, -111 (nothing changed), -132 null argument. */
int addRunToLineCand(RUN_NODE *run, LINE_CAND *cand) {
    if (run == nullptr || cand == nullptr) return ENG_ERR_PARAM;
    if (!eng::pushRunLink(&cand->runs, run)) return ENG_ERR_MEMORY;
    run->state = RUN_IN_LINE;
    eng::growBox(cand, run);
    return ENG_OK;
}

/* makeLineCandsFromLongRuns: pushed at the head of lineCands; lineCandCount is not changed. */
int makeLineCandsFromLongRuns(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
        if (r->above != nullptr || r->below != nullptr || r->x1 - r->x0 <= ctx->refLength) continue;
        LINE_CAND *c = candOfRun(r);
        if (c == nullptr) return ENG_ERR_MEMORY;
        c->next = ctx->lineCands;
        ctx->lineCands = c;
    }
    return ENG_OK;
}

/*
 * makeLineCandsFromRunPairs
 * Notes:
 *   1. L = refLength. For each pair (u of row y, d of row y + 1), bottom rows first: the span
 *      from the smallest x0 of the run starting further left and the runs it touches on the
 *      other side, to the largest x1 likewise, must reach L; a run is eligible when it lies in
 *      one row or is longer than L (x1 - x0 > L).
 *   2. A pair no candidate takes makes a new one: of both runs when both are eligible (u added
 *      first), else of the eligible one.
 *   3. The new candidates are put in front of lineCands (the context has none as a rule); on
 *      -111 they are released and their runs freed.
 */
int makeLineCandsFromRunPairs(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double length = ctx->refLength;
    auto eligible = [length](const RUN_NODE *r) {
        return r->y0 == r->y1 || r->x1 - r->x0 > length;
    };
    LINE_CAND *made = nullptr;
    for (const RUN_PAIR *p = ctx->pairs; p != nullptr; p = p->next) {
        RUN_NODE *u = p->upper, *d = p->lower;
        const int32_t from = u->x0 <= d->x0 ? leftmost(u, u->below) : leftmost(d, d->above);
        const int32_t to = u->x1 >= d->x1 ? rightmost(u, u->below) : rightmost(d, d->above);
        if (to - from < length) continue;
        const bool uOk = eligible(u), dOk = eligible(d);
        if (!uOk && !dOk) continue;
        const int taken = offerPair(made, u, d, uOk, dOk);
        if (taken == 1) continue;
        LINE_CAND *c = taken < 0 ? nullptr : candOfRun(uOk ? u : d);
        if (c != nullptr && uOk && dOk && addRunToLineCand(d, c) != ENG_OK) {
            dropMade(c);
            c = nullptr;
        }
        if (c == nullptr) {
            dropMade(made);
            return ENG_ERR_MEMORY;
        }
        c->next = made;
        made = c;
    }
    putInFront(ctx, made);
    return ENG_OK;
}

/*
 * makeLineCandsFromRowProfile
 * Notes:
 *   1. The limit is 0.75 x (x1 - x0 + 1) without a frame (frameKind 1), else 0.77 x frameExtentX
 *      in pixels. Rows of y0..y1 whose summed length of runs not in a line (each run counted in
 *      every row it covers) exceeds it form bands of consecutive rows.
 *   2. Every free run lying in one or two rows, or longer than the limit (x1 - x0), joins the
 *      most recently opened band whose rows, widened by one each way, hold it; that band's flag
 *      becomes 1.
 *   3. Every band becomes a candidate, the newest first, in front of lineCands. A band that took
 *      no run keeps flag 0 and the box x0..x1 by its rows.
 */
int makeLineCandsFromRowProfile(RunCompStruct *ctx, int32_t x0, int32_t y0, int32_t x1,
                                int32_t y1) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    if (y0 > y1) return ENG_OK;
    const double limit = ctx->frameKind == FRAME_NONE
                             ? 0.75 * (x1 - x0 + 1)
                             : 0.77 * eng::tenthsPixels(ctx->frameExtentX, ctx->resolution);
    struct Band {
        int32_t start, end;
        LINE_CAND *cand;
    };
    std::vector<double> sums;
    std::vector<Band> bands;
    try {
        sums.assign(static_cast<size_t>(y1 - y0) + 1, 0.0);
        for (const RUN_NODE *r = ctx->runs; r != nullptr; r = r->next) {
            if (r->state == RUN_IN_LINE) continue;
            for (int32_t y = std::max(r->y0, y0); y <= std::min(r->y1, y1); ++y) {
                sums[y - y0] += r->x1 - r->x0 + 1;
            }
        }
        for (int32_t y = y0; y <= y1; ++y) {
            if (sums[y - y0] <= limit) continue;
            if (!bands.empty() && y - bands.back().end <= 1) {
                bands.back().end = y;
            } else {
                bands.push_back({y, y, nullptr});
            }
        }
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    LINE_CAND *made = nullptr;
    for (Band &b : bands) {
        b.cand = static_cast<LINE_CAND *>(CALLOC(1, sizeof(LINE_CAND)));
        if (b.cand == nullptr) {
            dropMade(made);
            return ENG_ERR_MEMORY;
        }
        b.cand->x0 = x0;
        b.cand->x1 = x1;
        b.cand->y0 = b.start;
        b.cand->y1 = b.end;
        b.cand->next = made;
        made = b.cand;
    }
    for (RUN_NODE *r = ctx->runs; r != nullptr && !bands.empty(); r = r->next) {
        if (r->state != RUN_FREE || (r->y1 - r->y0 > 1 && r->x1 - r->x0 <= limit)) continue;
        for (auto b = bands.rbegin(); b != bands.rend(); ++b) {
            if (b->start - 1 > r->y0 || r->y1 > b->end + 1) continue;
            LINE_CAND *c = b->cand;
            if (c->flag == 0) {
                // The band's first run sets its box.
                c->x0 = r->x0;
                c->x1 = r->x1;
                c->y0 = r->y0;
                c->y1 = r->y1;
            }
            if (addRunToLineCand(r, c) != ENG_OK) {
                dropMade(made);
                return ENG_ERR_MEMORY;
            }
            c->flag = 1;
            break;
        }
    }
    putInFront(ctx, made);
    return ENG_OK;
}

/* newLineCandFromFit: box spanned by the two points, slope (endY - startY) / (endX - startX + 1);
 * 1, -111, -132 null list. */
int newLineCandFromFit(int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                       LINE_CAND **list) {
    if (list == nullptr) return ENG_ERR_PARAM;
    auto *c = static_cast<LINE_CAND *>(CALLOC(1, sizeof(LINE_CAND)));
    if (c == nullptr) return ENG_ERR_MEMORY;
    c->startX = startX;
    c->startY = startY;
    c->endX = endX;
    c->endY = endY;
    c->x0 = std::min(startX, endX);
    c->x1 = std::max(startX, endX);
    c->y0 = std::min(startY, endY);
    c->y1 = std::max(startY, endY);
    if (endX - startX + 1 != 0) c->slope = static_cast<float>(endY - startY) / (endX - startX + 1);
    c->next = *list;
    *list = c;
    return ENG_OK;
}
