/*
 * card_edges.cpp: the four edge lines and corners of one card outline on a platen scan.
 *
 *   eng::findCardEdges, eng::voteCardEdges, eng::searchEdgeLineAngle, eng::pickPointOnLine,
 *   eng::completeMissingEdges, eng::cardEdges; the earlier forms with a least vote,
 *   eng::pickPointOnLineMinVotes and eng::searchEdgeLineAngleMinVotes
 *
 * Each side of the outline's box is scanned inward line by line; the first hits seen from that
 * side lie on that edge. The edge line is the angle (0.1 degree steps over 90 degrees) at which
 * most of those points project to one offset. Sides that touch the image border or give no
 * clear line are rebuilt from the others and a business card's size.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "enomen.h"
#include "capture_helpers.h"
#include "card_search.h"
#include "vktalloc9.h"

namespace eng {

CardEdgeState cardEdges;

namespace {

// An engine allocation released at the end of the scope.
template <class T>
struct Buffer {
    T *p = nullptr;
    explicit Buffer(size_t n) : p(static_cast<T *>(CALLOC(n > 0 ? n : 1, sizeof(T)))) {}
    ~Buffer() { FREE(p, 0); }
    Buffer(const Buffer &) = delete;
    Buffer &operator=(const Buffer &) = delete;
};

// The angles low, low + step, ... up to high.
int angleCount(double low, double high, double step) {
    if (step <= 0 || high < low) return 1;
    return static_cast<int>(std::floor((high - low) / step + 1e-9)) + 1;
}

// The projection vote at angle a: the greatest count of points sharing one truncated offset
// and the first offset with that count. counts must hold span + 1 entries.
int vote(const CardPoint *points, int count, double a, int32_t *counts, int span, int &rho) {
    const double c = std::cos(rad(a)), s = std::sin(rad(a));
    int lo = 0, hi = 0;
    for (int i = 0; i < count; ++i) {
        const int v = static_cast<int>(points[i].x * c + points[i].y * s);
        if (i == 0 || v < lo) lo = v;
        if (i == 0 || v > hi) hi = v;
    }
    const int bins = std::min(hi - lo, span) + 1;
    std::fill(counts, counts + bins, 0);
    for (int i = 0; i < count; ++i) {
        const int v = static_cast<int>(points[i].x * c + points[i].y * s) - lo;
        if (v < bins) ++counts[v];
    }
    int best = 0;
    rho = lo;
    for (int v = 0; v < bins; ++v) {
        if (counts[v] > best) {
            best = counts[v];
            rho = lo + v;
        }
    }
    return best;
}

// The largest offset spread of points over any angle: a bound on the vote's histogram.
int projectionSpan(const CardPoint *points, int count) {
    int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return (maxX - minX) + (maxY - minY) + 2;
}

// Brings an angle into [low, low + 180).
double intoRange(double a, double low) {
    while (a < low) a += 180;
    while (a >= low + 180) a -= 180;
    return a;
}

// The normal angle of a top or bottom line of slope angle d (slope tan d; 90 when level), and
// of a left or right line of slope angle d (slope tan(90 - d); 0 when upright).
double rowNormal(double d) {
    return intoRange(d + 90, 0);
}
double columnNormal(double d) {
    return intoRange(180 - d, -90);
}

bool nearDiagonal(double a) {
    for (const double d : {-45.0, 45.0, 135.0, 225.0}) {
        if (std::fabs(a - d) < 1) return true;
    }
    return false;
}

}  // namespace

int pickPointOnLine(int point[2], const CardPoint *points, int count, double angle,
                    double angleAgain, double step) {
    if (count <= 0) return 1;
    const int span = projectionSpan(points, count);
    Buffer<int32_t> counts(static_cast<size_t>(span) + 1);
    if (counts.p == nullptr) return ENG_ERR_MEMORY;
    const int n = angleCount(angle, angleAgain, step);
    double winner = angle;
    int best = -1, rho = 0;
    for (int i = 0; i < n; ++i) {
        const double a = angle + i * step;
        int r = 0;
        const int score = vote(points, count, a, counts.p, span, r);
        if (score >= best) {
            best = score;
            winner = a;
            rho = r;
        }
    }
    const double c = std::cos(rad(winner)), s = std::sin(rad(winner));
    int nearest = -1;
    for (int i = 0; i < count; ++i) {
        const int d = static_cast<int>(std::fabs(rho - (points[i].x * c + points[i].y * s)));
        if (nearest < 0 || d < nearest) {
            nearest = d;
            point[0] = points[i].x;
            point[1] = points[i].y;
        }
        if (d <= 4) break;
    }
    return 1;
}

int pickPointOnLineMinVotes(int point[2], const CardPoint *points, int count, double angle,
                            double angleAgain, double step, int minVotes) {
    if (count <= 0) return 0;
    const int span = projectionSpan(points, count);
    Buffer<int32_t> counts(static_cast<size_t>(span) + 1);
    if (counts.p == nullptr) return ENG_ERR_MEMORY;
    const int n = angleCount(angle, angleAgain, step);
    int best = -1;
    for (int i = 0; i < n; ++i) {
        int r = 0;
        best = std::max(best, vote(points, count, angle + i * step, counts.p, span, r));
    }
    if (best < 10 * minVotes) return 0;
    return pickPointOnLine(point, points, count, angle, angleAgain, step);
}

int searchEdgeLineAngleMinVotes(double *slopeAngle, const CardPoint *points, int count,
                                int edgePoint[2], double low, double high, double step,
                                int minVotes) {
    const int found = searchEdgeLineAngle(slopeAngle, points, count, edgePoint, low, high, step);
    if (found != 1) return found;
    const int k = cardEdges.edgeIndex;
    const double winning = k >= 0 && k < 4 ? cardEdges.angle[k] : *slopeAngle + 90;
    return pickPointOnLineMinVotes(edgePoint, points, count, winning, winning, step, minVotes);
}

int searchEdgeLineAngle(double *slopeAngle, const CardPoint *points, int count, int edgePoint[2],
                        double low, double high, double step) {
    if (count < 2) return 0;
    const int n = angleCount(low, high, step);
    const int span = projectionSpan(points, count);
    Buffer<int32_t> counts(static_cast<size_t>(span) + 1);
    Buffer<int32_t> scores(static_cast<size_t>(n));
    if (counts.p == nullptr || scores.p == nullptr) return ENG_ERR_MEMORY;
    int best = -1, winner = 0, rho = 0;
    for (int i = 0; i < n; ++i) {
        int r = 0;
        scores.p[i] = vote(points, count, low + i * step, counts.p, span, r);
        if (scores.p[i] >= best) {
            best = scores.p[i];
            winner = i;
            rho = r;
        }
    }
    const double winning = low + winner * step;
    const int k = cardEdges.edgeIndex;
    if (k >= 0 && k < 4) {
        cardEdges.rho[k] = rho;
        cardEdges.angle[k] = winning;
    }
    const int picked = pickPointOnLine(edgePoint, points, count, winning, winning, step);
    if (picked != 1) return picked;

    int loIndex = -1, hiIndex = -1;
    for (int i = 0; i < n; ++i) {
        if (scores.p[i] < best - 1) continue;
        if (loIndex < 0) loIndex = i;
        hiIndex = i;
    }
    const double lo = low + loIndex * step, hi = low + hiIndex * step;
    const int atHi = scores.p[hiIndex];
    if (best > 5 && hi - lo <= 0.6 + 1e-9) {
        *slopeAngle = (lo + hi) / 2 - 90;
    } else if (hi - lo <= 5.6 + 1e-9 || (atHi <= 4 && best > 5)) {
        *slopeAngle = winning - 90;
    } else {
        *slopeAngle = 0;
        return 0;
    }
    return 1;
}

int completeMissingEdges(int flags, int resolution, const int edgePoints[4][2], double slope[4],
                         const double rho[4], double angle[4], int linePoints[4][2]) {
    enum { T = 0, B = 1, L = 2, R = 3 };
    const bool missing[4] = {(flags % 10) != 0, (flags / 10 % 10) != 0, (flags / 100 % 10) != 0,
                             (flags / 1000 % 10) != 0};
    const int missingCount = missing[T] + missing[B] + missing[L] + missing[R];
    if (missingCount == 4) return 0;
    if (missingCount == 3) return -1;
    const auto copy = [&](int k) {
        linePoints[k][0] = edgePoints[k][0];
        linePoints[k][1] = edgePoints[k][1];
    };
    if (missingCount == 0) {
        for (int k = 0; k < 4; ++k) {
            linePoints[k][0] = static_cast<int>(rho[k] * std::cos(rad(angle[k])));
            linePoints[k][1] = static_cast<int>(rho[k] * std::sin(rad(angle[k])));
        }
        return 1;
    }
    for (int k = 0; k < 4; ++k) {
        if (!missing[k]) copy(k);
    }
    const auto &P = edgePoints;
    const auto rebuilt = [&](int k, double d) {
        slope[k] = d;
        angle[k] = k < 2 ? rowNormal(d) : columnNormal(d);
    };
    if (missingCount == 1) {
        if (missing[T]) {
            linePoints[T][0] = P[R][0] + P[L][0] - P[B][0];
            linePoints[T][1] = P[R][1] + P[L][1] - P[B][1];
            rebuilt(T, slope[B]);
        } else if (missing[B]) {
            linePoints[B][0] = P[R][0] + P[L][0] - P[T][0];
            linePoints[B][1] = P[R][1] + P[L][1] - P[T][1];
            rebuilt(B, slope[T]);
        } else if (missing[L]) {
            linePoints[L][0] = P[T][0] + P[B][0] - P[R][0];
            linePoints[L][1] = P[B][1] + P[R][1] - P[T][1];
            rebuilt(L, slope[R]);
        } else {
            linePoints[R][0] = P[B][0] + P[T][0] - P[L][0];
            linePoints[R][1] = P[L][1] + P[T][1] - P[B][1];
            rebuilt(R, slope[L]);
        }
        return 1;
    }

    // Two missing. A business card's sides at the resolution.
    const double longSide = static_cast<int>(kCardLongMm * resolution / 25.4);
    const double shortSide = static_cast<int>(kCardShortMm * resolution / 25.4);
    const auto moved = [&](int from, int to, double distance, int sign) {
        // Line to is line from moved across the card along from's normal.
        const double a = rad(angle[from]);
        linePoints[to][0] = static_cast<int>(P[from][0] + sign * distance * std::cos(a));
        linePoints[to][1] = static_cast<int>(P[from][1] + sign * distance * std::sin(a));
        rebuilt(to, slope[from]);
    };
    if (missing[L] && missing[R]) {
        // Top and bottom fitted: the sides are perpendicular to them, the left one through the
        // top point (near its left end), the right one through the bottom point.
        copy(T);
        copy(B);
        linePoints[L][0] = P[T][0];
        linePoints[L][1] = P[T][1];
        linePoints[R][0] = P[B][0];
        linePoints[R][1] = P[B][1];
        rebuilt(L, -slope[T]);
        rebuilt(R, -slope[B]);
        return 1;
    }
    if (missing[T] && missing[B]) {
        // Left and right fitted: the top through the right point (near its upper end), the
        // bottom through the left point (near its lower end).
        linePoints[T][0] = P[R][0];
        linePoints[T][1] = P[R][1];
        linePoints[B][0] = P[L][0];
        linePoints[B][1] = P[L][1];
        rebuilt(T, -slope[R]);
        rebuilt(B, -slope[L]);
        return 1;
    }
    // Adjacent fitted edges: their points lie near the corner they share or span one side,
    // which tells the card's width or height; each missing edge is the opposite fitted one
    // moved across the card.
    const int row = missing[T] ? B : T, column = missing[L] ? R : L;
    const double measured = std::hypot(P[row][0] - P[column][0], P[row][1] - P[column][1]);
    const double first = measured < (longSide + shortSide) / 2 ? shortSide : longSide;
    const double other = first == shortSide ? longSide : shortSide;
    // Top with right and bottom with left measure the width; the other pairs the height.
    const bool measuresWidth = (row == T && column == R) || (row == B && column == L);
    const double width = measuresWidth ? first : other, height = measuresWidth ? other : first;
    // A top's normal points down and a left's to the right (angles near 90 and 0).
    moved(row, row == T ? B : T, height, row == T ? 1 : -1);
    moved(column, column == L ? R : L, width, column == L ? 1 : -1);
    return 1;
}

int voteCardEdges(const CPict *image, short extraHits, const int32_t box[4], double startFraction,
                  double endFraction, short confirmPixels, int threshold,
                  const CardEdgeRanges &ranges, CardEdgeVotes &votes) {
    cardEdges = CardEdgeState{};
    if (extraHits > 10) return -7;
    if (image == nullptr || image->data == nullptr || image->depth != 8) return -1;
    const int32_t left = box[0], top = box[1], right = box[2], bottom = box[3];
    const int32_t bw = right - left + 1, bh = bottom - top + 1;
    const int ox = static_cast<int>(bw * startFraction), oy = static_cast<int>(bh * startFraction);
    const int ex = static_cast<int>(bw * (1 - endFraction)),
              ey = static_cast<int>(bh * (1 - endFraction));
    const int32_t width = image->width, height = image->height;
    const int sx = width >= 400 ? width / 400 : 1, sy = height >= 400 ? height / 400 : 1;
    if (width - 2 * ox <= 0) return -1;
    const int perLine = (extraHits < 0 ? 0 : extraHits) + 1;
    const size_t lines = static_cast<size_t>(std::max((width + 1) / sx + 1, (height + 1) / sy + 1));
    Buffer<CardPoint> points(lines * perLine);
    if (points.p == nullptr) return ENG_ERR_MEMORY;

    const auto hit = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < width && y < height &&
               image->data[static_cast<size_t>(y) * image->cje + x] > threshold;
    };
    // The points of one scan line from (x, y) in steps (dx, dy) while inside(x, y) holds.
    int count = 0, borderHits = 0;
    const auto scanLine = [&](int32_t x, int32_t y, int dx, int dy, auto inside, auto onBorder) {
        int taken = 0;
        bool inRun = false;
        for (; inside(x, y) && taken < perLine; x += dx, y += dy) {
            if (!hit(x, y)) {
                inRun = false;
                continue;
            }
            if (inRun) continue;
            inRun = true;
            bool confirmed = true;
            for (int c = 1; c < confirmPixels && confirmed; ++c)
                confirmed = hit(x + c * dx, y + c * dy);
            if (!confirmed) continue;
            points.p[count++] = {x, y};
            ++taken;
            if (onBorder(x, y)) ++borderHits;
        }
    };

    int(&edgePoints)[4][2] = votes.edgePoints;
    double(&slope)[4] = votes.slope;
    int &flags = votes.flags;
    flags = 0;
    for (int k = 0; k < 4; ++k) {
        edgePoints[k][0] = edgePoints[k][1] = 0;
        slope[k] = 0;
    }
    const int flagOf[4] = {CARD_TOP_MISSING, CARD_BOTTOM_MISSING, CARD_LEFT_MISSING,
                           CARD_RIGHT_MISSING};
    for (int k = 0; k < 4; ++k) {
        count = 0;
        borderHits = 0;
        if (k == 0) {
            for (int32_t x = left; x < right; x += sx)
                scanLine(
                    x, top + oy, 0, 1, [&](int32_t, int32_t y) { return y < bottom - ey; },
                    [&](int32_t, int32_t y) { return y == oy; });
        } else if (k == 1) {
            for (int32_t x = right; x > left; x -= sx)
                scanLine(
                    x, bottom - oy, 0, -1, [&](int32_t, int32_t y) { return y > top + ey; },
                    [&](int32_t, int32_t y) { return y == height - 1 - oy; });
        } else if (k == 2) {
            for (int32_t y = bottom; y > top; y -= sy)
                scanLine(
                    left + ox, y, 1, 0, [&](int32_t x, int32_t) { return x < right - ex; },
                    [&](int32_t x, int32_t) { return x == ox; });
        } else {
            for (int32_t y = top; y < bottom; y += sy)
                scanLine(
                    right - ox, y, -1, 0, [&](int32_t x, int32_t) { return x > left + ex; },
                    [&](int32_t x, int32_t) { return x == width - 1 - ox; });
        }
        cardEdges.edgeIndex = k;
        if (borderHits > 0.75 * (count / perLine)) {
            flags += flagOf[k];
            continue;
        }
        const double low = k < 2 ? ranges.rowLow : ranges.columnLow;
        const double high = k < 2 ? ranges.rowHigh : ranges.columnHigh;
        const int found =
            searchEdgeLineAngle(&slope[k], points.p, count, edgePoints[k], low, high, 0.1);
        if (found == -111) return ENG_ERR_MEMORY;
        if (found != 1) flags += flagOf[k];
    }
    for (int k = 2; k < 4; ++k) {
        if (slope[k] != 0) slope[k] = 90 - slope[k];
    }
    return 1;
}

int findCardEdges(const CPict *image, int X[4], int Y[4], short extraHits, const int32_t box[4],
                  double startFraction, double endFraction, double lineOffsets[4],
                  double edgeAngles[4], short confirmPixels, int threshold) {
    CardEdgeVotes votes;
    const int voted = voteCardEdges(image, extraHits, box, startFraction, endFraction,
                                    confirmPixels, threshold, CardEdgeRanges{}, votes);
    if (voted != 1) return voted;
    const int32_t width = image->width, height = image->height;
    int(&edgePoints)[4][2] = votes.edgePoints;
    double(&slope)[4] = votes.slope;
    const int flags = votes.flags;

    // Cards turned near 45 degrees: bring the edges into one frame turned by 45.
    const double r = image->xres;
    const auto near45 = [](double v) { return std::fabs(std::fabs(v) - 45) < 1; };
    if (near45(slope[0]) || near45(slope[1]) || near45(slope[2] - 90) || near45(slope[2] - 180) ||
        near45(slope[3] - 90) || near45(slope[3] - 180)) {
        for (int k = 0; k < 4; ++k) {
            double &a = cardEdges.angle[k];
            double &d = slope[k];
            const auto within = [&](double c) { return std::fabs(a - c) <= 10; };
            if (k < 2) {
                if (within(45)) {
                } else if (within(-45)) {
                    a += 90, d += 90;
                } else if (within(135)) {
                    a -= 90, d -= 90;
                } else if (within(225)) {
                    a -= 180, d -= 180;
                } else {
                    a = 45, d = -45;
                }
            } else {
                if (within(-45)) {
                } else if (within(45)) {
                    a -= 90, d -= 90;
                } else if (within(135)) {
                    a -= 180, d -= 180;
                } else if (within(225)) {
                    a -= 270, d -= 270;
                } else {
                    a = -45, d = 225;
                }
            }
        }
        // Edge points of two sides lying together (an outline cut short by the image border)
        // tell nothing about the second side: lay it off 56 mm from the first.
        const double away = static_cast<int>(kCardShortMm * r / 25.4);
        const double along =
            nearDiagonal(cardEdges.angle[0]) ? cardEdges.angle[0] : cardEdges.angle[3];
        const int pairs[4][2] = {{2, 1}, {1, 3}, {0, 2}, {0, 1}};
        for (const auto &pair : pairs) {
            int *first = edgePoints[pair[0]], *second = edgePoints[pair[1]];
            if (std::abs(first[0] - second[0]) < r / 2 && std::abs(first[1] - second[1]) < r / 2) {
                second[0] = static_cast<int>(first[0] + away * std::cos(rad(along)));
                second[1] = static_cast<int>(first[1] + away * std::sin(rad(along)));
            }
        }
    }

    int linePoints[4][2] = {};
    if (completeMissingEdges(flags, static_cast<int>(r), edgePoints, slope, cardEdges.rho,
                             cardEdges.angle, linePoints) != 1) {
        return -99;
    }
    engine_common::calcCornersFromEdgeAngles(X, Y, linePoints[0], linePoints[1], linePoints[2],
                                             linePoints[3], slope[0], slope[1], slope[2], slope[3]);
    for (int i = 0; i < 4; ++i) {
        X[i] = std::clamp(X[i], 0, width - 1);
        Y[i] = std::clamp(Y[i], 0, height - 1);
    }
    for (int k = 0; k < 4; ++k) {
        lineOffsets[k] = cardEdges.rho[k];
        edgeAngles[k] = cardEdges.angle[k];
    }
    return X[0] < X[1] && X[3] < X[2] && Y[0] < Y[3] && Y[1] < Y[2] ? 1 : 0;
}

}  // namespace eng
