/*
 * line_cand_merge.cpp: joining line candidates that belong to one line.
 *
 *   Merging   mergeOverlappingLineCands, joinLineCandsVertically, mergeCollinearLineCands
 *   Order     sortLineCandsByStart
 *
 * A candidate absorbed into another gives it its run links and its box and is released; the
 * candidate count is left to measureLineCands.
 */
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// Puts from's run links in front of to's, unites the boxes, unlinks from (after prev) and
// releases it.
void absorb(LINE_CAND *to, LINE_CAND *prev, LINE_CAND *from) {
    if (from->runs != nullptr) {
        RUN_LINK *tail = from->runs;
        while (tail->next != nullptr) tail = tail->next;
        tail->next = to->runs;
        to->runs = from->runs;
        from->runs = nullptr;
    }
    eng::growBox(to, from);
    prev->next = from->next;
    eng::releaseCand(from);
}

// The first run of a (in its link order) that b links too, or null.
RUN_NODE *sharedRun(const LINE_CAND *a, const LINE_CAND *b) {
    std::unordered_set<const RUN_NODE *> inB;
    for (const RUN_LINK *l = b->runs; l != nullptr; l = l->next) inB.insert(l->run);
    for (const RUN_LINK *l = a->runs; l != nullptr; l = l->next) {
        if (inB.count(l->run) != 0) return l->run;
    }
    return nullptr;
}

// Row of the line through a's fitted start and end points at column x.
double rowOnFit(const LINE_CAND *a, int32_t x) {
    if (a->endX == a->startX) return a->startY;
    return a->startY +
           static_cast<double>(x - a->startX) * (a->endY - a->startY) / (a->endX - a->startX);
}

}  // namespace

/*
 * mergeOverlappingLineCands
 * Notes:
 *   1. For each candidate A and each later B whose box overlaps A's: when a run of A is linked
 *      in B too, B's first link to it is dropped, A's links follow B's remaining ones, A's box
 *      grows and B is released; the scan of later candidates then starts again for A.
 */
void mergeOverlappingLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    for (LINE_CAND *a = ctx->lineCands; a != nullptr; a = a->next) {
        LINE_CAND *prev = a;
        LINE_CAND *b = a->next;
        while (b != nullptr) {
            RUN_NODE *shared = eng::boxesMeet(a, b) ? sharedRun(a, b) : nullptr;
            if (shared == nullptr) {
                prev = b;
                b = b->next;
                continue;
            }
            RUN_LINK **at = &b->runs;
            while ((*at)->run != shared) at = &(*at)->next;
            RUN_LINK *dropped = *at;
            *at = dropped->next;
            FREE(dropped, 0);
            RUN_LINK **tail = &b->runs;
            while (*tail != nullptr) tail = &(*tail)->next;
            *tail = a->runs;
            a->runs = b->runs;
            b->runs = nullptr;
            absorb(a, prev, b);
            prev = a;
            b = a->next;
        }
    }
}

/*
 * joinLineCandsVertically
 * Notes:
 *   1. With c = 0.15 mm: a later candidate B whose bottom lies within c of A's top, or whose top
 *      within c of A's bottom, joins A unless it lies more than 3c to the side, or both of
 *      |B.x0 - A.x1| and |A.x0 - B.x1| exceed refLength (two lines lying one over the other).
 *   2. B's links go in front of A's; after each join the scan for A starts again.
 */
void joinLineCandsVertically(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double c = eng::mmPixels(0.15, ctx->resolution);
    const double length = ctx->refLength;
    for (LINE_CAND *a = ctx->lineCands; a != nullptr; a = a->next) {
        LINE_CAND *prev = a;
        LINE_CAND *b = a->next;
        while (b != nullptr) {
            const bool touching = std::abs(b->y1 - a->y0) <= c || std::abs(b->y0 - a->y1) <= c;
            const bool aside = b->x0 - a->x1 > 3 * c || a->x0 - b->x1 > 3 * c;
            const bool apart = std::abs(b->x0 - a->x1) > length && std::abs(a->x0 - b->x1) > length;
            if (!touching || aside || apart) {
                prev = b;
                b = b->next;
                continue;
            }
            absorb(a, prev, b);
            prev = a;
            b = a->next;
        }
    }
}

LINE_CAND *sortLineCandsByStart(LINE_CAND *list) {
    return eng::stableSortList(list, [](const LINE_CAND *c) { return c->startX; });
}

/*
 * mergeCollinearLineCands: on a list sorted by startX, with d = 0.7 mm.
 * Notes:
 *   1. A is the next candidate whose successor starts within d of its end. Every later B that
 *      starts within d of A's end (A.x1 read anew each time) and whose startY lies less than
 *      min(3 x A.thickness, d) from A's fitted line at B's startX joins A: links in front, box
 *      united, and A takes B's end point when B ends further right.
 *   2. The search then goes on with the candidate after A.
 */
void mergeCollinearLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double d = eng::mmPixels(0.7, ctx->resolution);
    LINE_CAND *a = ctx->lineCands;
    while (a != nullptr) {
        while (a != nullptr && (a->next == nullptr || a->next->x0 > a->x1 + d)) a = a->next;
        if (a == nullptr) break;
        const double e = std::min(3.0 * a->thickness, d);
        LINE_CAND *prev = a;
        LINE_CAND *b = a->next;
        while (b != nullptr) {
            if (b->x0 <= a->x1 + d && std::fabs(b->startY - rowOnFit(a, b->startX)) < e) {
                if (b->endX > a->endX) {
                    a->endX = b->endX;
                    a->endY = b->endY;
                }
                absorb(a, prev, b);
                b = prev->next;
            } else {
                prev = b;
                b = b->next;
            }
        }
        a = a->next;
    }
}
