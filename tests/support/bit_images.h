/*
 * bit_images.h: 1-bit test images and plain references to check the bit operations against.
 *
 *   Pixels       bitAt, setBitAt, fillBits, countBits, countBitsUnder, sameBits
 *   Makers       makeBits, makeNoise
 *   References   RefComponent, floodComponents, boxesOfList
 *
 * Columns run over the padded row (8 x cje), as the engine sees an image.
 */
#ifndef VQTEST_BIT_IMAGES_H
#define VQTEST_BIT_IMAGES_H

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "synthetic_images.h"

namespace vqtest {

bool bitAt(const CPict &p, int32_t x, int32_t y);
void setBitAt(CPict &p, int32_t x, int32_t y, bool black = true);
// Sets (or clears) every pixel of the inclusive rectangle.
void fillBits(CPict &p, int32_t left, int32_t top, int32_t right, int32_t bottom,
              bool black = true);
// Black pixels of the whole buffer (padding included).
int64_t countBits(const CPict &p);
// Black pixels of p among the black pixels of mask (over mask's width and height).
int64_t countBitsUnder(const CPict &p, const CPict &mask);
// True when both records have the same cje, height and pixel bytes.
bool sameBits(const CPict &a, const CPict &b);

// A white 1-bit record of the size, resolutions dpi.
Pict makeBits(int32_t width, int32_t height, int16_t dpi = 400);
// A 1-bit record whose pixels are black with the given probability (the row padding too when
// padding is set), from a seed.
Pict makeNoise(int32_t width, int32_t height, uint32_t seed, double density, bool padding = false,
               int16_t dpi = 400);

// An 8-connected component found by flood fill: its bounding box and its pixel count.
struct RefComponent {
    int32_t left, top, right, bottom;
    int32_t pixels;
    auto key() const { return std::tie(top, left, bottom, right, pixels); }
    bool operator==(const RefComponent &o) const { return key() == o.key(); }
    bool operator<(const RefComponent &o) const { return key() < o.key(); }
};

// The 8-connected (or 4-connected) components of the pixels inside the rectangle (clipped to
// 8 x cje columns and the height), sorted.
std::vector<RefComponent> floodComponents(const CPict &p, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom, bool fourConnected = false);

// The boxes of a component box list (a ring of nodes with box[4], pixelCount and next behind a
// head; null for none), sorted like the reference.
template <class Box>
std::vector<RefComponent> boxesOfList(const Box *head) {
    std::vector<RefComponent> out;
    if (head == nullptr) return out;
    for (const Box *b = head->next; b != head; b = b->next) {
        out.push_back({b->box[0], b->box[1], b->box[2], b->box[3], b->pixelCount});
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace vqtest

#endif
