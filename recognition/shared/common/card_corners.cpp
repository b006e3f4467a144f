/*
 * card_corners.cpp: a card's corners where its four edge lines meet.
 *
 *   engine_common::calcCornersFromEdgeAngles
 */
#include <cmath>

#include "capture_helpers.h"

namespace engine_common {

namespace {

constexpr double kPi = 3.141592653589793;

struct Line {
    double m, b;     // y = m x + b
    const int *at;   // the point it was drawn through
};

Line lineThrough(const int point[2], double slopeDegrees) {
    const double m = std::tan(slopeDegrees * kPi / 180);
    return {m, point[1] - m * point[0], point};
}

// The crossing of a and b rounded, or fallback when the slopes are equal.
void cross(const Line &a, const Line &b, const int *fallback, int &x, int &y) {
    if (a.m == b.m) {
        x = fallback[0];
        y = fallback[1];
        return;
    }
    const double d = b.m - a.m;
    x = static_cast<int>((a.b - b.b) / d + 0.5);
    y = static_cast<int>((a.b * b.m - b.b * a.m) / d + 0.5);
}

}  // namespace

int calcCornersFromEdgeAngles(int X[4], int Y[4], const int topPoint[2], const int bottomPoint[2],
                              const int leftPoint[2], const int rightPoint[2], double topSlope,
                              double bottomSlope, double leftSlope, double rightSlope) {
    const Line top = lineThrough(topPoint, topSlope);
    const Line bottom = lineThrough(bottomPoint, bottomSlope);
    const Line left = lineThrough(leftPoint, 90 - leftSlope);
    const Line right = lineThrough(rightPoint, 90 - rightSlope);
    cross(top, left, topPoint, X[0], Y[0]);
    cross(top, right, topPoint, X[1], Y[1]);
    cross(bottom, right, rightPoint, X[2], Y[2]);
    cross(bottom, left, leftPoint, X[3], Y[3]);
    return 1;
}

}  // namespace engine_common
