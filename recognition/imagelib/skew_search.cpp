/*
 * skew_search.cpp: the sizes of a skew estimate and the search over projection angles.
 *
 *   Sizes          vi::tenthsToPixels, vi::mmToPixels, vi::skewSizes, vi::setSkewSizes
 *   Angle search   vi::searchProjectionAngle
 */
#include <algorithm>

#include "engine_common.h"

#include "skew_internal.h"

namespace vi {

namespace {

SkewSizes g_sizes{400, 0, 0, 0, 0};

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
 *   1. The shared search (searchPointsAngle) over 60 to 120 degrees in steps of 0.1: the best
 *      peak must exceed 5, and every angle whose peak is at least the best minus 1 must lie
 *      within 0.6 degree of the others; the angle is then the middle of them - 90.
 */
int searchProjectionAngle(const std::vector<VIPoint> &points, double *angle) {
    const int found = searchPointsAngle(angle, points.data(), static_cast<int32_t>(points.size()),
                                        60.0, 120.0, 0.1);
    if (found == 1) return kSkewFound;
    return found == VI_ERR_MEMORY ? kSkewNoMemory : kSkewNone;
}

}  // namespace vi
