/*
 * fixed_blocks_peaks.cpp: block thresholds over fixed 15-pixel blocks, small grey-image
 * helpers, and the histogram-peak analysis of a grey image.
 *
 *   Block statistics     eng::blockGrayStatsClipped
 *   Fixed blocks         eng::binarizeGrayFixedBlocks
 *   Helpers              eng::fillGrayRect, eng::setGrayPixel, eng::returnOne
 *   Histogram peaks      eng::descentHistogramOfGray, eng::histogramSimilarityDensity,
 *                        eng::findHistogramPeaks, eng::binarizeGrayByHistogramPeaks,
 *                        eng::binarizeRegionByHistogramPeaks
 */
#include "other_binarize.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "bin_image.h"
#include "engine_common.h"

namespace {

using engine_common::GrayBlock;

constexpr int32_t kFixedBlock = 15;

void clipToImage(int32_t *rect, const CPict *image) {
    if (rect[0] < 0) rect[0] = 0;
    if (rect[1] < 0) rect[1] = 0;
    if (rect[2] > image->width - 1) rect[2] = image->width - 1;
    if (rect[3] > image->height - 1) rect[3] = image->height - 1;
}

}  // namespace

namespace eng {

/*
 * blockGrayStatsClipped
 * Notes:
 *   1. The squared deviations are summed exactly, as n x (sum of squares) - sum^2 in integers,
 *      and divided once, so a block's deviation carries a single rounding.
 */
int blockGrayStatsClipped(double *deviation, const CPict *grey, int32_t *rect) {
    if (deviation != nullptr) *deviation = 0;
    if (grey == nullptr || rect == nullptr || grey->data == nullptr) return 0;
    clipToImage(rect, grey);
    if (rect[2] < rect[0] || rect[3] < rect[1]) return 0;
    const int32_t w = rect[2] - rect[0] + 1;
    uint64_t sum = 0, squares = 0;
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        const unsigned char *row = rowOf(grey, y) + rect[0];
        // A row of up to 65,000 pixels sums its squares in 32 bits (66,051 squares of 255
        // would overflow them); longer rows sum in 64.
        uint32_t s = 0, q = 0;
        uint64_t s64 = 0, q64 = 0;
        if (w <= 65000) {
            for (int32_t x = 0; x < w; ++x) {
                s += row[x];
                q += static_cast<uint32_t>(row[x]) * row[x];
            }
            s64 = s;
            q64 = q;
        } else {
            for (int32_t x = 0; x < w; ++x) {
                s64 += row[x];
                q64 += static_cast<uint64_t>(row[x]) * row[x];
            }
        }
        sum += s64;
        squares += q64;
    }
    const uint64_t count = static_cast<uint64_t>(w) * static_cast<uint64_t>(rect[3] - rect[1] + 1);
    const double mean = static_cast<double>(sum) / count;
    if (count >= 2 && deviation != nullptr) {
        const unsigned __int128 spread = static_cast<unsigned __int128>(count) * squares -
                                         static_cast<unsigned __int128>(sum) * sum;
        *deviation = std::sqrt(static_cast<double>(spread) /
                               (static_cast<double>(count) * static_cast<double>(count - 1)));
    }
    const int m = static_cast<int>(mean + 0.5);
    return m < 0 ? 0 : (m > 255 ? 255 : m);
}

/*
 * binarizeGrayFixedBlocks
 * Notes:
 *   1. Blocks start every 15 pixels and reach 15 further (sharing their border row and
 *      column), the last ending at the image's edge; their thresholds are interpolated between
 *      block centres as in the block Otsu method (nothing is interpolated with a single block
 *      row or column: every pixel below 255 is then black).
 *   2. A block's threshold is mean - 0.2 sd when its deviation sd exceeds 10, else mean - 10
 *      sd, kept modulo 256: a flat block of mean 50 and deviation 9 thresholds at 216.
 */
int binarizeGrayFixedBlocks(const CPict *grey, CPict *out) {
    const int16_t status = engine_common::prepareBinaryDestination(grey, out);
    if (status != VI_OK) return status;
    const int32_t w = grey->width, h = grey->height;
    if (w <= 0 || h <= 0) return ENG_OK;
    const int32_t columns = (w + kFixedBlock - 1) / kFixedBlock;
    const int32_t rows = (h + kFixedBlock - 1) / kFixedBlock;
    CPict surface;
    InitCPictInfo(&surface);
    surface.width = w;
    surface.cje = grey->cje;
    surface.height = h;
    surface.depth = 8;
    const size_t bytes = static_cast<size_t>(grey->cje) * static_cast<size_t>(h);
    surface.data = static_cast<unsigned char *>(IMALLOC(bytes));
    auto *blocks = surface.data == nullptr
                       ? nullptr
                       : static_cast<GrayBlock *>(
                             CALLOC(static_cast<unsigned long>(columns) * rows, sizeof(GrayBlock)));
    if (blocks == nullptr) {
        ClearCPictInfo(&surface);
        ClearCPictInfo(out);
        return ENG_ERR_MEMORY;
    }
    // The cells between block centres cover the whole image; without them it stays 255.
    if (columns < 2 || rows < 2) std::memset(surface.data, 255, bytes);
    for (int32_t i = 0; i < rows; ++i) {
        for (int32_t j = 0; j < columns; ++j) {
            GrayBlock &k = blocks[i * columns + j];
            k.xFrom = j * kFixedBlock;
            k.yFrom = i * kFixedBlock;
            k.xTo = (j + 1) * kFixedBlock < w - 1 ? (j + 1) * kFixedBlock : w - 1;
            k.yTo = (i + 1) * kFixedBlock < h - 1 ? (i + 1) * kFixedBlock : h - 1;
            int32_t rect[4] = {k.xFrom, k.yFrom, k.xTo, k.yTo};
            double sd = 0;
            const int mean = blockGrayStatsClipped(&sd, grey, rect);
            const int t =
                sd > 10 ? static_cast<int>(mean - 0.2 * sd) : static_cast<int>(mean - 10 * sd);
            k.threshold = static_cast<uint8_t>(t & 0xff);
            k.mean = static_cast<int16_t>(mean);
            k.deviation = sd;
            k.groupValue = static_cast<int16_t>(k.threshold);
            k.group = 0;
            k.pixels = 0;
            k.centreX = j == 0 ? 0 : (j == columns - 1 ? w - 1 : (k.xFrom + k.xTo) / 2);
            k.centreY = i == 0 ? 0 : (i == rows - 1 ? h - 1 : (k.yFrom + k.yTo) / 2);
        }
    }
    if (columns >= 2 && rows >= 2) {
        engine_common::interpolateBlockThresholds(blocks, columns, rows, &surface);
    }
    engine_common::binarizeBelowThresholdImage(out, grey, &surface, 0);
    FREE(blocks, 0);
    ClearCPictInfo(&surface);
    return ENG_OK;
}

void fillGrayRect(int value, CPict *image, int32_t *rect) {
    if (image == nullptr || rect == nullptr || image->data == nullptr) return;
    clipToImage(rect, image);
    if (rect[2] < rect[0]) return;
    for (int32_t y = rect[1]; y <= rect[3]; ++y) {
        std::memset(image->data + static_cast<size_t>(y) * image->cje + rect[0],
                    static_cast<unsigned char>(value), static_cast<size_t>(rect[2] - rect[0] + 1));
    }
}

void setGrayPixel(int value, CPict *image, int32_t x, int32_t y) {
    if (image == nullptr || image->data == nullptr) return;
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    image->data[static_cast<size_t>(y) * image->cje + x] = static_cast<unsigned char>(value);
}

int returnOne() {
    return 1;
}

/*
 * descentHistogramOfGray
 * Notes:
 *   1. From the third row and column on, a pixel darker than its left neighbour counts every
 *      level from min(left, the one before it) down to its own level + 1; likewise upwards.
 *      Then every count becomes count x 255 / the largest count.
 */
int descentHistogramOfGray(int hist[256], const CPict *grey) {
    if (hist == nullptr || grey == nullptr || grey->data == nullptr || grey->depth != 8 ||
        grey->height <= 0 || grey->cje <= 0) {
        return ENG_ERR_PARAM;
    }
    // Each descent adds one to a range of levels: kept as differences, summed at the end.
    int64_t diff[257] = {};
    auto descent = [&diff](int v, int a, int b) {
        const int top = a < b ? a : b;
        if (top > v) {
            ++diff[v + 1];
            --diff[top + 1];
        }
    };
    const int32_t w = grey->width < grey->cje ? grey->width : grey->cje;
    for (int32_t y = 2; y < grey->height; ++y) {
        const unsigned char *r = rowOf(grey, y);
        const unsigned char *u = rowOf(grey, y - 1);
        const unsigned char *uu = rowOf(grey, y - 2);
        for (int32_t x = 2; x < w; ++x) {
            const int v = r[x];
            if (v < r[x - 1]) descent(v, r[x - 1], r[x - 2]);
            if (v < u[x]) descent(v, u[x], uu[x]);
        }
    }
    int64_t counts[256], run = 0, largest = 0;
    for (int i = 0; i < 256; ++i) {
        run += diff[i];
        counts[i] = run;
        if (run > largest) largest = run;
    }
    for (int i = 0; i < 256; ++i) {
        hist[i] = largest == 0 ? 0 : static_cast<int>(counts[i] * 255 / largest);
    }
    return ENG_OK;
}

/*
 * histogramSimilarityDensity
 * Notes:
 *   1. With m the largest count, w(k) = exp(-0.5 (k / (m x 15 / 100 x 3))^2) x 100 in double
 *      precision; out[i] is the rounded sum of w(|hist[i] - hist[j]|) over j = i - 13 .. i + 13,
 *      a j off the histogram contributing w(hist[i]).
 *   2. A histogram whose largest count is 0 (or less) gives an all-zero density.
 */
int histogramSimilarityDensity(int out[256], const int hist[256]) {
    if (out == nullptr || hist == nullptr) return ENG_ERR_PARAM;
    int m = 0;
    for (int i = 0; i < 256; ++i)
        if (hist[i] > m) m = hist[i];
    if (m <= 0) {
        std::memset(out, 0, 256 * sizeof(int));
        return ENG_OK;
    }
    auto *weights =
        static_cast<double *>(MALLOC(static_cast<unsigned long>(m + 1) * sizeof(double)));
    if (weights == nullptr) return ENG_ERR_MEMORY;
    const double sigma = m * 15.0 / 100 * 3;
    auto weightOf = [sigma](double k) { return std::exp(-0.5 * (k / sigma) * (k / sigma)) * 100; };
    for (int k = 0; k <= m; ++k) weights[k] = weightOf(k);
    // Counts below 0 can make a difference past m: those weights are computed directly.
    auto w = [&](int64_t k) {
        if (k < 0) k = -k;
        return k <= m ? weights[k] : weightOf(static_cast<double>(k));
    };
    for (int i = 0; i < 256; ++i) {
        double sum = 0;
        for (int j = i - 13; j <= i + 13; ++j) {
            const int64_t k = j < 0 || j > 255 ? hist[i] : int64_t{hist[i]} - hist[j];
            sum += w(k);
        }
        out[i] = static_cast<int>(sum + 0.5);
    }
    FREE(weights, 0);
    return ENG_OK;
}

/*
 * findHistogramPeaks
 * Notes:
 *   1. A run starts where the histogram rises to (int)(0.85 x maximum + 0.5) or more (at
 *      level 1 when it is there already) and ends at the first level below it; its peak is the
 *      level of its highest value (the first of equal ones). A run starting at most 43 levels
 *      after the previous run's end joins that run.
 */
int findHistogramPeaks(int peak[256], int *count, const int hist[256]) {
    if (peak == nullptr || count == nullptr || hist == nullptr) return ENG_ERR_PARAM;
    int maximum = hist[0];
    for (int i = 1; i < 256; ++i)
        if (hist[i] > maximum) maximum = hist[i];
    const int height = static_cast<int>(0.85 * maximum + 0.5);
    int runs = 0, end = 0;
    for (int level = 1; level < 256;) {
        if (hist[level] < height) {
            ++level;
            continue;
        }
        const int start = level;
        int top = level;
        while (level < 256 && hist[level] >= height) {
            if (hist[level] > hist[top]) top = level;
            ++level;
        }
        if (runs > 0 && start - end <= 43) {
            if (hist[top] > hist[peak[runs - 1]]) peak[runs - 1] = top;
        } else {
            peak[runs++] = top;
        }
        end = level;
    }
    *count = runs;
    return ENG_OK;
}

/*
 * binarizeGrayByHistogramPeaks
 * Notes:
 *   1. The analysis runs to its peaks, which no step uses yet: no pixel is written, and a newly
 *      prepared output stays white.
 */
int binarizeGrayByHistogramPeaks(const CPict *grey, CPict *out) {
    const int16_t prepared = engine_common::prepareBinaryDestination(grey, out);
    if (prepared != VI_OK) return prepared;
    int hist[256], density[256], peaks[256], count = 0;
    if (descentHistogramOfGray(hist, grey) != ENG_OK) return ENG_ERR_PARAM;
    if (histogramSimilarityDensity(density, hist) != ENG_OK) {
        ClearCPictInfo(out);
        return ENG_ERR_MEMORY;
    }
    findHistogramPeaks(peaks, &count, density);
    return ENG_OK;
}

int binarizeRegionByHistogramPeaks(const CPict *grey, int32_t *rect, CPict *result) {
    return cutBinarizePaste(grey, rect, result, [](CPict *cut, CPict *bin) {
        return binarizeGrayByHistogramPeaks(cut, bin);
    });
}

}  // namespace eng
