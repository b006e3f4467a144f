/*
 * bit_images.cpp: 1-bit test images and the flood-fill reference labelling.
 *
 *   Pixels       bitAt, setBitAt, fillBits, countBits, sameBits
 *   Makers       makeBits, makeNoise
 *   References   floodComponents
 */
#include "bit_images.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <random>
#include <utility>

namespace vqtest {

// Treats a 1-bit record as rows of cje bytes, the leftmost pixel in the top bit of each byte and a
// set bit meaning black. The pixel reader and writer check no bounds, so callers keep coordinates
// within 8 x cje columns and the height. Fills, noise and the masked count go through them pixel
// by pixel, while the whole-buffer count and the comparison work on bytes, padding included. The
// flood fill clips its rectangle first, then labels components by reading pixels alone.
bool bitAt(const CPict &p, int32_t x, int32_t y) {
    return (p.data[static_cast<size_t>(y) * p.cje + x / 8] & (0x80 >> (x % 8))) != 0;
}

// Changes one bit and leaves its seven neighbours alone: x = 10 lands in byte 1 of the row with
// mask 0x20.
void setBitAt(CPict &p, int32_t x, int32_t y, bool black) {
    unsigned char &b = p.data[static_cast<size_t>(y) * p.cje + x / 8];
    const auto mask = static_cast<unsigned char>(0x80 >> (x % 8));
    b = black ? (b | mask) : (b & ~mask);
}

void fillBits(CPict &p, int32_t left, int32_t top, int32_t right, int32_t bottom, bool black) {
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) setBitAt(p, x, y, black);
    }
}

int64_t countBits(const CPict &p) {
    int64_t n = 0;
    for (size_t i = 0; i < static_cast<size_t>(p.cje) * p.height; ++i)
        n += std::popcount(p.data[i]);
    return n;
}

// Walks the mask's size, not p's, so p must be at least as large; the mask's row padding is left
// out.
int64_t countBitsUnder(const CPict &p, const CPict &mask) {
    int64_t n = 0;
    for (int32_t y = 0; y < mask.height; ++y)
        for (int32_t x = 0; x < mask.width; ++x)
            if (bitAt(mask, x, y) && bitAt(p, x, y)) ++n;
    return n;
}

// Stray bits in the row padding make two images differ, and the widths themselves are not
// compared. The first two tests also ensure that both buffers have the length memcmp reads.
bool sameBits(const CPict &a, const CPict &b) {
    return a.cje == b.cje && a.height == b.height &&
           std::memcmp(a.data, b.data, static_cast<size_t>(a.cje) * a.height) == 0;
}

Pict makeBits(int32_t width, int32_t height, int16_t dpi) {
    return makeImage(width, height, 1, dpi);
}

Pict makeNoise(int32_t width, int32_t height, uint32_t seed, double density, bool padding,
               int16_t dpi) {
    Pict p = makeBits(width, height, dpi);
    std::mt19937 random(seed);
    std::bernoulli_distribution black(density);
    // Each column takes one draw, so where rows have padding the same seed gives another pattern
    // once padding is set.
    const int32_t columns = padding ? p->cje * 8 : width;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < columns; ++x) {
            if (black(random)) setBitAt(*p, x, y);
        }
    }
    return p;
}

std::vector<RefComponent> floodComponents(const CPict &p, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom, bool fourConnected) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, p.cje * 8 - 1);
    bottom = std::min(bottom, p.height - 1);
    std::vector<RefComponent> out;
    if (left > right || top > bottom) return out;
    const int32_t w = right - left + 1;
    const int32_t h = bottom - top + 1;
    // Indexed relative to the clipped rectangle, not the image, hence the subtraction of left and
    // top at each use.
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
    std::vector<std::pair<int32_t, int32_t>> stack;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            if (!bitAt(p, x, y) || seen[static_cast<size_t>(y - top) * w + (x - left)]) continue;
            // The count starts at 0 because the seed pixel is counted when it is popped, like the
            // others.
            RefComponent c{x, y, x, y, 0};
            stack.push_back({x, y});
            seen[static_cast<size_t>(y - top) * w + (x - left)] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                ++c.pixels;
                c.left = std::min(c.left, cx);
                c.right = std::max(c.right, cx);
                c.top = std::min(c.top, cy);
                c.bottom = std::max(c.bottom, cy);
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        if (fourConnected && dx != 0 && dy != 0) continue;
                        const int32_t nx = cx + dx, ny = cy + dy;
                        if (nx < left || nx > right || ny < top || ny > bottom) continue;
                        uint8_t &s = seen[static_cast<size_t>(ny - top) * w + (nx - left)];
                        if (s || !bitAt(p, nx, ny)) continue;
                        // Marked when pushed rather than when popped, so a pixel reached from
                        // several neighbours is stacked and counted once.
                        s = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            out.push_back(c);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vqtest
