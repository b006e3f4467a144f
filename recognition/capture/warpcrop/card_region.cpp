/*
 * card_region.cpp: what the smart corner search checks its edges against, and the card found
 * as a region when its edges are lost among the backdrop's own lines (corner_search.h).
 *
 *   Edge check       checkEdgeContrast
 *   Region search    searchCardRegionCorners
 *
 * Both work on the search's grey working image and in its pixels. A card edge is a step
 * between the card and what it lies on along its whole length; a line of print (the foot of a
 * glyph row, a rule) has paper on both sides between its strokes, and a line of a striped or
 * grained table has table on both sides. The region search takes the card as the largest
 * region apart from the backdrop (the pixels joined to the image's border on the border's side
 * of the Otsu level) that keeps clear of the image's border, and fits a line to each side of
 * its outline.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "corner_search.h"
#include "engine_common.h"
#include "scratch_block.h"

namespace cap {

namespace {

// The edge check: sample spacing and share of a side that must show the step.
constexpr double kSampleStep = 3.0;
constexpr int kMaxSamples = 200;
constexpr double kSideShare = 0.75;
constexpr int kStepContrast = 20;  // grey levels between the two sides of an edge

// The region search: the least share of the image a card covers; how close the outline's
// quadrilateral must come to its convex hull; the part of each side, by its ends, left out of
// the line fit (the rounded corners).
constexpr double kLeastCardShare = 0.02;
constexpr double kLeastHullCover = 0.95;
constexpr double kCornerPart = 0.1;

struct Point2 {
    double x, y;
};

double cross(Point2 o, Point2 a, Point2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The grey level at (x, y), bilinear; -1 outside the image.
int greyAt(const CPict *grey, double x, double y) {
    if (!(x >= 0 && y >= 0 && x <= grey->width - 1 && y <= grey->height - 1)) return -1;
    const int i = std::min(static_cast<int>(x), std::max(grey->width - 2, 0));
    const int j = std::min(static_cast<int>(y), std::max(grey->height - 2, 0));
    const int i1 = std::min(i + 1, grey->width - 1), j1 = std::min(j + 1, grey->height - 1);
    const double fx = x - i, fy = y - j;
    const unsigned char *p = grey->data + static_cast<long>(j) * grey->cje;
    const unsigned char *q = grey->data + static_cast<long>(j1) * grey->cje;
    const double top = p[i] * (1 - fx) + p[i1] * fx, bottom = q[i] * (1 - fx) + q[i1] * fx;
    return static_cast<int>(top * (1 - fy) + bottom * fy + 0.5);
}

// Whether the side from a to b separates two levels along kSideShare of its middle: each
// sample compares the grey level depth pixels outside it with the levels 1 to depth pixels
// inside it, taking the inside level farthest from the outside one (print close to the edge
// may lie within depth); the steps must exceed kStepContrast and most of them must go the
// same way.
bool sideShowsStep(const CPict *grey, Point2 a, Point2 b, Point2 centre, int depth) {
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    if (length < 2 * kSampleStep) return false;
    double nx = -dy / length, ny = dx / length;  // the normal, turned away from the centre
    const Point2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    if (nx * (mid.x - centre.x) + ny * (mid.y - centre.y) < 0) {
        nx = -nx;
        ny = -ny;
    }
    const int samples = std::clamp(static_cast<int>(0.8 * length / kSampleStep), 4, kMaxSamples);
    int brighter = 0, darker = 0;
    for (int k = 0; k < samples; ++k) {
        const double t = 0.1 + 0.8 * (k + 0.5) / samples;
        const double x = a.x + t * dx, y = a.y + t * dy;
        const int outside = greyAt(grey, x + depth * nx, y + depth * ny);
        if (outside < 0) continue;
        int up = 0, down = 0;
        for (int d = 1; d <= depth; ++d) {
            const int inside = greyAt(grey, x - d * nx, y - d * ny);
            if (inside < 0) continue;
            up = std::max(up, inside - outside);
            down = std::max(down, outside - inside);
        }
        if (up > kStepContrast) ++brighter;
        if (down > kStepContrast) ++darker;
    }
    return std::max(brighter, darker) >= kSideShare * samples;
}

// The lowest-area vertex of a closed polygon taken out until four remain.
void reduceToFourCorners(std::vector<Point2> &polygon) {
    while (polygon.size() > 4) {
        const size_t n = polygon.size();
        size_t weakest = 0;
        double least = 0;
        for (size_t i = 0; i < n; ++i) {
            const double area =
                std::fabs(cross(polygon[(i + n - 1) % n], polygon[i], polygon[(i + 1) % n]));
            if (i == 0 || area < least) {
                least = area;
                weakest = i;
            }
        }
        polygon.erase(polygon.begin() + static_cast<long>(weakest));
    }
}

double polygonArea(const std::vector<Point2> &polygon) {
    double area = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Point2 &p = polygon[i], &q = polygon[(i + 1) % polygon.size()];
        area += p.x * q.y - q.x * p.y;
    }
    return std::fabs(area) / 2;
}

// The convex hull (monotone chain) of the points.
std::vector<Point2> convexHull(std::vector<Point2> points) {
    std::sort(points.begin(), points.end(),
              [](Point2 a, Point2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (points.size() < 3) return points;
    std::vector<Point2> hull(2 * points.size());
    size_t k = 0;
    for (const Point2 &p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The total least-squares line through the outline points near the middle of side a-b; false
// with too few points.
bool fitSide(const std::vector<Point2> &outline, Point2 a, Point2 b, double tolerance,
             Point2 *point, Point2 *direction) {
    const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    if (length2 <= 0) return false;
    const double length = std::sqrt(length2);
    double sx = 0, sy = 0;
    int n = 0;
    std::vector<Point2> near;
    for (const Point2 &p : outline) {
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
        if (t < kCornerPart || t > 1 - kCornerPart) continue;
        if (std::fabs(cross(a, b, p)) / length > tolerance) continue;
        near.push_back(p);
        sx += p.x;
        sy += p.y;
        ++n;
    }
    if (n < 8) return false;
    const double mx = sx / n, my = sy / n;
    double xx = 0, xy = 0, yy = 0;
    for (const Point2 &p : near) {
        xx += (p.x - mx) * (p.x - mx);
        xy += (p.x - mx) * (p.y - my);
        yy += (p.y - my) * (p.y - my);
    }
    const double angle = 0.5 * std::atan2(2 * xy, xx - yy);
    *point = {mx, my};
    *direction = {std::cos(angle), std::sin(angle)};
    return true;
}

// Where the line through p along d meets the line through q along e; false when parallel.
bool meet(Point2 p, Point2 d, Point2 q, Point2 e, Point2 *at) {
    const double det = d.x * e.y - d.y * e.x;
    if (std::fabs(det) < 1e-9) return false;
    const double t = ((q.x - p.x) * e.y - (q.y - p.y) * e.x) / det;
    *at = {p.x + t * d.x, p.y + t * d.y};
    return true;
}

// Corners of a quadrilateral given in outline order, put as top left, top right, bottom right,
// bottom left: of the sides nearer horizontal than vertical, the one whose middle lies higher
// is the top, and going clockwise (as seen, y downward) from its left end gives the order.
void orderCorners(const Point2 quad[4], Point2 ordered[4]) {
    // Clockwise as seen (y downward): positive shoelace sum.
    Point2 q[4];
    std::copy(quad, quad + 4, q);
    double sum = 0;
    for (int i = 0; i < 4; ++i) sum += q[i].x * q[(i + 1) % 4].y - q[(i + 1) % 4].x * q[i].y;
    if (sum < 0) std::reverse(q, q + 4);
    int top = -1;
    double topY = 0;
    for (int i = 0; i < 4; ++i) {
        const Point2 &a = q[i], &b = q[(i + 1) % 4];
        if (std::fabs(b.x - a.x) < std::fabs(b.y - a.y)) continue;
        const double midY = (a.y + b.y) / 2;
        if (top < 0 || midY < topY) {
            top = i;
            topY = midY;
        }
    }
    if (top < 0) top = 0;
    // Going clockwise along the top side runs left to right.
    for (int k = 0; k < 4; ++k) ordered[k] = q[(top + k) % 4];
}

}  // namespace

int checkEdgeContrast(const CPict *grey, const double x[4], const double y[4]) {
    if (!grey || !grey->data || grey->depth != 8) return 0;
    const Point2 centre{(x[0] + x[1] + x[2] + x[3]) / 4, (y[0] + y[1] + y[2] + y[3]) / 4};
    const int depth = std::max(3, std::max(grey->width, grey->height) / 320);
    for (int k = 0; k < 4; ++k) {
        const Point2 a{x[k], y[k]}, b{x[(k + 1) % 4], y[(k + 1) % 4]};
        if (!sideShowsStep(grey, a, b, centre, depth)) return 0;
    }
    return 1;
}

int searchCardRegionCorners(const CPict *grey, double x[4], double y[4]) {
    if (!grey || !grey->data || grey->depth != 8 || grey->width < 3 || grey->height < 3)
        return VI_ERR_PARAM;
    const int width = grey->width, height = grey->height;
    int16_t level = 128;
    if (calcOtsuThresholdOfGray(&level, grey, nullptr, nullptr) != 1) return VI_ERR_PARAM;
    const long pixels = static_cast<long>(width) * height;
    if (pixels > INT32_MAX) return VI_ERR_PARAM;  // pixel positions are kept in 32 bits
    ScratchBlock<int32_t> label(pixels), stack(pixels);
    if (!label.get() || !stack.get()) return VI_ERR_MEMORY;

    // The backdrop: the pixels on the border's side of the level (the side most border pixels
    // lie on) that are joined to the border. The card: the largest region of the rest that
    // touches no border; its print and frame lines belong to it as long as they keep clear of
    // the backdrop.
    long borderBright = 0, borderPixels = 0;
    auto bright = [&](long at) {
        return grey->data[(at / width) * static_cast<long>(grey->cje) + at % width] > level;
    };
    auto onBorder = [&](long at) {
        const long px = at % width, py = at / width;
        return px == 0 || py == 0 || px == width - 1 || py == height - 1;
    };
    for (long at = 0; at < pixels; ++at)
        if (onBorder(at)) {
            ++borderPixels;
            borderBright += bright(at) ? 1 : 0;
        }
    const bool backdropBright = 2 * borderBright > borderPixels;
    constexpr int32_t kBackdrop = -1;
    std::fill(label.get(), label.get() + pixels, 0);
    long depth = 0;
    for (long at = 0; at < pixels; ++at)
        if (onBorder(at) && bright(at) == backdropBright) {
            label[at] = kBackdrop;
            stack[depth++] = static_cast<int32_t>(at);
        }
    auto around = [&](long at, long n[4]) {
        const long px = at % width, py = at / width;
        n[0] = px > 0 ? at - 1 : -1;
        n[1] = px < width - 1 ? at + 1 : -1;
        n[2] = py > 0 ? at - width : -1;
        n[3] = py < height - 1 ? at + width : -1;
    };
    while (depth > 0) {
        const long at = stack[--depth];
        long n[4];
        around(at, n);
        for (const long m : n)
            if (m >= 0 && label[m] == 0 && bright(m) == backdropBright) {
                label[m] = kBackdrop;
                stack[depth++] = static_cast<int32_t>(m);
            }
    }
    struct Region {
        int32_t id = 0;
        long area = 0;
        int left = 0, top = 0, right = 0, bottom = 0;
    } best;
    int32_t next = 1;
    for (long start = 0; start < pixels; ++start) {
        if (label[start] != 0) continue;
        const int32_t id = next++;
        Region region;
        region.id = id;
        region.left = region.right = static_cast<int>(start % width);
        region.top = region.bottom = static_cast<int>(start / width);
        bool border = false;
        stack[depth++] = static_cast<int32_t>(start);
        label[start] = id;
        while (depth > 0) {
            const long at = stack[--depth];
            const int px = static_cast<int>(at % width), py = static_cast<int>(at / width);
            ++region.area;
            region.left = std::min(region.left, px);
            region.right = std::max(region.right, px);
            region.top = std::min(region.top, py);
            region.bottom = std::max(region.bottom, py);
            border = border || onBorder(at);
            long n[4];
            around(at, n);
            for (const long m : n)
                if (m >= 0 && label[m] == 0) {
                    label[m] = id;
                    stack[depth++] = static_cast<int32_t>(m);
                }
        }
        if (!border && region.area > best.area) best = region;
    }
    if (best.area < kLeastCardShare * pixels) return 0;

    // The outline: the region's first and last pixel of every row and column.
    std::vector<Point2> outline;
    for (int py = best.top; py <= best.bottom; ++py) {
        const int32_t *row = label.get() + static_cast<long>(py) * width;
        int first = -1, last = -1;
        for (int px = best.left; px <= best.right; ++px)
            if (row[px] == best.id) {
                if (first < 0) first = px;
                last = px;
            }
        if (first >= 0) {
            outline.push_back({double(first), double(py)});
            if (last != first) outline.push_back({double(last), double(py)});
        }
    }
    for (int px = best.left; px <= best.right; ++px) {
        int first = -1, last = -1;
        for (int py = best.top; py <= best.bottom; ++py)
            if (label[static_cast<long>(py) * width + px] == best.id) {
                if (first < 0) first = py;
                last = py;
            }
        if (first >= 0) {
            outline.push_back({double(px), double(first)});
            if (last != first) outline.push_back({double(px), double(last)});
        }
    }

    std::vector<Point2> quad = convexHull(outline);
    const double hullArea = polygonArea(quad);
    if (quad.size() < 4 || hullArea <= 0) return 0;
    reduceToFourCorners(quad);
    if (polygonArea(quad) < kLeastHullCover * hullArea) return 0;

    // Each side's line fitted to the outline near it; the corners where they meet.
    const double tolerance = std::max(3.0, 0.01 * std::max(width, height));
    Point2 point[4], direction[4];
    for (int k = 0; k < 4; ++k) {
        const Point2 a = quad[k], b = quad[(k + 1) % 4];
        if (!fitSide(outline, a, b, tolerance, &point[k], &direction[k])) {
            point[k] = a;
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            direction[k] = {(b.x - a.x) / length, (b.y - a.y) / length};
        }
    }
    Point2 corners[4];
    for (int k = 0; k < 4; ++k)
        if (!meet(point[(k + 3) % 4], direction[(k + 3) % 4], point[k], direction[k], &corners[k]))
            return 0;
    Point2 ordered[4];
    orderCorners(corners, ordered);
    for (int k = 0; k < 4; ++k) {
        x[k] = ordered[k].x;
        y[k] = ordered[k].y;
    }
    return 1;
}

}  // namespace cap
