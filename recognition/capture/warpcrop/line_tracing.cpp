/*
 * line_tracing.cpp: the extent of a found line and the removal of its points (edge_lines.h).
 *
 *   Line extent     cap::traceLineExtent
 *   Point removal   cap::removePointsNearLine
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "edge_lines.h"
#include "scratch_block.h"

namespace cap {

namespace {

// One walk of the trace: the line runs along the major axis (columns for near-horizontal
// lines, rows otherwise); minor = (int)(origin + (major - start) x slope).
struct Walk {
    const CPict *edge;
    bool alongRows;  // true: major is the column x, minor the row y
    int margin, gapLimit;
    bool markAll;

    unsigned char at(int major, int minor) const {
        return alongRows ? edge->data[static_cast<long>(minor) * edge->cje + major]
                         : edge->data[static_cast<long>(major) * edge->cje + minor];
    }
    // Below the integer mean of the six pixels margin away across the line, minus 1.
    bool onLine(int major, int minor) const {
        if (markAll) return true;
        const int p = margin;
        int sum = 0;
        for (const int d : {-p, 0, p}) sum += at(major + d, minor - p) + at(major + d, minor + p);
        // Five neighbours at 255 and one at 0 sum to 1275, mean 212, so the pixel must be below
        // 211.
        return at(major, minor) < sum / 6 - 1;
    }
};

}  // namespace

// Walks from the seed both ways along the major axis: first ends on the side of growing
// coordinates, second on the other. An end moves only to a pixel that passes onLine, so trailing
// gaps are left out and an end without a hit stays at the seed.
int traceLineExtent(const CPict *edge, VIPoint seed, VIPoint *first, VIPoint *second, short markAll,
                    double angle) {
    if (!edge || edge->depth != 8 || !edge->data) return VI_ERR_PARAM;
    *first = seed;
    *second = seed;
    const int width = edge->width, height = edge->height;
    const int M = std::max(width, height);
    // Margin and gap limit scale with the longer side: M = 1600 gives a margin of 20 and 12
    // tolerated misses in a row.
    Walk walk{edge, -45.0 <= angle && angle <= 45.0, M / 80, M / 128, markAll != 0};
    double slope =
        walk.alongRows ? std::tan(angle * M_PI / 180.0) : std::tan((90.0 - angle) * M_PI / 180.0);
    if (walk.alongRows ? std::fabs(slope) <= 1.0 / M : std::fabs(slope) < 1.0 / M) slope = 0.0;

    const int majorSize = walk.alongRows ? width : height;
    const int minorSize = walk.alongRows ? height : width;
    const int major0 = walk.alongRows ? seed.x : seed.y;
    const int minor0 = walk.alongRows ? seed.y : seed.x;
    const int p = walk.margin;
    for (int direction = 1; direction >= -1; direction -= 2) {
        VIPoint *end = direction > 0 ? first : second;
        int gap = 0;
        for (int major = major0;; major += direction) {
            if (direction > 0 ? major >= majorSize - p : major <= p) break;
            // A seed in the near margin walks on without counting misses: with a margin of 20, a
            // walk up from 5 first tests 21. This and the minor check keep onLine's samples inside
            // the image.
            if (major <= p || major >= majorSize - p) continue;  // outside the margins
            const int minor = static_cast<int>(minor0 + (major - major0) * slope);
            if (minor < p || minor >= minorSize - p) break;
            if (walk.onLine(major, minor)) {
                *end = walk.alongRows ? VIPoint{major, minor} : VIPoint{minor, major};
                gap = 0;
            } else if (++gap > walk.gapLimit) {
                break;
            }
        }
    }
    return VI_OK;
}

// Drops the points strictly inside a band of t pixels around the segment and packs the others, in
// order, at the front of points. If the scratch block can't be allocated, points and count stay
// unchanged.
int removePointsNearLine(const CPict *image, int x1, int x2, int y1, int y2, VIPoint *points,
                         int *count) {
    const int n = *count;
    if (n <= 0) return VI_OK;
    ScratchBlock<VIPoint> kept(n);
    if (!kept.get()) return VI_ERR_MEMORY;
    const int t = std::max(image->width, image->height) / 100;
    const long minX = std::min(x1, x2) - long(t), maxX = std::max(x1, x2) + long(t);
    const long minY = std::min(y1, y2) - long(t), maxY = std::max(y1, y2) + long(t);
    const double k = x1 == x2 ? 0.0 : double(y2 - y1) / (x2 - x1);
    const double c = y1 - x1 * k;
    int out = 0;
    for (int i = 0; i < n; ++i) {
        const long x = points[i].x, y = points[i].y;
        bool keep;
        if (x1 == x2) {
            keep = x <= minX || x >= maxX || y <= minY || y >= maxY;
        } else if (std::fabs(k) < 1.0) {
            // The band is measured down the column here and along the row for steep lines, where
            // |k| >= 1 rules out a division by zero. A level line at y = 100 with t = 16 drops y =
            // 110 and keeps 116.
            keep = x <= minX || x >= maxX || y >= static_cast<long>(x * k + c + t) ||
                   y <= static_cast<long>(x * k + c - t);
        } else {
            keep = y >= maxY || y <= minY || x >= static_cast<long>((y - c) / k + t) ||
                   x <= static_cast<long>((y - c) / k - t);
        }
        if (keep) kept[out++] = points[i];
    }
    std::copy(kept.get(), kept.get() + out, points);
    *count = out;
    return VI_OK;
}

}  // namespace cap
