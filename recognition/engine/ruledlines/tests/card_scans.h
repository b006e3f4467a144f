// What the card-search tests share about the scans they compose: the resolution they draw at
// and a black scan holding one card's outline.
#ifndef CARD_SCANS_H
#define CARD_SCANS_H

#include <cstdint>

#include "platen_images.h"

namespace cardscan {

inline constexpr int16_t kDpi = 100;

// A w x h scan, all 0 but for the card's outline (255), and the outline's true corners.
inline vqtest::Pict outlineImage(int32_t w, int32_t h, const vqtest::PlatenCard &card,
                                 vqtest::CardCorners &corners) {
    vqtest::Pict image = vqtest::makeGray(
        w, h, [](int32_t, int32_t) { return uint8_t{0}; }, kDpi);
    corners = vqtest::drawCardOutline(*image, kDpi, card);
    return image;
}

}  // namespace cardscan

#endif
