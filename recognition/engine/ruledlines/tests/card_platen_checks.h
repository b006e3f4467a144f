// Checks of reported cards against a composed platen scan's true corners, shared by the card
// box and cut-out tests.
#ifndef CARD_PLATEN_CHECKS_H
#define CARD_PLATEN_CHECKS_H

#include <algorithm>
#include <cmath>

#include "enomen_lines.h"
#include "platen_images.h"

namespace cardcheck {

// Pixels in a millimetre at 300 dpi.
inline constexpr double kMm300 = 300 / 25.4;

// The largest corner distance between reported card i and the true corners.
inline double cornerError(const CARD_POSITION &p, int i, const vqtest::CardCornersF &c) {
    double worst = 0;
    for (int k = 0; k < 4; ++k) {
        worst = std::max(worst, std::hypot(p.x[k][i] - c.x[k], p.y[k][i] - c.y[k]));
    }
    return worst;
}

// The reported card nearest the true one (by its worst corner), or -1 with no cards.
inline int nearestCard(const CARD_POSITION &p, const vqtest::CardCornersF &c) {
    int best = -1;
    double bestError = 1e18;
    for (int i = 0; i < p.count; ++i) {
        const double e = cornerError(p, i, c);
        if (e < bestError) {
            bestError = e;
            best = i;
        }
    }
    return best;
}

}  // namespace cardcheck

#endif
