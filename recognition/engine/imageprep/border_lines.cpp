/*
 * border_lines.cpp: the corners of a card photographed against a background, from its border:
 * an edge-strength image is scanned inwards from each side of the image to the first strong
 * edge, a line is fitted through each side's edge points and the lines' crossings, tested
 * against the lines' angles, give the corners.
 *
 *   Exports        searchTransformCoordinatesByEdgeHough
 *   Border lines   eng::findBorderLines, eng::findBorderLinesOrder0, eng::findBorderLinesOrder1
 *   Corners        eng::searchCornersByBorderLines, eng::searchCornersByBorderLinesMode1,
 *                  eng::refineCornersFromBorderLines, eng::checkQuadEdgeAngles
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "enomen.h"
#include "border_lines.h"
#include "capture_helpers.h"
#include "distortion.h"

namespace eng {

namespace {

// A scratch block of points from MALLOC.
class PointList {
public:
    explicit PointList(int32_t capacity)
        : points_(static_cast<VIPoint *>(MALLOC(sizeof(VIPoint) * static_cast<size_t>(capacity)))),
          capacity_(capacity) {}
    PointList(const PointList &) = delete;
    PointList &operator=(const PointList &) = delete;
    ~PointList() {
        if (points_ != nullptr) FREE(points_, 0);
    }
    bool ok() const { return points_ != nullptr; }
    void clear() { count_ = 0; }
    void push(int32_t x, int32_t y) {
        if (count_ < capacity_) points_[count_++] = {x, y};
    }
    const VIPoint *data() const { return points_; }
    int32_t size() const { return count_; }

private:
    VIPoint *points_;
    int32_t capacity_;
    int32_t count_ = 0;
};

// The edge image's value at (x, y); 0 when no edge image was made.
struct EdgeView {
    const CPict &edge;
    int value(int32_t x, int32_t y) const {
        if (edge.data == nullptr || x < 0 || y < 0 || x >= edge.width || y >= edge.height) return 0;
        return edge.data[static_cast<size_t>(y) * edge.cje + static_cast<size_t>(x)];
    }
};

// The mean of the edge values of the columns first, first + step, ... below xEnd and the rows
// yFrom <= y < yEnd; negative for an empty band.
double bandMean(const EdgeView &e, int32_t first, double xEnd, int32_t step, int32_t yFrom,
                double yEnd) {
    double sum = 0;
    long count = 0;
    for (int32_t x = first; x < xEnd; x += step) {
        for (int32_t y = yFrom; y < yEnd; ++y) {
            sum += e.value(x, y);
            ++count;
        }
    }
    return count == 0 ? -1 : sum / static_cast<double>(count);
}

// 3.5 times the band's mean within [lo, hi], as a byte; lo for an empty band.
int sideThreshold(double mean, int lo, int hi) {
    if (mean < 0) return static_cast<unsigned char>(lo);
    double t = 3.5 * mean;
    t = std::min<double>(std::max<double>(t, lo), hi);
    return static_cast<unsigned char>(static_cast<int>(t));
}

// The line fit of a side: the angle and anchor written when the search answers 1 or 0 with
// two points or more (the search writes nothing for fewer). Answers the search's status.
int fitSide(const PointList &points, double from, double to, double *angle, VIPoint *anchor) {
    int32_t point[2] = {anchor->x, anchor->y};
    const int status =
        searchLineAngleAndAnchor(angle, points.data(), points.size(), point, from, to, 0.1);
    anchor->x = point[0];
    anchor->y = point[1];
    return status;
}

// An angle in degrees of the ratio num / den; a zero denominator is a right angle of the
// numerator's sign.
double angleOf(double num, double den) {
    if (den == 0) return num < 0 ? -90 : 90;
    return std::atan(num / den) / kRadiansPerDegree;
}

double tanDegrees(double degrees) {
    return std::tan(degrees * kRadiansPerDegree);
}

// A coordinate truncated toward zero, held inside the range of the image coordinates.
int toCoordinate(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (!(v < 1e9)) return 1000000000;
    return static_cast<int>(v);
}

}  // namespace

/*
 * findBorderLines
 * Notes:
 *   1. Sampling steps W / 200 and H / 200 (1 below 200 pixels), margins 1 % of each side.
 *   2. Each side's threshold is 3.5 times the mean edge value of its band, held within 0.2 and
 *      0.9 of the edge image's level.
 *   3. The top and bottom fits search directions 60 .. 120 degrees, the left and right ones
 *      150 .. 210; a vertical angle v other than 0 becomes 90 - v, so an upright side gives 0.
 *   4. The scan order decides the anchor on ties (the first point nearest the peak line).
 */
int findBorderLines(CPict *image, double angles[4], VIPoint anchors[4], int16_t order) {
    if (image == nullptr || angles == nullptr || anchors == nullptr) return ENG_ERR_PARAM;
    CPict edge;
    InitCPictInfo(&edge);
    int level = 0;
    const int made = engine_common::makeSobelEdgeImage(image, &edge, &level);
    if (made != 1) {
        ClearCPictInfo(&edge);
        return made;
    }
    const EdgeView e{edge};
    const int32_t W = image->width, H = image->height;
    const int32_t xs = std::max(1, W / 200), ys = std::max(1, H / 200);
    const auto mx = static_cast<int32_t>(0.01 * W), my = static_cast<int32_t>(0.01 * H);
    const auto lo = static_cast<int>(0.2 * level), hi = static_cast<int>(0.9 * level);

    const double xEnd = W - 1 - mx, yEnd = H - 1 - my;
    const int topT = sideThreshold(bandMean(e, mx, xEnd, xs, my, 0.3 * (H - 1)), lo, hi);
    const int bottomT =
        sideThreshold(bandMean(e, mx, xEnd, xs, static_cast<int32_t>(0.7 * (H - 1)), yEnd), lo, hi);
    const int leftT = sideThreshold(bandMean(e, mx, 0.2 * (W - 1), xs, my, yEnd), lo, hi);
    const int rightT =
        sideThreshold(bandMean(e, static_cast<int32_t>(0.8 * (W - 1)), xEnd, xs, my, yEnd), lo, hi);

    if (W - 2 * mx < 1) {
        ClearCPictInfo(&edge);
        return ENG_ERR_MEMORY;
    }
    const int32_t horizontal = (W - 2 * mx + 1) / xs + 1, vertical = (H - 2 * my + 1) / ys + 1;
    PointList points(std::max(horizontal, vertical));
    if (!points.ok()) {
        ClearCPictInfo(&edge);
        return ENG_ERR_MEMORY;
    }
    int result = 0;

    // Top: the first strong row from the top in each column.
    for (int32_t x = mx; x < xEnd; x += xs) {
        for (int32_t y = my; y < H / 2 - my; ++y) {
            if (e.value(x, y) > topT) {
                points.push(x, y);
                break;
            }
        }
    }
    if (fitSide(points, 60, 120, &angles[kTopSide], &anchors[kTopSide]) != 1) result += -1;

    // Bottom: from the right, the first strong row from the bottom.
    points.clear();
    for (int32_t x = W - 1 - mx; x > mx; x -= xs) {
        for (int32_t y = H - 1 - my; y > H / 2 - my; --y) {
            if (e.value(x, y) > bottomT) {
                points.push(x, y);
                break;
            }
        }
    }
    if (fitSide(points, 60, 120, &angles[kBottomSide], &anchors[kBottomSide]) != 1) result += -10;

    // Left: the first strong column from the left in each row.
    const auto scanRows = [&](bool downwards, auto &&row) {
        if (downwards) {
            for (int32_t y = my; y < yEnd; y += ys) row(y);
        } else {
            for (int32_t y = H - 1 - my; y > my; y -= ys) row(y);
        }
    };
    points.clear();
    scanRows(order == 0, [&](int32_t y) {
        for (int32_t x = mx; x < W / 2 - mx; ++x) {
            if (e.value(x, y) > leftT) {
                points.push(x, y);
                return;
            }
        }
    });
    if (fitSide(points, 150, 210, &angles[kLeftSide], &anchors[kLeftSide]) != 1) result += -100;
    if (angles[kLeftSide] != 0) angles[kLeftSide] = 90 - angles[kLeftSide];

    // Right: the first strong column from the right in each row.
    points.clear();
    scanRows(order != 0, [&](int32_t y) {
        for (int32_t x = W - 1 - mx; x > W / 2 - mx; --x) {
            if (e.value(x, y) > rightT) {
                points.push(x, y);
                return;
            }
        }
    });
    if (fitSide(points, 150, 210, &angles[kRightSide], &anchors[kRightSide]) != 1) result += -1000;
    if (angles[kRightSide] != 0) angles[kRightSide] = 90 - angles[kRightSide];

    ClearCPictInfo(&edge);
    return result == 0 ? 1 : result;
}

int findBorderLinesOrder0(CPict *image, double angles[4], VIPoint anchors[4]) {
    findBorderLines(image, angles, anchors, 0);
    return 1;
}

int findBorderLinesOrder1(CPict *image, double angles[4], VIPoint anchors[4]) {
    findBorderLines(image, angles, anchors, 1);
    return 1;
}

int checkQuadEdgeAngles(const int x[4], const int y[4], double lo, double hi) {
    const double edges[4] = {angleOf(y[1] - y[0], x[1] - x[0]), angleOf(y[3] - y[2], x[2] - x[3]),
                             angleOf(x[0] - x[3], y[3] - y[0]), angleOf(x[2] - x[1], y[2] - y[1])};
    for (double a : edges) {
        if (a < lo || a > hi) return 0;
    }
    return 1;
}

/*
 * refineCornersFromBorderLines
 * Notes:
 *   1. e = tan(top), f = tan(bottom); corner 3 is the crossing of the left line through the
 *      rectangle's top left and the bottom line through its bottom right, corner 1 that of the
 *      top line and the right line (a side within 0.1 degree of upright drops straight down).
 *   2. An edge more than 0.2 degree off its line's angle is moved onto the line from the
 *      anchors, then walked 2 pixels at a time; a level line (e or f of 0) moves no x.
 *   3. Every result is truncated toward zero.
 */
int refineCornersFromBorderLines(const double angles[4], const int rect[4], int x[4], int y[4],
                                 const VIPoint anchors[4], int32_t W, int32_t H) {
    const double a = angles[kTopSide], b = angles[kBottomSide], c = angles[kLeftSide],
                 d = angles[kRightSide];
    const VIPoint &p = anchors[kTopSide], &q = anchors[kBottomSide], &r = anchors[kLeftSide],
                  &s = anchors[kRightSide];
    const int L = rect[0], T = rect[1], R = rect[2], B = rect[3];
    const double e = tanDegrees(a), f = tanDegrees(b);

    x[0] = L;
    y[0] = T;
    x[2] = R;
    y[2] = B;

    // Corner 3 at the crossing of the left and bottom lines.
    if (std::fabs(c) > 0.1 && tanDegrees(90 - c) - f != 0) {
        const double g = tanDegrees(90 - c);
        x[3] = toCoordinate((B - T + L * g - R * f) / (g - f));
        y[3] = toCoordinate(g * (x[3] - L) + T);
    } else {
        x[3] = L;
        y[3] = toCoordinate(B - (R - L) * f);
    }
    const auto bottomOff = [&] { return angleOf(y[3] - y[2], x[3] - x[2]) - b; };
    const auto leftOff = [&] { return angleOf(x[3] - x[0], y[3] - y[0]) - c; };
    if (std::fabs(angleOf(y[2] - y[3], x[2] - x[3]) - b) > 0.2) {
        y[3] = toCoordinate(y[2] + (q.x - r.x) * f);
        if (f != 0) {
            const int keep = x[3];
            x[3] = toCoordinate(x[2] - (y[3] - y[2]) / f);
            if (std::fabs(leftOff()) > 0.2) x[3] = keep;
        }
        const double w = bottomOff();
        if (w > 0.2) {
            while (y[3] < H - 2 && bottomOff() > 0.2) y[3] += 2;
        } else if (w < -0.2) {
            while (y[3] >= 3 && bottomOff() < -0.2) y[3] -= 2;
        }
    }
    const double t = leftOff();
    if (t < -0.2) {
        const int start = x[3];
        while (leftOff() < -0.2) {
            x[3] += 2;
            if (x[3] >= W - 2) {
                x[3] = start;
                break;
            }
        }
    } else if (t > 0.2) {
        const int start = x[3];
        while (leftOff() > 0.2) {
            x[3] -= 2;
            if (x[3] < 3) {
                x[3] = start;
                break;
            }
        }
    }
    if (x[3] < -(W / 2)) x[3] = r.x;

    // Corner 1 at the crossing of the top and right lines.
    if (std::fabs(d) > 0.1 && e - tanDegrees(90 - d) != 0) {
        const double g = tanDegrees(90 - d);
        x[1] = toCoordinate((y[2] - y[0] + x[0] * e - x[2] * g) / (e - g));
        y[1] = toCoordinate((x[1] - x[0]) * e + y[0]);
    } else {
        x[1] = x[2];
        y[1] = toCoordinate((x[2] - x[0]) * e + y[0]);
    }
    const auto topOff = [&] { return angleOf(y[0] - y[1], x[0] - x[1]) - a; };
    const auto rightOff = [&] { return angleOf(x[2] - x[1], y[2] - y[1]) - d; };
    if (std::fabs(topOff()) > 0.2) {
        y[1] = toCoordinate(y[0] + (s.x - p.x) * e);
        if (e != 0) {
            const int keep = x[1];
            x[1] = toCoordinate((y[1] - y[0]) / e + x[0]);
            if (std::fabs(rightOff()) > 3) x[1] = keep;
        }
        const double G = topOff();
        if (G > 0.2) {
            while (y[1] < H - 2 && topOff() > 0.2) y[1] += 2;
        } else if (G < -0.2) {
            while (y[1] > 2 && topOff() < -0.2) y[1] -= 2;
        }
    }
    const double D = rightOff();
    if (D < -0.2) {
        const int start = x[1];
        while (rightOff() < -0.2) {
            x[1] += 2;
            if (x[1] >= W - 2) {
                x[1] = start;
                break;
            }
        }
    } else if (D > 0.2) {
        const int start = x[1];
        while (rightOff() > 0.2) {
            x[1] -= 2;
            if (x[1] <= 2) {
                x[1] = start;
                break;
            }
        }
    }
    if (x[1] < -(W / 2)) x[1] = s.x;

    if (checkQuadEdgeAngles(x, y, -45, 45) == 0) return 0;
    if (x[2] < x[3]) {
        std::swap(x[2], x[3]);
        std::swap(y[2], y[3]);
    }
    if (x[1] < x[0]) {
        std::swap(x[0], x[1]);
        std::swap(y[0], y[1]);
    }
    return 1;
}

namespace {

void borderRect(const VIPoint anchors[4], int16_t mode, int rect[4]) {
    const VIPoint &top = anchors[kTopSide], &bottom = anchors[kBottomSide],
                  &left = anchors[kLeftSide], &right = anchors[kRightSide];
    if (mode == 1) {
        rect[0] = top.x;
        rect[1] = top.y;
        rect[2] = bottom.x;
        rect[3] = bottom.y;
    } else {
        rect[0] = std::min(top.x, left.x);
        rect[1] = std::min(top.y, left.y);
        rect[2] = std::max(bottom.x, right.x);
        rect[3] = std::max(bottom.y, right.y);
    }
}

}  // namespace

/*
 * searchCornersByBorderLines
 * Notes:
 *   1. The second round runs on a turned copy (90 degrees clockwise): the caller's image is
 *      never changed. Corner k of the image is (y'(k + 1), W' - x'(k + 1)) of the turned
 *      copy's corners; top takes the turned right angle, right the turned bottom, bottom the
 *      turned left and left the turned top.
 */
int searchCornersByBorderLines(CPict *image, int x[4], int y[4], VIPoint anchors[4],
                               double angles[4], int16_t mode) {
    if (image == nullptr || x == nullptr || y == nullptr) return ENG_ERR_PARAM;
    if (findBorderLines(image, angles, anchors, 0) == -111) return ENG_ERR_MEMORY;
    const int32_t W = image->width, H = image->height;
    int rect[4];
    borderRect(anchors, mode, rect);
    if (0.01 * W <= rect[0] && rect[2] <= 0.98 * W && 0.01 * H <= rect[1] && rect[3] <= 0.98 * H) {
        refineCornersFromBorderLines(angles, rect, x, y, anchors, W, H);
        return 1;
    }
    VIPoint kept[4];
    std::copy(anchors, anchors + 4, kept);
    CPict turned;
    InitCPictInfo(&turned);
    int16_t status = VICopyCPictToCPict(image, &turned);
    if (status == VI_OK) status = Make90DegreeRotatedImage(&turned);
    if (status != VI_OK) {
        ClearCPictInfo(&turned);
        return status == VI_ERR_MEMORY ? -111 : status;
    }
    double turnedAngles[4];
    std::copy(angles, angles + 4, turnedAngles);
    if (findBorderLines(&turned, turnedAngles, anchors, 0) == -111) {
        std::copy(kept, kept + 4, anchors);
        ClearCPictInfo(&turned);
        return ENG_ERR_MEMORY;
    }
    borderRect(anchors, mode, rect);
    int tx[4], ty[4];
    const int32_t W2 = turned.width;
    refineCornersFromBorderLines(turnedAngles, rect, tx, ty, anchors, W2, turned.height);
    ClearCPictInfo(&turned);
    for (int k = 0; k < 4; ++k) {
        x[k] = ty[(k + 1) % 4];
        y[k] = W2 - tx[(k + 1) % 4];
    }
    std::copy(kept, kept + 4, anchors);
    angles[kTopSide] = turnedAngles[kRightSide];
    angles[kRightSide] = turnedAngles[kBottomSide];
    angles[kBottomSide] = turnedAngles[kLeftSide];
    angles[kLeftSide] = turnedAngles[kTopSide];
    return 1;
}

int searchCornersByBorderLinesMode1(CPict *image, int x[4], int y[4], VIPoint anchors[4],
                                    double angles[4]) {
    return searchCornersByBorderLines(image, x, y, anchors, angles, 1);
}

}  // namespace eng

/*
 * searchTransformCoordinatesByEdgeHough
 * Notes:
 *   1. The border-line corner search in mode 0 with scratch anchors and angles; the image is
 *      read only (the second round turns a copy).
 *   2. Answers -111 rather than corners when the memory for an edge image or the turned copy
 *      cannot be obtained.
 */
int searchTransformCoordinatesByEdgeHough(CPict *image, int x[4], int y[4]) {
    if (image == nullptr || x == nullptr || y == nullptr) return ENG_ERR_PARAM;
    VIPoint anchors[4] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    double angles[4] = {0, 0, 0, 0};
    return eng::searchCornersByBorderLines(image, x, y, anchors, angles, 0);
}
