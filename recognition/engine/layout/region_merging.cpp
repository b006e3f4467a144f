/*
 * region_merging.cpp: one merging pass over the card's layout regions.
 *
 *   Pass            mergeRegionsPass: small fragments, overlaps, continuation along a line
 *                   or a column, overlaps again
 *   Tests           rectsOverlap, unionOverlapsNoRegion, getMergedRegionRect,
 *                   canMergeRegionPair, meanWidthOfRegionsInColumn,
 *                   checkNearestBoxesOfRegions, maxRunThickness
 *
 * Regions are told apart by id (a merge frees the absorbed one at once); a picture is a region
 * of role 1. Widths and heights of rectangles are inclusive.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "card_regions.h"
#include "common_boxes.h"
#include "enomen.h"
#include "base/boxes_stage.h"

namespace {

int32_t w(const LayoutRegion *r) {
    return rectWidth(r->rect);
}
int32_t h(const LayoutRegion *r) {
    return rectHeight(r->rect);
}
int32_t cx(const LayoutRegion *r) {
    return (r->rect[0] + r->rect[2]) / 2;
}
int32_t cy(const LayoutRegion *r) {
    return (r->rect[1] + r->rect[3]) / 2;
}
bool picture(const LayoutRegion *r) {
    return r->role == ROLE_PICTURE;
}

// Each output edge depends only on the same edge of the inputs, so u may be the same array as a or
// b; getMergedRegionRect relies on this to grow a rectangle in place.
void unionRect(const int32_t *a, const int32_t *b, int32_t *u) {
    u[0] = std::min(a[0], b[0]);
    u[1] = std::min(a[1], b[1]);
    u[2] = std::max(a[2], b[2]);
    u[3] = std::max(a[3], b[3]);
}

// Overlapping regions of the same kind (pictures or not) joined, walking from each region.
void mergeOverlaps(LayoutRegion *head) {
    // The inner walk starts after a, so a pair is tested once. When a grows by a merge, the
    // regions b has already passed are not tested again in this walk.
    for (LayoutRegion *a = head->next; a != head; a = a->next) {
        for (LayoutRegion *b = a->next; b != head;) {
            if (picture(a) == picture(b) && rectsOverlap(a->rect, b->rect)) {
                // The successor is read before the merge because b is gone once it is deleted.
                // Here a survives whatever the two ids are.
                LayoutRegion *after = b->next;
                mergeRegions(a, b);
                deleteRegion(b);
                b = after;
                continue;
            }
            b = b->next;
        }
    }
}

// Mean height of the regions other than q and s whose centre lies strictly between top and
// bottom: the plain sum for fewer than two, 0 for none.
int32_t meanHeightBetween(const LayoutRegion *head, const LayoutRegion *q, const LayoutRegion *s,
                          int32_t top, int32_t bottom) {
    int64_t sum = 0;
    int32_t n = 0;
    for (const LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->id == q->id || r->id == s->id) continue;
        if (cy(r) > top && cy(r) < bottom) {
            sum += h(r);
            ++n;
        }
    }
    return n >= 2 ? static_cast<int32_t>(sum / n) : static_cast<int32_t>(sum);
}

// Joins tiny regions of at most two boxes to a neighbour: horizontal ones downwards to a single
// box below, the rest sideways to a region on either side. A fragment stops growing once it holds
// more than three boxes.
void phaseSmallFragments(LayoutRegion *head) {
    // Taken once before any merge, so the size threshold stays the same for the whole walk.
    const int16_t u = meanRegionBoxArea16(head);
    for (LayoutRegion *q = head->next; q != head; q = q->next) {
        // The area may be at most twice u: with u = 400, a 20 x 40 region (800) qualifies and a 20
        // x 41 region (820) does not. The products are widened to 64 bits so that they cannot
        // overflow.
        if (picture(q) || q->boxes.count > 2 ||
            static_cast<int64_t>(w(q)) * h(q) > 2 * static_cast<int64_t>(u))
            continue;
        int32_t f = std::max(w(q), h(q));
        if (q->direction == REGION_HORIZONTAL) {
            for (LayoutRegion *s = q->next; s != head;) {
                LayoutRegion *after = s->next;
                // s must lie wholly below q, so the distance between their tops is at least q's
                // height; it can be below f only when q is wider than tall. For q 40 wide and 10
                // high, a box starting 30 rows below q's top still passes.
                if (!picture(s) && q->rect[0] < cx(s) && cx(s) < q->rect[2] &&
                    s->rect[1] > q->rect[3] && s->direction == REGION_HORIZONTAL &&
                    s->boxes.count <= 1 && s->rect[1] - q->rect[1] < f) {
                    // The regions averaged may stand anywhere across the page. With none between,
                    // g is 0 and the next test fails, so s is joined only where other regions give
                    // a height to compare with.
                    const int32_t g = meanHeightBetween(head, q, s, q->rect[1], s->rect[3]);
                    if (s->rect[3] - q->rect[1] < g && unionOverlapsNoRegion(head, q, s)) {
                        mergeRegions(q, s);
                        deleteRegion(s);
                        if (q->boxes.count > 3) break;
                        f = std::max(w(q), h(q));
                    }
                }
                s = after;
            }
        } else {
            // Unlike the horizontal case this walk covers the whole list, since a side neighbour
            // may stand before or after q; q itself is left out by id.
            for (LayoutRegion *r = head->next; r != head;) {
                LayoutRegion *after = r->next;
                if (r->id != q->id && !picture(r) && q->rect[1] < cy(r) && cy(r) < q->rect[3] &&
                    r->direction == REGION_VERTICAL && r->boxes.count <= 2) {
                    // v measures from q's far edge to r's near edge, so it includes q's width. For
                    // q in columns 100 to 119, r ending at 95 gives 119 - 95 + 1 = 25, and r
                    // starting at 125 gives 26.
                    const int32_t v = r->rect[0] < q->rect[0] ? q->rect[2] - r->rect[2] + 1
                                                              : r->rect[0] - q->rect[0] + 1;
                    // When no other region is centred in q's column the mean width is 0, so a v of
                    // 1 or more is refused.
                    if (v <= 1.2 * f && v <= 1.2 * meanWidthOfRegionsInColumn(head, q) &&
                        unionOverlapsNoRegion(head, q, r)) {
                        LayoutRegion *survivor = q, *absorbed = r;
                        if (r->id <= q->id) std::swap(survivor, absorbed);
                        // When r stands just before q and q is the one absorbed, after points at q
                        // and must move on before q is freed.
                        if (absorbed == after) after = after->next;
                        mergeRegions(survivor, absorbed);
                        deleteRegion(absorbed);
                        // q may just have been freed, so both loops have to go on from the
                        // survivor.
                        q = survivor;
                        if (q->boxes.count > 3) break;
                        f = std::max(w(q), h(q));
                    }
                }
                r = after;
            }
        }
    }
}

// Step k's size measure of a region in horizontal writing.
int32_t charMeasure(const LayoutRegion *r, int32_t height) {
    // The typical height is used unless the typical width is more than twice it: height 10 and
    // width 25 give 25, height 10 and width 20 give 10.
    int32_t c = 2 * r->boxes.typHeight < r->boxes.typWidth ? r->boxes.typWidth : r->boxes.typHeight;
    const int32_t lo = std::max(std::min(w(r), height), 1), hi = std::max(w(r), height);
    // A nearly square region also counts its own height: 44 wide and 40 high with c = 20 gives (40
    // + 20) / 2 = 30. lo is at least 1, which keeps the division valid.
    if (static_cast<double>(hi) / lo < 1.2) c = (height + c) / 2;
    return c;
}

// The column check of the horizontal continuation: 1 pass, 0 skip the candidate.
bool columnCheckPasses(const LayoutRegion *head, const LayoutRegion *p, const LayoutRegion *e) {
    const COMP_BOX *bands = cardLayout.pageSet.vGaps;
    if (bands == nullptr) return true;
    int32_t u[4];
    getMergedRegionRect(head, p, e, u);
    // Half the sum of four sizes, that is twice their mean, serves as the tolerance for an edge
    // lying along a gap.
    const int32_t half =
        (p->boxes.typHeight + p->boxes.typWidth + e->boxes.typWidth + e->boxes.typHeight) / 2;
    // The first and last gaps are left out. A list of fewer than three gaps therefore checks
    // nothing and the pair passes.
    for (const COMP_BOX *b = bands->next->next; b != bands && b != bands->prev; b = b->next) {
        int32_t aligned = 0;
        // Regions whose left edge is near the gap's right side, or whose right edge is near its
        // left side, are counted, p and e included.
        for (const LayoutRegion *r = head->next; r != head; r = r->next) {
            if ((b->box[2] - half <= r->rect[0] && r->rect[0] <= b->box[2] + half) ||
                (b->box[0] - half <= r->rect[2] && r->rect[2] <= b->box[0] + half))
                ++aligned;
        }
        // The first gap with more than two such regions that also meets the merged rectangle
        // decides; later gaps are not looked at. It refuses only when both regions have more than
        // three boxes.
        if (aligned > 2 && rectsOverlap(b->box, u)) {
            return !(p->boxes.count > 3 && e->boxes.count > 3);
        }
    }
    return true;
}

// Whether the horizontal continuation passes the candidate e over for g, the region after it:
// g's centre inside p's middle band (3 x p's height / 10 in from either edge, bounds included)
// or, in the base, outside it but nearer to e than p's centre is; and g nearer to e along the
// line than e is to p. The build's form may restrict it to candidates of one box, in the band.
bool lookAheadTakes(const LayoutRegion *p, const LayoutRegion *e, const LayoutRegion *g,
                    int32_t hr) {
    const bool oneBoxOnly = eng::layoutBuildForm().oneBoxRegionLookAhead;
    if (oneBoxOnly && e->boxes.count != 1) return false;
    // With hr = 40 the band is 12, so for p in rows 100 to 139 a centre from 112 to 127 is inside.
    const int32_t band = (3 * hr) / 10;
    const bool outside = cy(g) < p->rect[1] + band || cy(g) > p->rect[3] - band;
    const bool nearer = !oneBoxOnly && std::abs(cy(e) - cy(g)) < std::abs(cy(e) - cy(p));
    if (outside && !nearer) return false;
    return e->rect[0] - p->rect[2] > g->rect[0] - e->rect[2];
}

// Horizontal continuation from p; returns the region that holds p's place afterwards.
LayoutRegion *continueAlongLine(LayoutRegion *head, LayoutRegion *p, const CPict *page) {
    // A page 1400 wide starts at 400. The divisions by k below are kept for the later candidates
    // of this p, so the reach can only shrink during the walk.
    int32_t limit = (2 * page->width) / 7;
    int32_t hr = h(p);
    int32_t hp = p->boxes.count == 1 ? std::max(h(p), w(p)) : h(p);
    for (LayoutRegion *e = p->next; e != head;) {
        LayoutRegion *next = e->next;
        bool candidate = true;
        // The body runs again only when the look-ahead puts another region in e's place; a break
        // gives up the current candidate and the outer walk goes on.
        while (candidate) {
            candidate = false;
            if (picture(e) || (e->direction == REGION_VERTICAL && e->boxes.count > 3)) break;
            if (!(p->rect[1] <= cy(e) && cy(e) <= p->rect[3])) break;
            int32_t t = std::max(h(e), e->boxes.typWidth);
            // A single wide box is judged by a size between its width and t: w = 40 and t = 12
            // give 26.
            if (e->boxes.count == 1 && w(e) > t) t = (w(e) + t) / 2;
            const int32_t big = std::max(t, hp), small = std::min(t, hp);
            // Two regions of three or more boxes may differ by at most 40% of the larger size, for
            // example 20 when it is 50. If either has fewer boxes, the ratio may go up to 3.
            if (p->boxes.count > 2 && e->boxes.count > 2) {
                if (std::abs(t - hp) > (4 * big) / 10) break;
            } else if (big > 3 * small) {
                break;
            }
            if (!canMergeRegionPair(head, p, e)) break;
            // The sides are handled separately because e may lie left of p. Regions that overlap
            // across give a small or negative gap, which passes the limit.
            const int32_t gap =
                p->rect[0] > e->rect[2] ? p->rect[0] - e->rect[2] + 1 : e->rect[0] - p->rect[2] + 1;
            int32_t k;
            // More boxes mean a shorter reach. Counts of 10 and 20 give k = 5 and cut 400 to 80;
            // counts of 3 and 40 give 1, then 10, then 5. A k below 2 leaves the limit alone.
            if (p->boxes.count < e->boxes.count) {
                // A fragment of two or three boxes divides by the candidate's size instead.
                k = p->boxes.count / 2;
                if (k < 2) {
                    k = e->boxes.count / 4;
                    if (k > 6) k = e->boxes.count / 8;
                }
            } else {
                k = e->boxes.count / 2;
            }
            if (k >= 2) limit /= k;
            if (limit < gap) break;
            // Look-ahead: a nearer region after e on the same line is taken first.
            LayoutRegion *g = e->next;
            if (g != head && lookAheadTakes(p, e, g, hr)) {
                // g gets no shortcut: it goes through all the tests from the top, and next must
                // follow it. The region passed over stays in the list.
                e = g;
                next = e->next;
                candidate = true;
                continue;
            }
            if (p->boxes.count > 2 && e->boxes.count > 2) {
                // A thickness of 0 means that no measure could be taken, and the gap test is then
                // skipped.
                const int32_t tp = maxRunThickness(p), te = maxRunThickness(e);
                if (tp != 0 && te != 0 && gap > 15 * std::max(tp, te)) break;
            }
            const int32_t bp = groupBoxesIntoHRuns(&p->boxes, p->rect, 1);
            const int32_t be = groupBoxesIntoHRuns(&e->boxes, e->rect, 1);
            // Two wide regions of more than three boxes are joined only if each has a run count of
            // at most 2; otherwise they are taken as blocks of several lines.
            if (p->boxes.count > 3 && e->boxes.count > 3 && w(p) - 1 >= 2 * hr &&
                w(e) - 1 >= 2 * h(e) && !(bp <= 2 && be <= 2))
                break;
            const int32_t fp = p->boxes.count > 4 && w(p) >= 2 * hr ? bp - 1 : 1;
            const int32_t fe = e->boxes.count >= 5 && w(e) >= 2 * h(e) ? be - 1 : 1;
            // Cross-multiplying compares each measure divided by its own factor without rounding.
            // With measures 60 and 28 and factors fp = 2 and fe = 1, the values are 60 and 56, a
            // close match.
            const int64_t a = static_cast<int64_t>(charMeasure(p, hr)) * fe;
            const int64_t b = static_cast<int64_t>(charMeasure(e, h(e))) * fp;
            const int64_t hi = std::max(a, b), lo = std::min(a, b);
            if (hi > static_cast<int64_t>(2.2 * lo) && p->boxes.count > 3 && e->boxes.count > 3)
                break;
            if (hi > static_cast<int64_t>(8.0 * lo)) break;
            if (!columnCheckPasses(head, p, e)) break;
            int32_t plain[4];
            unionRect(p->rect, e->rect, plain);
            bool blocked = false;
            // A third region of more than two boxes inside the plain union stops the merge;
            // smaller ones do not.
            for (const LayoutRegion *r = head->next; r != head && !blocked; r = r->next)
                blocked = r != p && r != e && r->boxes.count > 2 && rectsOverlap(r->rect, plain);
            if (blocked) break;
            // Merge: the smaller id survives.
            LayoutRegion *survivor = p, *absorbed = e;
            if (e->id <= p->id) std::swap(survivor, absorbed);
            if (absorbed == next) next = next->next;
            mergeRegions(survivor, absorbed);
            deleteRegion(absorbed);
            p = survivor;
            // After a merge the plain height is used even if p began as a single box measured by
            // its longer side.
            hr = hp = h(p);
        }
        e = next;
    }
    return p;
}

// Vertical continuation from p; returns the region that holds p's place afterwards.
LayoutRegion *continueAlongColumn(LayoutRegion *head, LayoutRegion *p) {
    // The first candidate must be centred in the middle three fifths: a column from 100 to 149
    // accepts centres from 110 to 139. After a merge the full width is accepted.
    const int32_t inset = w(p) / 5;
    int32_t winL = p->rect[0] + inset, winR = p->rect[2] - inset;
    auto measure = [](const LayoutRegion *r) {
        int32_t c = w(r) < r->boxes.typHeight / 2 ? r->boxes.typHeight : w(r);
        if (r->boxes.count == 1 && h(r) > c) c = (h(r) + c) / 2;
        return c;
    };
    int32_t cp = measure(p);
    for (LayoutRegion *f = p->next; f != head;) {
        LayoutRegion *next = f->next;
        if (picture(f) || (f->direction == REGION_HORIZONTAL && f->boxes.count > 2) ||
            cx(f) < winL || cx(f) > winR) {
            f = next;
            continue;
        }
        const int32_t cf = measure(f);
        // A size difference above 40% is still allowed when the closest boxes of the two regions
        // are alike in size.
        if (std::abs(cf - cp) > (4 * std::max(cf, cp)) / 10 && !checkNearestBoxesOfRegions(p, f)) {
            f = next;
            continue;
        }
        if (!canMergeRegionPair(head, p, f)) {
            f = next;
            continue;
        }
        // Order fix: f goes before a region between them that lies wholly to their left.
        if (p->next->next == f) {
            LayoutRegion *x = p->next;
            if (x->rect[2] < p->rect[0] && x->rect[2] < f->rect[0] && f->next != head &&
                f->next->direction == REGION_VERTICAL) {
                // f is unlinked first and then inserted before x, giving p, f, x. x->prev has to
                // be read before it is overwritten. The saved next still names the region that
                // followed f.
                f->prev->next = f->next;
                f->next->prev = f->prev;
                f->prev = x->prev;
                f->next = x;
                x->prev->next = f;
                x->prev = f;
            }
        }
        LayoutRegion *survivor = p, *absorbed = f;
        // The larger id survives here, the opposite of the horizontal continuation.
        if (p->id <= f->id) std::swap(survivor, absorbed);
        if (absorbed == next) next = next->next;
        mergeRegions(survivor, absorbed);
        deleteRegion(absorbed);
        p = survivor;
        p->direction = regionDirectionOrUnknown(p);
        winL = p->rect[0];
        winR = p->rect[2];
        cp = w(p);
        f = next;
    }
    return p;
}

}  // namespace

// Edges are inclusive, so sharing one column counts: a right edge of 10 overlaps a left edge of 10
// but not one of 11.
int rectsOverlap(const int32_t *a, const int32_t *b) {
    return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3] ? 1 : 0;
}

int unionOverlapsNoRegion(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b) {
    int32_t u[4];
    unionRect(a->rect, b->rect, u);
    for (const LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->id == a->id || r->id == b->id) continue;
        if (rectsOverlap(r->rect, u)) return 0;
    }
    return 1;
}

void getMergedRegionRect(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b,
                         int32_t *rect) {
    unionRect(a->rect, b->rect, rect);
    // The rectangle grows while the list is walked once, so the result depends on list order: a
    // region already passed is not tried again after later growth.
    for (const LayoutRegion *r = head->next; r != head; r = r->next) {
        if (r->id == a->id || r->id == b->id) continue;
        if (rectsOverlap(r->rect, rect)) unionRect(rect, r->rect, rect);
    }
}

// Judges the pair by the other regions that meet their grown rectangle; with none there, the merge
// is allowed. Which rules apply depends on the direction of a alone.
int canMergeRegionPair(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b) {
    int32_t u[4];
    getMergedRegionRect(head, a, b, u);
    const int32_t s = a->boxes.typHeight + b->boxes.typHeight, half = s / 2;
    int32_t counted = 0;
    for (const LayoutRegion *q = head->next; q != head; q = q->next) {
        if (q->id == a->id || q->id == b->id || !rectsOverlap(q->rect, u)) continue;
        if (a->direction == REGION_HORIZONTAL) {
            if (half < (q->boxes.typHeight + q->boxes.typWidth) / 2) return 0;
            // With s = 60, half is 30: a mean side above 90 refuses at once, and those above 10
            // are counted, the fifth refusing the merge.
            const int32_t m = (w(q) + h(q)) / 2;
            if (m > 3 * half) return 0;
            if (m > s / 6 && ++counted > 4) return 0;
        } else {
            if (q->rect[3] - q->rect[1] >= 2 * s) return 0;
            if ((a->boxes.typWidth + b->boxes.typWidth) / 2 < q->boxes.typWidth) return 0;
        }
    }
    return 1;
}

int32_t meanWidthOfRegionsInColumn(const LayoutRegion *head, const LayoutRegion *r) {
    int64_t sum = 0;
    int32_t n = 0;
    for (const LayoutRegion *q = head->next; q != head; q = q->next) {
        if (q->id == r->id) continue;
        if (r->rect[0] < cx(q) && cx(q) < r->rect[2]) {
            sum += w(q);
            ++n;
        }
    }
    return n >= 2 ? static_cast<int32_t>(sum / n) : static_cast<int32_t>(sum);
}

int checkNearestBoxesOfRegions(const LayoutRegion *a, const LayoutRegion *b) {
    const COMP_BOX *la = a->boxes.boxes, *lb = b->boxes.boxes;
    // A region without boxes has no nearest pair and counts as no match. Past this point both
    // lists have a box, so ba and bb are always set.
    if (la == nullptr || la->next == la || lb == nullptr || lb->next == lb) return 0;
    int64_t best = INT64_MAX;
    const COMP_BOX *ba = nullptr, *bb = nullptr;
    for (const COMP_BOX *x = la->next; x != la; x = x->next) {
        const int64_t xa = (x->box[0] + x->box[2]) / 2, ya = (x->box[1] + x->box[3]) / 2;
        for (const COMP_BOX *y = lb->next; y != lb; y = y->next) {
            const int64_t dx = (y->box[0] + y->box[2]) / 2 - xa + 1;
            const int64_t dy = (y->box[1] + y->box[3]) / 2 - ya + 1;
            // Squared distances give the same order as distances, and on a tie the first pair
            // found is kept.
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                ba = x;
                bb = y;
            }
        }
    }
    auto side = [](const LayoutRegion *r, const COMP_BOX *box, int32_t *sum) {
        int32_t rw = w(r), rh = h(r);
        const double ratio = static_cast<double>(std::max(rw, rh)) / std::max(std::min(rw, rh), 1);
        // A clearly oblong region is measured by its nearest box, because its own sides tell more
        // about its length than about its characters.
        if (ratio >= 1.2) {
            rw = box->box[2] - box->box[0] + 1;
            rh = box->box[3] - box->box[1] + 1;
        }
        *sum = rw + rh;
        return (rw + rh) / 2;
    };
    int32_t sumA, sumB;
    const int32_t sa = side(a, ba, &sumA), sb = side(b, bb, &sumB);
    // The allowed difference is a tenth of the larger one's width plus height, about a fifth of
    // its mean side. For a sum of 100 and a side of 50, a side of 40 passes and 39 fails.
    if (sa > sb) return sumA / 10 >= sa - sb ? 1 : 0;
    return sumB / 10 >= sb - sa ? 1 : 0;
}

// Returns the largest extent in the gap list that matches the grouping just run, or 0 for a single
// box or a run count of at most 2.
int32_t maxRunThickness(LayoutRegion *r) {
    if (r->boxes.count == 1) return 0;
    const bool rows = r->direction != REGION_HORIZONTAL;
    const int32_t n = rows ? groupBoxesIntoHRuns(&r->boxes, r->rect, 1)
                           : groupBoxesIntoVRuns(&r->boxes, r->rect, 1);
    if (n <= 2) return 0;
    const COMP_BOX *bands = rows ? r->boxes.hGaps : r->boxes.vGaps;
    int32_t most = 0;
    for (const COMP_BOX *b = bands->next; b != bands; b = b->next)
        most = std::max(most, rows ? b->box[3] - b->box[1] + 1 : b->box[2] - b->box[0] + 1);
    return most;
}

int32_t mergeRegionsPass(LayoutRegion *head, const CPict *page) {
    if (head == nullptr || head->next == head) return 0;
    const int16_t dpi = page->res;

    phaseSmallFragments(head);

    mergeOverlaps(head);
    // The continuation steps choose the survivor by id, so the ids are renumbered after the merges
    // so far.
    renumberRegions(head);
    for (LayoutRegion *r = head->next; r != head; r = r->next)
        updateBoxSetStatsFiltered(&r->boxes, dpi);

    const int64_t areaLimit = (static_cast<int64_t>(page->width) * page->height) / 25;
    for (LayoutRegion *p = head->next; p != head; p = p->next) {
        if (picture(p)) continue;
        // A region above 1/25 of the page, 56000 on a 1000 x 1400 page, with a run count above 2
        // starts no continuation. It can still be absorbed as a candidate of another region.
        if (static_cast<int64_t>(w(p)) * h(p) > areaLimit) {
            const int32_t bands = p->direction != REGION_HORIZONTAL
                                      ? groupBoxesIntoVRuns(&p->boxes, p->rect, 1)
                                      : groupBoxesIntoHRuns(&p->boxes, p->rect, 1);
            if (bands > 2) continue;
        }
        // p itself may have been absorbed, so the loop must step on from the region returned.
        p = p->direction == REGION_HORIZONTAL ? continueAlongLine(head, p, page)
                                              : continueAlongColumn(head, p);
    }

    // The continuation enlarges rectangles, which can make regions overlap that were apart before.
    mergeOverlaps(head);

    decideRegionDirectionByNeighbours(head);
    renumberRegions(head);
    return countRegions(head);
}
