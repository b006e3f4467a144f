/*
 * Renders cards by testing each pixel against turned rectangles, with no image files needed. Both
 * functions turn a pixel's offset from the card's centre back by the card's angle, so that the
 * card becomes an upright rectangle around the origin. One fills a new picture through a per-pixel
 * function; the other draws over an existing picture and turns the corners forward again to report
 * them.
 */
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
                // Half sides, because u and v are measured from the centre: 91 mm at 254 dpi is
                // 910 pixels, so hw is 455.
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

CardCorners drawCardOutline(CPict &image, int16_t dpi, const PlatenCard &card) {
    constexpr double kPi = 3.141592653589793;
    const double t = card.turnDegrees * kPi / 180, c = std::cos(t), s = std::sin(t);
    const double hw = mmToPixels(card.widthMm, dpi) / 2, hh = mmToPixels(card.heightMm, dpi) / 2;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const double dx = x + 0.5 - card.centreX, dy = y + 0.5 - card.centreY;
            const double u = dx * c + dy * s, v = -dx * s + dy * c;
            if (std::fabs(u) > hw || std::fabs(v) > hh) continue;
            if (hw - std::fabs(u) < card.border || hh - std::fabs(v) < card.border)
                image.data[static_cast<size_t>(y) * image.cje + x] = 255;
        }
    }
    CardCorners corners{};
    const double us[4] = {-hw, hw, hw, -hw}, vs[4] = {-hh, -hh, hh, hh};
    for (int k = 0; k < 4; ++k) {
        // Floor names the pixel that holds the point, also left of the image: -0.3 gives -1, where
        // a plain cast would give 0.
        corners.X[k] = static_cast<int>(std::floor(card.centreX + us[k] * c - vs[k] * s));
        corners.Y[k] = static_cast<int>(std::floor(card.centreY + us[k] * s + vs[k] * c));
    }
    return corners;
}

}  // namespace vqtest
