/*
 * line_cand_shape.cpp: keeping only the line candidates shaped like ruled lines.
 *
 *   Shape        checkLineCandShape, checkLineCandShapePair, removeIrregularLineCands,
 *                removeLineCandsIfCompsBothSides, deleteFlaggedLineCands
 *   Crossings    countLineCandCrossings, removeShortLineCandsWithoutEnds,
 *                removeShortTwinLineCandsWithoutEnds
 *   Sizes        estimateLineLengthFromComps
 *
 * Horizontal lines live in the page context (ctx), vertical ones in its turned twin; W, the
 * twin's imageWidth, turns twin coordinates back to the page (see line_cand_absorb.cpp). A
 * candidate deleted for its shape frees its runs (state 0) for later components.
 */
#include <cmath>
#include <cstdlib>

#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

struct Point {
    int32_t x, y;
};

bool badShape(const LINE_CAND *c, double refLength, double minLength) {
    const int32_t length = c->x1 - c->x0;
    return 10 * c->thickness > length || (3 * refLength > length && std::fabs(c->slope) > 0.04) ||
           length < minLength;
}

// Column of a twin candidate's fitted line at a page row.
double twinColumnAt(const LINE_CAND *b, int32_t w, int32_t pageRow) {
    return b->startY + static_cast<double>(w - 1 - pageRow - b->startX) * b->slope;
}

// Row of a page candidate's fitted line at a page column.
double rowAt(const LINE_CAND *a, int32_t column) {
    return a->startY + static_cast<double>(column - a->startX) * a->slope;
}

// Tallies one page candidate a against one twin candidate b (page box pb).
void tally(LINE_CAND *a, LINE_CAND *b, const eng::TurnedBox &pb, int32_t w, double aLong,
           double bLong) {
    const double f = a->thickness + b->thickness;
    const Point aEnds[2] = {{a->startX, a->startY}, {a->endX, a->endY}};
    const Point bEnds[2] = {{b->startY, w - 1 - b->startX}, {b->endY, w - 1 - b->endX}};
    bool corner = false;
    for (const Point &p : aEnds) {
        for (const Point &q : bEnds) {
            if (std::abs(p.x - q.x) + std::abs(p.y - q.y) <= 2 * f) corner = true;
        }
    }
    if (corner) {
        ++a->cornerCount;
        ++b->cornerCount;
    }
    for (const Point &p : aEnds) {
        if (std::fabs(p.x - twinColumnAt(b, w, p.y)) <= f && p.y >= pb.y0 - 1 && p.y <= pb.y1 + 1) {
            ++a->crossCount;
            if (b->x1 - b->x0 > bLong) ++a->longCrossCount;
        }
    }
    for (const Point &q : bEnds) {
        if (std::fabs(q.y - rowAt(a, q.x)) <= f && q.x >= a->x0 - 1 && q.x <= a->x1 + 1) {
            ++b->crossCount;
            if (a->x1 - a->x0 > aLong) ++b->longCrossCount;
        }
    }
}

// A box of the other context in the examined context's coordinates.
struct Box4 {
    int32_t x0, x1, y0, y1;
};

template <class Box>
Box4 toOwn(const Box *b, int32_t w, bool otherIsTwin) {
    if (otherIsTwin) return {b->y0, b->y1, w - 1 - b->x1, w - 1 - b->x0};
    return {w - 1 - b->y1, w - 1 - b->y0, b->x0, b->x1};
}

// Does a run of t (other context) reach a's top row within 3 rows in a column within t's
// thickness of x?
bool endMet(const LINE_CAND *a, const LINE_CAND *t, int32_t x, int32_t w, bool otherIsTwin) {
    for (const RUN_LINK *l = t->runs; l != nullptr; l = l->next) {
        const Box4 s = toOwn(l->run, w, otherIsTwin);
        if (s.y0 > a->y0 + 3 || s.y1 < a->y0 - 3) continue;
        const int32_t gap = x < s.x0 ? s.x0 - x : (x > s.x1 ? x - s.x1 : 0);
        if (gap <= t->thickness) return true;
    }
    return false;
}

/*
 * Deletes the candidates of own shorter than 2 x own.refLength unless they are at least
 * refLength long and both ends meet a line of other; all of them when other has none.
 */
void removeShortWithoutEnds(RunCompStruct *own, const RunCompStruct *other, int32_t w,
                            bool otherIsTwin) {
    const double a = own->refLength;
    eng::deleteLineCandsIf(own, [&](const LINE_CAND *c) {
        const int32_t length = c->x1 - c->x0;
        if (length >= 2 * a) return -1;
        if (other->lineCands == nullptr || length < a) return static_cast<int>(RUN_FREE);
        bool start = false, end = false;
        for (const LINE_CAND *t = other->lineCands; t != nullptr && !(start && end); t = t->next) {
            const Box4 tb = toOwn(t, w, otherIsTwin);
            if (tb.x1 < c->x0 || tb.x0 > c->x1) continue;
            start = start || endMet(c, t, c->x0, w, otherIsTwin);
            end = end || endMet(c, t, c->x1, w, otherIsTwin);
        }
        return start && end ? -1 : static_cast<int>(RUN_FREE);
    });
}

}  // namespace

/* checkLineCandShape (a = refLength2): deletes a candidate with 10 x thickness > x1 - x0, or
 * 4a > x1 - x0 and |slope| > 0.04, or 1.5a > x1 - x0. */
void checkLineCandShape(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double a = ctx->refLength2;
    eng::deleteLineCandsIf(ctx, [a](const LINE_CAND *c) {
        const int32_t length = c->x1 - c->x0;
        const bool bad = 10 * c->thickness > length ||
                         (4 * a > length && std::fabs(c->slope) > 0.04) || 1.5 * a > length;
        return bad ? static_cast<int>(RUN_FREE) : -1;
    });
}

/* checkLineCandShapePair: the tallies of both contexts cleared; a candidate is deleted when
 * 10 x thickness > x1 - x0, or 3 x its context's refLength > x1 - x0 and |slope| > 0.04, or
 * x1 - x0 < ctx's meanCompSize. */
void checkLineCandShapePair(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || twin == nullptr) return;
    for (RunCompStruct *k : {ctx, twin}) {
        for (LINE_CAND *c = k->lineCands; c != nullptr; c = c->next) {
            c->cornerCount = c->crossCount = c->longCrossCount = 0;
        }
        const double refLength = k->refLength, minLength = ctx->meanCompSize;
        eng::deleteLineCandsIf(k, [&](const LINE_CAND *c) {
            return badShape(c, refLength, minLength) ? static_cast<int>(RUN_FREE) : -1;
        });
    }
}

/* removeLineCandsIfCompsBothSides: every candidate goes when components of kind 2 and kind 1
 * are both there. */
void removeLineCandsIfCompsBothSides(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    bool above = false, below = false;
    for (const RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        above = above || c->kind == RUN_COMP_LINE_BELOW;
        below = below || c->kind == RUN_COMP_LINE_ABOVE;
    }
    if (above && below) eng::deleteLineCandsIf(ctx, [](const LINE_CAND *) { return 0; });
}

/*
 * countLineCandCrossings (a = 3 x ctx.refLength, c = 3 x twin.refLength): for every page
 * candidate A and twin candidate B whose page rows come within f = A.thickness + B.thickness of
 * A's rows and whose page columns lie within A's widened by f:
 *   1. one end of A within 2f (|dx| + |dy|) of one end of B: both cornerCounts rise by one;
 *   2. each end of A within f across B's fitted line, on B's rows widened by one: A.crossCount,
 *      and A.longCrossCount when B is longer than c;
 *   3. each end of B within f across A's fitted line, on A's columns widened by one: likewise
 *      for B, longer meaning A longer than a.
 * Then candidates shorter than a (twin: c) go unless a cornerCount or longCrossCount is 2.
 */
void countLineCandCrossings(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || twin == nullptr) return;
    const int32_t w = twin->imageWidth;
    const double a = 3 * ctx->refLength, c = 3 * twin->refLength;
    for (LINE_CAND *ca = ctx->lineCands; ca != nullptr; ca = ca->next) {
        for (LINE_CAND *cb = twin->lineCands; cb != nullptr; cb = cb->next) {
            const eng::TurnedBox pb(cb, w);
            const double f = ca->thickness + cb->thickness;
            if (pb.y1 < ca->y0 - f || pb.y0 > ca->y1 + f) continue;
            if (pb.x0 < ca->x0 - f || pb.x1 > ca->x1 + f) continue;
            tally(ca, cb, pb, w, a, c);
        }
    }
    auto rule = [](double limit) {
        return [limit](const LINE_CAND *k) {
            const bool keep =
                k->x1 - k->x0 >= limit || k->cornerCount == 2 || k->longCrossCount == 2;
            return keep ? -1 : static_cast<int>(RUN_FREE);
        };
    };
    eng::deleteLineCandsIf(ctx, rule(a));
    eng::deleteLineCandsIf(twin, rule(c));
}

/*
 * estimateLineLengthFromComps: components of (x1 - x0 + 1) + (y1 - y0 + 1) at most 3 mm, or
 * wider or higher (x1 - x0, y1 - y0) than 3 x refLength, get an all-zero box; meanCompSize is
 * 1.5 x the larger of the others' mean width and mean height, 3 x refLength without any.
 */
void estimateLineLengthFromComps(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double small = eng::mmPixels(3, ctx->resolution), large = 3 * ctx->refLength;
    double widths = 0, heights = 0;
    int32_t n = 0;
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        const int32_t w = c->x1 - c->x0 + 1, h = c->y1 - c->y0 + 1;
        if (w + h <= small || w - 1 > large || h - 1 > large) {
            c->x0 = c->x1 = c->y0 = c->y1 = 0;
            continue;
        }
        widths += w;
        heights += h;
        ++n;
    }
    ctx->meanCompSize = n == 0 ? large : 1.5 * std::max(widths / n, heights / n);
}

/*
 * removeIrregularLineCands: a candidate goes when the summed vertical distances of its runs'
 * centres from its fitted line, counting only those over 0.65 mm, divided by its runs' total
 * area exceed 0.22, or when 3 x its height exceeds its length.
 *   Return: 1
 */
int removeIrregularLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const double limit = eng::mmPixels(0.65, ctx->resolution);
    eng::deleteLineCandsIf(ctx, [limit](const LINE_CAND *c) {
        double area = 0, off = 0;
        for (const RUN_LINK *l = c->runs; l != nullptr; l = l->next) {
            const RUN_NODE *r = l->run;
            area += static_cast<double>(r->x1 - r->x0 + 1) * (r->y1 - r->y0 + 1);
            const double cx = (r->x0 + r->x1) / 2.0, cy = (r->y0 + r->y1) / 2.0;
            const double d = std::fabs(cy - (c->startY + (cx - c->startX) * c->slope));
            if (d > limit) off += d;
        }
        const bool crooked = area > 0 && off / area > 0.22;
        const bool stubby = 3 * (c->y1 - c->y0 + 1) > c->x1 - c->x0 + 1;
        return crooked || stubby ? static_cast<int>(RUN_FREE) : -1;
    });
    return ENG_OK;
}

/*
 * removeShortLineCandsWithoutEnds: every page candidate A shorter than 2a (a = ctx.refLength)
 * is kept only when it is at least a long and at both ends a run of a twin candidate whose
 * columns meet A's reaches A's top row within 3 rows, in a column within that candidate's
 * thickness of A.x0 (A.x1); all of them go when the twin has no candidates.
 */
void removeShortLineCandsWithoutEnds(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || twin == nullptr) return;
    removeShortWithoutEnds(ctx, twin, twin->imageWidth, true);
}

/* The mirror: the twin's candidates against the page candidates (a = twin.refLength). */
void removeShortTwinLineCandsWithoutEnds(RunCompStruct *ctx, RunCompStruct *twin) {
    if (ctx == nullptr || twin == nullptr) return;
    removeShortWithoutEnds(twin, ctx, twin->imageWidth, false);
}

void deleteFlaggedLineCands(RunCompStruct *ctx, int16_t value) {
    if (ctx == nullptr) return;
    eng::deleteLineCandsIf(ctx, [value](const LINE_CAND *c) {
        return c->flag == value ? static_cast<int>(RUN_IN_COMP) : -1;
    });
}
