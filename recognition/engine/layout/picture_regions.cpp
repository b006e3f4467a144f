/*
 * picture_regions.cpp: the large boxes settled against the components around them.
 *
 *   Picture marking     mergeAndMarkPictureBoxes, mergeAndMarkPictureBoxesV
 *   Picture regions     deleteCharBoxesInPictureRegions
 *   Growing, dropping   growLargeBoxesOverComponents, deleteTextCoveredLargeBoxes
 *   Underlined lines    splitUnderlinedLinesFromLargeBoxes,
 *                       splitUnderlinedLinesFromLargeBoxesV
 *
 * A picture region is a large box of group 552 whose inner components are deleted, so that
 * its strokes never become text lines. Near-duplicate and neighbouring large boxes are merged
 * and the merged box is tested as a picture (the region classifier, then the projection tests
 * of picture_tests.cpp); a large region holding almost no character-sized boxes is one too. A
 * text line glued to a frame by its underline (side line in vertical writing) is freed by
 * erasing the line and labelling the restored characters into the line.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "enomen.h"
#include "common_boxes.h"
#include "large_box_codes.h"
#include "layout_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

using eng::kLargeBox;
using eng::kPictureRegion;

double unitOf(const LayoutContext *ctx) {
    return ctx->pict->res * 4.0 / 100;
}
int32_t spanW(const COMP_BOX *b) {
    return b->box[2] - b->box[0];
}
int32_t spanH(const COMP_BOX *b) {
    return b->box[3] - b->box[1];
}
int64_t area(const COMP_BOX *b) {
    return static_cast<int64_t>(spanW(b) + 1) * (spanH(b) + 1);
}
bool inside(const COMP_BOX *b, const int32_t *r) {
    return b->box[0] >= r[0] && b->box[1] >= r[1] && b->box[2] <= r[2] && b->box[3] <= r[3];
}
bool overlaps(const COMP_BOX *b, const int32_t *r) {
    return b->box[1] <= r[3] && b->box[3] >= r[1] && b->box[2] >= r[0] && b->box[0] <= r[2];
}
void unite(int32_t *r, const int32_t *b) {
    r[0] = std::min(r[0], b[0]);
    r[1] = std::min(r[1], b[1]);
    r[2] = std::max(r[2], b[2]);
    r[3] = std::max(r[3], b[3]);
}

// Deletes the components lying inside the rectangle; the walk stops where the sort order of
// the list (by top; by right descending in vertical writing) says none can follow.
void deleteInnerComponents(COMP_BOX *comps, const int32_t *r, bool vertical) {
    if (comps == nullptr) return;
    for (COMP_BOX *c = comps->next; c != comps; c = c->next) {
        if (vertical ? c->box[2] < r[0] : c->box[1] > r[3]) break;
        if (inside(c, r)) c = deleteBoxNode(c);
    }
}

// S takes R (union, the picture mark carried), is classified and, when a projection test
// confirms it, becomes a picture region without inner components; R is deleted. 1; -111.
int mergeAndTest(COMP_BOX *s, COMP_BOX *r, LayoutContext *ctx, bool vertical) {
    unite(s->box, r->box);
    if (r->group == kPictureRegion) s->group = kPictureRegion;
    deleteBoxNode(r);
    uint16_t cls = 100;
    double s1 = 0, s2 = 0;
    const int status = classifyRegionType(&cls, ctx->pict, s->box, &s1, &s2);
    if (status != ENG_OK) return status;
    int picture = 0;
    if (cls == 101) picture = confirmPictureByProjection(ctx, s, s1, s2);
    if (cls == 104) picture = confirmPictureByEdgeProjection(ctx, s, s1, s2);
    if (picture == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (picture == 1) {
        s->group = kPictureRegion;
        deleteInnerComponents(ctx->compList, s->box, vertical);
    }
    return ENG_OK;
}

int mergeAndMark(COMP_BOX *head, LayoutContext *ctx, bool vertical) {
    if (countBoxList(head) == 0 || ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    if (ctx->compList != nullptr) {
        const int sorted = vertical ? quickSortBoxListByRightDescTop(ctx->compList)
                                    : quickSortBoxListByTopLeft(ctx->compList);
        if (sorted != ENG_OK) return ENG_ERR_MEMORY;
    }
    const double u = unitOf(ctx);
    const int32_t b = static_cast<int32_t>(2 * u);
    auto close = [b](int32_t x, int32_t y) { return std::abs(x - y + 1) <= b; };
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        bool merged = false;
        for (COMP_BOX *r = head->next; r != head; r = r->next) {
            if (r == s || !close(s->box[0], r->box[0]) || !close(s->box[2], r->box[2]) ||
                !close(s->box[1], r->box[1]) || !close(s->box[3], r->box[3])) {
                continue;
            }
            COMP_BOX *before = r->prev;
            if (mergeAndTest(s, r, ctx, vertical) != ENG_OK) return ENG_ERR_MEMORY;
            r = before;
            merged = true;
        }
        if (merged) s = head;
    }
    const int32_t d = static_cast<int32_t>(100 * u);
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        s->kind = spanW(s) < d || spanH(s) < d ? 1 : 0;
    }
    for (COMP_BOX *s = head->next; s != head; s = s->next) {
        if (s->kind != 1) continue;
        bool merged = false;
        for (COMP_BOX *n = head->next; n != head; n = n->next) {
            if (n == s || n->kind != 1 || n->box[2] < s->box[0] - b || n->box[0] > s->box[2] + b ||
                n->box[3] < s->box[1] - b || n->box[1] > s->box[3] + b) {
                continue;
            }
            int32_t both[4] = {s->box[0], s->box[1], s->box[2], s->box[3]};
            unite(both, n->box);
            if (both[2] - both[0] >= d || both[3] - both[1] >= d) continue;
            COMP_BOX *before = n->prev;
            if (mergeAndTest(s, n, ctx, vertical) != ENG_OK) return ENG_ERR_MEMORY;
            n = before;
            merged = true;
        }
        if (merged) s = head;
    }
    setBoxListKind(head, 101);
    return ENG_OK;
}

bool charSized(const COMP_BOX *c, const LayoutContext *ctx) {
    const int32_t w = spanW(c) + 1, h = spanH(c) + 1;
    return w >= ctx->charW * 40 / 100 && w <= ctx->charW * 130 / 100 &&
           h >= ctx->charH * 40 / 100 && h <= ctx->charH * 130 / 100;
}

// The components (its pieces in vertical writing along the other axis) of one text line.
struct Side {
    bool vertical;
    // The extent across the line (height of a row, width of a column) of a box.
    int32_t across(const COMP_BOX *b) const { return vertical ? spanW(b) + 1 : spanH(b) + 1; }
};

// Erases the ruled lines in rect, rebuilding the strokes into orgPict, records the area in
// restoreFld and labels the restored characters into the line, which grows over them.
int restoreIntoLine(COMP_BOX *line, int32_t *rect, int16_t size, LayoutContext *ctx,
                    CellStruct *cells) {
    if (eraseLinesAndRelabel(rect, size, ctx, cells, &line->memberList) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    if (line->memberList != nullptr) {
        for (const COMP_BOX *m = line->memberList->next; m != line->memberList; m = m->next) {
            unite(line->box, m->box);
        }
    }
    return ENG_OK;
}

int splitUnderlined(LayoutContext *ctx, CellStruct *cells, bool vertical) {
    if (ctx == nullptr || cells == nullptr || ctx->pict == nullptr ||
        countBoxList(ctx->largeList) == 0 || countBoxList(ctx->compList) == 0 ||
        ctx->ruledLines == nullptr) {
        return ENG_OK;
    }
    const Side side{vertical};
    const RULED_LINE *lines = vertical ? ctx->ruledLines->vertical : ctx->ruledLines->horizontal;
    if (lines == nullptr) return ENG_OK;
    COMP_BOX *large = ctx->largeList;
    for (COMP_BOX *t = ctx->compList->next; t != ctx->compList; t = t->next) {
        const int32_t h = side.across(t);
        const int32_t tol = static_cast<int32_t>(h * 0.5);
        for (COMP_BOX *g = large->next; g != large; g = g->next) {
            const int32_t gh = side.across(g);
            const int32_t gEnd = vertical ? g->box[2] : g->box[3];
            const int32_t tEnd = vertical ? t->box[2] : t->box[3];
            if (gh > 2 * h || !overlaps(g, t->box) || std::abs(gh - h) > tol || gEnd < tEnd ||
                gEnd >= tEnd + tol) {
                continue;
            }
            bool taken = false;
            for (const RULED_LINE *l = lines->next; l != lines && !taken; l = l->next) {
                int32_t r[4];
                if (vertical) {
                    const int32_t mid = (l->x0 + l->x1) / 2;
                    if (l->x0 < g->box[0] || l->x1 > t->box[0] || l->y0 < g->box[1] ||
                        l->y1 > g->box[3] || g->box[0] < mid - 10) {
                        continue;
                    }
                    r[0] = mid + 1;
                    r[1] = std::min(t->box[1], g->box[1]);
                    r[2] = std::max(t->box[2], g->box[2]);
                    r[3] = std::max(t->box[3], g->box[3]);
                } else {
                    const int32_t mid = (l->y0 + l->y1) / 2;
                    if (l->y0 < t->box[3] || l->x0 < g->box[0] || l->x1 > g->box[2] ||
                        l->y1 > g->box[3] || t->box[3] < mid - 10) {
                        continue;
                    }
                    r[0] = std::min(t->box[0], g->box[0]);
                    r[1] = std::min(t->box[1], g->box[1]);
                    r[2] = std::max(t->box[2], g->box[2]);
                    r[3] = mid - 1;
                }
                uint16_t cls = 100;
                double s1 = 0, s2 = 0;
                const int status = classifyRegionType(&cls, ctx->pict, r, &s1, &s2);
                if (status != ENG_OK) return status;
                if (cls != 100) continue;
                if (vertical) {
                    r[0] = g->box[0];
                } else {
                    r[3] = g->box[3];
                }
                if (restoreIntoLine(t, r, static_cast<int16_t>(gh), ctx, cells) != ENG_OK) {
                    return ENG_ERR_MEMORY;
                }
                taken = true;
            }
            if (taken) g = deleteBoxNode(g);
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * mergeAndMarkPictureBoxes: near-duplicate large boxes of the list (every edge within 0.08 x
 * dpi, one pixel more towards the left and top), then neighbours within that distance whose
 * union stays under 4 x dpi on some side, are merged; each merged box that the region
 * classifier and a projection test take for a picture becomes a picture region (group 552,
 * the components inside it deleted). Every box then gets kind 101. compList is sorted by top,
 * then left (the vertical twin: by right descending, then top). 1; -111.
 */
int mergeAndMarkPictureBoxes(COMP_BOX *list, LayoutContext *ctx) {
    return mergeAndMark(list, ctx, false);
}
int mergeAndMarkPictureBoxesV(COMP_BOX *list, LayoutContext *ctx) {
    return mergeAndMark(list, ctx, true);
}

/*
 * deleteCharBoxesInPictureRegions: a large box under 2 x dpi both ways that the region
 * classifier calls a picture (class 101), and whose character-sized components cover at most
 * 5 % of it, becomes a picture region: group 552, the components inside it and the small boxes
 * touching it deleted. Then large boxes under 2.4 x dpi lying within 0.1 x dpi of each other
 * merge while their union stays under 2.4 x dpi (group 552 only when both were). Nothing in
 * template transaction 2. 1; -111.
 */
int deleteCharBoxesInPictureRegions(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr || ctx->fmode.transaction == 2 ||
        countBoxList(ctx->compList) == 0 || countBoxList(ctx->largeList) == 0) {
        return ENG_OK;
    }
    const double u = unitOf(ctx);
    COMP_BOX *large = ctx->largeList;
    const int32_t small = static_cast<int32_t>(50 * u);
    for (COMP_BOX *g = large->next; g != large; g = g->next) {
        if (g->group == kPictureRegion || spanW(g) >= small || spanH(g) >= small) continue;
        uint16_t cls = 100;
        double s1 = 0, s2 = 0;
        const int status = classifyRegionType(&cls, ctx->pict, g->box, &s1, &s2);
        if (status != ENG_OK) return status;
        if (cls == 100 || cls == 103 || cls == 104) continue;
        int64_t covered = 0;
        for (const COMP_BOX *c = ctx->compList->next; c != ctx->compList; c = c->next) {
            if (charSized(c, ctx) && overlaps(c, g->box)) covered += area(c);
        }
        if (static_cast<double>(covered) > area(g) * 5.0 / 100) continue;
        g->group = kPictureRegion;
        deleteInnerComponents(ctx->compList, g->box, false);
        removeBoxesInRect(g->box, ctx->smallList);
    }
    const int32_t most = static_cast<int32_t>(60 * u);
    const int32_t reach = static_cast<int32_t>(25 * u / 10);
    auto fits = [most](const COMP_BOX *b) { return spanW(b) < most && spanH(b) < most; };
    for (COMP_BOX *p = large->next; p != large; p = p->next) {
        if (!fits(p)) continue;
        for (COMP_BOX *q = large->next; q != large; q = q->next) {
            if (q->box[1] > p->box[3]) break;
            if (q == p || !fits(q) || q->box[2] < p->box[0] - reach ||
                q->box[0] > p->box[2] + reach || q->box[3] < p->box[1] - reach ||
                q->box[1] > p->box[3] + reach) {
                continue;
            }
            int32_t both[4] = {p->box[0], p->box[1], p->box[2], p->box[3]};
            unite(both, q->box);
            if (both[2] - both[0] >= most || both[3] - both[1] >= most) continue;
            std::copy(both, both + 4, p->box);
            p->group = p->group == kPictureRegion && q->group == kPictureRegion ? kPictureRegion
                                                                                : kLargeBox;
            p->pixelCount += q->pixelCount;
            deleteBoxNode(q);
            q = large;
        }
    }
    return ENG_OK;
}

/*
 * growLargeBoxesOverComponents: every large box that is no picture region grows to the
 * bounding box of the components it reaches through overlaps (compList sorted by top); the
 * component list keeps its boxes and order. Nothing in template transaction 2. 1; -111 when
 * the work array cannot be had.
 */
int growLargeBoxesOverComponents(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->fmode.transaction == 2 || countBoxList(ctx->compList) == 0 ||
        countBoxList(ctx->largeList) == 0) {
        return ENG_OK;
    }
    COMP_BOX *comps = ctx->compList;
    const int32_t n = countBoxList(comps);
    auto **order = static_cast<COMP_BOX **>(MALLOC(sizeof(COMP_BOX *) * n));
    if (order == nullptr) return ENG_ERR_MEMORY;
    for (COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
        if (g->group == kPictureRegion) continue;
        int32_t i = 0;
        for (COMP_BOX *c = comps->next; c != comps; c = c->next) order[i++] = c;
        for (COMP_BOX *c = comps->next; c != comps; c = c->next) {
            if (c->box[1] > g->box[3]) break;
            if (!overlaps(c, g->box)) continue;
            unite(g->box, c->box);
            c->prev->next = c->next;
            c->next->prev = c->prev;
            c = comps;
        }
        // The list again in its former order, the boxes set aside included.
        COMP_BOX *last = comps;
        for (i = 0; i < n; ++i) {
            last->next = order[i];
            order[i]->prev = last;
            last = order[i];
        }
        last->next = comps;
        comps->prev = last;
    }
    FREE(order, 0);
    return ENG_OK;
}

/* deleteTextCoveredLargeBoxes: a large box that is no picture region goes when the full areas
 * of the components touching it sum to more than 70 % of its own. Return: 1. */
int deleteTextCoveredLargeBoxes(LayoutContext *ctx) {
    if (ctx == nullptr || countBoxList(ctx->compList) == 0 || countBoxList(ctx->largeList) == 0) {
        return ENG_OK;
    }
    for (COMP_BOX *g = ctx->largeList->next; g != ctx->largeList; g = g->next) {
        if (g->group == kPictureRegion) continue;
        int64_t covered = 0;
        for (const COMP_BOX *c = ctx->compList->next; c != ctx->compList; c = c->next) {
            if (overlaps(c, g->box)) covered += area(c);
        }
        if (covered > area(g) * 70 / 100) g = deleteBoxNode(g);
    }
    return ENG_OK;
}

/*
 * splitUnderlinedLinesFromLargeBoxes: a large box about a text line's height ending just below
 * the line, with a horizontal ruled line of the page under the line (its centre at most 10
 * pixels below the line's bottom) and text above that line, is the line glued to its
 * underline: the ruled line is erased over the area (strokes rebuilt into orgPict), the area
 * recorded in cells' restoreFld, its characters labelled into the line's members and the large
 * box deleted. The vertical twin does the same for a column and a side line on its left.
 * 1; -111; a classifier status.
 */
int splitUnderlinedLinesFromLargeBoxes(LayoutContext *ctx, CellStruct *cells) {
    return splitUnderlined(ctx, cells, false);
}
int splitUnderlinedLinesFromLargeBoxesV(LayoutContext *ctx, CellStruct *cells) {
    return splitUnderlined(ctx, cells, true);
}
