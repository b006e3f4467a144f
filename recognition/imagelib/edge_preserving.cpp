/*
 * edge_preserving.cpp: smoothing by the most uniform sub-region of a 5 x 5 neighbourhood.
 *
 *   One window         vi::regionMeanAndDeviation, vi::nagaoSmoothPixel
 *   Filter             VIEdgePreservingSmoothingFilter
 *
 * Of nine sub-regions of the 5 x 5 window around a pixel (eight of seven cells reaching out
 * from the centre in each direction, and the centre 3 x 3), the pixel takes the mean of the
 * one with the smallest deviation, so smoothing never reaches across an edge.
 */
#include <cmath>

#include "filter_frame.h"
#include "filters_internal.h"
#include "vktimgio.h"

namespace {

// The cells (row x 5 + column) of regions 1 to 8, in the order they are examined.
constexpr int kRegionCells[8][7] = {
    {0, 1, 5, 6, 7, 11, 12},       // upper left
    {1, 2, 3, 6, 7, 8, 12},        // top
    {3, 4, 7, 8, 9, 12, 13},       // upper right
    {8, 9, 12, 13, 14, 18, 19},    // right
    {12, 13, 17, 18, 19, 23, 24},  // lower right
    {12, 16, 17, 18, 21, 22, 23},  // bottom
    {11, 12, 15, 16, 17, 20, 21},  // lower left
    {5, 6, 10, 11, 12, 15, 16},    // left
};
// Region 9, the centre 3 x 3.
constexpr int kCentreCells[9] = {6, 7, 8, 11, 12, 13, 16, 17, 18};

template <int N>
double regionOf(const int16_t window[25], const int (&cells)[N], int16_t *mean) {
    int16_t values[N];
    for (int i = 0; i < N; ++i) values[i] = window[cells[i]];
    double deviation;
    return vi::regionMeanAndDeviation(values, N, mean, &deviation);
}

void smoothRow(const unsigned char *const *rows, unsigned char *out, int32_t from, int32_t to,
               int32_t s) {
    int16_t window[25];
    for (int32_t i = from; i < to; ++i) {
        for (int j = 0; j < 5; ++j) {
            const unsigned char *r = rows[j] + i - 2 * s;
            for (int k = 0; k < 5; ++k) window[j * 5 + k] = r[k * s];
        }
        out[i] = static_cast<unsigned char>(vi::nagaoSmoothPixel(window));
    }
}

}  // namespace

namespace vi {

double regionMeanAndDeviation(const int16_t *values, int32_t count, int16_t *mean,
                              double *deviation) {
    int64_t sum = 0, squares = 0;
    for (int32_t i = 0; i < count; ++i) {
        sum += values[i];
        squares += static_cast<int64_t>(values[i]) * values[i];
    }
    const int64_t m = count > 0 ? sum / count : 0;
    const int64_t variance = count > 0 ? squares / count - m * m : 0;
    const double d = variance > 0 ? std::sqrt(static_cast<double>(variance)) : 0;
    if (mean != nullptr) *mean = static_cast<int16_t>(m);
    if (deviation != nullptr) *deviation = d;
    return d;
}

/*
 * nagaoSmoothPixel: regions 1 to 8 in order, a later one replacing the kept one only with a
 * strictly smaller deviation; then the centre region replaces it only when the kept deviation
 * is strictly larger. Returns the kept region's mean.
 */
int16_t nagaoSmoothPixel(const int16_t window[25]) {
    int16_t best = 0;
    double bestDeviation = regionOf(window, kRegionCells[0], &best);
    for (int r = 1; r < 8; ++r) {
        int16_t mean;
        const double deviation = regionOf(window, kRegionCells[r], &mean);
        if (deviation < bestDeviation) {
            bestDeviation = deviation;
            best = mean;
        }
    }
    int16_t centre;
    if (bestDeviation > regionOf(window, kCentreCells, &centre)) best = centre;
    return best;
}

}  // namespace vi

/*
 * VIEdgePreservingSmoothingFilter
 *   in:  src, depth 8 or more
 *   out: dst: 8-bit grey for a grey source, 24 bits for palette and 24-bit sources
 *   Return: 1; the status of CheckCPictParameter; -132 no target or a depth under 8; -111
 * Notes:
 *   1. The two outer rows and columns on each side keep the source value (a palette source:
 *      its colour); images under 5 rows or columns are copied, as are depths other than 8
 *      and 24.
 */
int16_t VIEdgePreservingSmoothingFilter(const CPict *src, CPict *dst) {
    vi::FilterSource kind;
    int16_t status = vi::startFilter(src, dst, &kind, 2);
    if (status != VI_OK || kind == vi::FilterSource::Other) return status;
    return vi::forEachInteriorRow(src, kind, dst, 2, smoothRow);
}
