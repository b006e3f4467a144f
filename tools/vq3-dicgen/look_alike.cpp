/*
 * look_alike.cpp: characters a lone character's shape cannot tell apart.
 *
 *   largeKana, sameShapeOtherSize, drawnAlike, alikeOnceScaled
 */
#include "look_alike.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

#include "sample_features.h"

namespace dicgen {

// Works on the hiragana form: katakana drops by 0x60, is looked up once, and gets the shift back.
// ッ (0x30C3) becomes 0x3063, matches, and returns 0x3064 + 0x60 = 0x30C4, ツ.
char32_t largeKana(char32_t c) {
    const char32_t base = c >= 0x30A1 && c <= 0x30FA ? c - 0x60 : c;
    const char32_t shift = base == c ? 0 : 0x60;
    switch (base) {
        case 0x3041:
        case 0x3043:
        case 0x3045:
        case 0x3047:
        case 0x3049:
        case 0x3063:
        case 0x3083:
        case 0x3085:
        case 0x3087:
        case 0x308E:
            return base + 1 + shift;
        default:
            break;
    }
    // These two small katakana do not sit just before their large forms, so the +1 rule cannot
    // serve them.
    if (c == 0x30F5) return 0x30AB;
    if (c == 0x30F6) return 0x30B1;
    return c;
}

bool sameShapeOtherSize(char32_t a, char32_t b) {
    // Comparing the large forms makes the test symmetric; a character is not its own twin.
    if (a != b && largeKana(a) == largeKana(b)) return true;
    auto lower = [](char32_t c) { return c >= 0xFF21 && c <= 0xFF3A ? c + 0x20 : c; };
    auto caseAlike = [&](char32_t c) {
        const char32_t l = lower(c);
        return l == 0xFF43 || l == 0xFF4F || l == 0xFF53 || l == 0xFF56 || l == 0xFF57 ||
               l == 0xFF58 || l == 0xFF5A;
    };
    return a != b && caseAlike(a) && lower(a) == lower(b);
}

bool drawnAlike(const GlyphRenderer &renderer, char32_t a, char32_t b) {
    if (a == 0 || b == 0) return false;
    const GlyphInk inkA = glyphInk(renderer, a), inkB = glyphInk(renderer, b);
    const int32_t differ = inkDifference(inkA, inkB);
    // The 64-bit product cannot overflow. The smaller ink sets the allowance: with 160 and 200
    // pixels, up to 10 may differ.
    return differ != INT32_MAX && int64_t{differ} * 16 <= std::min(inkA.count, inkB.count);
}

namespace {

constexpr int32_t kCells = 16;

/* The ink resampled to kCells x kCells: a cell is ink when at least half its area is. */
std::array<bool, kCells * kCells> scaledInk(const GlyphInk &ink) {
    std::array<int32_t, kCells * kCells> covered{};
    for (int32_t y = 0; y < ink.height; ++y) {
        for (int32_t x = 0; x < ink.width; ++x) {
            if (!ink.bits[static_cast<size_t>(y) * ink.width + x]) continue;
            // x < width keeps the index below 16. A box narrower than 16 skips cells: at width 8,
            // only even columns receive pixels.
            ++covered[(y * kCells / ink.height) * kCells + x * kCells / ink.width];
        }
    }
    std::array<bool, kCells * kCells> out{};
    for (int32_t cy = 0; cy < kCells; ++cy) {
        for (int32_t cx = 0; cx < kCells; ++cx) {
            /* The pixels that fall into the cell. */
            auto span = [](int32_t c, int32_t n) {
                // The difference of two rounded-up cell edges, matching the rounding down above:
                // for n = 40, cell 0 holds 3 pixels and cell 1 holds 2.
                return (((c + 1) * n + kCells - 1) / kCells) - ((c * n + kCells - 1) / kCells);
            };
            const int32_t area = span(cx, ink.width) * span(cy, ink.height);
            // Without the area test a skipped cell would pass as 0 >= 0 and count as ink.
            out[cy * kCells + cx] = area > 0 && 2 * covered[cy * kCells + cx] >= area;
        }
    }
    return out;
}

}  // namespace

bool alikeOnceScaled(const GlyphRenderer &renderer, char32_t a, char32_t b) {
    if (a == 0 || b == 0 || a == b) return false;
    const GlyphInk inkA = glyphInk(renderer, a), inkB = glyphInk(renderer, b);
    // Must come before the aspect, which divides by the box sizes.
    if (inkA.count == 0 || inkB.count == 0) return false;
    const double aspect = (static_cast<double>(inkA.width) / inkA.height) /
                          (static_cast<double>(inkB.width) / inkB.height);
    // The logarithm treats both directions alike: ratios from 1/1.2 to 1.2 pass.
    if (std::abs(std::log(aspect)) > std::log(1.2)) return false;
    const auto cellsA = scaledInk(inkA), cellsB = scaledInk(inkB);
    int32_t differ = 0, either = 0;
    for (int32_t i = 0; i < kCells * kCells; ++i) {
        differ += cellsA[i] != cellsB[i];
        either += cellsA[i] || cellsB[i];
    }
    // Cells blank in both grids do not count, so thin shapes are not matched on their background:
    // of 80 inked cells, at most 10 may differ.
    return either > 0 && differ * 8 <= either;
}

}  // namespace dicgen
