/*
 * skew_search.cpp: the sizes of a skew estimate and the search over projection angles.
 *
 *   Sizes          vi::tenthsToPixels, vi::mmToPixels, vi::skewSizes, vi::setSkewSizes
 *   Angle search   vi::searchProjectionAngle
 */
#include <algorithm>
#include <cmath>
#include <new>

#include "skew_internal.h"

namespace vi {

namespace {

SkewSizes g_sizes{400, 0, 0, 0, 0};

constexpr double kPi = 3.14159265358979323846;

}  // namespace

int32_t tenthsToPixels(int32_t k, int32_t dpi) {
    return static_cast<int32_t>(k * static_cast<double>(dpi) * 4 / 100 / 10);
}

int32_t mmToPixels(int32_t k, int32_t dpi) {
    return static_cast<int32_t>(k * static_cast<double>(dpi) * 4 / 100);
}

const SkewSizes &skewSizes() {
    return g_sizes;
}

void setSkewSizes(int32_t dpi) {
    g_sizes.dpi = dpi;
    g_sizes.largeComponent = tenthsToPixels(90, dpi);
    g_sizes.smallComponent = std::max(tenthsToPixels(14, dpi), 25);
    g_sizes.smallContourBox = tenthsToPixels(100, dpi);
    g_sizes.shortContour = tenthsToPixels(200, dpi);
}

/*
 * searchProjectionAngle
 *   in:  points
 *   out: angle, degrees; 0 when nothing is found
 *   Return: kSkewFound; kSkewNone; kSkewNoMemory
 * Notes:
 *   1. For theta = 60 .. 120 degrees in 601 steps of 0.1 (added up), every point is projected
 *      to (int)(x cos theta + y sin theta); the peak of an angle is the fullest integer bin.
 *   2. The best peak must exceed 5, and every angle whose peak is at least the best minus 1
 *      must lie within 0.6 degree of the others; the angle is then the middle of them - 90.
 */
int searchProjectionAngle(const std::vector<VIPoint> &points, double *angle) {
    *angle = 0;
    if (points.empty()) return kSkewNone;
    std::vector<int32_t> peaks;
    std::vector<double> thetas;
    std::vector<int32_t> projected;
    std::vector<int32_t> bins;
    try {
        peaks.resize(601);
        thetas.resize(601);
        projected.resize(points.size());
    } catch (const std::bad_alloc &) {
        return kSkewNoMemory;
    }
    int32_t best = -1;
    double theta = 60.0;
    for (int i = 0; i < 601; ++i, theta += 0.1) {
        const double radians = theta * kPi / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (size_t k = 0; k < points.size(); ++k) {
            const auto p = static_cast<int32_t>(points[k].x * c + points[k].y * s);
            projected[k] = p;
            lo = std::min(lo, p);
            hi = std::max(hi, p);
        }
        try {
            bins.assign(static_cast<size_t>(hi - lo) + 1, 0);
        } catch (const std::bad_alloc &) {
            return kSkewNoMemory;
        }
        int32_t peak = 0;
        for (int32_t p : projected) peak = std::max(peak, ++bins[static_cast<size_t>(p - lo)]);
        peaks[i] = peak;
        thetas[i] = theta;
        if (peak >= best) best = peak;
    }
    if (best <= 5) return kSkewNone;
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 601; ++i) {
        if (peaks[i] >= best - 1) {
            lowest = std::min(lowest, thetas[i]);
            highest = std::max(highest, thetas[i]);
        }
    }
    if (highest - lowest > 0.6) return kSkewNone;
    *angle = (lowest + highest) / 2 - 90;
    return kSkewFound;
}

}  // namespace vi
