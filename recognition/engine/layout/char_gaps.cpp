/*
 * char_gaps.cpp: the usual white gap between neighbouring characters of a region.
 *
 *   Along rows          estimateCharGapX, estimateCharGapXAndRowFit
 *   Across rows         estimateCharGapY, estimateCharGapYAndColumnFit
 *
 * For every character-size sample (kind 1, set by estimateCharSize) the nearest neighbour in
 * its row (column) gives a gap; the typical gap of all is the result. The list is sorted by
 * top, so each neighbour search walks only a few rows each way. A gap is the difference of the
 * facing edges plus 1. The fitting variants also measure how straight the rows (columns) run:
 * the mean squared distance of the members of each sample's neighbourhood from their
 * least-squares line.
 */
#include <cstdint>
#include <vector>

#include "box_ring.h"
#include "enomen.h"
#include "common_boxes.h"
#include "layout_steps.h"

namespace {

constexpr int32_t kBufferEntries = 10000;
constexpr int32_t kMostGaps = 9996;

using eng::boxHeight;
using eng::boxWidth;
int32_t lesser(int32_t a, int32_t b) {
    return a < b ? a : b;
}
int32_t greater(int32_t a, int32_t b) {
    return a > b ? a : b;
}

enum class Along { X, Y };

// The neighbour rules of one direction, with the height bound of the pass.
struct Rules {
    Along along;
    int32_t charW, charH;
    int32_t heightBound;

    bool forwardInBounds(const COMP_BOX *s, const COMP_BOX *n) const {
        return along == Along::X ? n->box[3] <= s->box[3] + charH
                                 : n->box[1] <= s->box[3] + 6 * charH;
    }
    bool backwardInBounds(const COMP_BOX *s, const COMP_BOX *n) const {
        return along == Along::X ? n->box[1] >= s->box[1] - charH
                                 : n->box[3] >= s->box[1] - 6 * charH;
    }
    bool tallEnough(const COMP_BOX *n) const { return boxHeight(n) >= heightBound; }
    // Across rows: the two overlap strictly along x.
    static bool overlapX(const COMP_BOX *s, const COMP_BOX *n) {
        return s->box[0] < n->box[2] && n->box[0] < s->box[2];
    }
    // The full neighbour test of the gap.
    bool passes(const COMP_BOX *s, const COMP_BOX *n) const {
        if (!tallEnough(n)) return false;
        if (along == Along::X) {
            return n->box[0] - s->box[2] <= 4 * charW && s->box[0] - n->box[2] <= 4 * charW &&
                   3 * (lesser(s->box[3], n->box[3]) - greater(s->box[1], n->box[1])) + 3 > charH;
        }
        return overlapX(s, n) &&
               3 * (lesser(s->box[2], n->box[2]) - greater(s->box[0], n->box[0])) + 3 > charW;
    }
    // The gap to n, or -1 when the two overlap along the direction.
    int32_t gap(const COMP_BOX *s, const COMP_BOX *n) const {
        const int lo = along == Along::X ? 0 : 1, hi = lo + 2;
        if (s->box[hi] < n->box[lo]) return n->box[lo] - s->box[hi] + 1;
        if (n->box[hi] < s->box[lo]) return s->box[lo] - n->box[hi] + 1;
        return -1;
    }
    // Whether n belongs to s's group for the straightness fit.
    bool fitMember(const COMP_BOX *s, const COMP_BOX *n, bool forward) const {
        if (gap(s, n) < 0) return false;
        if (along == Along::Y && forward) return tallEnough(n) && overlapX(s, n);
        return passes(s, n);
    }
};

// The point of a box for the fit: rows fit bottom against the centre, columns the centre
// against the bottom.
struct Point {
    double x, y;
};
Point pointOf(const COMP_BOX *b, Along along) {
    const double centre = (b->box[0] + b->box[2]) * 0.5;
    return along == Along::X ? Point{centre, static_cast<double>(b->box[3])}
                             : Point{static_cast<double>(b->box[3]), centre};
}

// The straightness statistics of one pass.
struct FitStats {
    double sum = 0;
    int32_t fitted = 0;
    int32_t small = 0;

    void add(const std::vector<Point> &group) {
        if (group.size() <= 4) {
            ++small;
            return;
        }
        const double n = static_cast<double>(group.size());
        double sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (const Point &p : group) {
            sx += p.x;
            sy += p.y;
            sxx += p.x * p.x;
            sxy += p.x * p.y;
        }
        const double den = n * sxx - sx * sx;
        const double a = den != 0 ? (n * sxy - sx * sy) / den : 0;
        const double b = (sy - a * sx) / n;
        double residuals = 0;
        for (const Point &p : group) {
            const double r = p.y - a * p.x - b;
            residuals += r * r;
        }
        sum += residuals / n;
        ++fitted;
    }
    double result() const { return fitted > small ? sum / fitted : -1; }
};

// What one sample's neighbour search found: the smallest gap and the fit group.
struct Neighbourhood {
    int32_t gap = -1;
    std::vector<Point> group;
};

void searchNeighbours(const Rules &rules, const COMP_BOX *head, const COMP_BOX *s, bool wantGroup,
                      Neighbourhood &found) {
    found.gap = -1;
    found.group.clear();
    if (wantGroup) found.group.push_back(pointOf(s, rules.along));
    auto visit = [&](const COMP_BOX *n, bool forward) {
        if (rules.passes(s, n)) {
            const int32_t g = rules.gap(s, n);
            if (g >= 0 && (found.gap < 0 || g < found.gap)) found.gap = g;
        }
        if (wantGroup && rules.fitMember(s, n, forward)) {
            found.group.push_back(pointOf(n, rules.along));
        }
    };
    for (const COMP_BOX *n = s->next; n != head && rules.forwardInBounds(s, n); n = n->next) {
        visit(n, true);
    }
    for (const COMP_BOX *n = s->prev; n != head && rules.backwardInBounds(s, n); n = n->prev) {
        visit(n, false);
    }
}

// The gaps of the list into a buffer of at most kMostGaps values.
class GapBuffer {
public:
    GapBuffer() : values_(static_cast<int32_t *>(MALLOC(kBufferEntries * sizeof(int32_t)))) {}
    ~GapBuffer() { FREE(values_, kBufferEntries * sizeof(int32_t)); }
    GapBuffer(const GapBuffer &) = delete;
    GapBuffer &operator=(const GapBuffer &) = delete;

    bool ok() const { return values_ != nullptr; }
    bool full() const { return full_; }
    int32_t count() const { return count_; }
    const int32_t *values() const { return values_; }
    void add(int32_t gap) {
        if (count_ == kMostGaps) {
            full_ = true;
            return;
        }
        values_[count_++] = gap;
    }

private:
    int32_t *values_;
    int32_t count_ = 0;
    bool full_ = false;
};

// Both directions and both variants: fit is null for the plain estimators.
int estimateGap(LayoutContext *ctx, Along along, int32_t percent, double *share, double *fit) {
    if (share != nullptr) *share = 0;
    if (fit != nullptr) *fit = along == Along::X ? -1 : 0;
    if (ctx == nullptr || ctx->compList == nullptr) return 0;
    COMP_BOX *head = ctx->compList;
    const int32_t n = countBoxList(head);
    if (n == 0) return 0;
    GapBuffer gaps;
    if (!gaps.ok()) return ENG_ERR_MEMORY;
    const int32_t hn = percent * ctx->charH / 100;
    const bool wantGroup = fit != nullptr;
    Neighbourhood found;

    // Pass 1: the samples, gaps of at least a tenth of the character.
    const Rules first{along, ctx->charW, ctx->charH, hn};
    const double least = 0.1 * (along == Along::X ? ctx->charW : ctx->charH);
    FitStats firstFit;
    for (const COMP_BOX *s = head->next; s != head && !gaps.full(); s = s->next) {
        if (s->kind != 1) continue;
        searchNeighbours(first, head, s, wantGroup, found);
        if (found.gap < 0 || found.gap < least) continue;
        gaps.add(found.gap);
        if (wantGroup) firstFit.add(found.group);
    }
    if (fit != nullptr) *fit = firstFit.result();

    // Pass 2 when too few: every large enough component, every gap found.
    const int32_t few = lesser(n / 10, 25);
    if (gaps.count() < few && !gaps.full()) {
        const int32_t bound = along == Along::X ? ctx->charH * 50 / 100 : hn;
        const Rules second{along, ctx->charW, ctx->charH, bound};
        FitStats secondFit;
        for (const COMP_BOX *s = head->next; s != head && !gaps.full(); s = s->next) {
            if (boxWidth(s) < bound || boxHeight(s) < bound) continue;
            searchNeighbours(second, head, s, wantGroup, found);
            if (found.gap < 0) continue;
            gaps.add(found.gap);
            if (wantGroup) secondFit.add(found.group);
        }
        if (fit != nullptr) *fit = secondFit.result();
    }
    if (gaps.count() == 0) return 0;
    double kept = 0;
    const int32_t value = estimateTypicalValue(gaps.values(), gaps.count(), &kept);
    if (share != nullptr) *share = kept;
    (along == Along::X ? ctx->gapX : ctx->gapY) = value;
    return ENG_OK;
}

}  // namespace

/*
 * estimateCharGapX
 *   in/out: ctx, its compList sorted by top with the samples of estimateCharSize; gapX
 *   in:     percent, the least neighbour height in percent of charH (callers pass 70)
 *   out:    share, the part of the gaps inside the final averaging window (0 when only one
 *           gap was found)
 *   Return: 1 gapX set; 0 no gap (gapX untouched); -111 no gap buffer
 * Notes:
 *   1. A neighbour lies within 4 charW along the row and overlaps the sample's rows by more
 *      than a third of charH; it is searched forward while its bottom stays within one charH
 *      of the sample's, backward while its top does.
 *   2. Gaps under 0.1 charW are not kept. With fewer gaps than min(n / 10, 25) every
 *      component at least charH / 2 in both sizes adds its gap too (neighbours at least
 *      charH / 2 high, no minimum gap).
 *   3. At most 9,996 gaps are collected.
 */
int estimateCharGapX(LayoutContext *ctx, int32_t percent, double *share) {
    return estimateGap(ctx, Along::X, percent, share, nullptr);
}

/*
 * estimateCharGapY: the gap between rows into gapY, with the rules across rows: a neighbour
 * overlaps the sample strictly along x, by more than a third of charW, and is searched
 * forward while its top lies within 6 charH below the sample's bottom (backward likewise);
 * gaps under 0.1 charH are not kept; the second pass takes components whose two sizes are at
 * least the neighbour height bound.
 *   Return: 1; 0; -111
 */
int estimateCharGapY(LayoutContext *ctx, int32_t percent, double *share) {
    return estimateGap(ctx, Along::Y, percent, share, nullptr);
}

/*
 * estimateCharGapXAndRowFit: estimateCharGapX, and in fit the mean squared residual of the
 * sample neighbourhoods of more than 4 boxes from their least-squares line (bottom against
 * centre x), when such groups outnumber the smaller ones; else -1. When the second pass runs,
 * its own groups decide.
 *   Return: as estimateCharGapX
 */
int estimateCharGapXAndRowFit(LayoutContext *ctx, int32_t percent, double *share, double *fit) {
    double unused = 0;
    return estimateGap(ctx, Along::X, percent, share, fit != nullptr ? fit : &unused);
}

/*
 * estimateCharGapYAndColumnFit: estimateCharGapY, and the column straightness (centre x
 * against bottom) in fit; it starts at 0. Forward neighbours join a group by height and x
 * overlap alone.
 *   Return: as estimateCharGapY
 */
int estimateCharGapYAndColumnFit(LayoutContext *ctx, int32_t percent, double *share, double *fit) {
    double unused = 0;
    return estimateGap(ctx, Along::Y, percent, share, fit != nullptr ? fit : &unused);
}
