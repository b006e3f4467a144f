/*
 * edge_hough_search.cpp: the fast corner search that fits one line per image side
 * (corner_search.h).
 *
 *   Search        cap::searchCornersByEdgeHough
 *   Side lines    cap::findEdgeLinesByHough
 *   Line fit      cap::findDominantAngleByProjection
 *   Dark frame    cap::testDarkFrame
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "capture_helpers.h"
#include "corner_search.h"
#include "engine_common.h"
#include "scratch_block.h"
#include "smooth_5x5.h"
#include "vktimgio_convert.h"
#include "vktimgio_filters.h"
#include "vktimgio_geometry.h"
#include "vktimgio_scale.h"

namespace cap {

namespace {

constexpr int kWorkingWidth = 1280;
constexpr double kDarkFrameBand = 0.03;
// Thresholds are a multiple of the mean edge strength beside each side. For a mean of 10 the dark
// frame factor gives 91 and the plain one 34, before the clamping.
constexpr double kDarkFrameFactor = 9.1, kPlainFactor = 3.4;

// These values index the border, threshold and bits tables and the arrays of SideLines, and the
// side loop counts from kTop to kRight, so all of them must keep this order.
enum { kTop, kBottom, kLeft, kRight };

// A side's threshold: factor x mean (at most 255), held within [lo, hi]; lo for an empty band.
int sideThreshold(double mean, double factor, int lo, int hi) {
    if (mean < 0) return lo;
    const int t = std::min(static_cast<int>(mean * factor), 255);
    return std::clamp(t, lo, hi);
}

// The line search on one image: status 1 or a failure; missing gets the sum of the missing
// sides' bits.
int fitSideLines(const CPict *image, SideLines *lines, int *missing) {
    *missing = 0;
    if (!image || !image->data || (image->depth != 8 && image->depth != 24) || image->width <= 0 ||
        image->height <= 0)
        return VI_ERR_PARAM;
    const double s = image->width > kWorkingWidth ? double(kWorkingWidth) / image->width : 1.0;
    vkt::OwnedPict work, grey, smooth, edge;
    int status = s < 1.0 ? MakeShrinkImageFromPict(image, &work.pict, 0, s)
                         : VICopyCPictToCPict(image, &work.pict);
    if (status != VI_OK) return status;
    status = makeGreyImage(&work.pict, &grey.pict);
    if (status != VI_OK) return status;

    double factor = kPlainFactor;
    const CPict *source = &grey.pict;
    // Only 0 selects the smoothed image and the larger factor; 1 and the failure value -1 both
    // keep the plain path.
    if (testDarkFrame(&grey.pict, kDarkFrameBand) == 0) {
        status = capture_common::smoothGaussian5x5(&grey.pict, &smooth.pict);
        if (status != VI_OK) return status;
        source = &smooth.pict;
        factor = kDarkFrameFactor;
    }
    int level = 0;
    status = engine_common::makeSobelEdgeImage(source, &edge.pict, &level);
    if (status != VI_OK) return status;
    const CPict *e = &edge.pict;
    const int width = e->width, height = e->height;

    // Until a side is found it is the image side itself.
    const VIPoint border[4] = {
        {width / 2, 0}, {width / 2, height - 1}, {0, height / 2}, {width - 1, height / 2}};
    // Angle 0 at the middle of a border describes that image side, so a side whose search fails
    // still has a line to intersect.
    for (int k = 0; k < 4; ++k) {
        lines->angle[k] = 0.0;
        lines->point[k] = border[k];
    }
    if (!e->data) {
        *missing = kMissingTop + kMissingBottom + kMissingLeft + kMissingRight;
    } else {
        const int lo = static_cast<int>(level * 0.2), hi = static_cast<int>(level * 0.9);
        // The scan lines are thinned alike for all photo sizes. For a photo 2560 wide, s is 0.5,
        // span is 100 and sx is 1280 / 100 = 12. An image smaller than the span, or a span
        // truncated to 0, uses every line.
        const int span = static_cast<int>(200 * s);
        const int sx = span > 0 && width >= span ? width / span : 1;
        const int sy = span > 0 && height >= span ? height / span : 1;
        int threshold[4];
        threshold[kTop] =
            sideThreshold(bandMean(e, 0, width - 1, sx, 0, 0.3 * (height - 1)), factor, lo, hi);
        threshold[kBottom] = sideThreshold(
            bandMean(e, 0, width - 1, sx, static_cast<int>(0.7 * (height - 1)), height - 1), factor,
            lo, hi);
        threshold[kLeft] =
            sideThreshold(bandMean(e, 0, 0.2 * (width - 1), sx, 0, height - 1), factor, lo, hi);
        threshold[kRight] = sideThreshold(
            bandMean(e, static_cast<int>(0.8 * (width - 1)), width - 1, sx, 0, height - 1), factor,
            lo, hi);

        auto pixel = [e](int x, int y) { return e->data[static_cast<long>(y) * e->cje + x]; };
        // A scan line gives at most one hit. With width 1280 and sx 12 the top scan visits columns
        // 0 to 1272, which is 107 hits at most, and 1281 / 12 + 1 is 107 as well.
        const long capacity = std::max((width + 1) / sx, (height + 1) / sy) + 1;
        ScratchBlock<VIPoint> hits(capacity);
        if (!hits.get()) return VI_ERR_MEMORY;
        const int bits[4] = {kMissingTop, kMissingBottom, kMissingLeft, kMissingRight};
        for (int side = kTop; side <= kRight; ++side) {
            const int t = threshold[side];
            int n = 0;
            switch (side) {
                case kTop:
                    // Each column gives its outermost strong pixel or nothing. Stopping at the
                    // middle keeps an edge in the opposite half from counting for this side.
                    for (int x = 0; x < width - 1; x += sx)
                        for (int y = 0; y < height / 2; ++y)
                            if (pixel(x, y) > t) {
                                hits[n++] = VIPoint{x, y};
                                break;
                            }
                    break;
                case kBottom:
                    for (int x = width - 1; x > 0; x -= sx)
                        for (int y = height - 1; y > height / 2; --y)
                            if (pixel(x, y) > t) {
                                hits[n++] = VIPoint{x, y};
                                break;
                            }
                    break;
                case kLeft:
                    for (int y = 0; y < height - 1; y += sy)
                        for (int x = 0; x < width / 2; ++x)
                            if (pixel(x, y) > t) {
                                hits[n++] = VIPoint{x, y};
                                break;
                            }
                    break;
                default:
                    for (int y = height - 1; y > 0; y -= sy)
                        for (int x = width - 1; x > width / 2; --x)
                            if (pixel(x, y) > t) {
                                hits[n++] = VIPoint{x, y};
                                break;
                            }
                    break;
            }
            // The ranges are angles of the line's normal. Top and bottom search 60 to 120, giving
            // directions -30 to 30; left and right search 150 to 210, giving 60 to 120. An upright
            // edge has normal 180 and direction 90, and is stored as 90 - 90 = 0.
            const bool across = side == kTop || side == kBottom;
            double angle = 0.0;
            // The fit may move the point and still reject the line, so it works on a local copy
            // and only an accepted line reaches lines.
            VIPoint point = border[side];
            const int found = findDominantAngleByProjection(
                &angle, hits.get(), n, &point, across ? 60.0 : 150.0, across ? 120.0 : 210.0, 0.1);
            if (found == VI_ERR_MEMORY) return VI_ERR_MEMORY;
            if (found != 1) {
                *missing += bits[side];
                continue;
            }
            // Left and right lines are handed on by the slope angle of their normal form.
            lines->angle[side] = (!across && angle != 0.0) ? 90.0 - angle : angle;
            lines->point[side] = point;
        }
    }
    // The points return to the scale of the caller's image, border points included: a working x of
    // 319 at scale 0.5 becomes 638.
    for (VIPoint &p : lines->point) {
        p.x = static_cast<int32_t>(p.x / s);
        p.y = static_cast<int32_t>(p.y / s);
    }
    return VI_OK;
}

void cornersOf(const SideLines &l, int32_t x[4], int32_t y[4]) {
    const int top[2] = {l.point[kTop].x, l.point[kTop].y};
    const int bottom[2] = {l.point[kBottom].x, l.point[kBottom].y};
    const int left[2] = {l.point[kLeft].x, l.point[kLeft].y};
    const int right[2] = {l.point[kRight].x, l.point[kRight].y};
    engine_common::calcCornersFromEdgeAngles(x, y, top, bottom, left, right, l.angle[kTop],
                                             l.angle[kBottom], l.angle[kLeft], l.angle[kRight]);
}

}  // namespace

int makeGreyImage(const CPict *image, CPict *grey) {
    if (image->depth == 24) return Convert24BitColorImageTo8BitGrayscaleImage(image, grey);
    if (image->palnum > 0 && image->palette)
        return Convert8BitColorImageTo8BitGrayscaleImage(image, grey);
    return VICopyCPictToCPict(image, grey);
}

// The return value is 1 for four lines, the negated sum of the missing bits for fewer, or the
// failure status. On failure missing is set to 0, so it cannot by itself tell a failure from a
// full set.
int findEdgeLinesByHough(const CPict *image, SideLines *lines, int *missing) {
    int gaps = 0;
    const int status = fitSideLines(image, lines, &gaps);
    if (missing) *missing = status == VI_OK ? gaps : 0;
    if (status != VI_OK) return status;
    return gaps == 0 ? 1 : -gaps;
}

// The missing bits are not consulted here: 1 means that corners were computed, possibly with image
// borders standing in for some sides.
int searchCornersByEdgeHough(const CPict *image, int32_t x[4], int32_t y[4]) {
    SideLines lines;
    int missing = 0;
    int status = fitSideLines(image, &lines, &missing);
    if (status != VI_OK) return status;
    const VIPoint *p = lines.point;
    const int left = std::min(p[kTop].x, p[kLeft].x), top = std::min(p[kTop].y, p[kLeft].y);
    const int right = std::max(p[kRight].x, p[kBottom].x);
    const int bottom = std::max(p[kRight].y, p[kBottom].y);
    // In a 1000 x 600 image the points must lie within 10 to 980 across and 6 to 588 down. A top
    // side without a line keeps its point at y 0 and therefore also leads to the second search.
    if (left >= 0.01 * image->width && right <= 0.98 * image->width &&
        top >= 0.01 * image->height && bottom <= 0.98 * image->height) {
        cornersOf(lines, x, y);
        return 1;
    }

    // The card hugs the border: search once more on a copy turned a quarter turn (the caller's
    // image is never turned).
    vkt::OwnedPict turned;
    status = VICopyCPictToCPict(image, &turned.pict);
    if (status == VI_OK) status = Make90DegreeRotatedImage(&turned.pict);
    if (status == VI_OK) status = fitSideLines(&turned.pict, &lines, &missing);
    if (status != VI_OK) return status;
    int32_t tx[4], ty[4];
    cornersOf(lines, tx, ty);
    for (int k = 0; k < 4; ++k) {
        // Undoing the turn swaps the axes and shifts the corner numbering by one. With a turned
        // width of 600, a corner at (50, 30) goes back to (30, 550).
        const int from = (k + 1) % 4;
        x[k] = ty[from];
        y[k] = turned.pict.width - tx[from];
    }
    return 1;
}

// Scores every angle by its fullest projection bin, then accepts the best one only if the
// near-best angles lie close enough together. A return of 0 can come after point has been set.
int findDominantAngleByProjection(double *angle, const VIPoint *points, int count, VIPoint *point,
                                  double start, double end, double step) {
    *angle = 0.0;
    if (count < 2) return 0;
    // Adding 0.5 absorbs the rounding of the division: 60 to 120 in steps of 0.1 gives 601 angles,
    // both ends included.
    const int angles = step > 0 ? static_cast<int>((end - start) / step + 0.5) + 1 : 1;
    ScratchBlock<int32_t> score(angles);
    if (!score.get()) return VI_ERR_MEMORY;
    int best = -1, bestIndex = 0;
    for (int a = 0; a < angles; ++a) {
        int32_t peak = 0;
        long rho = 0;
        if (countProjectionPeak(points, count, start + a * step, &peak, &rho) != VI_OK)
            return VI_ERR_MEMORY;
        score[a] = peak;
        // Ties go to the later angle, so every angle after bestIndex scores at most best - 1. The
        // test on lastHeld below depends on this.
        if (peak >= best) {
            best = peak;
            bestIndex = a;
        }
    }
    const double bestAngle = start + bestIndex * step;
    const int status = findProjectionPeakPoint(point, points, count, bestAngle, bestAngle, step);
    if (status != 1) return status;
    const bool strong = best > 5;

    // The spread of the angles scoring within 1 of the best, as the Hough line search judges
    // it.
    int lo = bestIndex, hi = bestIndex;
    int32_t lastHeld = 0;
    for (int a = 0; a < angles; ++a) {
        if (score[a] < best - 1) continue;
        if (a < lo) lo = a;
        if (a > hi) {
            hi = a;
            lastHeld = score[a];
        }
    }
    // Spreads in degrees, with room for the rounding of the step.
    const double spread = (hi - lo) * step;
    // Near-best angles from 90.0 to 90.4 spread over 0.4, and the direction becomes 90.2 - 90 =
    // 0.2. The point was still chosen at the best angle, not at this middle.
    if (spread <= 0.6 + 1e-9 && strong) {
        *angle = ((start + lo * step) + (start + hi * step)) * 0.5 - 90.0;
        return 1;
    }
    // When the best is above 5, a held angle after bestIndex scores exactly best - 1, hence at
    // least 5. A lastHeld of at most 4 then means that there was none, so a wide spread reaching
    // only toward earlier angles is accepted.
    if (spread <= 5.6 + 1e-9 || (lastHeld <= 4 && strong)) {
        *angle = bestAngle - 90.0;
        return 1;
    }
    return 0;
}

int testDarkFrame(const CPict *grey, double fraction) {
    if (!grey || grey->depth != 8 || !grey->data) return -1;
    double histogram[256];
    if (calcNormalizedHistogram(grey, histogram) != VI_OK) return -1;
    const int t = calcOtsuThreshold(histogram, 256, nullptr, nullptr, nullptr, nullptr, nullptr);
    const int width = grey->width, height = grey->height;
    struct Band {
        int x0, x1, y0, y1;  // ends exclusive
    };
    const double dy = fraction * (height - 1), dx = fraction * (width - 1);
    // For height 720 and fraction 0.03, dy is 21.57: the top band is rows 0 to 21 and the bottom
    // band starts at row 697. Corner pixels count in two bands.
    const int rowsBelow = static_cast<int>(std::ceil(dy)),
              colsBelow = static_cast<int>(std::ceil(dx));
    const Band bands[4] = {
        {0, width, 0, rowsBelow},
        {0, width, static_cast<int>(height - 1 - dy), height},
        {0, colsBelow, 0, height},
        {static_cast<int>(width - 1 - dx), width, 0, height},
    };
    double shares = 0;
    for (const Band &b : bands) {
        int64_t all = 0, dark = 0;
        for (int y = std::max(b.y0, 0); y < b.y1; ++y) {
            const unsigned char *row = grey->data + static_cast<long>(y) * grey->cje;
            for (int x = std::max(b.x0, 0); x < b.x1; ++x) {
                ++all;
                dark += row[x] <= t;
            }
        }
        // A single band without dark pixels rules out the frame. This also catches a band holding
        // no pixels, whose share would be 0 / 0.
        if (dark == 0) return 1;
        shares += double(dark) / double(all);
    }
    // Each band weighs the same whatever its size. Shares of 1, 1, 0.9 and 0.5 average 0.85 and
    // still count as a dark frame.
    return shares / 4 >= 0.8 ? 0 : 1;
}

}  // namespace cap
