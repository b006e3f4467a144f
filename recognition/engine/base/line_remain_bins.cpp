/*
 * line_remain_bins.cpp: components sitting on horizontal line candidates, registered in bins of
 * 10 columns along each line and marked as line remains (kind 9) bin by bin.
 *
 *   Bins        binRunCompsAlongLineCands, mergeSimilarLineCandBins
 *   Markers     isRegularDashGroup, markSmallCompsOnLineCands, compRunAlignment,
 *               markFlatCompsOnLineCands
 *   Sizes       measureDominantCompSizes
 *
 * Bin k holds the components centred in columns 10k..10k + 9. A component marked as a remain
 * leaves its bin; removeSmallRunComps drops it later.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "enomen.h"
#include "run_helpers.h"
#include "run_pools.h"
#include "base/run_analysis_stage.h"

namespace {

// Bins 1..endX / 10 - 1 of a candidate with endX above 19 (those the markers look at).
template <class Visit>
void forInnerBins(RunCompStruct *ctx, Visit visit) {
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        if (c->bins == nullptr || c->endX <= 19) continue;
        const int32_t last = std::min(c->endX / 10 - 1, c->bins->count - 1);
        for (int32_t i = 1; i <= last; ++i) {
            if (!visit(c, c->bins->entry[i])) return;
        }
    }
}

// Marks as remains (kind 9) the members for which mark(comp) holds and takes them out of the
// bin.
template <class Mark>
void markMembers(LINE_BIN &bin, Mark mark) {
    RUN_CELL **at = &bin.members;
    while (*at != nullptr) {
        RUN_CELL *cell = *at;
        auto *comp = static_cast<RUN_COMP *>(cell->item);
        if (mark(comp)) {
            comp->kind = RUN_COMP_REMAINS;
            *at = cell->next;
            FREE(cell, 0);
            --bin.count;
        } else {
            at = &cell->next;
        }
    }
}

// Calls stretch(length) and gap(length) for the inked stretches and blank gaps of a profile,
// in order; a profile starting blank begins with a stretch of length 0.
template <class Stretch, class Gap>
void splitProfile(const int32_t *profile, int32_t n, Stretch stretch, Gap gap) {
    int32_t length = 0;
    bool blank = false;
    for (int32_t i = 0; i < n; ++i) {
        if ((profile[i] == 0) != blank) {
            blank ? gap(length) : stretch(length);
            length = 0;
            blank = !blank;
        }
        ++length;
    }
    blank ? gap(length) : stretch(length);
}

// Mean absolute deviation of the lengths one kind of piece of the profile, divided by count - 1
// (0 for fewer than two pieces).
template <bool Gaps>
double pieceSpread(const int32_t *profile, int32_t n) {
    double sum = 0;
    int32_t count = 0;
    auto add = [&](int32_t length) {
        sum += length;
        ++count;
    };
    auto none = [](int32_t) {};
    if (Gaps) {
        splitProfile(profile, n, none, add);
    } else {
        splitProfile(profile, n, add, none);
    }
    if (count < 2) return 0;
    const double mean = sum / count;
    double deviation = 0;
    auto dev = [&](int32_t length) { deviation += std::fabs(length - mean); };
    if (Gaps) {
        splitProfile(profile, n, none, dev);
    } else {
        splitProfile(profile, n, dev, none);
    }
    return deviation / (count - 1);
}

}  // namespace

/*
 * binRunCompsAlongLineCands
 * Notes:
 *   1. Every candidate gets a zeroed table of endX / 10 + 1 bins (a table it had is released).
 *   2. A component centred at column c = (x0 + x1) / 2 and row (y0 + y1) / 2 goes to the first
 *      candidate spanning c whose fitted row r at c satisfies r - gapAbove <= centre row <= r:
 *      bin c / 10 counts it, sums its width, height and c, and lists it first.
 *   Return: 1; -111 (the failing table is not kept)
 */
int binRunCompsAlongLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        eng::freeCandBins(c);
        const int32_t n = std::max(c->endX / 10 + 1, 1);
        auto *table = static_cast<LINE_BIN_TABLE *>(
            CALLOC(1, sizeof(LINE_BIN_TABLE) + static_cast<size_t>(n) * sizeof(LINE_BIN)));
        if (table == nullptr) return ENG_ERR_MEMORY;
        table->count = n;
        table->entry = reinterpret_cast<LINE_BIN *>(table + 1);
        c->bins = table;
    }
    for (RUN_COMP *comp = ctx->comps; comp != nullptr; comp = comp->next) {
        const int32_t cx = (comp->x0 + comp->x1) / 2, cy = (comp->y0 + comp->y1) / 2;
        for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
            if (cx < c->startX || cx > c->endX) continue;
            const int32_t r =
                c->startY + static_cast<int32_t>((cx - c->startX) * static_cast<double>(c->slope));
            if (cy < r - c->gapAbove || cy > r) continue;
            if (cx < 0 || cx / 10 >= c->bins->count) break;
            LINE_BIN &bin = c->bins->entry[cx / 10];
            if (!eng::pushCell(&bin.members, comp)) return ENG_ERR_MEMORY;
            ++bin.count;
            bin.sumWidth += comp->x1 - comp->x0 + 1;
            bin.sumHeight += comp->y1 - comp->y0 + 1;
            bin.sumCentreX += cx;
            break;
        }
    }
    return ENG_OK;
}

/* mergeSimilarLineCandBins: for i from 0 while i + 1 < endX / 10, two non-empty neighbours whose
 * integer mean widths and heights differ by at most 7 and mean centres by less than 8 become
 * one: bin i's members and sums move in front of bin i + 1's. */
void mergeSimilarLineCandBins(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        if (c->bins == nullptr) continue;
        for (int32_t i = 0; i + 1 < c->endX / 10 && i + 1 < c->bins->count; ++i) {
            LINE_BIN &a = c->bins->entry[i];
            LINE_BIN &b = c->bins->entry[i + 1];
            if (a.count == 0 || b.count == 0) continue;
            if (std::abs(a.sumWidth / a.count - b.sumWidth / b.count) > 7 ||
                std::abs(a.sumHeight / a.count - b.sumHeight / b.count) > 7 ||
                std::fabs(a.sumCentreX / a.count - b.sumCentreX / b.count) >= 8) {
                continue;
            }
            RUN_CELL *tail = a.members;
            while (tail->next != nullptr) tail = tail->next;
            tail->next = b.members;
            b.members = a.members;
            b.count += a.count;
            b.sumWidth += a.sumWidth;
            b.sumHeight += a.sumHeight;
            b.sumCentreX += a.sumCentreX;
            a = LINE_BIN{};
        }
    }
}

/*
 * isRegularDashGroup (limit in pixels)
 *   Return: 1 when the members' common box is at most limit wide and at least 0.6 x gapAbove
 *           high, and the row profile of their widths splits into inked stretches whose lengths
 *           deviate by at most 6 and gaps deviating by at most 3 (mean absolute deviation over
 *           count - 1); 0 otherwise or for no member; -111
 */
int isRegularDashGroup(const RUN_CELL *members, int32_t gapAbove, double limit) {
    if (members == nullptr) return 0;
    const auto *first = static_cast<const RUN_COMP *>(members->item);
    int32_t x0 = first->x0, x1 = first->x1, y0 = first->y0, y1 = first->y1;
    for (const RUN_CELL *m = members; m != nullptr; m = m->next) {
        const auto *c = static_cast<const RUN_COMP *>(m->item);
        x0 = std::min(x0, c->x0);
        x1 = std::max(x1, c->x1);
        y0 = std::min(y0, c->y0);
        y1 = std::max(y1, c->y1);
    }
    const int32_t height = y1 - y0 + 1;
    if (x1 - x0 + 1 > limit || height < 0.6 * gapAbove) return 0;
    auto *profile =
        static_cast<int32_t *>(CALLOC(static_cast<unsigned long>(height), sizeof(int32_t)));
    if (profile == nullptr) return ENG_ERR_MEMORY;
    for (const RUN_CELL *m = members; m != nullptr; m = m->next) {
        const auto *c = static_cast<const RUN_COMP *>(m->item);
        for (int32_t y = c->y0; y <= c->y1; ++y) profile[y - y0] += c->x1 - c->x0 + 1;
    }
    const bool regular =
        pieceSpread<false>(profile, height) <= 6 && pieceSpread<true>(profile, height) <= 3;
    FREE(profile, 0);
    return regular ? 1 : 0;
}

/*
 * markSmallCompsOnLineCands: in every inner bin of more than 3 members of a candidate whose
 * gapAbove is less than 3 x the bin's summed height, with an integer mean width under 1 mm and a
 * regular dash pattern, the members narrower than 1 mm (x1 - x0) become remains.
 */
void markSmallCompsOnLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double mm = eng::mmPixels(1, ctx->resolution);
    forInnerBins(ctx, [mm](LINE_CAND *c, LINE_BIN &bin) {
        if (bin.count <= 3 || c->gapAbove >= 3 * bin.sumHeight || bin.sumWidth / bin.count >= mm) {
            return true;
        }
        const int regular = isRegularDashGroup(bin.members, c->gapAbove, mm);
        if (regular < 0) return false;
        if (regular == 1) markMembers(bin, [mm](const RUN_COMP *m) { return m->x1 - m->x0 < mm; });
        return true;
    });
}

/*
 * compRunAlignment, mode 1: over the runs weighted by their rows, the mean run length d and the
 * means of comp.x1 - run.x0 + 1 and run.x1 - comp.x0 + 1; meanRunLength = d, spread = the
 * largest of the three weighted absolute deviation sums, each over (weight - 1) when the weight
 * is above 1. Other modes give 0 and 0; no runs gives NaN and 0.
 *   Return: 1
 */
int compRunAlignment(const RUN_COMP *comp, int mode, double *meanRunLength, double *spread) {
    if (comp == nullptr || meanRunLength == nullptr || spread == nullptr) return ENG_ERR_PARAM;
    *meanRunLength = 0;
    *spread = 0;
    if (mode != 1) return ENG_OK;
    if (comp->runs == nullptr) {
        *meanRunLength = std::numeric_limits<double>::quiet_NaN();
        return ENG_OK;
    }
    double weight = 0, sums[3] = {0, 0, 0};
    auto values = [comp](const RUN_NODE *r, double v[3]) {
        v[0] = r->x1 - r->x0 + 1;
        v[1] = comp->x1 - r->x0 + 1;
        v[2] = r->x1 - comp->x0 + 1;
    };
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        const double w = l->run->y1 - l->run->y0 + 1;
        double v[3];
        values(l->run, v);
        weight += w;
        for (int k = 0; k < 3; ++k) sums[k] += w * v[k];
    }
    double deviations[3] = {0, 0, 0};
    for (const RUN_LINK *l = comp->runs; l != nullptr; l = l->next) {
        const double w = l->run->y1 - l->run->y0 + 1;
        double v[3];
        values(l->run, v);
        for (int k = 0; k < 3; ++k) deviations[k] += w * std::fabs(v[k] - sums[k] / weight);
    }
    if (weight > 1) {
        for (double &d : deviations) d /= weight - 1;
    }
    *meanRunLength = sums[0] / weight;
    *spread = std::max({deviations[0], deviations[1], deviations[2]});
    return ENG_OK;
}

/*
 * markFlatCompsOnLineCands: in every non-empty inner bin whose mean height exceeds its mean
 * width and is under 2.2 mm, whose mean width is at most 1 mm, on a candidate whose gapAbove
 * exceeds 3 x the mean height, the members of kind other than 0 whose runs line up (spread of
 * compRunAlignment at most 1.3) become remains.
 */
void markFlatCompsOnLineCands(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const double mm = eng::mmPixels(1, ctx->resolution);
    const double tall = eng::mmPixels(2.2, ctx->resolution);
    forInnerBins(ctx, [mm, tall](LINE_CAND *c, LINE_BIN &bin) {
        if (bin.count == 0) return true;
        const double h = static_cast<double>(bin.sumHeight) / bin.count;
        const double w = static_cast<double>(bin.sumWidth) / bin.count;
        if (h <= w || h >= tall || w > mm || c->gapAbove <= 3 * h) return true;
        markMembers(bin, [](const RUN_COMP *m) {
            double mean = 0, spread = 0;
            return m->kind != 0 && compRunAlignment(m, 1, &mean, &spread) == ENG_OK &&
                   spread <= 1.3;
        });
        return true;
    });
}

/*
 * measureDominantCompSizes: the members of a candidate's non-empty bins 0..endX / 10 - 1 are
 * grouped by size (w, h) = (x1 - x0, y1 - y0) into at most 5 classes: a member joins the first
 * class within resolution / 25 (|dh| + |dw|), whose size becomes the average rounded up, else
 * opens the next class. When the largest class holds more than a quarter of the members (else
 * the second more than a fifth) and is taller than resolution / 30 and wider than
 * resolution / 40, the candidate's cornerCount, crossCount and longCrossCount take its width,
 * height and count.
 */
void measureDominantCompSizes(RunCompStruct *ctx) {
    if (ctx == nullptr) return;
    const int32_t join = ctx->resolution / 25, minH = ctx->resolution / 30,
                  minW = ctx->resolution / 40;
    struct SizeClass {
        int32_t w, h, count;
    };
    for (LINE_CAND *c = ctx->lineCands; c != nullptr; c = c->next) {
        if (c->bins == nullptr) continue;
        SizeClass classes[5] = {};
        int32_t used = 0, total = 0;
        const int32_t last = std::min(c->endX / 10 - 1, c->bins->count - 1);
        for (int32_t i = 0; i <= last; ++i) {
            for (const RUN_CELL *m = c->bins->entry[i].members; m != nullptr; m = m->next) {
                const auto *comp = static_cast<const RUN_COMP *>(m->item);
                const int32_t w = comp->x1 - comp->x0, h = comp->y1 - comp->y0;
                ++total;
                int32_t k = 0;
                while (k < used && std::abs(h - classes[k].h) + std::abs(w - classes[k].w) >= join)
                    ++k;
                if (k < used) {
                    classes[k].h = (classes[k].h + h + 1) / 2;
                    classes[k].w = (classes[k].w + w + 1) / 2;
                    ++classes[k].count;
                } else if (used < 5) {
                    classes[used++] = {w, h, 1};
                }
            }
        }
        std::stable_sort(classes, classes + used,
                         [](const SizeClass &a, const SizeClass &b) { return a.count > b.count; });
        auto sized = [&](const SizeClass &s) { return s.h > minH && s.w > minW; };
        const SizeClass *pick = nullptr;
        if (used >= 1 && classes[0].count * 4 > total && sized(classes[0])) {
            pick = &classes[0];
        } else if (used >= 2 && classes[1].count * 5 > total && sized(classes[1])) {
            pick = &classes[1];
        }
        if (pick != nullptr) {
            c->cornerCount = static_cast<int16_t>(pick->w);
            c->crossCount = static_cast<int16_t>(pick->h);
            c->longCrossCount = static_cast<int16_t>(pick->count);
        }
    }
}
