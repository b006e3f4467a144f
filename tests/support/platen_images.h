/*
 * platen_images.h: binarised flat-bed scans of business cards for the card search's tests.
 *
 *   vqtest::PlatenCard, vqtest::makePlatenScan, vqtest::CardCorners, vqtest::drawCardOutline
 *   Composed scans: vqtest::PlatenLayout, vqtest::PlatenScan, vqtest::composePlatenScan,
 *   vqtest::cardCornersOf
 *
 * A composed scan is what the scanner gives before any binarisation: grey (or grey in 24
 * bits) cards of 91 x 55 mm printed with text rows, each with a soft grey border, on a white
 * (lid closed) or dark (lid open) platen with a little noise.
 *
 * A scan is an 8-bit grey record without palette: the lid background white (255) or dark (0),
 * each card a white area bounded by a dark border, as a binarised scan shows a card's edge.
 * An outline image is what the card search traces: the edge of a card region drawn 255 on 0.
 */
#ifndef VQTEST_PLATEN_IMAGES_H
#define VQTEST_PLATEN_IMAGES_H

#include <vector>

#include "synthetic_images.h"
#include <cstdint>

namespace vqtest {

struct PlatenCard {
    double widthMm, heightMm;  // the card's sides, e.g. 91 x 55
    double centreX, centreY;   // its centre in pixels
    double turnDegrees = 0;    // clockwise on the image
    int border = 3;            // the dark edge's width in pixels
};

// A scan of width x height pixels at dpi (both resolutions) with the cards drawn over the
// background; a pixel belongs to the first card that covers it.
Pict makePlatenScan(int32_t width, int32_t height, int16_t dpi, bool whiteBackground,
                    const std::vector<PlatenCard> &cards);

// A card's true corners: 0 top left, 1 top right, 2 bottom right, 3 bottom left (before the
// turn), rounded to pixels.
struct CardCorners {
    int X[4], Y[4];
};

// Draws the card's outline, card.border pixels wide inside its edge, as 255 on the 8-bit image
// (pixels outside the image are dropped) and gives its true corners.
CardCorners drawCardOutline(CPict &image, int16_t dpi, const PlatenCard &card);

// The true corners of a card (before any rounding): 0 top left .. 3 bottom left of the card
// as it lies unturned, turned clockwise by card.turnDegrees about its centre.
struct CardCornersF {
    double x[4], y[4];
};
CardCornersF cardCornersOf(const PlatenCard &card, int16_t dpi);

// A composed platen scan: the page (A4 at 300 dpi unless given) and where its cards lie.
struct PlatenLayout {
    int32_t width = 2480, height = 3508;
    int16_t dpi = 300;
    bool whiteBackground = true;  // lid closed; false: lid open, the platen dark
    bool colour = false;          // 24 bits (grey in each channel) instead of 8-bit grey
    uint64_t seed = 1;            // the noise
    std::vector<PlatenCard> cards;  // widthMm x heightMm, centre and turn (border unused)
};

struct PlatenScan {
    Pict image;
    std::vector<CardCornersF> corners;  // per card, as cardCornersOf gives them
};

// Each card white with a 1 mm grey border fading into it and rows of stroke-glyph text (the
// page composer's), the first row near the top edge with a 75 mm rule under it starting 8 mm
// from the card's left edge (level with the rows, for measuring a cut-out card's turn); a
// pixel belongs to the first card that covers it.
PlatenScan composePlatenScan(const PlatenLayout &layout);

// Millimetres as pixels at dpi.
inline double mmToPixels(double mm, int16_t dpi) {
    return mm / 25.4 * dpi;
}

}  // namespace vqtest

#endif
