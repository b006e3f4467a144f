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

namespace vqtest {

void drawGlyphs(CPict &bits, const PageBox &area, int32_t gw, int32_t gh, int32_t stroke,
                bool black) {
    auto put = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        for (int32_t y = std::max(y0, 0); y <= std::min(y1, bits.height - 1); ++y) {
            unsigned char *row = bits.data + static_cast<size_t>(y) * bits.cje;
            for (int32_t x = std::max(x0, 0); x <= std::min(x1, bits.width - 1); ++x) {
                const auto bit = static_cast<unsigned char>(0x80 >> (x & 7));
                row[x >> 3] =
                    static_cast<unsigned char>(black ? row[x >> 3] | bit : row[x >> 3] & ~bit);
            }
        }
    };
    const int32_t stepX = gw + gw / 3;
    const int32_t stepY = gh + gh / 2;
    int k = 0;
    for (int32_t y = area.top; y + gh - 1 <= area.bottom; y += stepY) {
        for (int32_t x = area.left; x + gw - 1 <= area.right; x += stepX, ++k) {
            const int32_t r = x + gw - 1, b = y + gh - 1;
            switch (k % 3) {
                case 0:  // a ring
                    put(x, y, r, y + stroke - 1);
                    put(x, b - stroke + 1, r, b);
                    put(x, y, x + stroke - 1, b);
                    put(r - stroke + 1, y, r, b);
                    break;
                case 1:  // a bar with a foot
                    put(x + gw / 2 - stroke / 2, y, x + gw / 2 + stroke - 1 - stroke / 2, b);
                    put(x, b - stroke + 1, r, b);
                    break;
                default:  // a hook
                    put(x, y, x + stroke - 1, b);
                    put(x, y + gh / 3, r, y + gh / 3 + stroke - 1);
                    put(r - stroke + 1, y + gh / 3, r, b);
                    break;
            }
        }
    }
}

Pict greyFromBits(const CPict &bits, uint8_t ink, uint8_t paper) {
    return makeGray(
        bits.width, bits.height,
        [&](int32_t x, int32_t y) {
            const unsigned char *row = bits.data + static_cast<size_t>(y) * bits.cje;
            return (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? ink : paper;
        },
        bits.xres);
}

}  // namespace vqtest
