/*
 * card_background.cpp: clearing what is not card from a binarised platen scan.
 *
 *   eng::clearBorderAndFill, eng::cornerIsBackground
 *
 * The scan's lid background is white where no card lies; the card search wants it black so that
 * only the cards stay white. A business card lying in a platen corner is recognised by its
 * white runs from that corner, which are then left alone.
 */
#include "card_search.h"

#include <cstring>

#include "capture_helpers.h"

namespace eng {

namespace {

constexpr double kLongSideInches = 3.58;   // 90.9 mm, the long side of a 91 x 55 mm card
constexpr double kShortSideInches = 2.16;  // 54.9 mm
constexpr int kWhiteAbove = 128;

// Pixels above 128 from (x, y) in steps of (dx, dy), up to the first darker pixel or the edge.
int whiteRun(const CPict *grey, int x, int y, int dx, int dy) {
    int n = 0;
    while (x >= 0 && y >= 0 && x < grey->width && y < grey->height &&
           grey->data[static_cast<size_t>(y) * grey->cje + x] > kWhiteAbove) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

}  // namespace

int cornerIsBackground(const CPict *grey, int x, int y, short corner) {
    static const int kInward[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    if (corner < 0 || corner > 3) return -1;
    const double r = grey->xres;
    const int L = static_cast<int>(kLongSideInches * r), S = static_cast<int>(kShortSideInches * r);
    const int gh = whiteRun(grey, x, y, kInward[corner][0], 0);
    const int gv = whiteRun(grey, x, y, 0, kInward[corner][1]);
    if (gh > L / 2 && gh < L && gv > S / 2 && gv < S) return 0;  // a landscape card
    if (gh > S / 2 && gh < S && gv > L / 2 && gv < L) return 0;  // a portrait card
    return gh > 1.5 * L || gv > 1.5 * L ? 1 : 0;
}

int clearBorderAndFill(CPict *grey) {
    if (grey == nullptr || grey->data == nullptr || grey->depth != 8) return 1;
    const int w = grey->width, h = grey->height;
    const int band = static_cast<int>(grey->xres / 25.4 * 3);
    for (int y = 0; y < h; ++y) {
        unsigned char *row = grey->data + static_cast<size_t>(y) * grey->cje;
        if (y < band || y >= h - band) {
            std::memset(row, 0, static_cast<size_t>(w));
            continue;
        }
        const int edge = band < w ? band : w;
        std::memset(row, 0, static_cast<size_t>(edge));
        std::memset(row + (w - edge), 0, static_cast<size_t>(edge));
    }
    const int b = band + 1, c = w - band - 1, d = h - band - 1;
    const int corners[4][2] = {{b, b}, {c, b}, {c, d}, {b, d}};
    for (short k = 0; k < 4; ++k) {
        const int x = corners[k][0], y = corners[k][1];
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        if (cornerIsBackground(grey, x, y, k) == 1)
            engine_common::floodFillImage(grey, x, y, 0);
    }
    return 1;
}

}  // namespace eng
