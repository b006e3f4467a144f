/*
 * distortion_pages.cpp: composed text pages, oblique views of a page and text-line fits for
 * the distortion correction's tests.
 *
 *   composeTextPage, forwardWarp, obliqueQuad, fitTextLines, leftMarginAngle
 */
#include "distortion_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "capture_helpers.h"
#include "page_composer.h"

namespace vqtest {

namespace {

// Builds text pages with known glyph boxes, views them at an angle and measures the slant of the
// text lines in an image. obliqueQuad turns edge angles into four corners; forwardWarp resamples a
// page so that it fills them; fitTextLines then recovers lines from the ink alone, and its fits
// feed leftMarginAngle. Corners run clockwise from the top left in both obliqueQuad and
// forwardWarp, and angles are in degrees at every interface. The functions share no state, so each
// result depends on its arguments.
constexpr double kPi = 3.141592653589793;

// A mean of 127 is ink and 128 is paper; at depth 1 the leftmost pixel sits in the high bit. Any
// other depth reads as blank, so fitTextLines finds no lines in it. The caller keeps x and y
// inside the image.
bool inkAt(const CPict &image, int32_t x, int32_t y) {
    const unsigned char *row = image.data + static_cast<size_t>(y) * image.cje;
    switch (image.depth) {
        case 1:
            return (row[x >> 3] & (0x80 >> (x & 7))) != 0;
        case 8:
            return row[x] < 128;
        case 24:
            return (row[3 * x] + row[3 * x + 1] + row[3 * x + 2]) / 3 < 128;
        default:
            return false;
    }
}

}  // namespace

TextPage composeTextPage(int16_t dpi, int lines) {
    const bool fine = dpi >= 600;
    const int32_t width = fine ? 2000 : 1300, height = fine ? 1200 : 800;
    const int32_t cellW = fine ? 30 : 26, cellH = fine ? 40 : 36, stroke = fine ? 5 : 4;
    const int32_t pitch = 21, linePitch = 50, left = 80;
    // Centres the rows: 12 lines on an 800-pixel page start at (800 - 600) / 2 = 100. More than 16
    // lines there would make top negative.
    const int32_t top = (height - lines * linePitch) / 2;
    static const char kText[] = "HELT0123456789AEFHXT";
    PageComposer composer(width, height, dpi);
    TextPage result;
    // Starts inverted so that the first glyph box replaces all four sides; with no lines it stays
    // inverted.
    result.area = {width, height, -1, -1};
    for (int row = 0; row < lines; ++row) {
        // The first and the last line are set narrower and twice as dense as the lines between,
        // so that each is clearly the fullest line of the tiles the corner search scans from
        // its side (which hold more than 80 glyphs).
        const bool dense = row == 0 || row == lines - 1;
        const int32_t w = dense ? 14 : cellW, step = dense ? 21 : 2 * pitch;
        const int32_t perRow = (width - 2 * left) / step;
        std::vector<PageBox> glyphs;
        for (int32_t i = 0; i < perRow; ++i) {
            // The modulus must equal the 20 characters of kText. Each row starts three characters
            // further on, so neighbouring rows differ.
            const PageBox box = composer.glyph(kText[(row * 3 + i) % 20], left + i * step,
                                               top + row * linePitch, w, cellH, stroke);
            glyphs.push_back(box);
            result.area.left = std::min(result.area.left, box.left);
            result.area.top = std::min(result.area.top, box.top);
            result.area.right = std::max(result.area.right, box.right);
            result.area.bottom = std::max(result.area.bottom, box.bottom);
        }
        result.lines.push_back(std::move(glyphs));
    }
    result.page = composer.render();
    return result;
}

Pict forwardWarp(const CPict &page, const int X[4], const int Y[4], const PageBox *from) {
    const int32_t W = page.width, H = page.height;
    const PageBox r = from != nullptr ? *from : PageBox{0, 0, W - 1, H - 1};
    // Paired by index with X and Y: X[1], Y[1] is where the rectangle's top right corner appears.
    const int u[4] = {r.left, r.right, r.right, r.left};
    const int v[4] = {r.top, r.top, r.bottom, r.bottom};
    double c[8];
    // The quadrilateral goes in as the source and the rectangle as the target, so the coefficients
    // lead from view to page. Walking the view's pixels this way writes each one once and leaves
    // no holes.
    engine_common::solvePerspectiveCoefficients(X, Y, u, v, c);
    Pict view;
    VICopyCPictToCPict(&page, view.get());
    for (int32_t i = 0; i < H; ++i) {
        unsigned char *out = view.row(i);
        for (int32_t j = 0; j < W; ++j) {
            double px, py;
            engine_common::applyPerspectiveTransform(c, &px, &py, j, i);
            const auto x = static_cast<int32_t>(std::lround(px));
            const auto y = static_cast<int32_t>(std::lround(py));
            // Tested after rounding, so a position of -0.4 still takes column 0 while -0.6 is
            // outside.
            const bool inside = x >= 0 && x < W && y >= 0 && y < H;
            // This from is the source row and hides the rectangle parameter, which was already
            // copied into r. It is null outside the page, so each read below tests inside first.
            const unsigned char *from =
                inside ? page.data + static_cast<size_t>(y) * page.cje : nullptr;
            switch (page.depth) {
                case 1: {
                    const bool black = inside && (from[x >> 3] & (0x80 >> (x & 7))) != 0;
                    const auto bit = static_cast<unsigned char>(0x80 >> (j & 7));
                    // Changes one bit and keeps the other seven of the byte; outside the page the
                    // bit is cleared, which is white.
                    out[j >> 3] = black ? (out[j >> 3] | bit) : (out[j >> 3] & ~bit);
                    break;
                }
                case 8:
                    out[j] = inside ? from[x] : 255;
                    break;
                case 24:
                    for (int k = 0; k < 3; ++k) out[3 * j + k] = inside ? from[3 * x + k] : 255;
                    break;
                default:
                    break;
            }
        }
    }
    return view;
}

void obliqueQuad(int32_t W, int32_t H, double topDegrees, double bottomDegrees, double leftDegrees,
                 double rightDegrees, int32_t margin, int X[4], int Y[4]) {
    // With a top tangent of 0.1, the other edges straight, a 1300 x 800 page and margin 50: height
    // is 699 - 119.9 = 579.1, width 1199, and the corners round to (50, 50), (1249, 170), (1249,
    // 629) and (50, 629).
    const double tt = std::tan(topDegrees * kPi / 180), tb = std::tan(bottomDegrees * kPi / 180);
    const double tl = std::tan(leftDegrees * kPi / 180), tr = std::tan(rightDegrees * kPi / 180);
    // The width and height left once the tilted edges' rise and lean fit inside the margins.
    const double full = W - 1 - 2.0 * margin, tall = H - 1 - 2.0 * margin;
    // The rise is reckoned over the full width, which is never less than the final one, so enough
    // height is held back. Angles and margin must be small enough to leave height and width
    // positive.
    const double height = tall - (std::fabs(tt) + std::fabs(tb)) * full;
    const double width = full - (std::fabs(tl) + std::fabs(tr)) * height;
    // An edge leaning left puts corner 3 left of corner 0, so corner 0 moves right by that much: a
    // tangent of -0.1 over 500 rows gives margin + 50, and corner 3 lands on the margin.
    const double x0 = margin + std::max(0.0, -tl * height);
    const double y0 = margin + std::max(0.0, -tt * width);
    const double x1 = x0 + width, y1 = y0 + width * tt;
    const double x3 = x0 + height * tl, y3 = y0 + height;
    // Corner 2: the right edge from corner 1 meets the bottom edge from corner 3.
    const double s = (y3 - y1 + (x1 - x3) * tb) / (1 - tr * tb);
    // s counts the rows from corner 1 down to corner 2, so the right edge drifts s * tr columns on
    // the way.
    const double x2 = x1 + s * tr, y2 = y1 + s;
    const double xs[4] = {x0, x1, x2, x3}, ys[4] = {y0, y1, y2, y3};
    for (int k = 0; k < 4; ++k) {
        X[k] = static_cast<int>(std::lround(xs[k]));
        Y[k] = static_cast<int>(std::lround(ys[k]));
    }
}

std::vector<TextLineFit> fitTextLines(const CPict &image, int32_t minPixels, int32_t yTolerance,
                                      int32_t minGlyphs) {
    const int32_t W = image.width, H = image.height;
    std::vector<int32_t> label(static_cast<size_t>(W) * H, -1);
    struct Comp {
        int32_t n = 0, left = 0, right = 0, top = 0, bottom = 0;
    };
    std::vector<Comp> comps;
    std::vector<int32_t> stack;
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(y) * W + x;
            if (label[at] >= 0 || !inkAt(image, x, y)) continue;
            const auto id = static_cast<int32_t>(comps.size());
            Comp comp;
            comp.left = comp.right = x;
            comp.top = comp.bottom = y;
            label[at] = id;
            // An explicit stack keeps large ink areas from exhausting the call stack, as recursion
            // could.
            stack.assign(1, static_cast<int32_t>(at));
            while (!stack.empty()) {
                const int32_t p = stack.back();
                stack.pop_back();
                const int32_t px = p % W, py = p / W;
                ++comp.n;
                comp.left = std::min(comp.left, px);
                comp.right = std::max(comp.right, px);
                comp.top = std::min(comp.top, py);
                comp.bottom = std::max(comp.bottom, py);
                // Diagonal neighbours count, so strokes that touch only at a corner stay one
                // component.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int32_t nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                        const size_t q = static_cast<size_t>(ny) * W + nx;
                        if (label[q] >= 0 || !inkAt(image, nx, ny)) continue;
                        // Labelled when pushed, not when popped, so no pixel enters the stack
                        // twice or is counted twice in n.
                        label[q] = id;
                        stack.push_back(static_cast<int32_t>(q));
                    }
                }
            }
            comps.push_back(comp);
        }
    }
    struct Centre {
        double x, y, left;
    };
    std::vector<Centre> centres;
    for (const Comp &c : comps) {
        if (c.n >= minPixels)
            centres.push_back({(c.left + c.right) / 2.0, (c.top + c.bottom) / 2.0, double(c.left)});
    }
    // Chaining depends on this order: the back of a chain is then its rightmost glyph so far, and
    // the front its leftmost.
    std::sort(centres.begin(), centres.end(),
              [](const Centre &a, const Centre &b) { return a.x < b.x; });
    std::vector<std::vector<Centre>> chains;
    for (const Centre &c : centres) {
        std::vector<Centre> *best = nullptr;
        double bestGap = yTolerance;
        for (auto &chain : chains) {
            // Compared with the chain's last glyph, not its first, so a tilted line is followed:
            // steps of 5 rows pass a tolerance of 8 even when 20 glyphs drift 100 rows in all.
            const double gap = std::fabs(chain.back().y - c.y);
            if (gap <= bestGap) {
                bestGap = gap;
                best = &chain;
            }
        }
        if (best != nullptr)
            best->push_back(c);
        else
            chains.push_back({c});
    }
    std::vector<TextLineFit> fits;
    for (const auto &chain : chains) {
        if (static_cast<int32_t>(chain.size()) < minGlyphs) continue;
        double mx = 0, my = 0;
        for (const Centre &c : chain) mx += c.x, my += c.y;
        mx /= chain.size();
        my /= chain.size();
        double sxy = 0, sxx = 0;
        for (const Centre &c : chain)
            sxy += (c.x - mx) * (c.y - my), sxx += (c.x - mx) * (c.x - mx);
        // Centres (0, 0), (10, 1), (20, 2) give sxy 20 and sxx 200, so about 5.7 degrees. atan2
        // also copes with a single glyph, where both sums are 0 and the angle is 0.
        fits.push_back({std::atan2(sxy, sxx) * 180 / kPi, static_cast<int32_t>(chain.size()),
                        chain.front().left, chain.front().y});
    }
    std::sort(fits.begin(), fits.end(),
              [](const TextLineFit &a, const TextLineFit &b) { return a.firstY < b.firstY; });
    return fits;
}

double leftMarginAngle(const std::vector<TextLineFit> &lines) {
    if (lines.size() < 2) return 0;
    double mx = 0, my = 0;
    for (const auto &l : lines) mx += l.firstLeft, my += l.firstY;
    mx /= lines.size();
    my /= lines.size();
    double sxy = 0, syy = 0;
    for (const auto &l : lines)
        sxy += (l.firstLeft - mx) * (l.firstY - my), syy += (l.firstY - my) * (l.firstY - my);
    // Here x is fitted against y, since a margin is close to vertical. Left edges 80, 85, 90 at
    // rows 100, 150, 200 give 500 over 5000, about 5.7 degrees.
    return std::atan2(sxy, syy) * 180 / kPi;
}

}  // namespace vqtest
