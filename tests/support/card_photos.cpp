/*
 * card_photos.cpp: photographs of a card on a dark table and the measure of its borders.
 *
 *   radialCoefficient, composeCardPhoto, measureCardBorders
 */
#include "card_photos.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "capture_helpers.h"
#include "page_composer.h"

namespace vqtest {

namespace {

// Draws a synthetic photo of a printed card on a dark table and measures where the card's borders
// lie in an image. Composing works backwards: each photo pixel is traced through the lens
// distortion and the perspective to a point on a flat card, which decides between ink, paper and
// table. Measuring scans inwards for the change from dark to bright and fits a line to the hits on
// each side. The two halves share grey levels: the table stays below the scan's dark limit and the
// paper above its bright one.
constexpr double kDegreesPerRadian = 57.29577951308232;

// The table: a dark grey with a faint regular grain.
uint8_t backgroundAt(int32_t x, int32_t y) {
    // The two remainders add 0..4 and 0..2, so levels run from 48 to 54, well under the limit of
    // 100 that the border scan calls dark.
    return static_cast<uint8_t>(48 + (x * 7 + y * 13) % 5 + ((x / 9 + y / 7) % 3));
}

// The grey level of a pixel (8 or 24 bits).
int levelAt(const CPict &image, int32_t x, int32_t y) {
    const unsigned char *row = image.data + static_cast<size_t>(y) * image.cje;
    if (image.depth == 24) return (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3;
    return row[x];
}

// The least-squares slope of b over a, as an angle in degrees.
double fitAngle(const std::vector<double> &a, const std::vector<double> &b) {
    const double n = static_cast<double>(a.size());
    double sa = 0, sb = 0, saa = 0, sab = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        sa += a[i];
        sb += b[i];
        saa += a[i] * a[i];
        sab += a[i] * b[i];
    }
    return std::atan((n * sab - sa * sb) / (n * saa - sa * sa)) * kDegreesPerRadian;
}

double mean(const std::vector<double> &v) {
    double s = 0;
    for (double d : v) s += d;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

}  // namespace

double radialCoefficient(double strength, int32_t M) {
    // The division is whole: M = 1000 gives a factor of 3, but M = 2000 gives 1, not 1.5. Both
    // branches agree at M = 3000.
    if (M <= 3000) return (3000 / M) * strength * 1e-8;
    return strength * 1e-8 * 3000 / M;
}

CardPhoto composeCardPhoto(int32_t W, int32_t H, int16_t depth, const int X[4], const int Y[4],
                           double strength) {
    // The card: rows of glyphs on a page the size of the quadrilateral's bounds.
    const int32_t cw = std::max(X[1], X[2]) - std::min(X[0], X[3]) + 1;
    const int32_t ch = std::max(Y[2], Y[3]) - std::min(Y[0], Y[1]) + 1;
    PageComposer composer(cw, ch, 300);
    // A card 600 high gets (600 - 150) / 60 = 7 rows, with tops from 75 to 435; a very low card
    // still gets one.
    const int32_t rows = std::max(1, (ch - ch / 4) / 60);
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t top = ch / 8 + r * 60;
        composer.row("HELT 0123 AEFX 4567 TIL", cw / 10, top, 22, 34, 30, 4);
    }
    const Pict card = composer.render();

    CardPhoto result;
    std::copy(X, X + 4, result.X);
    std::copy(Y, Y + 4, result.Y);
    // The flat card's corners in the same order as X and Y. Solving from photo to card lets the
    // loop below look up a source for each photo pixel, which leaves no holes.
    const int u[4] = {0, cw - 1, cw - 1, 0};
    const int v[4] = {0, 0, ch - 1, ch - 1};
    double c[8];
    engine_common::solvePerspectiveCoefficients(X, Y, u, v, c);
    const double k = radialCoefficient(strength, std::max(W, H));
    const double cx = W / 2, cy = H / 2;

    result.photo = makeImage(W, H, depth == 24 ? 24 : 8, 300);
    CPict &photo = *result.photo;
    for (int32_t i = 0; i < H; ++i) {
        unsigned char *out = photo.data + static_cast<size_t>(i) * photo.cje;
        for (int32_t j = 0; j < W; ++j) {
            // The undistorted point u with u + (u - centre) k r2(u) = d, by fixed-point steps.
            double ux = j, uy = i;
            if (k != 0) {
                // dx and dy are both taken before ux or uy changes, so a step uses one consistent
                // point. With k = 3e-7 and a pixel 400 right of the centre, the offset goes 400,
                // 380.8, 383.4 and settles.
                for (int step = 0; step < 8; ++step) {
                    const double dx = ux - cx, dy = uy - cy;
                    const double r2 = dx * dx + dy * dy;
                    ux = j - dx * k * r2;
                    uy = i - dy * k * r2;
                }
            }
            double px, py;
            engine_common::applyPerspectiveTransform(c, &px, &py, ux, uy);
            const auto x = static_cast<int32_t>(std::lround(px));
            const auto y = static_cast<int32_t>(std::lround(py));
            uint8_t level = backgroundAt(j, i);
            if (x >= 0 && x < cw && y >= 0 && y < ch) {
                // Card rows are packed one bit per pixel, highest bit first: x = 10 reads byte 1
                // with mask 0x20.
                const bool ink = (card.row(y)[x >> 3] & (0x80 >> (x & 7))) != 0;
                level = ink ? 40 : 230;
            }
            if (photo.depth == 24) {
                out[3 * j] = level;
                // The offsets of +6 and -6 tint the pixel but cancel in levelAt's average, so
                // paper reads 230 at either depth.
                out[3 * j + 1] = static_cast<uint8_t>(std::min(255, level + 6));
                out[3 * j + 2] = static_cast<uint8_t>(std::max(0, level - 6));
            } else {
                out[j] = level;
            }
        }
    }
    return result;
}

CardBorders measureCardBorders(const CPict &image) {
    const int32_t W = image.width, H = image.height;
    CardBorders b{};
    // The first bright pixel after the dark background along a scan; -1 when none.
    const auto scan = [&](int32_t start, int32_t end, int32_t step, auto &&at) {
        // Bright pixels count only once something dark has been passed, so a light margin at the
        // image's edge is not taken for the card.
        bool dark = false;
        for (int32_t t = start; t != end; t += step) {
            const int level = at(t);
            if (level < 100) dark = true;
            if (dark && level > 180) return t;
        }
        return -1;
    };
    // A rough box of the card first: the scans along the middle row and column.
    const int32_t midX = W / 2, midY = H / 2;
    const int32_t top0 = scan(0, H, 1, [&](int32_t y) { return levelAt(image, midX, y); });
    const int32_t bottom0 = scan(H - 1, -1, -1, [&](int32_t y) { return levelAt(image, midX, y); });
    const int32_t left0 = scan(0, W, 1, [&](int32_t x) { return levelAt(image, x, midY); });
    const int32_t right0 = scan(W - 1, -1, -1, [&](int32_t x) { return levelAt(image, x, midY); });
    // The sampling lines below are placed from this box, so one missing side ends the measurement
    // with found still false.
    if (top0 < 0 || bottom0 < 0 || left0 < 0 || right0 < 0) return b;
    std::vector<double> a[4], p[4];
    for (int k = 0; k <= 20; ++k) {
        // The factor runs from 0.2 to 0.8: with left0 = 100 and right0 = 600 the columns go from
        // 200 to 500 in steps of 15, clear of the corners.
        const auto x = static_cast<int32_t>(left0 + (right0 - left0) * (0.2 + 0.03 * k));
        const auto y = static_cast<int32_t>(top0 + (bottom0 - top0) * (0.2 + 0.03 * k));
        const int32_t t = scan(0, H, 1, [&](int32_t r) { return levelAt(image, x, r); });
        const int32_t bt = scan(H - 1, -1, -1, [&](int32_t r) { return levelAt(image, x, r); });
        const int32_t l = scan(0, W, 1, [&](int32_t q) { return levelAt(image, q, y); });
        const int32_t rt = scan(W - 1, -1, -1, [&](int32_t q) { return levelAt(image, q, y); });
        // The comma keeps both pushes under the one condition, so positions and hits stay paired.
        // For left and right the position is y, which keeps the slope of an upright side near 0
        // instead of infinite.
        if (t >= 0) a[0].push_back(x), p[0].push_back(t);
        if (bt >= 0) a[1].push_back(x), p[1].push_back(bt);
        if (l >= 0) a[2].push_back(y), p[2].push_back(l);
        if (rt >= 0) a[3].push_back(y), p[3].push_back(rt);
    }
    for (int k = 0; k < 4; ++k) {
        if (a[k].size() < 10) return b;
    }
    b.top = fitAngle(a[0], p[0]);
    b.bottom = fitAngle(a[1], p[1]);
    b.left = fitAngle(a[2], p[2]);
    b.right = fitAngle(a[3], p[3]);
    b.topY = mean(p[0]);
    b.bottomY = mean(p[1]);
    b.leftX = mean(p[2]);
    b.rightX = mean(p[3]);
    b.found = true;
    return b;
}

}  // namespace vqtest
