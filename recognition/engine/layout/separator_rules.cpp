/*
 * separator_rules.cpp: the separators of table mode taken from ruled lines and white gaps, the
 * border separators, and the prunings of the set.
 *
 *   Ruled lines         addRuleSeparatorsH, addRuleSeparatorsV
 *   White gaps          addLineGapSeparatorsH, addLineGapSeparatorsV, findGapBoxesInRectH,
 *                       findGapBoxesInRectV, findGapBoxesInGroupH, findGapBoxesInGroupV
 *   Pruning             dropCrossingSeparatorsH, dropCrossingSeparatorsV,
 *                       removeEmptyColumnSeparatorsH, removeEmptyColumnSeparatorsV
 *
 * Two neighbouring items too close to stand for two columns are settled by their kinds: a
 * white-gap item gives way first, then a projection item; border items always stay; of two
 * ruled-line items the later one goes unless it is fixed, and two fixed ones both stay.
 */
#include <cstdint>

#include "base/owned.h"
#include "common_boxes.h"
#include "enomen.h"
#include "separator_steps.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

namespace {

// The kind rule for neighbours a (earlier) and b: 0 keeps both, 1 removes a, 2 removes b.
int kindRuleVictim(const SEPARATOR_ITEM &a, const SEPARATOR_ITEM &b) {
    // b is tested before a, so of two white-gap items side by side the later one goes; the same
    // order holds for two projection items.
    if (b.kind == 10) return 2;
    if (a.kind == 10) return 1;
    if (b.kind == 20) return 2;
    if (a.kind == 20) return 1;
    // Reached only when neither item is of kind 10 or 20, so a border item next to a ruled line
    // leaves both standing.
    if (a.kind == 40 || b.kind == 40) return 0;
    // A fixed later line pushes out an unfixed earlier one; this is the one case in which the
    // earlier of two ruled lines goes.
    if (b.fixed == 1) return a.fixed == 1 ? 0 : 1;
    return 2;
}

// The two writing directions over one body: H items are vertical segments in colSeps at x0,
// V items horizontal segments in rowSeps at y0.
template <bool V>
struct Seps {
    static constexpr int lo = V ? 1 : 0;  // a block's low edge along the positions
    // Boxes are stored as left, top, right, bottom, so the high edge of either axis sits two
    // places after its low edge.
    static constexpr int hi = lo + 2;
    LayoutContext *ctx;

    SEPARATOR_ITEM *items() const { return V ? ctx->rowSeps : ctx->colSeps; }
    // A reference to the counter in the context, so add and remove change the shared count
    // directly although the methods are const.
    int32_t &count() const { return V ? ctx->rowSepCount : ctx->colSepCount; }
    int32_t pos(int32_t i) const { return V ? items()[i].y0 : items()[i].x0; }
    // The far edge differs from pos only for items with a thickness, such as ruled lines; gap and
    // border items are added with both edges equal.
    int32_t far(int32_t i) const { return V ? items()[i].y1 : items()[i].x1; }
    // Adds an item from p0 to p1 across the whole text area, while there is room.
    bool add(int32_t p0, int32_t p1, int16_t kind, int16_t fixed) const {
        // With a full array nothing is written. The loops over rules and gaps stop on false, while
        // the border additions go on without the item.
        if (items() == nullptr || count() >= LAYOUT_SEPARATOR_CAPACITY) return false;
        const int32_t *t = ctx->textArea;
        // The item goes to the end whatever its position, so a caller has to sort before it relies
        // on neighbours or on the first and last item.
        items()[count()++] = V ? SEPARATOR_ITEM{t[0], p0, t[2], p1, kind, fixed}
                               : SEPARATOR_ITEM{p0, t[1], p1, t[3], kind, fixed};
        return true;
    }
    void remove(int32_t i) const {
        SEPARATOR_ITEM *s = items();
        // Closing the hole by shifting keeps the order, so no sort is needed after a removal.
        // References to items from i on then show different items.
        for (int32_t j = i; j + 1 < count(); ++j) s[j] = s[j + 1];
        --count();
    }
    void sort() const {
        if (V) {
            sortLayoutItemsByTop(items(), count());
        } else {
            sortLayoutItemsByLeft(items(), count());
        }
    }
    // Walks the neighbours from index start while more than two items are left; a pair that
    // keep() does not keep goes to the kind rule. After a removal the same index is looked at
    // again with its new neighbour.
    template <class Keep>
    void prune(int32_t start, Keep keep) const {
        // The array must be sorted, because blockBetween expects the lower position first. The
        // test on the count keeps at least two items however many pairs fail.
        for (int32_t i = start; i < count() - 1 && count() > 2;) {
            const SEPARATOR_ITEM &a = items()[i], &b = items()[i + 1];
            const int victim = keep(a, b) ? 0 : kindRuleVictim(a, b);
            // Zero also comes back for a rejected pair that the kind rule protects, such as two
            // fixed lines; stepping on here is what ends the loop for them.
            if (victim == 0) {
                ++i;
            } else {
                // When a goes, b moves to index i and meets its next neighbour. The pair to the
                // left, already settled, only becomes wider by this.
                remove(victim == 1 ? i : i + 1);
            }
        }
    }
    // Whether a block lies strictly between positions p and q, at least least long along them.
    bool blockBetween(int32_t p, int32_t q, int32_t least) const {
        const COMP_BOX *blocks = ctx->compList;
        if (blocks == nullptr) return false;
        for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
            // Both comparisons are strict: between 100 and 300 a block from 101 to 299 counts, one
            // from 100 to 299 does not. A least of 0 accepts a block of whatever length.
            if (p < k->box[lo] && k->box[hi] < q && k->box[hi] - k->box[lo] + 1 >= least) {
                return true;
            }
        }
        return false;
    }
};

// 0.04 x dpi x k / 10, as the H operations compute it and as the V ones do.
int32_t dpiLengthH(const LayoutContext *ctx, int k) {
    // At 300 dpi, k = 70 gives 12 x 70 / 10 = 84. The order of the factors differs from
    // dpiLengthV, and as the result is truncated, rounding could make the two differ by one, so
    // keep them apart.
    return static_cast<int32_t>(ctx->pict->res * 4.0 / 100.0 * k / 10.0);
}
int32_t dpiLengthV(const LayoutContext *ctx, int k) {
    return static_cast<int32_t>(ctx->pict->res * k * 4.0 / 100.0 / 10.0);
}
int32_t least(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t distance(int32_t a, int32_t b) {
    // Counts both ends: positions 100 and 110 are 11 apart, and equal positions give 1, not 0.
    return (b > a ? b - a : a - b) + 1;
}
// LETTER_HORIZONTAL and LETTER_MIXED.
bool horizontalPage(const LayoutContext *ctx) {
    return ctx->fmode.letterDir == 0 || ctx->fmode.letterDir == 2;
}

// Adds to the items already in the array instead of starting anew, so gap and projection items
// found earlier take part in the sorting and pruning below and can lose to a ruled line.
template <bool V>
int addRuleSeparators(LayoutContext *ctx) {
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    const Seps<V> s{ctx};
    if (s.items() == nullptr) return ENG_OK;
    const int32_t *t = ctx->textArea;
    const bool hp = horizontalPage(ctx);
    const int32_t P = ctx->gapX + ctx->charW, Q = ctx->gapY + ctx->charH;
    int32_t m, leastLength, close, enclosed;
    if (V) {
        m = dpiLengthV(ctx, 30);
        // The cap at four fifths of the region's width lets narrow regions have row lines: at 300
        // dpi the limit is 84, but in a region 60 wide it drops to 48. The H side has no such cap.
        leastLength =
            least(dpiLengthV(ctx, 70),
                  static_cast<int32_t>(0.8 * (ctx->regionRect[2] - ctx->regionRect[0] + 1)));
        close = hp ? least(ctx->charH * 40 / 100, dpiLengthV(ctx, 10))
                   : least(Q * 60 / 100, dpiLengthV(ctx, 30));
        enclosed = hp ? least(ctx->charH / 5, dpiLengthV(ctx, 10))
                      : least(Q * 40 / 100, dpiLengthV(ctx, 20));
    } else {
        m = dpiLengthH(ctx, 30);
        leastLength = dpiLengthH(ctx, 70);
        // With a pitch P of 40 at 300 dpi, close is the lesser of 34 and 48, so 34, and enclosed
        // is the lesser of 20 and 36, halved to 10.
        close = least(P * 85 / 100, dpiLengthH(ctx, 40));
        enclosed = least(P / 2, m) / 2;
    }
    // The extent of the text area in the direction the rule runs: its width for horizontal rules,
    // its height for vertical ones.
    const int32_t span = V ? t[2] - t[0] + 1 : t[3] - t[1] + 1;
    const uint8_t otherLines = V ? ctx->fmode.vline : ctx->fmode.hline;
    const uint8_t ownLines = V ? ctx->fmode.hline : ctx->fmode.vline;

    // 2. The ruled lines across the text area.
    const COMP_BOX *rules = V ? ctx->hRuleList : ctx->vRuleList;
    if (rules != nullptr) {
        for (const COMP_BOX *r = rules->next; r != rules; r = r->next) {
            const int32_t *b = r->box;
            const int32_t length = V ? b[2] - b[0] : b[3] - b[1];
            // With the flag of the perpendicular direction at 0, a rule that no perpendicular line
            // meets must cover 70 percent of the span. For a span of 1000, a length of 699 passes,
            // since one is added for the inclusive end, and 698 does not.
            if (otherLines == 0) {
                // The rule's box widened by m on each side. Along its length the ends are put in
                // order first, so a rule stored with its ends reversed still gives a proper box.
                const int32_t near[4] = {(V ? least(b[0], b[2]) : b[0]) - m,
                                         (V ? b[1] : least(b[1], b[3])) - m,
                                         (V ? (b[0] > b[2] ? b[0] : b[2]) : b[2]) + m,
                                         (V ? b[3] : (b[1] > b[3] ? b[1] : b[3])) + m};
                const bool crossed = V ? boxListCrossesVLine(ctx->vRuleList, near) != 0
                                       : boxListCrossesHLine(ctx->hRuleList, near) != 0;
                if (!crossed && int64_t{length} + 1 < int64_t{span} * 70 / 100) continue;
            }
            if (length < leastLength) continue;
            const int answer = V ? testBoxAgainstHLine(b[0], b[1], b[2], b[3], t)
                                 : testBoxAgainstVLine(b[0], b[1], b[2], b[3], t);
            // This answer ends the walk over the whole list, while other answers than 1 skip just
            // the rule at hand.
            if (answer == (V ? 103 : 101)) break;
            if (answer != 1) continue;
            // The rule's two edges across its length become the item's edges, so its thickness is
            // kept, and its group becomes the fixed state that the prunings respect.
            if (!s.add(b[V ? 1 : 0], b[V ? 3 : 2], 30, r->group)) break;
        }
    }
    // The border step reads the first and last item as the outermost ones, which holds only after
    // sorting.
    s.sort();

    // 3. Border items where blocks stand before the first item or after the last.
    const int32_t lowEdge = V ? t[1] - 1 : t[0], highEdge = V ? t[3] + 1 : t[2];
    const COMP_BOX *blocks = ctx->compList;
    if (blocks != nullptr) {
        // Without items the far side of the text area stands in. For H with the area from 100 to
        // 900 and one block from 200 to 400, first is 900, so a border item is added at 100.
        const int32_t first = s.count() > 0 ? s.pos(0) : t[Seps<V>::hi];
        for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
            if (k->box[Seps<V>::lo] < first) {
                s.add(lowEdge, lowEdge, 40, 2);
                s.sort();
                break;
            }
        }
        // Read again after the low border may have been added. In the example above last is now
        // 100, the block's edge 400 lies beyond it, and a second border item lands at 900.
        const int32_t last = s.count() > 0 ? s.pos(s.count() - 1) : t[Seps<V>::lo];
        for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
            if (k->box[Seps<V>::hi] > last) {
                s.add(highEdge, highEdge, 40, 2);
                s.sort();
                break;
            }
        }
    }

    // 4. Neighbours enclosing no block and too close go by the kind rule.
    if (s.count() >= 3) {
        s.prune(0, [&](const SEPARATOR_ITEM &a, const SEPARATOR_ITEM &b) {
            const int32_t pa = V ? a.y0 : a.x0, pb = V ? b.y0 : b.x0;
            // A long enough block between the two settles the pair at once, however close they
            // are. Blocks shorter than enclosed do not count, so small specks cannot hold two
            // items apart.
            if (s.blockBetween(pa, pb, enclosed)) return true;
            const bool near = distance(pa, pb) < close;
            // With ruled lines of this direction in force, a white-gap or projection item with no
            // block between it and its neighbour is given to the kind rule even when far away.
            if (ownLines == 1) {
                const bool weak = a.kind == 10 || a.kind == 20 || b.kind == 10 || b.kind == 20;
                return !weak && !near;
            }
            return !near;
        });
    }

    // 5. At least two items.
    const int32_t lowSide = t[Seps<V>::lo], highSide = t[Seps<V>::hi];
    if (s.count() == 0) {
        s.add(lowSide, lowSide, 40, 2);
        s.add(highSide, highSide, 40, 2);
    } else if (s.count() == 1) {
        // The border item goes to the side farther from the single item: with sides 0 and 1000 an
        // item at 600 gets its partner at 0.
        const int32_t middle = (lowSide + highSide) / 2;
        const int32_t at = s.pos(0) >= middle ? lowSide : highSide;
        s.add(at, at, 40, 2);
    }
    // A border item just added sits at the end of the array even when it belongs in front.
    s.sort();
    return ENG_OK;
}

// The empty stretches of a profile, boxes across [across0, across1] appended to *gaps.
template <bool V>
bool appendEmptyRuns(COMP_BOX **gaps, const int32_t *profile, int32_t n, int32_t origin,
                     int32_t across0, int32_t across1) {
    for (int32_t i = 0; i < n;) {
        if (profile[i] != 0) {
            ++i;
            continue;
        }
        // i and j are the first and last empty bins, both included. The profile 5 0 0 0 2 with
        // origin 100 gives one box from 101 to 103.
        int32_t j = i;
        while (j + 1 < n && profile[j + 1] == 0) ++j;
        COMP_BOX *g = appendBoxNode(gaps);
        // Boxes appended before the failure stay in *gaps, so the caller still has to release
        // them.
        if (g == nullptr) return false;
        g->box[V ? 0 : 1] = across0;
        g->box[V ? 2 : 3] = across1;
        g->box[V ? 1 : 0] = origin + i;
        g->box[V ? 3 : 2] = origin + j;
        i = j + 1;
    }
    return true;
}

// A zeroed profile released at the end of the scope.
struct Profile {
    int32_t *v;
    explicit Profile(int32_t n)
        : v(static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(n), sizeof(int32_t)))) {}
    ~Profile() { FREE(v, 0); }
    // Copying is ruled out because two copies would release the same array twice.
    Profile(const Profile &) = delete;
    Profile &operator=(const Profile &) = delete;
};

template <bool V>
int findGapBoxesInRect(COMP_BOX **gaps, const LayoutContext *ctx, const int32_t *t) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;  // along the profile
    constexpr int alo = V ? 0 : 1, ahi = alo + 2;
    if (ctx == nullptr || t == nullptr) return ENG_OK;
    const COMP_BOX *blocks = ctx->compList;
    const int32_t n = t[hi] - t[lo] + 1;
    // Without blocks no gap is reported, rather than one covering the whole rectangle. An empty or
    // reversed rectangle ends here too, before n is used as a size.
    if (blocks == nullptr || blocks->next == blocks || n <= 0) return ENG_OK;
    Profile profile(n);
    if (profile.v == nullptr) return ENG_ERR_MEMORY;
    // Each block is shortened by s at both ends, so blocks that just touch still leave a gap. With
    // charH 40, s is 8: blocks 100..139 and 140..179 count as 108..131 and 148..171, leaving the
    // run 132..147.
    const int32_t s = V ? ctx->charH / 5 : ctx->charW / 20;
    int32_t top = 0;
    for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
        const int32_t *b = k->box;
        int32_t r0 = b[lo] + s, r1 = b[hi] - s;
        // A block too small to be shortened would come out reversed and vanish from the profile,
        // so it counts at its full extent.
        if (r0 > r1) {
            r0 = b[lo];
            r1 = b[hi];
        }
        if (!(t[lo] < r1 && r0 < t[hi] && t[alo] < b[ahi] && b[alo] < t[ahi])) continue;
        const int32_t size = b[ahi] - b[alo] + 1;
        // Clamping to the rectangle keeps the index within 0 to n - 1 for blocks that reach past
        // its edges.
        for (int32_t x = r0 > t[lo] ? r0 : t[lo]; x <= r1 && x <= t[hi]; ++x) {
            profile.v[x - t[lo]] += size;
            if (profile.v[x - t[lo]] > top) top = profile.v[x - t[lo]];
        }
    }
    // Lowers the profile by a fiftieth of its peak so that a thin block does not close a gap: with
    // a peak of 500, a bin of 10 becomes empty and one of 11 keeps 1. Peaks under 50 change
    // nothing.
    for (int32_t i = 0; i < n; ++i) {
        profile.v[i] = profile.v[i] > top / 50 ? profile.v[i] - top / 50 : 0;
    }
    return appendEmptyRuns<V>(gaps, profile.v, n, t[lo], t[alo], t[ahi]) ? ENG_OK : ENG_ERR_MEMORY;
}

template <bool V>
int addLineGapSeparators(LayoutContext *ctx) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    const Seps<V> s{ctx};
    if (s.items() == nullptr) return ENG_OK;
    const bool hp = horizontalPage(ctx);
    const int32_t P = ctx->gapX + ctx->charW, Q = ctx->gapY + ctx->charH;
    int32_t g0, close;
    if (V) {
        g0 = hp ? ctx->charH / 5 : Q * 80 / 100;
        close = hp ? least(ctx->charH * 40 / 100, dpiLengthV(ctx, 10))
                   : least(Q * 60 / 100, dpiLengthV(ctx, 30));
    } else {
        g0 = hp ? P * 80 / 100 : ctx->columnSpace / 2;
        close = least(P * 80 / 100, dpiLengthH(ctx, 40));
    }
    eng::OwnedBoxList gaps;
    // A failure leaves the items untouched, as none has been added yet.
    if (findGapBoxesInRect<V>(gaps.ref(), ctx, ctx->textArea) != ENG_OK) return ENG_ERR_MEMORY;
    const COMP_BOX *blocks = ctx->compList;
    if (gaps) {
        for (const COMP_BOX *g = gaps->next; g != gaps.get(); g = g->next) {
            const int32_t c = (g->box[lo] + g->box[hi]) / 2;
            // The middle needs one block wholly before it and one wholly after it, which discards
            // the white margins outside the outermost blocks.
            if (blocks != nullptr) {
                bool before = false, after = false;
                for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
                    before = before || k->box[hi] < c;
                    after = after || k->box[lo] > c;
                }
                if (!before || !after) continue;
            }
            // Compares the difference of the edges, not the inclusive width: with g0 at 40 a gap
            // must be at least 41 wide.
            if (g->box[hi] - g->box[lo] < g0) continue;
            if (!s.add(c, c, 10, 2)) break;
        }
        gaps.reset();
    }
    s.sort();
    if (s.count() >= 3) {
        // A block of whatever size between the two keeps them, as least is 0. Otherwise a gap item
        // too near a ruled line, border or projection item is the one to go.
        s.prune(0, [&](const SEPARATOR_ITEM &a, const SEPARATOR_ITEM &b) {
            const int32_t pa = V ? a.y0 : a.x0, pb = V ? b.y0 : b.x0;
            return s.blockBetween(pa, pb, 0) || distance(pa, pb) >= close;
        });
        s.sort();
    }
    return ENG_OK;
}

template <bool V>
int findGapBoxesInGroup(COMP_BOX **gaps, const COMP_BOX *group, int32_t leastSize) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    constexpr int alo = V ? 0 : 1, ahi = alo + 2;
    if (group == nullptr) return ENG_OK;
    const int32_t *b = group->box;
    const int32_t n = b[hi] - b[lo] + 1;
    if (n <= 0) return ENG_OK;
    Profile profile(n);
    if (profile.v == nullptr) return ENG_ERR_MEMORY;
    const COMP_BOX *lines = group->memberList;
    // Returns before the size filter, so boxes already in *gaps stay as they are for a block
    // without a line list.
    if (lines == nullptr) return ENG_OK;
    for (const COMP_BOX *l = lines->next; l != lines; l = l->next) {
        const COMP_BOX *chars = l->memberList;
        if (chars == nullptr) continue;
        for (const COMP_BOX *c = chars->next; c != chars; c = c->next) {
            const int32_t *r = c->box;
            // Characters are counted at full size, with neither the shortening nor the lowered
            // threshold of findGapBoxesInRect, so a single one is enough to close a stretch. One
            // that merely touches the block's edge is left out.
            if (!(b[0] < r[2] && r[0] < b[2] && b[1] < r[3] && r[1] < b[3])) continue;
            const int32_t size = r[ahi] - r[alo] + 1;
            for (int32_t x = r[lo] > b[lo] ? r[lo] : b[lo]; x <= r[hi] && x <= b[hi]; ++x) {
                profile.v[x - b[lo]] += size;
            }
        }
    }
    if (!appendEmptyRuns<V>(gaps, profile.v, n, b[lo], b[alo], b[ahi])) return ENG_ERR_MEMORY;
    if (*gaps != nullptr) {
        for (COMP_BOX *g = (*gaps)->next; g != *gaps; g = g->next) {
            // The filter runs over the whole list, boxes from earlier calls included. g takes the
            // node returned by the deletion so that the loop can step on from it.
            if (g->box[hi] - g->box[lo] + 1 < leastSize) g = deleteBoxNode(g);
        }
    }
    return ENG_OK;
}

template <bool V>
int dropCrossingSeparators(LayoutContext *ctx) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    if (ctx == nullptr) return ENG_OK;
    const Seps<V> s{ctx};
    if (s.items() == nullptr || s.count() <= 2) return ENG_OK;
    // The items of the other direction bound the bands, so they must be in place before this call;
    // with fewer than two of them nothing is removed.
    const int32_t bands = V ? ctx->colSepCount : ctx->rowSepCount;
    const COMP_BOX *blocks = ctx->compList;
    // The last item is not tested, and the pruning stops once two are left.
    for (int32_t i = 0; i < s.count() - 1 && s.count() > 2;) {
        const SEPARATOR_ITEM &it = s.items()[i];
        if (it.fixed == 1 || it.kind == 40 || it.kind == 30 || blocks == nullptr) {
            ++i;
            continue;
        }
        const int32_t x = s.pos(i);
        int32_t cut = 0;
        for (const COMP_BOX *k = blocks->next; k != blocks; k = k->next) {
            const int32_t w = k->box[hi] - k->box[lo] + 1;
            // For a block from 100 to 199, w / 5 is 20, so only positions 121 to 178 count as
            // cutting it; grazing an outer fifth is tolerated.
            if (k->box[lo] + w / 5 < x && x < k->box[hi] - w / 5) ++cut;
        }
        // Six items of the other direction make five bands: one cut block is exactly 20 percent
        // and the item stays, two are 40 percent and it goes. The test on bands also prevents a
        // division by zero.
        if (bands >= 2 && cut * 100.0 / (bands - 1) > 20.0) {
            s.remove(i);
        } else {
            ++i;
        }
    }
    s.sort();
    return ENG_OK;
}

template <bool V>
int removeEmptyColumnSeparators(LayoutContext *ctx) {
    constexpr int lo = V ? 1 : 0, hi = lo + 2;
    if (ctx == nullptr || ctx->pict == nullptr) return ENG_OK;
    const Seps<V> s{ctx};
    if (s.items() == nullptr) return ENG_OK;
    const uint8_t frame = ctx->fmode.modeSpareE;
    const COMP_BOX *blocks = ctx->compList;
    if (s.count() >= 3) {
        // H starts at 1, so its first pair is left alone.
        for (int32_t i = V ? 0 : 1; i < s.count() - 1;) {
            const SEPARATOR_ITEM &a = s.items()[i], &b = s.items()[i + 1];
            // b needs no fixed test of its own: only ruled-line items can carry fixed 1, and
            // neither branch below removes a ruled b.
            bool keep = a.fixed == 1 || (a.kind == 30 && b.kind == 30) || frame != 0;
            if (!keep && blocks != nullptr) {
                const int32_t pa = s.pos(i), pb = s.pos(i + 1);
                for (const COMP_BOX *k = blocks->next; k != blocks && !keep; k = k->next) {
                    const int32_t c = (k->box[lo] + k->box[hi]) / 2;
                    keep = pa < c && c < pb;
                }
            }
            // One item of the pair must be a ruled line for a removal; the other then goes
            // whatever its kind, border items included. Two items that are both not ruled stay,
            // even with nothing between them.
            if (!keep && a.kind == 30) {
                s.remove(i + 1);
            } else if (!keep && b.kind == 30) {
                s.remove(i);
            } else {
                ++i;
            }
        }
    }
    if (frame == 1 && s.count() > 0) {
        const auto t = static_cast<int32_t>(ctx->pict->res * 10.0 * 4.0 / 100.0 / 10.0);
        const int32_t low = ctx->textArea[lo], high = ctx->textArea[hi];
        // Both outer edges are read before an item is added, because add appends at the end and
        // the last index would then name the new border item. At 300 dpi a distance of 12 or more
        // brings one.
        const int32_t first = s.pos(0), last = s.far(s.count() - 1);
        if (high - last >= t) s.add(high, high, 40, 2);
        if (first - low >= t) s.add(low, low, 40, 2);
    }
    s.sort();
    return ENG_OK;
}

}  // namespace

// These plain functions pick the direction through the template argument, since the header
// declares them with C linkage, which templates cannot have.
int addRuleSeparatorsH(LayoutContext *ctx) {
    return addRuleSeparators<false>(ctx);
}
int addRuleSeparatorsV(LayoutContext *ctx) {
    return addRuleSeparators<true>(ctx);
}
int addLineGapSeparatorsH(LayoutContext *ctx) {
    return addLineGapSeparators<false>(ctx);
}
int addLineGapSeparatorsV(LayoutContext *ctx) {
    return addLineGapSeparators<true>(ctx);
}
// Takes a rectangle of the caller's choice with inclusive edges, where addLineGapSeparatorsH
// always searches the text area.
int findGapBoxesInRectH(COMP_BOX **gaps, const LayoutContext *ctx, const int32_t *rect) {
    return findGapBoxesInRect<false>(gaps, ctx, rect);
}
int findGapBoxesInRectV(COMP_BOX **gaps, const LayoutContext *ctx, const int32_t *rect) {
    return findGapBoxesInRect<true>(gaps, ctx, rect);
}
// leastWidth is an inclusive width: with 10, a gap from 101 to 110 stays and one from 101 to 109
// is deleted.
int findGapBoxesInGroupH(COMP_BOX **gaps, const COMP_BOX *block, int32_t leastWidth) {
    return findGapBoxesInGroup<false>(gaps, block, leastWidth);
}
int findGapBoxesInGroupV(COMP_BOX **gaps, const COMP_BOX *block, int32_t leastHeight) {
    return findGapBoxesInGroup<true>(gaps, block, leastHeight);
}
// Depends on rowSepCount as well as colSeps, and the V form the other way round, so the order of
// the two calls can change the result.
int dropCrossingSeparatorsH(LayoutContext *ctx) {
    return dropCrossingSeparators<false>(ctx);
}
int dropCrossingSeparatorsV(LayoutContext *ctx) {
    return dropCrossingSeparators<true>(ctx);
}
// With modeSpareE at 0 this only thins out; at 1 it only adds border items; at other values it
// just sorts.
int removeEmptyColumnSeparatorsH(LayoutContext *ctx) {
    return removeEmptyColumnSeparators<false>(ctx);
}
int removeEmptyColumnSeparatorsV(LayoutContext *ctx) {
    return removeEmptyColumnSeparators<true>(ctx);
}
