/*
 * dotted_lines.cpp: dotted lines found among the small components and marked as line remains.
 *
 *   Search      markHDottedLineComps, markVDottedLineComps
 *   Line fit    houghLineFromComps
 *   Spreads     compSizeSpread, meanAbsDeviation
 *
 * Dots are grouped into bands of nearby centre rows (columns for vertical lines), each band is
 * cut into chains of closely following members, and a chain whose centres a Hough transform puts
 * on one straight line has its members on that line marked (kind 9). The Hough runs on short
 * chains only.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// The two directions of the search: along the line and across it.
struct Axis {
    bool vertical;
    int32_t along0(const RUN_COMP *c) const { return vertical ? c->y0 : c->x0; }
    int32_t along1(const RUN_COMP *c) const { return vertical ? c->y1 : c->x1; }
    int32_t alongSize(const RUN_COMP *c) const { return along1(c) - along0(c) + 1; }
    int32_t acrossSize(const RUN_COMP *c) const {
        return vertical ? c->x1 - c->x0 + 1 : c->y1 - c->y0 + 1;
    }
    // The band a component belongs to: trunc((size + 0.5) / 2 + start) across the line.
    int32_t band(const RUN_COMP *c) const {
        return static_cast<int32_t>((acrossSize(c) + 0.5) / 2 + (vertical ? c->x0 : c->y0));
    }
    // Distance across the line of a component's centre from the fitted line.
    double offLine(const RUN_COMP *c, double slope, double intercept) const {
        const double along = vertical ? eng::centreY(c) : eng::centreX(c);
        const double across = vertical ? eng::centreX(c) : eng::centreY(c);
        return std::fabs(across - (along * slope + intercept));
    }
};

const RUN_COMP *compOf(const RUN_CELL *cell) {
    return static_cast<const RUN_COMP *>(cell->item);
}

// The bands of the search: a member count and a list of cells per row (column).
class Bands {
public:
    explicit Bands(int32_t size)
        : size_(size),
          count_(static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(size), sizeof(int32_t)))),
          head_(static_cast<RUN_CELL **>(
              CALLOC(static_cast<unsigned long>(size), sizeof(RUN_CELL *)))) {}
    Bands(const Bands &) = delete;
    Bands &operator=(const Bands &) = delete;
    ~Bands() {
        if (head_ != nullptr) {
            for (int32_t i = 0; i < size_; ++i) eng::freeCells(head_[i]);
        }
        FREE(head_, 0);
        FREE(count_, 0);
    }
    bool ok() const { return count_ != nullptr && head_ != nullptr; }
    bool inside(int32_t i) const { return i >= 0 && i < size_; }
    int32_t size() const { return size_; }
    int32_t &count(int32_t i) { return count_[i]; }
    RUN_CELL *&head(int32_t i) { return head_[i]; }

    // Band `to` takes over band `from` (its list first, then its own).
    void move(int32_t from, int32_t to) {
        if (from == to || head_[from] == nullptr) return;
        RUN_CELL *tail = head_[from];
        while (tail->next != nullptr) tail = tail->next;
        tail->next = head_[to];
        head_[to] = head_[from];
        head_[from] = nullptr;
        count_[to] += count_[from];
        count_[from] = 0;
    }
    bool append(int32_t i, RUN_COMP *c) {
        RUN_CELL **at = &head_[i];
        while (*at != nullptr) at = &(*at)->next;
        if (!eng::pushCell(at, c)) return false;
        ++count_[i];
        return true;
    }
    bool push(int32_t i, RUN_COMP *c) {
        if (!eng::pushCell(&head_[i], c)) return false;
        ++count_[i];
        return true;
    }

private:
    int32_t size_;
    int32_t *count_;
    RUN_CELL **head_;
};

// Tests one chain of j members (a null-terminated list); marks the members on its line.
// 1, or -111 when the Hough could not run.
int testChain(RunCompStruct *ctx, const Axis &axis, RUN_CELL *chain, int32_t j) {
    double meanSize = 0, spread = 0;
    compSizeSpread(chain, &meanSize, &spread);
    if (spread > 5.999) return ENG_OK;
    int32_t votes = 0, rho = 0, angle = 0;
    double slope = 0, intercept = 0;
    if (houghLineFromComps(ctx, chain, &votes, &rho, &angle, &slope, &intercept) != ENG_OK) {
        return ENG_ERR_MEMORY;
    }
    if (votes <= 2 || 2 * votes < j) return ENG_OK;
    const double near = eng::mmPixels(0.6, ctx->resolution);
    for (RUN_CELL *m = chain; m != nullptr; m = m->next) {
        auto *c = static_cast<RUN_COMP *>(m->item);
        if (axis.offLine(c, slope, intercept) <= near) c->kind = RUN_COMP_REMAINS;
    }
    return ENG_OK;
}

// Cuts a band (sorted along the line) into chains of members starting at most 6 mm after the
// one before, and tests those of more than 2 members whose mean gap is below 2 mm.
int testBand(RunCompStruct *ctx, const Axis &axis, RUN_CELL *list) {
    const double follow = 3 * eng::mmPixels(2, ctx->resolution);
    const double gap = eng::mmPixels(2, ctx->resolution);
    RUN_CELL *first = list;
    while (first != nullptr) {
        RUN_CELL *last = first;
        int32_t j = 1;
        double sizes = axis.alongSize(compOf(first));
        while (last->next != nullptr &&
               axis.along0(compOf(last->next)) - axis.along1(compOf(last)) <= follow) {
            last = last->next;
            sizes += axis.alongSize(compOf(last));
            ++j;
        }
        RUN_CELL *after = last->next;
        if (j > 2 && (axis.along1(compOf(last)) - axis.along0(compOf(first)) - sizes) / j < gap) {
            last->next = nullptr;
            const int status = testChain(ctx, axis, first, j);
            last->next = after;
            if (status != ENG_OK) return status;
        }
        first = after;
    }
    return ENG_OK;
}

/*
 * The dotted-line search in one direction, over components sorted across the line (by centre
 * row for horizontal lines). alongLimit and acrossLimit bound a dot's size along and across the
 * line; (x1 - x0) + (y1 - y0 + 1) must exceed 0.2 mm.
 */
void markDotted(RunCompStruct *ctx, const Axis &axis, double alongLimit, double acrossLimit) {
    if (ctx->comps == nullptr) return;
    Bands bands(axis.vertical ? ctx->imageWidth : ctx->imageHeight);
    if (bands.size() <= 0 || !bands.ok()) return;
    const double floor = eng::mmPixels(0.2, ctx->resolution);
    const double near = eng::mmPixels(0.8, ctx->resolution);
    int32_t f = axis.band(ctx->comps);
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        if (axis.alongSize(c) >= alongLimit || axis.acrossSize(c) >= acrossLimit ||
            (c->x1 - c->x0) + (c->y1 - c->y0 + 1) <= floor) {
            continue;
        }
        const int32_t w = axis.band(c);
        if (!bands.inside(w)) continue;
        if (bands.inside(f) && std::abs(w - f) < near) {
            const int32_t n = std::min(f, w) + static_cast<int32_t>((std::abs(w - f) + 0.5) / 2);
            bands.move(f, n);
            if (!bands.append(n, c)) return;
            f = n;
        } else {
            if (!bands.push(w, c)) return;
            f = w;
        }
    }
    for (int32_t i = 0; i < bands.size(); ++i) {
        if (bands.count(i) <= 2) continue;
        sortCompRefList(&bands.head(i), axis.vertical ? 1 : 0);
        if (testBand(ctx, axis, bands.head(i)) != ENG_OK) return;
    }
}

}  // namespace

/*
 * houghLineFromComps
 * Notes:
 *   1. h = trunc((sqrt(x1^2 + y1^2) + 1) x 0.25) from the context's rectangle; 2h distance bins
 *      of 4 pixels by 180 angles of 1 degree, 16-bit counts. Each component's centre
 *      ((x1 - x0 + 1) / 2 + x0 and likewise y) votes once per angle at bin
 *      trunc((cx cos + cy sin + 0.5) x 0.25 + h); bins outside 0 .. 2h - 1 are dropped.
 *   2. Scanning bins upwards and within a bin the angles upwards, an entry at least as high as
 *      the best replaces it: of equal peaks the last wins.
 *   3. rho = (bin - h) x 4.
 */
int houghLineFromComps(const RunCompStruct *ctx, const RUN_CELL *list, int32_t *votes, int32_t *rho,
                       int32_t *angle, double *slope, double *intercept) {
    if (ctx == nullptr || votes == nullptr || rho == nullptr || angle == nullptr ||
        slope == nullptr || intercept == nullptr) {
        return ENG_ERR_PARAM;
    }
    const double diagonal =
        std::sqrt(static_cast<double>(ctx->x1) * ctx->x1 + static_cast<double>(ctx->y1) * ctx->y1);
    const auto h = static_cast<int32_t>((diagonal + 1) * 0.25);
    const int32_t bins = std::max(2 * h, 1);
    auto *acc =
        static_cast<uint16_t *>(CALLOC(180 * static_cast<unsigned long>(bins), sizeof(uint16_t)));
    if (acc == nullptr) return ENG_ERR_MEMORY;
    for (int32_t a = 0; a < 180; ++a) {
        const double r = a * M_PI / 180, c = std::cos(r), s = std::sin(r);
        uint16_t *row = acc + static_cast<size_t>(a) * bins;
        for (const RUN_CELL *m = list; m != nullptr; m = m->next) {
            const auto *comp = compOf(m);
            const double v = (eng::centreX(comp) * c + eng::centreY(comp) * s + 0.5) * 0.25 + h;
            const auto bin = static_cast<int32_t>(std::trunc(v));
            if (v >= 0 && bin < 2 * h) ++row[bin];
        }
    }
    int32_t best = 0, bestBin = 0, bestAngle = 0;
    for (int32_t bin = 0; bin < bins; ++bin) {
        for (int32_t a = 0; a < 180; ++a) {
            const int32_t n = acc[static_cast<size_t>(a) * bins + bin];
            if (n >= best) {
                best = n;
                bestBin = bin;
                bestAngle = a;
            }
        }
    }
    FREE(acc, 0);
    const double r = bestAngle * M_PI / 180, c = std::cos(r), s = std::sin(r);
    *votes = best;
    *rho = (bestBin - h) * 4;
    *angle = bestAngle;
    if (std::abs(bestAngle - 90) < 45) {
        *slope = -c / s;
        *intercept = *rho / s;
    } else {
        *slope = -s / c;
        *intercept = *rho / c;
    }
    return ENG_OK;
}

/* compSizeSpread: widths and heights x1 - x0 + 1, y1 - y0 + 1; meanSize = mean width + mean
 * height, spread = the sum of their mean absolute deviations (NaN both for an empty list). */
void compSizeSpread(const RUN_CELL *list, double *meanSize, double *spread) {
    if (meanSize == nullptr || spread == nullptr) return;
    std::vector<double> widths, heights;
    for (const RUN_CELL *m = list; m != nullptr; m = m->next) {
        widths.push_back(compOf(m)->x1 - compOf(m)->x0 + 1);
        heights.push_back(compOf(m)->y1 - compOf(m)->y0 + 1);
    }
    const auto n = static_cast<int32_t>(widths.size());
    double meanW = 0, devW = 0, meanH = 0, devH = 0;
    meanAbsDeviation(widths.data(), n, &meanW, &devW);
    meanAbsDeviation(heights.data(), n, &meanH, &devH);
    *meanSize = meanW + meanH;
    *spread = devH + devW;
}

void meanAbsDeviation(const double *values, int32_t count, double *mean, double *deviation) {
    if (mean == nullptr || deviation == nullptr) return;
    if (values == nullptr || count < 1) {
        *mean = *deviation = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += values[i];
    *mean = sum / count;
    double d = 0;
    for (int32_t i = 0; i < count; ++i) d += std::fabs(values[i] - *mean);
    *deviation = d / count;
}

/*
 * markHDottedLineComps (components sorted by centre row): dots narrower than dotLengthMm and
 * lower than smallSizeMm; bands of centre rows within 0.8 mm; chains by centre column; members
 * within 0.6 mm of the line y = slope x + intercept become remains. A memory failure ends the
 * search.
 */
void markHDottedLineComps(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    markDotted(ctx, Axis{false}, eng::mmPixels(ctx->dotLengthMm, ctx->resolution),
               eng::mmPixels(ctx->smallSizeMm, ctx->resolution));
}

/* markVDottedLineComps (components sorted by centre column): dots narrower than 0.8 mm and lower
 * than 4 mm, bands of centre columns, chains by centre row, the line x = slope y + intercept. */
void markVDottedLineComps(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    markDotted(ctx, Axis{true}, eng::mmPixels(4, ctx->resolution),
               eng::mmPixels(0.8, ctx->resolution));
}
