/*
 * card_check.cpp: deciding that a traced region of a platen scan is a card, and laying out one
 * card of the nominal size in a region of cards that touch.
 *
 *   eng::checkCardRegion, eng::completeCornersByAngles, eng::fitCardSizeToCorners
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "enomen.h"
#include "card_search.h"
#include "vktalloc9.h"

namespace eng {

namespace {

// Cuts toward zero, so 7.9 gives 7 and -3.7 gives -3. Inside eng it hides the library's trunc and
// gives an int, which the corner sums below rely on.
int trunc(double v) {
    return static_cast<int>(v);
}

// The fourth corner k of the parallelogram: P_k = P_a + P_b - P_c.
void parallelogram(int X[4], int Y[4], int k, int a, int b, int c) {
    X[k] = X[a] + X[b] - X[c];
    Y[k] = Y[a] + Y[b] - Y[c];
}

// The nominal card length a measured side agrees with, or None when it fits neither.
enum class Side { Long, Short, None };

}  // namespace

// Corners run 0 top left, 1 top right, 2 bottom right, 3 bottom left; A holds the normals, in
// degrees, of the top, bottom, left and right edges. Each flag tells whether two edges meet
// squarely, so g02 speaks for corner 0 and g03 for corner 1. At most one corner is replaced,
// computed from the other three.
int completeCornersByAngles(int X[4], int Y[4], const double A[4]) {
    const auto g = [](double a, double b) { return a - b > 89 && a - b < 91; };
    const bool g02 = g(A[0], A[2]), g03 = g(A[0], A[3]), g12 = g(A[1], A[2]), g13 = g(A[1], A[3]);
    if (!g02 && g03) {
        parallelogram(X, Y, 0, 1, 3, 2);
    } else if (!g02 && !g03 && g12) {
        parallelogram(X, Y, 1, 0, 2, 3);
    } else if (g02 && g12 && (!g13 || !g03)) {
        parallelogram(X, Y, 2, 1, 3, 0);
    } else if (g02 && !g12 && !g13) {
        parallelogram(X, Y, 3, 0, 2, 1);
    }
    return 1;
}

// Returns 1 when the corners describe one card, either as they stood or laid out anew from one
// trusted corner, and -1 with X and Y unchanged when no choice can be made. The side lengths are
// measured before a corner moves, so the later decisions all rest on the input.
int fitCardSizeToCorners(int X[4], int Y[4], const double A[4], int longSide, int shortSide,
                         int xLast, int yLast) {
    const double L = longSide, S = shortSide;
    const auto length = [&](int a, int b) { return std::hypot(X[a] - X[b], Y[a] - Y[b]); };
    const double top = length(1, 0), bottom = length(2, 3), left = length(3, 0),
                 right = length(2, 1);
    const int mg = trunc(0.04 * L);
    const auto classify = [&](double len) {
        // With L = 300 and S = 180, a long side lies between 258 and 330 and a short one between
        // 154.8 and 198; a side of 360 spanning two cards gets no class.
        if (len > 0.86 * L && len < 1.1 * L) return Side::Long;
        if (len > 0.86 * S && len < 1.1 * S) return Side::Short;
        return Side::None;
    };
    const Side cTop = classify(top), cBottom = classify(bottom), cLeft = classify(left),
               cRight = classify(right);
    // The score: how far the length is from its class's, L when no class; a side along the
    // image border gets a penalty (the bottom always S).
    const auto score = [&](double len, Side c, bool onBorder, bool bottomSide) {
        // The lower score wins. With L = 300 and S = 180, a side of 290 scores 10, but 310 along
        // the border, which is worse than the 300 of a side without a class.
        double s = c == Side::Long ? std::fabs(len - L) : c == Side::Short ? std::fabs(len - S) : L;
        if (onBorder && c != Side::None) s += bottomSide ? S : (c == Side::Long ? L : S);
        return s;
    };
    const double sTop = score(top, cTop, Y[0] <= mg && Y[1] <= mg, false);
    const double sBottom = score(bottom, cBottom, Y[2] >= yLast - mg && Y[3] >= yLast - mg, true);
    const double sLeft = score(left, cLeft, X[0] <= mg && X[3] <= mg, false);
    const double sRight = score(right, cRight, X[1] >= xLast - mg && X[2] >= xLast - mg, false);
    const auto classLength = [&](Side c) { return c == Side::Long ? L : S; };

    // h runs along the top edge and w down the left side. With A[0] = 90, corner 0 at (10, 20), h
    // = 300 and w = 180, corner 1 becomes (310, 20), corner 3 (10, 200) and corner 2 (310, 200).
    const auto fromCorner0 = [&](double h, double w) {
        X[1] = X[0] + trunc(h * std::cos(rad(90 - A[0])));
        Y[1] = Y[0] - trunc(h * std::sin(rad(90 - A[0])));
        X[3] = X[0] + trunc(w * std::cos(rad(A[0])));
        Y[3] = Y[0] + trunc(w * std::sin(rad(A[0])));
        parallelogram(X, Y, 2, 3, 1, 0);
        return 1;
    };
    // Here h runs along the bottom edge and w up the right side.
    const auto fromCorner2 = [&](double h, double w) {
        X[1] = X[2] - trunc(w * std::cos(rad(A[1])));
        Y[1] = Y[2] - trunc(w * std::sin(rad(A[1])));
        X[3] = X[2] - trunc(h * std::cos(rad(90 - A[1])));
        Y[3] = Y[2] + trunc(h * std::sin(rad(90 - A[1])));
        parallelogram(X, Y, 0, 3, 1, 2);
        return 1;
    };
    // Here h runs up the left side and w along the bottom edge.
    const auto fromCorner3 = [&](double h, double w) {
        X[0] = X[3] + trunc(h * std::cos(rad(90 - A[2])));
        Y[0] = Y[3] - trunc(h * std::sin(rad(90 - A[2])));
        X[2] = X[3] + trunc(w * std::cos(rad(A[2])));
        Y[2] = Y[3] + trunc(w * std::sin(rad(A[2])));
        parallelogram(X, Y, 1, 2, 0, 3);
        return 1;
    };
    // Here h runs down the right side and w along the top edge.
    const auto fromCorner1 = [&](double h, double w) {
        X[0] = X[1] - trunc(w * std::cos(rad(A[3])));
        Y[0] = Y[1] - trunc(w * std::sin(rad(A[3])));
        X[2] = X[1] - trunc(h * std::cos(rad(90 - A[3])));
        Y[2] = Y[1] + trunc(h * std::sin(rad(90 - A[3])));
        parallelogram(X, Y, 3, 2, 0, 1);
        return 1;
    };
    const auto between = [](double v, double lo, double hi) { return v >= lo && v <= hi; };

    const auto sideChoice = [&]() {
        if (sLeft < sRight) {
            return fromCorner3(classLength(cLeft), classLength(cLeft) == L ? S : L);
        }
        if (sLeft > sRight) {
            if (cRight == Side::None) return -1;
            return cLeft == Side::Long ? fromCorner1(L, S) : fromCorner1(S, L);
        }
        // On a tie neither side is better, so the top must measure about two cards side by side;
        // the left one is then laid out.
        if (cLeft == Side::Short) {
            if (!between(top, 1.8 * L, 2.2 * L)) return -1;
            return fromCorner3(S, L);
        }
        if (!between(top, 1.8 * S, 2.2 * S)) return -1;
        return fromCorner3(L, S);
    };

    if (cTop == Side::None && cBottom == Side::None) {
        if (cRight == Side::None && cLeft == Side::None) return -1;
        return sideChoice();
    }
    if (cTop == Side::None) return sideChoice();
    // Top and left both have a card's length, so the corners stand; right and bottom are not
    // consulted.
    if (cLeft != Side::None) return 1;
    if (sTop < sBottom) {
        return fromCorner0(classLength(cTop), classLength(cTop) == L ? S : L);
    }
    if (sTop > sBottom) {
        if (cBottom == Side::None) return -1;
        return fromCorner2(classLength(cBottom), classLength(cBottom) == L ? S : L);
    }
    // Equal scores suggest stacked cards, so the left side must be about two cards high. With L =
    // 300 and S = 180, a top of 300 and a left side of 360 pass the 324 to 396 test below, and the
    // upper card is laid out.
    if (cTop == Side::Short) {
        if (!between(left, 1.8 * L, 2.2 * L)) return -1;
        return fromCorner0(S, L);
    }
    if (!between(left, 1.8 * S, 2.2 * S)) return -1;
    return fromCorner0(L, S);
}

// Returns 1 for a region entered as found, 3 or 2 for one fitted with a small or large shift, -1
// when the fit failed, -2 for a duplicate, 4 to 7 for edges that are not square, or the error or
// edge search code.
int checkCardRegion(const CPict *grey, const CardPoint *points, int count, int tableCount,
                    CardRegionTable *table, short division) {
    if (grey == nullptr || table == nullptr || points == nullptr || count <= 0 || tableCount < 0 ||
        tableCount >= CARD_REGION_ENTRIES)
        return ENG_ERR_PARAM;
    // The contour alone on a black image of the work image's size.
    CPict outline = *grey;
    // The struct copy still shares the grey image's pointers, so palette and filename are cleared
    // and data is replaced before a pixel is written.
    outline.depth = 8;
    outline.palette = nullptr;
    outline.palnum = 0;
    outline.filename = nullptr;
    outline.cje = CalculateCje(grey->width, 8);
    outline.data = static_cast<unsigned char *>(
        ICALLOC(static_cast<size_t>(outline.cje) * static_cast<size_t>(grey->height), 1));
    if (outline.data == nullptr) return ENG_ERR_MEMORY;
    int32_t box[4] = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 0; i < count; ++i) {
        const CardPoint &p = points[i];
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
        // A point outside the image is not drawn but still widens the box, which is why the box is
        // clipped afterwards.
        if (p.x >= 0 && p.y >= 0 && p.x < grey->width && p.y < grey->height)
            outline.data[static_cast<size_t>(p.y) * outline.cje + p.x] = 255;
    }
    box[0] = std::max(box[0], 0);
    box[1] = std::max(box[1], 0);
    box[2] = std::min(box[2], grey->width - 1);
    box[3] = std::min(box[3], grey->height - 1);
    int X[4], Y[4];
    double rho[4], A[4];
    const int found = findCardEdges(&outline, X, Y, 0, box, 0.0, 0.9, rho, A, 1, 75);
    // Freed before the result is tested, so a failed search releases the buffer too.
    IFREE(outline.data, 0);
    if (found != 1) return found;

    int result = 1;
    if (division != 0) {
        // The fit works on copies, so the found corners survive when it fails.
        int x[4], y[4];
        for (int k = 0; k < 4; ++k) x[k] = X[k], y[k] = Y[k];
        const int L = static_cast<int>(kCardLongMm * grey->xres / 25.4);
        const int S = static_cast<int>(kCardShortMm * grey->xres / 25.4);
        completeCornersByAngles(x, y, A);
        if (fitCardSizeToCorners(x, y, A, L, S, grey->width - 1, grey->height - 1) == 1) {
            int sum = 0;
            for (int k = 0; k < 4; ++k) sum += std::abs(x[k] - X[k]) + std::abs(y[k] - Y[k]);
            // The total shift of the four corners is held against one short side: with S = 180,
            // two corners moved by 50 pixels each give 100 and so 3.
            result = sum <= S ? 3 : 2;
            for (int k = 0; k < 4; ++k) X[k] = x[k], Y[k] = y[k];
        } else {
            // The region still goes through the angle tests and into the table, with its found
            // corners.
            result = -1;
        }
        // A fitted card may reach past the image, so each corner is held at the two borders it
        // faces.
        X[0] = std::max(X[0], 0);
        X[3] = std::max(X[3], 0);
        Y[0] = std::max(Y[0], 0);
        Y[1] = std::max(Y[1], 0);
        X[1] = std::min(X[1], grey->width - 1);
        X[2] = std::min(X[2], grey->width - 1);
        Y[2] = std::min(Y[2], grey->height - 1);
        Y[3] = std::min(Y[3], grey->height - 1);
    }
    // Degrees away from a right angle, whichever angle is larger: 90.5 and -1 give 1.5.
    const auto d = [](double a, double b) { return std::fabs(std::fabs(a - b) - 90); };
    if (d(A[0], A[2]) > 3) return 4;
    if (d(A[0], A[3]) > 3) return 5;
    if (d(A[1], A[2]) > 3) return 6;
    if (d(A[1], A[3]) > 3) return 7;

    for (int k = 0; k < 4; ++k) {
        table->cornerX[tableCount][k] = X[k];
        table->cornerY[tableCount][k] = Y[k];
        table->edgeAngles[tableCount][k] = A[k];
    }
    // The row is written first and counted here; a duplicate takes the count back, leaving the row
    // to be overwritten by the next region.
    table->count = tableCount + 1;
    for (int i = 0; i < tableCount; ++i) {
        bool same = true;
        for (int k = 0; k < 4 && same; ++k)
            same = table->cornerX[i][k] == X[k] && table->cornerY[i][k] == Y[k];
        if (same) {
            table->count = tableCount;
            return -2;
        }
    }
    return result;
}

}  // namespace eng
