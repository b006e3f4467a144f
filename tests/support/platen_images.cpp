#include "platen_images.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "page_composer.h"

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
        corners.X[k] = static_cast<int>(std::floor(card.centreX + us[k] * c - vs[k] * s));
        corners.Y[k] = static_cast<int>(std::floor(card.centreY + us[k] * s + vs[k] * c));
    }
    return corners;
}

}  // namespace vqtest

namespace vqtest {

namespace {

constexpr double kPiComposer = 3.141592653589793;

// The printed face of a card at dpi: text rows of stroke glyphs on white (1-bit, set black).
Pict cardFace(double widthMm, double heightMm, int16_t dpi, int index) {
    const int32_t w = static_cast<int32_t>(std::lround(mmToPixels(widthMm, dpi)));
    const int32_t h = static_cast<int32_t>(std::lround(mmToPixels(heightMm, dpi)));
    PageComposer page(w, h, dpi);
    const int32_t left = page.mm(8);
    const std::string rows[] = {"AXEL HILT", "TEL 03 1234 567" + std::to_string(index % 10),
                                "FAX 03 1234 5679", "LIFE 1 2 3 4"};
    int32_t top = page.mm(7);
    int32_t size = page.mm(5);
    for (const std::string &text : rows) {
        if (top + size >= h - page.mm(3)) break;
        const int32_t gw = size * 7 / 10;
        page.row(text, left, top, gw, size, gw + size / 5, std::max<int32_t>(1, size / 8));
        top += size + page.mm(3);
        if (size != page.mm(3)) {
            // A rule under the name, as many cards have, level with the rows.
            page.hline(left, top - page.mm(2), page.mm(75), std::max<int32_t>(1, page.mm(0.4)));
        }
        size = page.mm(3);
    }
    return page.render();
}

}  // namespace

CardCornersF cardCornersOf(const PlatenCard &card, int16_t dpi) {
    const double t = card.turnDegrees * kPiComposer / 180, c = std::cos(t), s = std::sin(t);
    const double hw = mmToPixels(card.widthMm, dpi) / 2, hh = mmToPixels(card.heightMm, dpi) / 2;
    const double us[4] = {-hw, hw, hw, -hw}, vs[4] = {-hh, -hh, hh, hh};
    CardCornersF out{};
    for (int k = 0; k < 4; ++k) {
        out.x[k] = card.centreX + us[k] * c - vs[k] * s;
        out.y[k] = card.centreY + us[k] * s + vs[k] * c;
    }
    return out;
}

PlatenScan composePlatenScan(const PlatenLayout &layout) {
    const int16_t dpi = layout.dpi;
    struct Placed {
        Pict face;
        double c, s, hw, hh, cx, cy;
    };
    std::vector<Placed> placed;
    PlatenScan scan;
    for (size_t i = 0; i < layout.cards.size(); ++i) {
        const PlatenCard &card = layout.cards[i];
        const double t = card.turnDegrees * kPiComposer / 180;
        placed.push_back(Placed{cardFace(card.widthMm, card.heightMm, dpi, static_cast<int>(i)),
                                std::cos(t), std::sin(t), mmToPixels(card.widthMm, dpi) / 2,
                                mmToPixels(card.heightMm, dpi) / 2, card.centreX, card.centreY});
        scan.corners.push_back(cardCornersOf(card, dpi));
    }
    const double border = mmToPixels(1, dpi);
    Random noise(layout.seed);
    const auto level = [&](int32_t x, int32_t y) -> uint8_t {
        const int jitter = static_cast<int>(noise.below(9)) - 4;
        int v = layout.whiteBackground ? 250 : 24;
        for (const Placed &p : placed) {
            const double dx = x + 0.5 - p.cx, dy = y + 0.5 - p.cy;
            const double u = dx * p.c + dy * p.s, v2 = -dx * p.s + dy * p.c;
            if (std::fabs(u) > p.hw || std::fabs(v2) > p.hh) continue;
            // Distance inside the edge: the border's outer half grey, its inner half fading
            // to white.
            const double inside = std::min(p.hw - std::fabs(u), p.hh - std::fabs(v2));
            if (inside < border) {
                v = inside < border / 2 ? 90 : 90 + static_cast<int>(155 * (2 * inside / border - 1));
            } else {
                const int32_t fx = static_cast<int32_t>(u + p.hw), fy = static_cast<int32_t>(v2 + p.hh);
                const bool ink = fx >= 0 && fy >= 0 && fx < p.face->width && fy < p.face->height &&
                                 (p.face.row(fy)[fx / 8] & (0x80 >> (fx % 8))) != 0;
                v = ink ? 40 : 245;
            }
            break;
        }
        return static_cast<uint8_t>(std::clamp(v + jitter, 0, 255));
    };
    Pict grey = makeGray(layout.width, layout.height, level, dpi);
    if (!layout.colour) {
        scan.image = std::move(grey);
        return scan;
    }
    scan.image = makeImage(layout.width, layout.height, 24, dpi);
    for (int32_t y = 0; y < layout.height; ++y) {
        const unsigned char *from = grey.row(y);
        unsigned char *to = scan.image.row(y);
        for (int32_t x = 0; x < layout.width; ++x) to[3 * x] = to[3 * x + 1] = to[3 * x + 2] = from[x];
    }
    return scan;
}

}  // namespace vqtest
