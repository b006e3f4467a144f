/*
 * otsu_threshold.cpp: discriminant-analysis (Otsu) levels.
 *
 *   Of a histogram     calcOtsuThreshold, otsuThresholdOfHistogram, engine_common::otsuScan
 *   Of a grey image    calcOtsuThresholdOfGray, calcOtsuStatsOfGray,
 *                      engine_common::grayHistogram, engine_common::countLevels
 */
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine_common.h"

namespace engine_common {

// The total mean and variance come first because each candidate split is then scored from running
// sums alone: w is the share up to and including level i, m the matching sum of i times share.
// With half the share at 10 and half at 20, the mean is 15 and the variance 25; at level 10, w =
// 0.5 and m = 5 give 2.5 x 2.5 / 0.25 = 25.
OtsuScan otsuScan(const double *shares, int count) {
    OtsuScan scan;
    for (int i = 0; i < count; ++i) scan.mean += i * shares[i];
    for (int i = 0; i < count; ++i) {
        const double d = i - scan.mean;
        scan.variance += d * d * shares[i];
    }
    double w = 0;
    double m = 0;
    for (int i = 0; i < count; ++i) {
        // An empty level leaves w and m as they were, so it would tie with the level before it
        // and, through the >= below, drag the threshold up across the gap.
        if (shares[i] == 0) continue;
        w += shares[i];
        m += i * shares[i];
        const double d = (1 - w) * w;
        // Near w = 1 nothing is left on the bright side and the quotient would blow up; this also
        // catches a w rounded slightly above 1.
        if (d < 1e-10) continue;
        const double between = (scan.mean * w - m) * (scan.mean * w - m) / d;
        // Equal scores go to the higher level.
        if (between >= scan.best) {
            scan.best = between;
            scan.level = i;
            scan.found = true;
            scan.weight = w;
            scan.levelSum = m;
        }
    }
    return scan;
}

// Adds to counts without clearing them, so the caller passes zeroed counters.
void countLevels(const unsigned char *first, int32_t stride, int32_t width, int32_t rows,
                 uint64_t counts[256]) {
    // Four interleaved tables, so runs of one level do not wait on one counter; folded into
    // counts before any of them can overflow.
    uint32_t part[4][256] = {};
    // At most 2^30 pixels fall between two folds unless a single row is wider; a width of 2480
    // folds every 432960 rows. A width of 0 must not reach the division.
    const int32_t rowsPerFold = width > 0 ? std::max<int32_t>(1, (1 << 30) / width) : 1;
    const unsigned char *row = first;
    for (int32_t y = 0; y < rows; ++y, row += stride) {
        int32_t x = 0;
        for (; x + 4 <= width; x += 4) {
            ++part[0][row[x]];
            ++part[1][row[x + 1]];
            ++part[2][row[x + 2]];
            ++part[3][row[x + 3]];
        }
        for (; x < width; ++x) ++part[0][row[x]];
        if ((y + 1) % rowsPerFold == 0 || y + 1 == rows) {
            for (int i = 0; i < 256; ++i) {
                // Widening the first term makes the whole sum 64-bit.
                counts[i] += uint64_t{part[0][i]} + part[1][i] + part[2][i] + part[3][i];
                part[0][i] = part[1][i] = part[2][i] = part[3][i] = 0;
            }
        }
    }
}

// Checks nothing itself: the caller must have verified the image, since zero pixels would divide 0
// by 0.
void grayHistogram(const CPict *grey, double shares[256]) {
    uint64_t counts[256] = {};
    countLevels(grey->data, grey->cje, grey->width, grey->height, counts);
    const double pixels = static_cast<double>(grey->width) * static_cast<double>(grey->height);
    for (int i = 0; i < 256; ++i) shares[i] = static_cast<double>(counts[i]) / pixels;
}

}  // namespace engine_common

namespace {

// Lets callers pass null for results they do not want.
void store(double *out, double value) {
    if (out != nullptr) *out = value;
}

}  // namespace

// Level t itself belongs to the dark class. The neutral values stored first remain wherever no
// split is found.
int16_t calcOtsuThreshold(const double *shares, int count, double *separability, double *darkMean,
                          double *brightMean, double *darkWeight, double *brightWeight) {
    store(separability, 0);
    store(darkWeight, 0.5);
    store(brightWeight, 0.5);
    if (count <= 0 || shares == nullptr) {
        store(darkMean, 0);
        store(brightMean, count / 2);
        return 0;
    }
    const engine_common::OtsuScan scan = engine_common::otsuScan(shares, count);
    // No split means no level divided the share in two, as in an image of one grey. That level is
    // returned and the means are placed halfway to either end: t = 200 of 256 gives 100 and 228.
    if (!scan.found) {
        int t = 0;
        for (int i = 0; i < count; ++i) {
            if (shares[i] == 1.0) t = i;
        }
        store(darkMean, t / 2);
        store(brightMean, t + (count - t) / 2);
        return static_cast<int16_t>(t);
    }
    // A found split has w x (1 - w) of at least 1e-10, so neither weight is 0 in these divisions.
    const double dark = scan.levelSum / scan.weight;
    store(darkMean, dark);
    store(darkWeight, scan.weight);
    store(brightWeight, 1 - scan.weight);
    store(brightMean, (scan.mean - scan.weight * dark) / (1 - scan.weight));
    store(separability, scan.variance != 0 ? scan.best / scan.variance : 0);
    return static_cast<int16_t>(scan.level);
}

// Unlike calcOtsuThreshold, it does not look for a single full level when no split is found; the
// scan's initial level is returned.
int otsuThresholdOfHistogram(const double *shares, int count, double *separability) {
    store(separability, 0);
    if (shares == nullptr || count <= 0) return 0;
    const engine_common::OtsuScan scan = engine_common::otsuScan(shares, count);
    // A chosen level never holds all the share, so only the total variance can be 0.
    if (scan.found && scan.variance != 0) store(separability, scan.best / scan.variance);
    return scan.level;
}

namespace {

// The images the grey-level statistics accept: 8 bits with pixels and a positive size.
bool statsImageUsable(const CPict *grey) {
    // A stride of at least the width keeps each row's reads inside that row.
    return grey != nullptr && grey->data != nullptr && grey->depth == 8 && grey->width > 0 &&
           grey->height > 0 && grey->cje >= grey->width;
}

}  // namespace

// On a parameter error the threshold is left at 128 and the other outputs are not written.
int calcOtsuThresholdOfGray(int16_t *threshold, const CPict *grey, double *separability,
                            double *darkShare) {
    if (threshold != nullptr) *threshold = 128;
    if (threshold == nullptr || !statsImageUsable(grey)) return VI_ERR_PARAM;
    uint64_t counts[256] = {};
    engine_common::countLevels(grey->data, grey->cje, grey->width, grey->height, counts);
    const double pixels = static_cast<double>(grey->width) * static_cast<double>(grey->height);
    double shares[256];
    for (int i = 0; i < 256; ++i) shares[i] = static_cast<double>(counts[i]) / pixels;
    const int t = otsuThresholdOfHistogram(shares, 256, separability);
    *threshold = static_cast<int16_t>(t);
    // The dark share is summed from the integer counts, level t included, which is why the
    // histogram is built here and not through grayHistogram.
    uint64_t dark = 0;
    for (int i = 0; i <= t; ++i) dark += counts[i];
    store(darkShare, static_cast<double>(dark) / pixels);
    return VI_OK;
}

// Has the same checks and error result as calcOtsuThresholdOfGray, but an image of one grey yields
// that grey as its threshold.
int calcOtsuStatsOfGray(int16_t *threshold, const CPict *grey, double *separability,
                        double *darkMean, double *brightMean, double *darkWeight,
                        double *brightWeight) {
    if (threshold != nullptr) *threshold = 128;
    if (threshold == nullptr || !statsImageUsable(grey)) return VI_ERR_PARAM;
    double shares[256];
    engine_common::grayHistogram(grey, shares);
    *threshold = calcOtsuThreshold(shares, 256, separability, darkMean, brightMean, darkWeight,
                                   brightWeight);
    return VI_OK;
}
