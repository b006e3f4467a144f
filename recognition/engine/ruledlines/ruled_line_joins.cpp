/*
 * ruled_line_joins.cpp: collinear pieces of one ruled line joined, and gaps between them
 * bridged where the page shows the line.
 *
 *   Joining             joinCollinearHRuledLines, joinCollinearVRuledLines
 *   Bridging            bridgeHRuledLineGaps, bridgeVRuledLineGaps
 *
 * Both are written once on an axis view: a horizontal line seen along x, a vertical one seen
 * along y with x and y exchanged, so "along" is the line's direction and "across" the other.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "enomen.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

// A line seen along its own direction: a0, a1 the ends along it, c0, c1 across.
struct JoinAxis {
    bool horizontal;
    int32_t &a0(RULED_LINE *l) const { return horizontal ? l->x0 : l->y0; }
    int32_t &a1(RULED_LINE *l) const { return horizontal ? l->x1 : l->y1; }
    int32_t &c0(RULED_LINE *l) const { return horizontal ? l->y0 : l->x0; }
    int32_t &c1(RULED_LINE *l) const { return horizontal ? l->y1 : l->x1; }
    int32_t a0(const RULED_LINE *l) const { return horizontal ? l->x0 : l->y0; }
    int32_t a1(const RULED_LINE *l) const { return horizontal ? l->x1 : l->y1; }
    int32_t c0(const RULED_LINE *l) const { return horizontal ? l->y0 : l->x0; }
    int32_t c1(const RULED_LINE *l) const { return horizontal ? l->y1 : l->x1; }
    void sort(RULED_LINE *head) const {
        if (horizontal) {
            sortHRuledLines(head);
        } else {
            sortVRuledLines(head);
        }
    }
};

struct Point {
    int64_t a, c;  // along, across
};

int64_t squared(const Point &p, const Point &q) {
    return (p.a - q.a) * (p.a - q.a) + (p.c - q.c) * (p.c - q.c);
}

// The line of the other direction whose nearer end is nearest to p and nearer than reach
// (squared distances); lines whose across position (x0 of a vertical line seen from a
// horizontal one) lies more than reach before p are passed, the walk ends at the first beyond.
// The vertical form measures a horizontal line whose x range holds p's x by its across distance.
const RULED_LINE *nearestOther(const RULED_LINE *others, const Point &p, double reach,
                               const JoinAxis &axis) {
    const RULED_LINE *best = nullptr;
    const double reach2 = reach * reach;
    int64_t bestDistance = 0;
    for (const RULED_LINE *o = others->next; o != others; o = o->next) {
        // A line of the other direction lies at one place along ours: its first end's.
        const int64_t at = axis.a0(o);
        if (at < p.a - reach) continue;
        if (at > p.a + reach) break;
        const Point e0{axis.a0(o), axis.c0(o)}, e1{axis.a1(o), axis.c1(o)};
        int64_t d = std::min(squared(p, e0), squared(p, e1));
        if (!axis.horizontal) {
            // A horizontal line seen from a vertical one: inside its x range, the distance
            // straight across to it.
            const int64_t lo = std::min(o->x0, o->x1), hi = std::max(o->x0, o->x1);
            if (p.c >= lo && p.c <= hi) d = (p.a - o->y0) * (p.a - o->y0);
        }
        if (static_cast<double>(d) < reach2 && (best == nullptr || d < bestDistance)) {
            best = o;
            bestDistance = d;
        }
    }
    return best;
}

// The across value of p at along value v, interpolated in integers.
int64_t acrossAt(const RULED_LINE *p, int64_t v, const JoinAxis &axis) {
    const int64_t a0 = axis.a0(p), a1 = axis.a1(p);
    if (a0 == a1) return axis.c0(p);
    return ((a0 - v) * axis.c1(p) + (v - a1) * axis.c0(p)) / (a0 - a1);
}

// Distance of (pa, pc) from the line through r.
double distanceFrom(const RULED_LINE *r, int64_t pa, int64_t pc, double len, const JoinAxis &axis) {
    const int64_t da = axis.a1(r) - axis.a0(r), dc = axis.c1(r) - axis.c0(r);
    if (len == 0) return std::hypot(static_cast<double>(pa - axis.a0(r)), pc - axis.c0(r));
    const int64_t cross = (pa - axis.a0(r)) * dc - (pc - axis.c0(r)) * da;
    return static_cast<double>(std::llabs(cross)) / len;
}

// The nearest collinear partner of r within the join window, or null.
RULED_LINE *findPartner(RULED_LINE *head, RULED_LINE *r, int32_t gap, int32_t offset,
                        const JoinAxis &axis, double *distance) {
    const double len = std::hypot(static_cast<double>(r->x1 - r->x0), r->y1 - r->y0);
    // Horizontal lines are windowed by y0 + y1 within 6 offsets, vertical ones by their mean x
    // within 3 offsets.
    auto key = [&axis](const RULED_LINE *l) -> int64_t {
        return axis.horizontal ? int64_t{l->y0} + l->y1 : (int64_t{l->x0} + l->x1) / 2;
    };
    const int64_t window = axis.horizontal ? 6 * int64_t{offset} : 3 * int64_t{offset};
    RULED_LINE *best = nullptr;
    double bound = 100000;
    for (RULED_LINE *p = head->next; p != head; p = p->next) {
        if (p == r) continue;
        if (key(p) < key(r) - window) continue;
        if (key(p) > key(r) + window) break;
        if (axis.a0(p) > axis.a1(r) + gap || axis.a1(p) < axis.a0(r) - gap) continue;
        const int64_t lo = std::max(axis.a0(r), axis.a0(p)), hi = std::min(axis.a1(r), axis.a1(p));
        int64_t pa, pc;
        if (lo <= hi) {
            pa = (lo + hi) / 2;
            pc = (acrossAt(p, lo, axis) + acrossAt(p, hi, axis)) / 2;
        } else {
            pa = (int64_t{axis.a0(p)} + axis.a1(p)) / 2;
            pc = (int64_t{axis.c0(p)} + axis.c1(p)) / 2;
        }
        const double d = distanceFrom(r, pa, pc, len, axis);
        if (d < bound) {
            bound = d;
            best = p;
        }
    }
    *distance = bound;
    return best;
}

// Whether different lines of the other direction meet the facing ends of r and t.
bool separated(const RULED_LINE *r, const RULED_LINE *t, const RULED_LINE *others,
               const JoinAxis &axis) {
    if (others == nullptr || countRuledLines(others) == 0) return false;
    if (axis.a0(t) <= axis.a1(r) && axis.a1(t) >= axis.a0(r)) return false;  // overlapping
    const bool leftOf = axis.a1(t) < axis.a0(r);
    const Point P = leftOf ? Point{axis.a0(r), axis.c0(r)} : Point{axis.a1(r), axis.c1(r)};
    const Point Q = leftOf ? Point{axis.a1(t), axis.c1(t)} : Point{axis.a0(t), axis.c0(t)};
    const double C = std::sqrt(static_cast<double>(squared(P, Q)));
    const RULED_LINE *F = nearestOther(others, P, C, axis);
    const RULED_LINE *G = nearestOther(others, Q, C, axis);
    return G != nullptr && G != F;
}

void joinCollinear(RULED_LINE *head, const RULED_LINE *others, int32_t gap, int32_t offset,
                   const JoinAxis &axis) {
    if (head == nullptr) return;
    for (RULED_LINE *r = head->next; r != head; r = r->next) {
        for (;;) {
            double distance = 0;
            RULED_LINE *t = findPartner(head, r, gap, offset, axis, &distance);
            if (t == nullptr || distance > offset) break;
            if (separated(r, t, others, axis)) break;
            if (axis.a1(r) - axis.a0(r) + 1 < 20 * (axis.a1(t) - axis.a0(t) + 1)) {
                if (axis.a0(t) < axis.a0(r)) {
                    axis.a0(r) = axis.a0(t);
                    axis.c0(r) = axis.c0(t);
                }
                if (axis.a1(t) > axis.a1(r)) {
                    axis.a1(r) = axis.a1(t);
                    axis.c1(r) = axis.c1(t);
                }
            } else {
                // A piece much shorter than r lengthens it without tilting it.
                axis.a0(r) = std::min(axis.a0(r), axis.a0(t));
                axis.a1(r) = std::max(axis.a1(r), axis.a1(t));
            }
            deleteRuledLine(t);
        }
    }
    axis.sort(head);
}

double slopeOf(const RULED_LINE *l, const JoinAxis &axis) {
    const int32_t da = axis.a1(l) - axis.a0(l);
    return da == 0 ? 0.0 : static_cast<double>(axis.c1(l) - axis.c0(l)) / da;
}

int bridgeGaps(RULED_LINE *head, const RULED_LINE *others, const COMP_BOX *boxes, const CPict *page,
               const JoinAxis &axis) {
    if (head == nullptr || page == nullptr) return ENG_OK;
    const int32_t G = static_cast<int32_t>(page->res * 0.24);
    const double c = page->res * 0.02;
    const auto ci = static_cast<int32_t>(c);
    for (RULED_LINE *q = head->next; q != head;) {
        const double s = slopeOf(q, axis);
        const double len = std::hypot(static_cast<double>(q->x1 - q->x0), q->y1 - q->y0);
        RULED_LINE *best = nullptr;
        int64_t bestGap = 0;
        bool bestLeft = false;
        for (RULED_LINE *w = q->next; w != head; w = w->next) {
            if (std::fabs(slopeOf(w, axis) - s) > 0.5) continue;
            const int64_t ma = (int64_t{axis.a0(w)} + axis.a1(w)) / 2;
            const int64_t mc = (int64_t{axis.c0(w)} + axis.c1(w)) / 2;
            const int64_t cross = (ma - axis.a0(q)) * (axis.c1(q) - axis.c0(q)) -
                                  (mc - axis.c0(q)) * (axis.a1(q) - axis.a0(q));
            if (!(static_cast<double>(std::llabs(cross)) < c * len)) continue;
            int64_t gap;
            bool left;
            if (axis.a1(w) < axis.a0(q)) {
                gap = int64_t{axis.a0(q)} - axis.a1(w) + 1;
                left = true;
            } else if (axis.a0(w) > axis.a1(q)) {
                gap = int64_t{axis.a0(w)} - axis.a1(q) + 1;
                left = false;
            } else {
                continue;
            }
            if (best == nullptr || gap < bestGap) {
                best = w;
                bestGap = gap;
                bestLeft = left;
            }
        }
        if (best == nullptr || bestGap > G) {
            q = q->next;
            continue;
        }
        RULED_LINE *w = best;
        const int32_t from = bestLeft ? axis.a1(w) : axis.a1(q);
        const int32_t to = bestLeft ? axis.a0(q) : axis.a0(w);
        const int32_t e0 = bestLeft ? axis.c1(w) : axis.c1(q);
        const int32_t e1 = bestLeft ? axis.c0(q) : axis.c0(w);
        const int32_t lo = std::min(e0, e1) - ci, hi = std::max(e0, e1) + ci;
        int isLine = 0;
        int status;
        if (axis.horizontal) {
            const int32_t band[4] = {from, lo, to, hi};
            status = judgeHRuledLineRect(&isLine, band, others, boxes, page, s, 50);
        } else {
            const int32_t band[4] = {lo, from, hi, to};
            status = judgeVRuledLineRect(&isLine, band, others, boxes, page, s, 50);
        }
        if (status == ENG_ERR_MEMORY) return status;
        if (isLine == 0) {
            q = q->next;
            continue;
        }
        if (bestLeft) {
            axis.a0(q) = axis.a0(w);
            axis.c0(q) = axis.c0(w);
        } else {
            axis.a1(q) = axis.a1(w);
            axis.c1(q) = axis.c1(w);
        }
        deleteRuledLine(w);
        q = head->next;
    }
    axis.sort(head);
    return ENG_OK;
}

}  // namespace

/*
 * joinCollinearHRuledLines
 *   in/out: hList; in: vList, the lines that may separate two pieces
 *   Return: 1
 * Notes:
 *   1. For every line r, the partner is the nearest line (distance of a reference point from
 *      r's line: the middle of the overlap along x, or of the partner's ends) reaching within
 *      hJoinGap of r along x and lying with y0 + y1 within 6 hJoinOffset of r's; beyond
 *      hJoinOffset there is none.
 *   2. Pieces that do not overlap stay apart when a vertical line's end lies nearer the
 *      partner's facing end than the gap and is not the one nearest r's facing end.
 *   3. r takes the partner's outer ends; when r is 20 times as long or more, only their x.
 *      r then looks for a further partner.
 */
int joinCollinearHRuledLines(RULED_LINE *hList, const RULED_LINE *vList) {
    joinCollinear(hList, vList, RuledLineParams[RLP_hJoinGap], RuledLineParams[RLP_hJoinOffset],
                  JoinAxis{true});
    return ENG_OK;
}

/* joinCollinearVRuledLines: the vertical form, windowed by mean x within 3 vJoinOffset. 1. */
int joinCollinearVRuledLines(RULED_LINE *vList, const RULED_LINE *hList) {
    joinCollinear(vList, hList, RuledLineParams[RLP_vJoinGap], RuledLineParams[RLP_vJoinOffset],
                  JoinAxis{false});
    return ENG_OK;
}

/*
 * bridgeHRuledLineGaps
 *   in/out: hList; in: vList (crossings allowed for), boxes (veto), page
 *   Return: 1; -111
 * Notes:
 *   1. For every line q, the nearest later line w of about its slope (within 0.5) whose middle
 *      lies within 0.02 inch of q's line, wholly left or right of q, with a gap of at most
 *      0.24 inch: the band between their facing ends, 0.02 inch above and below, is judged at
 *      black ratio 50. A line there makes q take w's far end; w goes and the walk restarts.
 */
int bridgeHRuledLineGaps(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                         const CPict *page) {
    return bridgeGaps(hList, vList, boxes, page, JoinAxis{true});
}

/* bridgeVRuledLineGaps: the vertical form (slope dx/dy, bands judged vertically). */
int bridgeVRuledLineGaps(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                         const CPict *page) {
    return bridgeGaps(vList, hList, boxes, page, JoinAxis{false});
}
