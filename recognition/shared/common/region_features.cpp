/*
 * region_features.cpp: the seven texture and component features of the region classifier.
 *
 *   Run features         engine_common::accumulateRowRuns, computeRunFeatures (F1 to F4)
 *   Component features   engine_common::computeComponentFeatures (F5 to F7)
 *   Both                 engine_common::computeRegionFeatures
 */
#include <algorithm>
#include <cmath>

#include "bit_rows.h"
#include "box_source.h"
#include "common_boxes.h"
#include "common_status.h"
#include "region_classifier.h"

namespace engine_common {

namespace {

// Size class of a run length: 0 for 1-4, 1 for 5-8, 2 for 9-24, -1 otherwise.
int runSizeClass(int32_t length) {
    if (length >= 1 && length <= 4) return 0;
    if (length >= 5 && length <= 8) return 1;
    if (length >= 9 && length <= 24) return 2;
    return -1;
}

// Adds x^2 and 1 / x^2 for a positive x.
void addSquare(RunFeatureSums &sums, int32_t x) {
    const double sq = static_cast<double>(x) * x;
    sums.squares += sq;
    sums.inverses += 1.0 / sq;
}

// F1 to F3 from the sums of every row.
void finishRunFeatures(const RunFeatureSums &sums, RegionFeatures &features) {
    if (sums.runs != 0) {
        features.f[0] = 1000.0 * sums.inverses / static_cast<double>(sums.runs);
        features.f[1] = sums.squares / static_cast<double>(sums.runs) / 10.0;
    }
    double weighted = 0;
    double total = 0;
    for (const auto &histogram : sums.spans) {
        for (int i = 0; i < kSpanBins; ++i) {
            if (histogram[i] <= 160) continue;
            const double span = kSpanMin + i;
            weighted += histogram[i] * span * span;
            total += histogram[i];
        }
    }
    if (total > 0) features.f[2] = weighted / total / 10000.0;
}

}  // namespace

/*
 * accumulateRowRuns
 * Notes:
 *   1. Between two runs the span S = next first - this last + 1 (one white pixel gives 3) and
 *      the pitch P = L + S; pitches up to 50 add P^2 and 1 / P^2; spans of 160 to 800 between
 *      runs of one size class count in that class's histogram.
 *   2. A row's last run adds L^2 and 1 / L^2 when 0 < L <= 50.
 */
void accumulateRowRuns(const RowRun *runs, int32_t count, RunFeatureSums &sums) {
    sums.runs += count;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = runs[i].last - runs[i].first + 1;
        sums.black += length;
        if (i + 1 == count) {
            if (length > 0 && length <= 50) addSquare(sums, length);
            continue;
        }
        const int32_t span = runs[i + 1].first - runs[i].last + 1;
        const int32_t pitch = length + span;
        if (pitch <= 50) addSquare(sums, pitch);
        if (span >= kSpanMin && span <= kSpanMax) {
            const int cls = runSizeClass(length);
            if (cls >= 0 && cls == runSizeClass(runs[i + 1].last - runs[i + 1].first + 1)) {
                ++sums.spans[cls][span - kSpanMin];
            }
        }
    }
}

/*
 * computeRunFeatures
 * Notes:
 *   1. The rectangle loses (right - left) / 20 columns and (bottom - top) / 20 rows on each
 *      side and is clipped to 8 x cje columns and the height; an empty result gives zeros.
 *   2. A run still open at the right bound is closed one column short of it.
 *   3. F1 = 1000 x inverses / W, F2 = squares / W / 10, F3 = the mean square span of the
 *      histogram counters above 160 / 10000, F4 = the black percentage.
 */
int computeRunFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features) {
    features.f[0] = features.f[1] = features.f[2] = features.f[3] = 0;
    const int32_t mx = (rect[2] - rect[0]) / 20;
    const int32_t my = (rect[3] - rect[1]) / 20;
    const int32_t left = std::max(rect[0] + mx, 0);
    const int32_t top = std::max(rect[1] + my, 0);
    const int32_t right = std::min(rect[2] - mx, image->cje * 8 - 1);
    const int32_t bottom = std::min(rect[3] - my, image->height - 1);
    if (right <= left || bottom <= top) return kOk;

    auto *runs = static_cast<RowRun *>(
        scratchCalloc(static_cast<size_t>(image->cje) * 4 + 4, sizeof(RowRun)));
    if (runs == nullptr) return kMemory;
    RunFeatureSums sums;
    for (int32_t y = top; y <= bottom; ++y) {
        const unsigned char *row = image->data + static_cast<size_t>(y) * image->cje;
        int32_t count = 0;
        forEachBlackRun(row, left, right, [&](int32_t first, int32_t last) {
            runs[count++] = {first, last};
        });
        if (count > 0 && runs[count - 1].last == right) runs[count - 1].last = right - 1;
        accumulateRowRuns(runs, count, sums);
    }
    scratchFree(runs);
    finishRunFeatures(sums, features);
    const double area = static_cast<double>(right - left + 1) * (bottom - top + 1);
    features.f[3] = 100.0 * static_cast<double>(sums.black) / area;
    return kOk;
}

/*
 * computeComponentFeatures
 * Notes:
 *   1. The components of the whole rectangle (minimum size 6, the image left as it is) give
 *      their bounding-box areas A in list order: F5 their mean and F6 their standard deviation
 *      (both by running updates), F7 the percentage of areas strictly inside F5 -+ F6.
 */
int computeComponentFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features) {
    features.f[4] = features.f[5] = features.f[6] = 0;
    COMP_BOX *list = nullptr;
    // Labelling with keep set never writes to the image.
    if (labelBoxes(&list, const_cast<CPict *>(image), rect, 6, 1000000, 1) == kMemory) {
        return kMemory;
    }
    if (list == nullptr) return kOk;
    auto area = [](const COMP_BOX *b) {
        return static_cast<double>(b->box[2] - b->box[0] + 1) * (b->box[3] - b->box[1] + 1);
    };
    double n = 0;
    double mean = 0;
    double m2 = 0;
    for (const COMP_BOX *b = list->next; b != list; b = b->next) {
        n += 1;
        const double d = area(b) - mean;
        mean += d / n;
        m2 += d * d * (n - 1) / n;
    }
    if (n > 0) {
        const double deviation = n > 1 ? std::sqrt(m2 / (n - 1)) : 0.0;
        int32_t inside = 0;
        for (const COMP_BOX *b = list->next; b != list; b = b->next) {
            const double a = area(b);
            if (a > mean - deviation && a < mean + deviation) ++inside;
        }
        features.f[4] = mean;
        features.f[5] = deviation;
        features.f[6] = 100.0 * inside / n;
    }
    freeBoxList(&list);
    return kOk;
}

int computeRegionFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features) {
    if (computeRunFeatures(image, rect, features) != kOk) return kMemory;
    return computeComponentFeatures(image, rect, features);
}

}  // namespace engine_common
