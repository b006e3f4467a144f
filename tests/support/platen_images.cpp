#include "platen_images.h"

#include <cmath>

namespace vqtest {

Pict makePlatenScan(int32_t width, int32_t height, int16_t dpi, bool whiteBackground,
                    const std::vector<PlatenCard> &cards) {
    constexpr double kPi = 3.141592653589793;
    return makeGray(
        width, height,
        [&](int32_t x, int32_t y) -> uint8_t {
            for (const PlatenCard &card : cards) {
                // The pixel centre in the card's own frame.
                const double t = card.turnDegrees * kPi / 180;
                const double dx = x + 0.5 - card.centreX, dy = y + 0.5 - card.centreY;
                const double u = dx * std::cos(t) + dy * std::sin(t);
                const double v = -dx * std::sin(t) + dy * std::cos(t);
                const double hw = mmToPixels(card.widthMm, dpi) / 2,
                             hh = mmToPixels(card.heightMm, dpi) / 2;
                if (std::fabs(u) > hw || std::fabs(v) > hh) continue;
                const bool edge = hw - std::fabs(u) < card.border || hh - std::fabs(v) < card.border;
                return edge ? 0 : 255;
            }
            return whiteBackground ? 255 : 0;
        },
        dpi);
}

}  // namespace vqtest
