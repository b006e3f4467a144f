/*
 * card_conditions.cpp: what happens to a printed card between the printer and the reader
 * (card_conditions.h).
 *
 *   Plans       drawCondition, describe
 *   Geometry    homographyOf, Homography::apply
 *   Steps       halfSize, warp, lightUnevenly, gaussianBlur, addNoise
 *   The whole   applyCondition
 */
#include "card_conditions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "vktimgio.h"

namespace makecard {

namespace {

using vqtest::Random;

// Scales one unit draw onto the range. It takes a draw even when low equals high, so the number of
// draws does not depend on the limits.
double between(Random &random, double low, double high) {
    return low + (high - low) * random.unit();
}

// Rounds before clamping, and clamps before the cast, which would otherwise wrap: 254.6 gives 255,
// and -3.2 gives 0 rather than 253.
uint8_t clampByte(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

/* 2 x 2 area means: 600 to 300 dpi. */
Rgb halfSize(const Rgb &in) {
    // The integer division drops an odd last column or row: a width of 5 gives 2 pixels, made from
    // columns 0 to 3.
    Rgb out(in.width / 2, in.height / 2);
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                const int sum = in.at(2 * x, 2 * y)[k] + in.at(2 * x + 1, 2 * y)[k] +
                                in.at(2 * x, 2 * y + 1)[k] + in.at(2 * x + 1, 2 * y + 1)[k];
                // The added 2 rounds to nearest, halves upwards: a sum of 10 gives 3. The largest
                // sum, 1020, gives 255, so the cast loses nothing.
                out.at(x, y)[k] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return out;
}

/* The card turned, put in perspective and quarter-turned onto a background, by one
 * projective map (each output pixel sampled bilinearly from the card). */
Rgb warp(const Rgb &card, const ConditionPlan &plan, const std::array<uint8_t, 3> &background) {
    const double w = card.width, h = card.height;
    const double cx = w / 2, cy = h / 2;
    const double a = plan.skew * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
    // Each random step seeds its own generator from the plan's seed and a constant of its own. The
    // same plan thus repeats the same result, and a step that returns early does not shift the
    // draws of the others.
    Random random(plan.seed ^ 0x5EEDC0DEu);
    // The shift is a percentage of the longer side: 2 per cent of a 1000 x 600 card moves each
    // corner by up to 20 pixels along each axis.
    const double shift = plan.perspective / 100.0 * std::max(w, h);
    const std::array<std::array<double, 2>, 4> corners = {{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    std::array<std::array<double, 2>, 4> placed{};
    double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
    for (size_t i = 0; i < 4; ++i) {
        const double dx = corners[i][0] - cx, dy = corners[i][1] - cy;
        // With y running down, a positive skew turns the card anticlockwise. Each corner then gets
        // its own x and y shift, which is what makes the map projective rather than a plain
        // rotation.
        placed[i] = {cx + dx * ca + dy * sa + between(random, -shift, shift),
                     cy - dx * sa + dy * ca + between(random, -shift, shift)};
        left = std::min(left, placed[i][0]);
        right = std::max(right, placed[i][0]);
        top = std::min(top, placed[i][1]);
        bottom = std::max(bottom, placed[i][1]);
    }
    const double margin = 0.03 * std::max(w, h);
    const double canvasW = std::ceil(right - left + 2 * margin);
    const double canvasH = std::ceil(bottom - top + 2 * margin);
    for (auto &p : placed) {
        // Moves the bounding box so that it starts at the margin on both axes; the quarter turns
        // below count on coordinates within canvasW x canvasH.
        p[0] += margin - left;
        p[1] += margin - top;
        /* The quarter turns, clockwise on the canvas. */
        const double x = p[0], y = p[1];
        // Works from the copies x and y because p is overwritten. At 90 a corner near the top
        // left, (10, 10), goes to (canvasH - 10, 10), near the top right of the turned canvas.
        if (plan.turn == 90) p = {canvasH - y, x};
        if (plan.turn == 180) p = {canvasW - x, canvasH - y};
        if (plan.turn == 270) p = {y, canvasW - x};
    }
    const bool sideways = plan.turn == 90 || plan.turn == 270;
    Rgb out(static_cast<int32_t>(sideways ? canvasH : canvasW),
            static_cast<int32_t>(sideways ? canvasW : canvasH));
    // The map runs from canvas to card, so each output pixel looks up its source and the turned
    // card has no holes. The pairing relies on placed keeping the order of corners.
    const Homography back = homographyOf(placed, corners);
    for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 0; x < out.width; ++x) {
            double sx = 0, sy = 0;
            // Maps the pixel's centre, hence the half added here and taken off again below: a
            // source position of 10.5 is exactly column 10, with no share of column 11.
            back.apply(x + 0.5, y + 0.5, &sx, &sy);
            uint8_t *o = out.at(x, y);
            if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                std::copy(background.begin(), background.end(), o);
                continue;
            }
            const double fx = std::clamp(sx - 0.5, 0.0, w - 1),
                         fy = std::clamp(sy - 0.5, 0.0, h - 1);
            const auto x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
            // On the last column or row the neighbour is the pixel itself, which keeps the reads
            // inside the card.
            const int32_t x1 = std::min(x0 + 1, card.width - 1),
                          y1 = std::min(y0 + 1, card.height - 1);
            const double ax = fx - x0, ay = fy - y0;
            for (int k = 0; k < 3; ++k) {
                const double t = card.at(x0, y0)[k] * (1 - ax) + card.at(x1, y0)[k] * ax;
                const double b = card.at(x0, y1)[k] * (1 - ax) + card.at(x1, y1)[k] * ax;
                o[k] = clampByte(t * (1 - ay) + b * ay);
            }
        }
    }
    return out;
}

/* A linear fall of the light in a drawn direction and a vignette; the darkest corner loses
 * about plan.light per cent. */
void lightUnevenly(Rgb &img, const ConditionPlan &plan) {
    if (plan.light <= 0) return;
    Random random(plan.seed ^ 0x11647u);
    const double angle = random.unit() * 2 * M_PI, ux = std::cos(angle), uy = std::sin(angle);
    const double cx = img.width / 2.0, cy = img.height / 2.0;
    // The largest projection of a centre-to-corner vector on the light's direction. Dividing by it
    // makes the fall run from 0 at one corner to 1 at the opposite one, whatever the angle.
    const double reach = std::abs(ux) * cx + std::abs(uy) * cy;
    const double corner2 = cx * cx + cy * cy;
    for (int32_t y = 0; y < img.height; ++y) {
        for (int32_t x = 0; x < img.width; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double fall = reach > 0 ? (dx * ux + dy * uy) / reach * 0.5 + 0.5 : 0;
            const double vignette = (dx * dx + dy * dy) / corner2;
            // The weights add up to 1, so light is the full loss at the darkest corner. With light
            // 25 that corner keeps 0.75, the opposite one 0.9 and the centre 0.925.
            const double keep = 1 - plan.light / 100.0 * (0.6 * fall + 0.4 * vignette);
            uint8_t *p = img.at(x, y);
            for (int k = 0; k < 3; ++k) p[k] = clampByte(p[k] * keep);
        }
    }
}

/* Separable Gaussian blur, the edges repeated. */
void gaussianBlur(Rgb &img, double sigma) {
    // Also keeps a zero sigma out of the division in the kernel.
    if (sigma <= 0) return;
    // Three sigmas each side hold nearly all of the curve: sigma 1.4 gives radius 5, a kernel of
    // 11 weights.
    const int32_t radius = static_cast<int32_t>(std::ceil(3 * sigma));
    std::vector<double> kernel(static_cast<size_t>(2 * radius + 1));
    double sum = 0;
    for (int32_t i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
        sum += kernel[i + radius];
    }
    // Weights that add up to 1 leave an even area at its own brightness.
    for (double &k : kernel) k /= sum;
    for (int pass = 0; pass < 2; ++pass) {
        // Pass 0 blurs along rows and pass 1 along columns. Each reads from a copy, since writing
        // in place would feed already blurred pixels into their neighbours' sums.
        const Rgb src = img;
        for (int32_t y = 0; y < img.height; ++y) {
            for (int32_t x = 0; x < img.width; ++x) {
                double acc[3] = {0, 0, 0};
                for (int32_t i = -radius; i <= radius; ++i) {
                    const int32_t sx = pass == 0 ? std::clamp(x + i, 0, img.width - 1) : x;
                    const int32_t sy = pass == 1 ? std::clamp(y + i, 0, img.height - 1) : y;
                    const uint8_t *p = src.at(sx, sy);
                    for (int k = 0; k < 3; ++k) acc[k] += kernel[i + radius] * p[k];
                }
                uint8_t *o = img.at(x, y);
                for (int k = 0; k < 3; ++k) o[k] = clampByte(acc[k]);
            }
        }
    }
}

/* Gaussian sensor noise of the given sigma on every channel. */
void addNoise(Rgb &img, const ConditionPlan &plan) {
    if (plan.noise <= 0) return;
    Random random(plan.seed ^ 0x4E015Eu);
    for (uint8_t &v : img.px) {
        // The Box-Muller transform turns two uniform draws into one normal value. The floor on u1
        // keeps the logarithm finite and limits n to about 7.4 sigmas.
        const double u1 = std::max(random.unit(), 1e-12), u2 = random.unit();
        const double n = std::sqrt(-2 * std::log(u1)) * std::cos(2 * M_PI * u2);
        v = clampByte(v + plan.noise * n);
    }
}

}  // namespace

ConditionPlan drawCondition(Condition condition, Random &random) {
    ConditionPlan p;
    p.condition = condition;
    // Returns before any draw, so an unconditioned card leaves the caller's generator where it
    // was. For the others, the order of the draws below decides which plan a given seed yields.
    if (condition == Condition::None) return p;
    // Red is 236 to 251; green lies up to 7 below it and blue up to 21, so the paper is neutral or
    // slightly warm and no channel falls below 215.
    const int r = 236 + random.below(16);
    p.paper = {static_cast<uint8_t>(r), static_cast<uint8_t>(r - random.below(8)),
               static_cast<uint8_t>(r - random.below(22))};
    p.ink = {static_cast<uint8_t>(10 + random.below(40)),
             static_cast<uint8_t>(10 + random.below(40)),
             static_cast<uint8_t>(20 + random.below(80))};
    switch (condition) {
        case Condition::Scan300:
            p.blur = between(random, 0.4, 0.8);
            p.noise = between(random, 1.5, 3);
            p.quality = 60 + random.below(11);
            p.skew = between(random, -2, 2);
            p.turn = random.below(8) == 0 ? 180 : 0;
            p.light = between(random, 0, 6);
            break;
        case Condition::Camera:
            p.blur = between(random, 0.8, 1.4);
            p.noise = between(random, 3, 6);
            p.quality = 50 + random.below(21);
            p.skew = between(random, -4, 4);
            // Half the cards stay upright; the rest are split between 90, 180 and 270 degrees.
            p.turn = random.below(2) == 0 ? 0 : 90 * (1 + random.below(3));
            p.perspective = between(random, 0.5, 2);
            p.light = between(random, 8, 25);
            break;
        case Condition::Degraded:
            p.blur = between(random, 1.0, 1.6);
            p.noise = between(random, 5, 9);
            p.quality = 40 + random.below(16);
            p.skew = between(random, -6, 6);
            p.turn = 90 * random.below(4);
            p.perspective = between(random, 0, 1.5);
            p.light = between(random, 5, 20);
            break;
        case Condition::None:
            break;
    }
    // Drives the corner shifts, the light's direction and the noise, so the plan alone is enough
    // to repeat them.
    p.seed = static_cast<uint32_t>(random.below(1 << 30));
    return p;
}

std::string describe(const ConditionPlan &p) {
    const char *name = p.condition == Condition::Camera     ? "camera"
                       : p.condition == Condition::Scan300  ? "scan300"
                       : p.condition == Condition::Degraded ? "degraded"
                                                            : "none";
    if (p.condition == Condition::None) return name;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: %d dpi colour, blur %.2f px, noise %.1f, JPEG %d, skew %.2f degrees, "
                  "turn %d, perspective %.2f %%, light %.1f %%",
                  name, p.dpi, p.blur, p.noise, p.quality, p.skew, p.turn, p.perspective, p.light);
    return text;
}

void Homography::apply(double x, double y, double *outX, double *outY) const {
    // The ninth coefficient is fixed at 1, which leaves the eight unknowns that homographyOf
    // solves for.
    const double d = m[6] * x + m[7] * y + 1;
    *outX = (m[0] * x + m[1] * y + m[2]) / d;
    *outY = (m[3] * x + m[4] * y + m[5]) / d;
}

Homography homographyOf(const std::array<std::array<double, 2>, 4> &from,
                        const std::array<std::array<double, 2>, 4> &to) {
    /* Eight equations in the eight unknowns, solved by elimination with partial pivoting. */
    double a[8][9] = {};
    // Each point pair gives two rows. Multiplying u = (m0 x + m1 y + m2) / (m6 x + m7 y + 1) by
    // its denominator makes it linear in the unknowns, with u on the right-hand side; v does the
    // same with m3 to m5.
    for (size_t i = 0; i < 4; ++i) {
        const double x = from[i][0], y = from[i][1], u = to[i][0], v = to[i][1];
        double *r0 = a[2 * i], *r1 = a[2 * i + 1];
        r0[0] = x, r0[1] = y, r0[2] = 1, r0[6] = -u * x, r0[7] = -u * y, r0[8] = u;
        r1[3] = x, r1[4] = y, r1[5] = 1, r1[6] = -v * x, r1[7] = -v * y, r1[8] = v;
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        }
        // No usable pivot means that the points do not fix a map, as when two of the from points
        // coincide; the caller then gets a default Homography.
        if (std::abs(a[pivot][c]) < 1e-12) return Homography{};
        for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[pivot][k]);
        // Clears the column above the pivot as well as below it, so no back substitution is needed
        // and each unknown is one division at the end.
        for (int r = 0; r < 8; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Homography h;
    for (int c = 0; c < 8; ++c) h.m[c] = a[c][8] / a[c][c];
    return h;
}

// The order matters: halving comes first, so blur and noise are in pixels of the reduced card;
// blur follows the warp and softens the card's edge against the background; noise comes last so
// that the blur does not smooth it away. The plan's JPEG quality is not applied here.
vqtest::Pict applyCondition(const Rgb &card600, const ConditionPlan &plan) {
    const Rgb card = halfSize(card600);
    // The background is a little darker than the paper, so the card's edge stays visible: paper
    // 240, 236, 225 gives 222, 222, 215.
    const std::array<uint8_t, 3> background = {
        static_cast<uint8_t>(std::max(0, plan.paper[0] - 18)),
        static_cast<uint8_t>(std::max(0, plan.paper[1] - 14)),
        static_cast<uint8_t>(std::max(0, plan.paper[2] - 10))};
    Rgb img = warp(card, plan, background);
    lightUnevenly(img, plan);
    gaussianBlur(img, plan.blur);
    addNoise(img, plan);
    vqtest::Pict out = vqtest::makeImage(img.width, img.height, 24, static_cast<int16_t>(plan.dpi));
    for (int32_t y = 0; y < img.height; ++y) {
        std::copy(img.at(0, y), img.at(0, y) + 3 * static_cast<size_t>(img.width), out.row(y));
    }
    return out;
}

}  // namespace makecard
