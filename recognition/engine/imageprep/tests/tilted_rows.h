// Composed pages of text rows tilted by a known angle, for the skew correction's tests, tools
// tests and benchmark.
#ifndef TILTED_ROWS_H
#define TILTED_ROWS_H

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "page_composer.h"

namespace skewtest {

// Rows of upright stroke glyphs in the rectangle (left, top) .. (right, bottom) whose cells
// follow lines descending to the right by degrees, each row turned about the rectangle's
// left edge, cells pitch apart; sizes for 300 dpi scaled by k.
inline void drawTiltedRows(vqtest::PageComposer &page, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, double degrees, double k, int32_t pitch = 40) {
    const double slope = std::tan(degrees * 3.141592653589793 / 180);
    const auto cellW = static_cast<int32_t>(26 * k), cellH = static_cast<int32_t>(36 * k);
    const auto step = static_cast<int32_t>(pitch * k), lead = static_cast<int32_t>(85 * k);
    const int32_t stroke = std::max(2, static_cast<int32_t>(4 * k));
    const char *text = "HELT0123456789AEFHXT";
    const int32_t reach = static_cast<int32_t>(std::abs(slope) * (right - left)) + cellH;
    int n = 0;
    for (int32_t y0 = top + (slope < 0 ? reach : 0); y0 + reach <= bottom; y0 += lead) {
        for (int32_t x = left; x + cellW <= right; x += step, ++n) {
            const auto y = static_cast<int32_t>(std::lround(y0 + (x - left) * slope));
            page.glyph(text[n % 20], x, y, cellW, cellH, stroke);
        }
    }
}

// A page of text rows at the angle, over the page less a margin.
inline vqtest::Pict tiltedPage(int16_t dpi, double degrees) {
    const double k = dpi / 300.0;
    vqtest::PageComposer page(static_cast<int32_t>(1100 * k), static_cast<int32_t>(700 * k), dpi);
    drawTiltedRows(page, static_cast<int32_t>(60 * k), static_cast<int32_t>(50 * k),
                   static_cast<int32_t>(1040 * k), static_cast<int32_t>(660 * k), degrees, k);
    return page.render();
}

}  // namespace skewtest

#endif
