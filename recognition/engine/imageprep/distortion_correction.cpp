/*
 * distortion_correction.cpp: a photographed card or sheet straightened from its own text: the
 * text lines near the top and the bottom and the margins give four lines, whose quadrilateral
 * the perspective warp maps onto an upright rectangle.
 *
 *   Exports        AutoDistortionCorrection, AutoDistortionCorrection_eco,
 *                  searchTransformCoordinates, searchTransformCoordinates_eco
 *   Corner search  eng::binarizeGrayForCorrection, eng::checkCorrectionAngles,
 *                  eng::buildCornersFromLines, eng::estimateTextAngleForCorners
 *   Line search    eng::searchLineAngleAndAnchor, eng::findPeakLineAnchor
 *   State          releaseCorrectionWorkImage
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "base/owned.h"
#include "common_boxes.h"
#include "distortion.h"
#include "imageprep/imageprep_stage.h"
#include "imageprep/tile_boxes.h"

namespace eng {

namespace {

constexpr int32_t kMostBoxes = 80;    // the tile visit stops past this many boxes
constexpr int32_t kFewestBoxes = 10;  // fewer boxes give no angle
constexpr double kFirstAngle = 60, kLastAngle = 120, kAngleStep = 0.1;
constexpr double kUnset = -100;

// The projections (int)(x cos a + y sin a) of the points counted in unit bins from their
// least to their largest; false when the range does not fit.
struct Projection {
    std::vector<int32_t> values, bins;
    int32_t lowest = 0;
    double c = 0, s = 0;

    bool build(const VIPoint *points, int32_t n, double degrees) {
        c = std::cos(degrees * std::numbers::pi / 180);
        s = std::sin(degrees * std::numbers::pi / 180);
        values.resize(static_cast<size_t>(n));
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int32_t k = 0; k < n; ++k) {
            const auto v = static_cast<int32_t>(points[k].x * c + points[k].y * s);
            values[static_cast<size_t>(k)] = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        const int64_t range = int64_t{hi} - lo + 1;
        if (range > INT32_MAX) return false;
        lowest = lo;
        bins.assign(static_cast<size_t>(range), 0);
        for (const int32_t v : values) ++bins[static_cast<size_t>(v - lo)];
        return true;
    }
    int32_t fullest() const {
        return bins.empty() ? 0 : *std::max_element(bins.begin(), bins.end());
    }
};

// The grey form of an image as the correction makes it: 1 or a conversion's status; 0 for a
// depth it does not take.
int16_t grayOfImage(const CPict *image, CPict *grey) {
    switch (image->depth) {
        case 8:
            return image->palette != nullptr && image->palnum > 0
                       ? Convert8BitColorImageTo8BitGrayscaleImage(image, grey)
                       : VICopyCPictToCPict(image, grey);
        case 24:
            return Convert24BitColorImageTo8BitGrayscaleImage(image, grey);
        case 4:
            return Convert4BitColorImageTo8BitGrayscaleImage(image, grey);
        default:
            return 0;
    }
}

void writeWholeImage(const CPict *image, int x[4], int y[4]) {
    const int W = image->width, H = image->height;
    const int xs[4] = {0, W, W, 0}, ys[4] = {0, 0, H, H};
    std::memcpy(x, xs, sizeof xs);
    std::memcpy(y, ys, sizeof ys);
}

}  // namespace

int binarizeGrayForCorrection(CPict *grey, CPict *bin) {
    return binarizeGrayBlockOtsu(grey, bin);
}

int checkCorrectionAngles(double top, double bottom, double left, double right) {
    const double angles[4] = {top, bottom, left, right};
    bool tilted = false;
    for (const double a : angles) {
        if (!(a >= -30 && a <= 30)) return 0;
        if (!(a > -0.01 && a < 0.01)) tilted = true;
    }
    return tilted ? 1 : 0;
}

/*
 * buildCornersFromLines
 * Notes:
 *   1. Corner 0 is (left, top) of the anchors and corner 2 (right, bottom). Corner 3 is where
 *      the left line through corner 0 meets the bottom line through corner 2, corner 1 where
 *      the top line through corner 0 meets the right line through corner 2.
 *   2. Each coordinate is the crossing's, truncated only when it is stored: a margin line is
 *      steep as a function of x (tan(90 - angle)), so the row taken from an already truncated
 *      column would miss the crossing by up to that slope in pixels.
 */
void buildCornersFromLines(double top, double bottom, double left, double right,
                           const int32_t anchors[4], int x[4], int y[4]) {
    const double t1 = std::tan(top * kRadiansPerDegree);
    const double t2 = std::tan(bottom * kRadiansPerDegree);
    x[0] = anchors[0];
    y[0] = anchors[1];
    x[2] = anchors[2];
    y[2] = anchors[3];
    if (left == 0) {
        x[3] = x[0];
        y[3] = static_cast<int>(y[2] - t2 * (x[2] - x[0]));
    } else {
        const double c3 = std::tan((90 - left) * kRadiansPerDegree);
        const double x3 = ((y[2] - y[0]) + x[0] * c3 - x[2] * t2) / (c3 - t2);
        x[3] = static_cast<int>(x3);
        y[3] = static_cast<int>(y[0] + (x3 - x[0]) * c3);
    }
    if (right == 0) {
        x[1] = x[2];
        y[1] = static_cast<int>((x[2] - x[0]) * t1 + y[0]);
    } else {
        const double c4 = std::tan((90 - right) * kRadiansPerDegree);
        const double x1 = ((y[2] - y[0]) + x[0] * t1 - x[2] * c4) / (t1 - c4);
        x[1] = static_cast<int>(x1);
        y[1] = static_cast<int>((x1 - x[0]) * t1 + y[0]);
    }
}

/*
 * findPeakLineAnchor
 * Notes:
 *   1. The histogram is built at the angle from (the corner search asks for one angle); the
 *      first fullest bin (lowest projection) is the peak, and the first point whose distance
 *      to it, truncated, is least is the anchor.
 */
int findPeakLineAnchor(int32_t point[2], const VIPoint *points, int32_t n, double from,
                       double /*to*/, double /*step*/) {
    if (points == nullptr || n < 2) return 0;
    Projection p;
    try {
        if (!p.build(points, n, from)) return 0;
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    const auto peakAt = std::max_element(p.bins.begin(), p.bins.end()) - p.bins.begin();
    const double peak = p.lowest + static_cast<double>(peakAt);
    int32_t best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int32_t k = 0; k < n; ++k) {
        const auto d =
            static_cast<int64_t>(std::fabs(peak - (points[k].x * p.c + points[k].y * p.s)));
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    point[0] = points[best].x;
    point[1] = points[best].y;
    return 1;
}

/*
 * searchLineAngleAndAnchor
 * Notes:
 *   1. Directions a = from, from + step, ... (the step added up) while a <= to; a direction's
 *      score is the fullest unit bin of the projections. Scores are kept by step number
 *      (int)((a - from) / step), never past the table's (int)((to - from) / step) + 1 entries.
 *      The best direction starts at from with score 0; an equal score moves it on.
 *   2. The band is every direction scoring at least best - 1, lo .. hi. A best score above 5
 *      with a band of at most 0.6 gives the band's middle; a band wider than 5.6 whose last
 *      direction (past the best) scores above 4, or a best score of at most 5, gives 0 and
 *      answers 0; otherwise the best direction. Angles are direction - 90.
 */
int searchLineAngleAndAnchor(double *angle, const VIPoint *points, int32_t n, int32_t point[2],
                             double from, double to, double step) {
    if (points == nullptr || n < 2) return 0;
    if (!(step > 0) || !(from <= to) || !((to - from) / step < 1e7)) return 0;
    const auto slots = static_cast<int32_t>((to - from) / step) + 1;
    std::vector<int32_t> scores;
    std::vector<double> directions;
    std::vector<char> seen;
    Projection p;
    double best = from;
    int32_t bestScore = 0;
    try {
        scores.assign(static_cast<size_t>(slots), 0);
        directions.assign(static_cast<size_t>(slots), 0);
        seen.assign(static_cast<size_t>(slots), 0);
        for (double a = from; a <= to; a += step) {
            const auto slot = static_cast<int32_t>((a - from) / step);
            if (slot < 0 || slot >= slots) break;
            const int32_t score = p.build(points, n, a) ? p.fullest() : 0;
            scores[static_cast<size_t>(slot)] = score;
            directions[static_cast<size_t>(slot)] = a;
            seen[static_cast<size_t>(slot)] = 1;
            if (score >= bestScore) {
                bestScore = score;
                best = a;
            }
        }
    } catch (const std::bad_alloc &) {
        return ENG_ERR_MEMORY;
    }
    const int anchored = findPeakLineAnchor(point, points, n, best, best, 0.1);
    if (anchored == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    double lo = best, hi = best;
    for (int32_t k = 0; k < slots; ++k) {
        if (!seen[static_cast<size_t>(k)] || scores[static_cast<size_t>(k)] < bestScore - 1)
            continue;
        lo = std::min(lo, directions[static_cast<size_t>(k)]);
        hi = std::max(hi, directions[static_cast<size_t>(k)]);
    }
    int32_t hiScore = 0;
    if (hi > best) {
        for (int32_t k = 0; k < slots; ++k) {
            if (seen[static_cast<size_t>(k)] && directions[static_cast<size_t>(k)] == hi)
                hiScore = scores[static_cast<size_t>(k)];
        }
    }
    if (bestScore > 5 && hi - lo <= 0.6) {
        *angle = (lo + hi) / 2 - 90;
        return 1;
    }
    if (hi - lo > 5.6 && (hiScore > 4 || bestScore <= 5)) {
        *angle = 0;
        return 0;
    }
    *angle = best - 90;
    return 1;
}

/*
 * estimateTextAngleForCorners
 * Notes:
 *   1. The row width is bytes per row x 8. Horizontal writing: at most 5 tile columns of 40 mm
 *      and 10 rows of 20 mm (vertical writing the transpose), each tile inside a margin of
 *      0.6 mm, visited along the lines of text from the top left; the visit stops after the
 *      tile that takes the list past 80 boxes.
 *   2. Direction 4 asks detectTileWritingDirection over the page; 1 and 3 are vertical, any
 *      other value horizontal. Vertical writing measures (cy, -cx).
 *   3. The lines are searched over the directions 60 .. 120 in steps of 0.1.
 */
int estimateTextAngleForCorners(CPict *bin, int16_t scale, double *angle, int16_t direction,
                                int32_t point[2]) {
    if (bin == nullptr || bin->data == nullptr || angle == nullptr || scale < 1) return 0;
    const int32_t w = bin->cje * 8, h = bin->height, r = bin->res;
    const auto m = static_cast<int32_t>(r * 6.0 * 4 / 100 / 10);
    initTransformSearchParams();
    scaleTransformSearchParams(scale, static_cast<int16_t>(r));

    bool vertical = false;
    if (direction == 4) {
        const int32_t whole[4] = {0, 0, w - 1, h - 1};
        int16_t found = 0;
        if (detectTileWritingDirection(bin, whole, &found) == ENG_ERR_MEMORY) return -1;
        vertical = found == 1;
    } else {
        vertical = direction == 1 || direction == 3;
    }

    const auto longSide = std::max(1, static_cast<int32_t>(r * 40.0 * 4 / 100));
    const auto shortSide = std::max(1, static_cast<int32_t>(r * 20.0 * 4 / 100));
    const int32_t mostColumns = vertical ? 10 : 5, mostRows = vertical ? 5 : 10;
    const int32_t nominalWidth = vertical ? shortSide : longSide;
    const int32_t nominalHeight = vertical ? longSide : shortSide;
    const int32_t columns =
        w / mostColumns >= nominalWidth ? mostColumns : std::max(1, w / nominalWidth);
    const int32_t rows = h / mostRows >= nominalHeight ? mostRows : std::max(1, h / nominalHeight);
    const int32_t tw = (w / columns) * scale, th = (h / rows) * scale;

    const auto tileOf = [&](int32_t col, int32_t row, int32_t tile[4]) {
        tile[0] = m + col * tw;
        tile[1] = m + row * th;
        tile[2] = tile[0] + tw - 2 * m;
        tile[3] = tile[1] + th - 2 * m;
    };
    const auto keep = [](int status, COMP_BOX *, int32_t, int32_t) {
        return status == 0 ? TileBoxes::Drop : TileBoxes::Keep;
    };
    OwnedBoxList all;
    const int32_t held =
        collectTileBoxes(bin, scale, columns, rows, vertical, kMostBoxes, tileOf, keep, all);
    if (held < 0) return -1;
    if (held < kFewestBoxes) return 0;
    PointBuffer points(128);
    if (!gatherBoxCentres(all.get(), vertical, points)) return -1;
    all.reset();
    const int status = searchLineAngleAndAnchor(angle, points.data(), points.size(), point,
                                                kFirstAngle, kLastAngle, kAngleStep);
    if (status == 1) return 1;
    return status == ENG_ERR_MEMORY ? -1 : 0;
}

}  // namespace eng

/*
 * searchTransformCoordinates
 * Notes:
 *   1. A grey, palette or colour input is turned grey and binarised once
 *      (binarizeGrayForCorrection) into correctionWorkImage, and every step searches that
 *      page; a depth the grey conversions do not take finds nothing.
 *   2. The upright search gives the top line and anchor (left, top), the search of the page
 *      turned by 180 degrees the bottom line and anchor (right, bottom). When both found the
 *      same line (angles under 2 degrees and anchors at most 99 rows apart) neither counts.
 *   3. The strip search (10 occupied cells, strips of 400 pixels, -20 .. 20 degrees) fills
 *      every angle still unset and may move the anchors. Rejected angles write the corners of
 *      the whole image, (0, 0), (W, 0), (W, H), (0, H), and answer 0.
 */
int searchTransformCoordinates(CPict *bin, int x[4], int y[4]) {
    if (bin == nullptr || x == nullptr || y == nullptr) return 0;
    CPict *image = bin;
    if (bin->depth != 1) {
        CPict grey;
        InitCPictInfo(&grey);
        int status = eng::grayOfImage(bin, &grey);
        CPict &work = eng::prepState.correctionWorkImage;
        ClearCPictInfo(&work);
        InitCPictInfo(&work);
        if (status == 1) status = eng::binarizeGrayForCorrection(&grey, &work);
        ClearCPictInfo(&grey);
        if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
        if (status != 1) {
            eng::writeWholeImage(bin, x, y);
            return 0;
        }
        image = &work;
    }
    const int32_t W = image->width, H = image->height;
    int32_t p1[2] = {0, 0}, p2[2] = {W - 1, H - 1};
    double top = eng::kUnset, bottom = eng::kUnset, left = eng::kUnset, right = eng::kUnset;

    if (eng::estimateTextAngleForCorners(image, 1, &top, 0, p1) != 1) top = eng::kUnset;

    CPict turned;
    InitCPictInfo(&turned);
    const int16_t copied = VICopyCPictToCPict(image, &turned);
    if (copied == ENG_ERR_MEMORY) {
        ClearCPictInfo(&turned);
        return ENG_ERR_MEMORY;
    }
    if (copied == VI_OK && Make180DegreeRotatedImage(&turned) == VI_OK &&
        eng::estimateTextAngleForCorners(&turned, 1, &bottom, 0, p2) == 1) {
        p2[0] = W - p2[0];
        p2[1] = H - p2[1];
    } else {
        bottom = eng::kUnset;
    }
    ClearCPictInfo(&turned);

    if (std::fabs(top - bottom) < 2 && p1[1] - p2[1] >= -99 && p1[1] - p2[1] <= 99) {
        top = eng::kUnset;
        bottom = eng::kUnset;
    }
    int32_t anchors[4] = {p1[0], p1[1], p2[0], p2[1]};
    eng::searchEdgeAnglesByStrips(image, &top, &left, &bottom, &right, 10, 400, anchors, 20);
    if (!eng::checkCorrectionAngles(top, bottom, left, right)) {
        eng::writeWholeImage(image, x, y);
        return 0;
    }
    eng::buildCornersFromLines(top, bottom, left, right, anchors, x, y);
    return 1;
}

int searchTransformCoordinates_eco(CPict *bin, int x[4], int y[4]) {
    return searchTransformCoordinates(bin, x, y);
}

/*
 * AutoDistortionCorrection
 * Notes:
 *   1. The grey form (nominal resolution 300) is binarised; the 1-bit page's nominal resolution
 *      becomes its character resolution, and its corners are searched.
 *   2. The image is replaced only once the warp has succeeded: the warped pixels are handed
 *      over to the record, so a failure at any step leaves the image as it was.
 */
int AutoDistortionCorrection(CPict *image) {
    if (image == nullptr) return 0;
    if (image->depth != 4 && image->depth != 8 && image->depth != 24) return 0;
    int x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
    int status = 0;
    {
        // The grey and 1-bit forms are released once the corners are found.
        eng::OwnedPict grey, bin;
        status = eng::grayOfImage(image, grey.get());
        if (status != 1) return status;
        grey->res = 300;
        status = eng::binarizeGrayForCorrection(grey.get(), bin.get());
        if (status != 1) return status;
        int16_t dpi = 0;
        status = getVirtualDpiWithDefaults(&dpi, bin.get());
        if (status != 1) return status;
        bin->res = dpi;
        status = searchTransformCoordinates(bin.get(), x, y);
    }
    if (status == 0) return 1;
    if (status != 1) return status;
    CPict warped;
    InitCPictInfo(&warped);
    status = perspectiveDistortionCorrection(image, &warped, x, y);
    if (status != 1) {
        ClearCPictInfo(&warped);
        return status;
    }
    char *filename = image->filename;
    ClearCPictInfo(image);
    *image = warped;
    image->filename = filename;
    return 1;
}

int AutoDistortionCorrection_eco(CPict *image) {
    return AutoDistortionCorrection(image);
}

void releaseCorrectionWorkImage(void) {
    ClearCPictInfo(&eng::prepState.correctionWorkImage);
    InitCPictInfo(&eng::prepState.correctionWorkImage);
}
