/*
 * region_classifier.h: the steps of the region classifier (classifyRegionType).
 *
 *   Features     engine_common::RegionFeatures, RunFeatureSums, computeRegionFeatures,
 *                computeRunFeatures, accumulateRowRuns, computeComponentFeatures
 *   Nets         engine_common::evalRegionNet1, evalRegionNet2, decideRegionClass
 */
#ifndef ENGINE_COMMON_REGION_CLASSIFIER_H
#define ENGINE_COMMON_REGION_CLASSIFIER_H

#include <stdint.h>

#include "vkt_image_record.h"

namespace engine_common {

/* The seven features F1..F7 (f[0]..f[6]) and the two net outputs of one rectangle. */
struct RegionFeatures {
    double f[7];
    double score1;
    double score2;
};

/* One black run of a row: first and last column, inclusive. */
struct RowRun {
    int32_t first;
    int32_t last;
};

/* Span histograms: 641 counters a size class, index span - 160. */
constexpr int kSpanMin = 160;
constexpr int kSpanMax = 800;
constexpr int kSpanBins = kSpanMax - kSpanMin + 1;

/* What the rows of the run scan add up to. */
struct RunFeatureSums {
    int64_t runs = 0;                 /* W: runs so far */
    int64_t black = 0;                /* B: black pixels so far */
    double squares = 0;               /* sum of P^2 (or L^2 for a row's last run) up to 50 */
    double inverses = 0;              /* sum of 1 / P^2 (or 1 / L^2) */
    int32_t spans[3][kSpanBins] = {}; /* by size class 1-4, 5-8, 9-24 */
};

/* Adds one row's runs (left to right) to the sums. */
void accumulateRowRuns(const RowRun *runs, int32_t count, RunFeatureSums &sums);

/* F1 to F4 from the black runs of the rectangle shrunk by a twentieth on each side.
 * 1; -111 no run buffer. */
int computeRunFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features);

/* F5 to F7 from the bounding-box areas of the rectangle's components. 1; -111. */
int computeComponentFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features);

/* Both feature groups. 1; -111. */
int computeRegionFeatures(const CPict *image, const int32_t *rect, RegionFeatures &features);

/* The outputs of the two nets for the features. */
double evalRegionNet1(const RegionFeatures &features);
double evalRegionNet2(const RegionFeatures &features);

/* Evaluates both nets into the record and returns the class code (100, 101, 103 or 104);
 * over 75 % black makes score 1 1.0. */
uint16_t decideRegionClass(RegionFeatures &features);

}  // namespace engine_common

#endif
