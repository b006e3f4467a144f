/*
 * zq_image_edges.cpp: a scanned card found on its dark background, straightened and cut out.
 *
 *   Deskew            ZQImage::adjustSlope
 *   Edge probe        ZQImage::detectEdge, squareCorner, probeLine
 *   Edge steps        ZQImage::parallelPoints, calcBeginEndPoint, calcCrossPoint
 *   Turning           ZQImage::rotateImage (by the top line)
 *   The crop          card_edges::edgeLinesOf, card_edges::cropCard
 *
 * A pixel whose brightness is above 12 is card, any other background. The probe reads two rows
 * 100 pixels apart about the middle and the columns at a third and two thirds of the width,
 * each from the border inwards at most to the middle: about 2 (W + H) reads whatever the size.
 * Points are reals; every truncation stays in floating point (std::trunc), so values that are
 * not finite never reach an integer conversion.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "card_edges.h"
#include "zq_image_pixels.h"

namespace vq {

using card_edges::EdgeLines;
using card_edges::EdgeProbes;
using card_edges::Point;

namespace {

constexpr int kBackgroundBrightness = 12;
constexpr double kProbeRowOffset = 50;
constexpr double kRectangleTolerance = 0.05;  // of the width, of the height
constexpr double kMaxSkewDegrees = 6;
constexpr double kPi = 3.14159;  // the value the angle formulas use
constexpr double kCropInset = 5;

bool isCard(const ZQImage::Image &image, double x, double y) {
    const uint8_t *pixel =
        image.pixels().data() + (size_t(y) * size_t(image.width()) + size_t(x)) * 4;
    return image_pixels::brightness(pixel) > kBackgroundBrightness;
}

// Degrees of the line's skew, truncated: a line falling to the right gives a negative angle.
double skewDegrees(Point from, Point to) {
    return std::trunc(std::atan(-(to.y - from.y) / (to.x - from.x)) * 180 / kPi);
}

// The left edge takes the top edge's slope, or the other way round for steep skews.
void squareCorner(EdgeProbes &p) {
    const double slopeL = -(p.lp2.x - p.lp1.x) / (p.lp2.y - p.lp1.y);
    const double slopeT = (p.tp2.y - p.tp1.y) / (p.tp2.x - p.tp1.x);
    if (slopeL == slopeT) return;
    if (std::abs(std::trunc(slopeL)) > std::abs(std::trunc(slopeT))) {
        const double n = std::trunc((p.tp2.x - p.tp1.x) * slopeL);
        if (slopeL < 0) {
            p.tp1.y = p.tp2.y - n;
        } else {
            p.tp2.y = p.tp1.y + n;
        }
    } else {
        const double n = std::trunc((p.lp2.y - p.lp1.y) * slopeT);
        if (slopeT < 0) {
            p.lp2.x = p.lp1.x - n;
        } else {
            p.lp1.x = p.lp2.x + n;
        }
    }
}

// One edge pair of the parallel-edge step: offsets d1 (of a1, a2) and d2 (of b1, b2) on one
// axis; the pair with the smaller offset takes the other's, in the same direction.
void parallelPair(double &a1, double &a2, double &b1, double &b2) {
    const double dA = std::abs(std::trunc(a1 - a2)), dB = std::abs(std::trunc(b1 - b2));
    if (dA > dB) {
        if (a1 > a2) {
            b2 = b1 - dA;
        } else {
            b1 = b2 - dA;
        }
    } else if (dB > dA) {
        if (b1 > b2) {
            a2 = a1 - dB;
        } else {
            a1 = a2 - dB;
        }
    }
}

void parallel(EdgeProbes &p) {
    ZQImage::parallelPoints(p.lp1, p.lp2, p.tp1, p.tp2, p.rp1, p.rp2, p.bp1, p.bp2);
}

bool probe(const ZQImage::ImageHold &image, EdgeProbes &p) {
    return ZQImage::detectEdge(image, p.lp1, p.lp2, p.tp1, p.tp2, p.rp1, p.rp2, p.bp1, p.bp2);
}

// One edge line across the image through two points, from 0 to far on its running axis.
// along(p) is the running coordinate, across(p) the other; make(a, b) builds a point from the
// running and the other coordinate.
template <typename Along, typename Across, typename Make>
void edgeLine(Point p1, Point p2, double far, Along along, Across across, Make make, Point &begin,
              Point &end) {
    if (across(p2) != across(p1) && along(p2) != along(p1)) {
        const double s = (across(p2) - across(p1)) / (along(p2) - along(p1));
        begin = make(0, std::trunc(across(p1) - s * along(p1)));
        end = make(far, std::trunc(across(p2) + s * along(p1)));
    } else {
        begin = make(0, across(p1));
        end = make(far, across(p1));
    }
}

}  // namespace

bool ZQImage::detectEdge(const ImageHold &image, Point &lp1, Point &lp2, Point &tp1, Point &tp2,
                         Point &rp1, Point &rp2, Point &bp1, Point &bp2) {
    const double W = image ? image->width() : 0, H = image ? image->height() : 0;
    const double rowA = std::trunc(H * 0.5 - kProbeRowOffset);
    const double rowB = std::trunc(H * 0.5 + kProbeRowOffset);
    const double colA = std::trunc(W / 3), colB = 2 * colA;
    const double halfW = std::trunc(W * 0.5), halfH = std::trunc(H * 0.5);
    lp1 = rp1 = {0, rowA};
    lp2 = rp2 = {0, rowB};
    tp1 = bp1 = {colA, 0};
    tp2 = bp2 = {colB, 0};
    // Too small: the probe rows would leave the image, or the probe columns meet.
    if (!image || rowA < 0 || rowB >= H || W < 3) return false;
    const Image &pixels = *image;

    // Each scan keeps the last place tried when it meets no card.
    auto scanAlongRow = [&](Point &point, double from, double step, double limit) {
        for (double x = from; step > 0 ? x < limit : x >= limit; x += step) {
            point.x = x;
            if (isCard(pixels, x, point.y)) break;
        }
    };
    auto scanAlongColumn = [&](Point &point, double from, double step, double limit) {
        for (double y = from; step > 0 ? y < limit : y >= limit; y += step) {
            point.y = y;
            if (isCard(pixels, point.x, y)) break;
        }
    };
    if (halfW >= 2) {
        scanAlongRow(lp1, 1, 1, halfW);
        scanAlongRow(lp2, 1, 1, halfW);
    }
    scanAlongRow(rp1, std::trunc(W - 2), -1, W - 1 - halfW);
    scanAlongRow(rp2, std::trunc(W - 2), -1, W - 1 - halfW);
    if (halfH >= 2) {
        scanAlongColumn(tp1, 1, 1, halfH);
        scanAlongColumn(tp2, 1, 1, halfH);
    }
    scanAlongColumn(bp1, std::trunc(H - 2), -1, H - 2 - halfH);
    scanAlongColumn(bp2, std::trunc(H - 2), -1, H - 2 - halfH);

    // The two widths and the two heights must agree: a rectangle.
    const double widthDiff = std::trunc((rp1.x - lp1.x) - (rp2.x - lp2.x));
    if (std::abs(widthDiff) > W * kRectangleTolerance) return false;
    const double heightDiff = std::trunc((bp1.y - tp1.y) - (bp2.y - tp2.y));
    if (std::abs(heightDiff) > H * kRectangleTolerance) return false;

    EdgeProbes p{lp1, lp2, tp1, tp2, rp1, rp2, bp1, bp2};
    parallel(p);
    squareCorner(p);
    parallel(p);
    lp1 = p.lp1, lp2 = p.lp2, tp1 = p.tp1, tp2 = p.tp2;
    rp1 = p.rp1, rp2 = p.rp2, bp1 = p.bp1, bp2 = p.bp2;
    return std::abs(skewDegrees(tp1, tp2)) < kMaxSkewDegrees;
}

void ZQImage::parallelPoints(Point &lp1, Point &lp2, Point &tp1, Point &tp2, Point &rp1, Point &rp2,
                             Point &bp1, Point &bp2) {
    parallelPair(lp1.x, lp2.x, rp1.x, rp2.x);
    parallelPair(tp1.y, tp2.y, bp1.y, bp2.y);
}

void ZQImage::calcBeginEndPoint(const ImageHold &image, Point lp1, Point lp2, Point tp1, Point tp2,
                                Point rp1, Point rp2, Point bp1, Point bp2, Point &beginTP,
                                Point &endTP, Point &beginBP, Point &endBP, Point &beginLP,
                                Point &endLP, Point &beginRP, Point &endRP) {
    const double W = image ? image->width() : 0, H = image ? image->height() : 0;
    auto x = [](Point p) { return p.x; };
    auto y = [](Point p) { return p.y; };
    auto horizontal = [](double along, double across) { return Point{along, across}; };
    auto vertical = [](double along, double across) { return Point{across, along}; };
    edgeLine(tp1, tp2, W - 1, x, y, horizontal, beginTP, endTP);
    edgeLine(bp1, bp2, W - 1, x, y, horizontal, beginBP, endBP);
    edgeLine(lp1, lp2, H - 1, y, x, vertical, beginLP, endLP);
    edgeLine(rp1, rp2, H - 1, y, x, vertical, beginRP, endRP);
}

ZQImage::Point ZQImage::calcCrossPoint(Point p1, Point p2, Point p3, Point p4) {
    const double d = (p2.y - p1.y) * (p4.x - p3.x) - (p2.x - p1.x) * (p4.y - p3.y);
    const double a = p3.y * p4.x - p3.x * p4.y;
    const double b = p1.y * p2.x - p1.x * p2.y;
    return {((p2.x - p1.x) * a - (p4.x - p3.x) * b) / d,
            ((p2.y - p1.y) * a - (p4.y - p3.y) * b) / d};
}

ZQImage::ImageHold ZQImage::rotateImage(const ImageHold &image, Point, Point beginTP, Point endTP) {
    if (endTP.x == beginTP.x) return image;
    const double angle = skewDegrees(beginTP, endTP);
    if (!std::isfinite(angle)) return image;
    return rotateImage(image, int64_t(angle));
}

ZQImage::ImageHold ZQImage::adjustSlope(const ImageHold &image) {
    EdgeProbes found;
    if (!probe(image, found)) return nullptr;
    const EdgeLines lines = card_edges::edgeLinesOf(image, found);
    const Point corner = calcCrossPoint(lines.beginTP, lines.endTP, lines.beginLP, lines.endLP);
    const ImageHold rotated = rotateImage(image, corner, lines.beginTP, lines.endTP);
    EdgeProbes straight;
    if (!probe(rotated, straight)) return rotated;
    return card_edges::cropCard(rotated, straight);
}

namespace card_edges {

EdgeLines edgeLinesOf(const ZQImage::ImageHold &image, const EdgeProbes &p) {
    EdgeLines l;
    ZQImage::calcBeginEndPoint(image, p.lp1, p.lp2, p.tp1, p.tp2, p.rp1, p.rp2, p.bp1, p.bp2,
                               l.beginTP, l.endTP, l.beginBP, l.endBP, l.beginLP, l.endLP,
                               l.beginRP, l.endRP);
    return l;
}

ZQImage::ImageHold cropCard(const ZQImage::ImageHold &rotated, const EdgeProbes &p) {
    if (!rotated) return rotated;
    const EdgeLines l = edgeLinesOf(rotated, p);
    const double xTopRight = ZQImage::calcCrossPoint(l.beginTP, l.endTP, l.beginRP, l.endRP).x;
    const double xBottomRight = ZQImage::calcCrossPoint(l.beginBP, l.endBP, l.beginRP, l.endRP).x;
    if (!std::isfinite(xTopRight) || !std::isfinite(xBottomRight)) return rotated;
    // The rectangle in the turned image's drawing system, origin at the bottom-left.
    const double height = rotated->height();
    const double bottom = std::max(p.bp1.y, p.bp2.y), top = std::min(p.tp1.y, p.tp2.y);
    const double cropX = std::trunc(std::min(p.lp1.x, p.lp2.x) + kCropInset);
    const double cropY = std::trunc(height - bottom + kCropInset);
    const double cropW = std::trunc(std::max(xTopRight, xBottomRight) - cropX - 2 * kCropInset);
    const double cropH = std::trunc(bottom - top - 2 * kCropInset);
    if (!std::isfinite(cropX) || !std::isfinite(cropY) || !std::isfinite(cropW) ||
        !std::isfinite(cropH) || !(cropW > 0) || !(cropH > 0) || cropW > ZQImage::Image::kMaxSide ||
        cropH > ZQImage::Image::kMaxSide) {
        return rotated;
    }
    // In pixel rows: from height - cropY - cropH down.
    const double firstRow = height - cropY - cropH;
    auto card = std::make_shared<ZQImage::Image>(int(cropW), int(cropH));
    const double left = std::max(cropX, 0.0),
                 right = std::min(cropX + cropW, double(rotated->width()));
    const double upper = std::max(firstRow, 0.0), lower = std::min(firstRow + cropH, height);
    if (left < right) {
        for (double row = upper; row < lower; row += 1) {
            const uint8_t *from = rotated->pixels().data() +
                                  (size_t(row) * size_t(rotated->width()) + size_t(left)) * 4;
            uint8_t *to = card->pixels().data() +
                          (size_t(row - firstRow) * size_t(cropW) + size_t(left - cropX)) * 4;
            std::memcpy(to, from, size_t(right - left) * 4);
        }
    }
    return card;
}

}  // namespace card_edges

}  // namespace vq
