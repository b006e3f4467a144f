/*
 * color_cards.cpp: colour cards of known ink and band, and their palette form.
 */
#include "color_cards.h"

#include <algorithm>
#include <string>

#include "bit_images.h"
#include "page_composer.h"

namespace vqtest {

namespace {

// A row packs eight pixels to a byte with the leftmost in the top bit, so x = 10 is mask 0x20 of
// byte 1. Bits are only ever added: the mask must start clear, and x and y must lie inside the
// image.
void setBit(CPict &bits, int32_t x, int32_t y) {
    bits.data[static_cast<size_t>(y) * bits.cje + (x >> 3)] |=
        static_cast<unsigned char>(0x80u >> (x & 7));
}

}  // namespace

InkCard makeInkCard(int32_t width, int32_t height, int16_t dpi, const CardColours &colours,
                    int grain, uint32_t seed) {
    PageComposer composer(width, height, dpi);
    const int32_t margin = composer.mm(3);
    // Both ends are inclusive: a height of 120 gives rows 30 to 89, which is 60 rows.
    const PageBox band{margin, height / 4, width - 1 - margin, height * 3 / 4 - 1};
    // Text lines of stroke glyphs inside the band, 1 mm in from its edges.
    const int32_t inset = std::max(composer.mm(1), 1);
    // The lower bounds keep a low dpi from shrinking a size to nothing. A glyph height of 20 gives
    // width 12, pitch 14 and stroke 2.
    const int32_t glyphHeight = std::max(composer.mm(2.5), 5);
    const int32_t glyphWidth = std::max(glyphHeight * 3 / 5, 3);
    const int32_t pitch = glyphWidth * 6 / 5;
    const int32_t stroke = std::max(glyphHeight / 8, 1);
    static const char *const kLines[] = {"TEL 03 1234 5678", "FAX 03 8765 4321",
                                         "HEAT TILE 2468 LIFE", "EXIT 13579 FILE"};
    int line = 0;
    // Only lines that fit whole are set, with half a glyph height between them; a band too low for
    // one line leaves the card without ink.
    for (int32_t top = band.top + inset; top + glyphHeight <= band.bottom - inset;
         top += glyphHeight * 3 / 2, ++line) {
        std::string text = kLines[line % 4];
        // Counts whole pitches between the insets: 179 pixels from side to side, inset 4 and pitch
        // 14 give 12, so a longer text is cut to 12 characters.
        const auto fits = static_cast<size_t>((band.right - band.left - 2 * inset) / pitch);
        if (text.size() > fits) text.resize(fits);
        composer.row(text, band.left + inset, top, glyphWidth, glyphHeight, pitch, stroke);
    }

    InkCard card;
    card.ink = composer.render();
    card.band = makeImage(width, height, 1, dpi);
    card.bandBox = band;
    card.image = makeImage(width, height, 24, dpi);
    Random random(seed);
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *row = card.image.row(y);
        for (int32_t x = 0; x < width; ++x) {
            const bool onBand =
                x >= band.left && x <= band.right && y >= band.top && y <= band.bottom;
            // Set whatever the ink mask says, so the band mask has no holes under the text.
            if (onBand) setBit(*card.band, x, y);
            const Rgb &c = bitAt(*card.ink, x, y) ? colours.ink
                           : onBand               ? colours.band
                                                  : colours.paper;
            // One draw per pixel, in row order, ties the picture to the seed. All three channels
            // share the shift; a grain of 3 gives -3 to 3.
            const int shift = grain > 0 ? random.below(2 * grain + 1) - grain : 0;
            // Without the clamp, a channel of 255 shifted by 3 would wrap round to 2.
            row[3 * x] = static_cast<unsigned char>(std::clamp(c.r + shift, 0, 255));
            row[3 * x + 1] = static_cast<unsigned char>(std::clamp(c.g + shift, 0, 255));
            row[3 * x + 2] = static_cast<unsigned char>(std::clamp(c.b + shift, 0, 255));
        }
    }
    return card;
}

Pict toPaletteImage(const CPict &rgb) {
    Pict palette;
    if (Convert24BitColorImageTo8BitColorImage(&rgb, palette.get()) != VI_OK) return Pict();
    return palette;
}

StampCard makeStampCard(int32_t width, int32_t height, uint32_t seed) {
    StampCard card{makeImage(width, height, 24), makeImage(width, height, 1),
                   makeImage(width, height, 1)};
    Random random(seed);
    auto grain = [&](int base) {
        return static_cast<unsigned char>(std::clamp(base + random.below(13) - 6, 0, 255));
    };
    // The ring's centre and radii, and the text's extent, scale with the card.
    const int32_t cx = width * 17 / 24, cy = height / 2;
    const int32_t outer = height * 35 / 120, inner = height * 25 / 120;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const bool across = x >= 10 && x < width - 10;
            // Bars fill rows 4 to 7 of every 20; stems are 2 pixels wide every 12 columns. With x
            // = 24, y = 30 is on a stem, but y = 2 is paper because stems start at row 10.
            const bool inText =
                across && ((y % 20 >= 4 && y % 20 < 8) || (x % 12 < 2 && y % 20 < 14 && y >= 10));
            const int32_t d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const bool inStamp = d2 <= outer * outer && d2 >= inner * inner;
            unsigned char *p = card.image.row(y) + 3 * static_cast<size_t>(x);
            // The stamp is tested first, so text under the ring is left out of the text mask and
            // the two masks never overlap.
            if (inStamp) {
                p[0] = grain(200), p[1] = grain(30), p[2] = grain(40);
                setBit(*card.stamp, x, y);
            } else if (inText) {
                p[0] = grain(15), p[1] = grain(15), p[2] = grain(20);
                setBit(*card.text, x, y);
            } else {
                p[0] = grain(245), p[1] = grain(245), p[2] = grain(240);
            }
        }
    return card;
}

}  // namespace vqtest
