/*
 * angle_search.cpp: the direction along which a set of points lines up best, which the skew
 * measurements of both libraries use.
 *
 *   searchPointsAngle
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

#include "engine_common.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The fullest bin of the projections of the points onto the direction theta; 0 when their
// range does not fit a 32-bit count.
int32_t projectionPeak(const VIPoint *points, int32_t count, double theta,
                       std::vector<int32_t> &projected, std::vector<int32_t> &bins) {
    const double c = std::cos(theta * kPi / 180);
    const double s = std::sin(theta * kPi / 180);
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (int32_t k = 0; k < count; ++k) {
        const auto p = static_cast<int32_t>(points[k].x * c + points[k].y * s);
        projected[k] = p;
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
    const int64_t range = int64_t{hi} - lo + 1;
    if (range > INT32_MAX) return 0;
    bins.assign(static_cast<size_t>(range), 0);
    int32_t peak = 0;
    for (int32_t k = 0; k < count; ++k) {
        peak = std::max(peak, ++bins[static_cast<size_t>(projected[k] - lo)]);
    }
    return peak;
}

}  // namespace

/*
 * searchPointsAngle
 *   out: angle, degrees: the middle of the best directions minus 90; 0 when none is clear
 *   in:  points, count; first, last, step: the directions tried (degrees)
 *   Return: 1 angle found; 0 none; -111 out of memory
 * Notes:
 *   1. The directions are first, first + step, ... (the step added up) while not above last;
 *      each point is projected to (int)(x cos theta + y sin theta) and the direction's score is
 *      the fullest integer bin. Slot i of the scores belongs to the direction first + i x step.
 *   2. The best score M (ties to the later direction) must exceed 5, and every direction
 *      scoring at least M - 1 must lie within 0.6 degree of the others.
 *   3. A first direction above the last, a step not above 0 or no points give 0 before
 *      anything is allocated.
 */
int searchPointsAngle(double *angle, const VIPoint *points, int32_t count, double first,
                      double last, double step) {
    if (angle == nullptr) return 0;
    *angle = 0;
    if (points == nullptr || count <= 0 || !(first <= last) || !(step > 0)) return 0;
    const double slots = (last - first) / step;
    if (!(slots < 1e7)) return 0;
    const auto n = static_cast<int32_t>(slots) + 1;
    std::vector<int32_t> scores, projected, bins;
    try {
        projected.resize(static_cast<size_t>(count));
        scores.assign(static_cast<size_t>(n), 0);
        int32_t i = 0;
        for (double theta = first; theta <= last && i < n; theta += step, ++i) {
            scores[static_cast<size_t>(i)] = projectionPeak(points, count, theta, projected, bins);
        }
    } catch (const std::bad_alloc &) {
        return -111;
    }
    const int32_t best = *std::max_element(scores.begin(), scores.end());
    if (best <= 5) return 0;
    int32_t lo = -1, hi = -1;
    for (int32_t i = 0; i < n; ++i) {
        if (scores[static_cast<size_t>(i)] >= best - 1) {
            if (lo < 0) lo = i;
            hi = i;
        }
    }
    const double low = first + lo * step, high = first + hi * step;
    if (high - low > 0.6) return 0;
    *angle = 0.5 * (low + high) - 90;
    return 1;
}
