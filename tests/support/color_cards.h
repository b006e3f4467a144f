/*
 * color_cards.h: colour cards with known ink, for the colour analysis's tests, tools and
 * benchmarks.
 *
 *   Card          CardColours, InkCard, makeInkCard
 *   Palette form  toPaletteImage
 *   Stamped card  StampCard, makeStampCard
 *
 * A card is paper of one colour with a tinted band inside it and stroke text of the page
 * composer set in one ink on the band; the masks tell which pixels are ink and which are band.
 */
#ifndef VQTEST_COLOR_CARDS_H
#define VQTEST_COLOR_CARDS_H

#include <cstdint>

#include "lit_pages.h"
#include "synthetic_images.h"

namespace vqtest {

struct Rgb {
    uint8_t r, g, b;
};

struct CardColours {
    Rgb paper{255, 255, 255};
    Rgb band{250, 240, 170};  // pale yellow
    Rgb ink{20, 30, 110};     // dark blue
};

struct InkCard {
    Pict image;  // 24-bit
    Pict ink;    // 1-bit, a set bit where the ink is
    Pict band;   // 1-bit, a set bit on the band (ink included)
    PageBox bandBox;
};

// A card of width x height pixels at dpi: the band spans the middle half of the height and
// all but a margin of 3 mm of the width; lines of text glyphs about 2.5 mm high fill it. grain
// adds up to +-grain to each channel of every pixel (seeded), 0 for flat colours.
InkCard makeInkCard(int32_t width, int32_t height, int16_t dpi, const CardColours &colours = {},
                    int grain = 0, uint32_t seed = 1);

// The 8-bit palette form of a 24-bit image (the image library's median cut); an empty record
// when the conversion fails.
Pict toPaletteImage(const CPict &rgb);

// A 24-bit card of dark text (bars and stems) on near-white paper with a red ring stamp over
// part of it, every channel with grain of up to +-6; the masks hold the visible pixels of the
// text and of the stamp.
struct StampCard {
    Pict image;
    Pict text;
    Pict stamp;
};
StampCard makeStampCard(int32_t width = 240, int32_t height = 120, uint32_t seed = 7);

}  // namespace vqtest

#endif
