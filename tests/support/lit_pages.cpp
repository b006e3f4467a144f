/*
 * lit_pages.cpp: grey card pages with known ink.
 *
 *   makeLitPage, LitPage::paperPixels
 */
#include "lit_pages.h"

#include <algorithm>

namespace vqtest {

namespace {

// Marks as edge every non-ink pixel within reach (Chebyshev distance) of ink: a separable
// running maximum over rows, then over columns.
void markEdges(std::vector<uint8_t> &kind, int32_t w, int32_t h, int32_t reach) {
    std::vector<uint8_t> near(kind.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t *k = kind.data() + static_cast<size_t>(y) * w;
        uint8_t *n = near.data() + static_cast<size_t>(y) * w;
        for (int32_t x = 0; x < w; ++x) {
            if (k[x] != kInk) continue;
            for (int32_t i = std::max(0, x - reach); i <= std::min(w - 1, x + reach); ++i) n[i] = 1;
        }
    }
    for (int32_t x = 0; x < w; ++x) {
        int32_t last = -1000000;
        for (int32_t y = 0; y < h; ++y) {
            if (near[static_cast<size_t>(y) * w + x]) last = y;
            if (y - last <= reach) {
                uint8_t &k = kind[static_cast<size_t>(y) * w + x];
                if (k == kPaper) k = kEdge;
            }
        }
        last = 1000000;
        for (int32_t y = h - 1; y >= 0; --y) {
            if (near[static_cast<size_t>(y) * w + x]) last = y;
            if (last - y <= reach) {
                uint8_t &k = kind[static_cast<size_t>(y) * w + x];
                if (k == kPaper) k = kEdge;
            }
        }
    }
}

}  // namespace

int64_t LitPage::paperPixels() const {
    return std::count(kind.begin(), kind.end(), kPaper);
}

LitPage makeLitPage(int32_t width, int32_t height, int16_t dpi, uint32_t seed) {
    LitPage page;
    const Pict mask = makeTextBlobs(width, height, dpi, 255, 0, seed);
    page.kind.assign(static_cast<size_t>(width) * height, kPaper);
    page.grey = makeGray(
        width, height,
        [&](int32_t x, int32_t y) {
            // Shadow on the left, full light on the right, a steep ramp between.
            const double u = std::clamp((x - 0.4 * width) / (0.2 * width), 0.0, 1.0);
            const double paper = 175.0 + 75.0 * u * u * (3 - 2 * u);
            const bool ink = mask.row(y)[x] == 0;
            if (ink) page.kind[static_cast<size_t>(y) * width + x] = kInk;
            return static_cast<uint8_t>(ink ? paper * 0.4 : paper);
        },
        dpi);
    markEdges(page.kind, width, height, 3);
    return page;
}

}  // namespace vqtest
