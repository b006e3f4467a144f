/*
 * platen_images.h: binarised flat-bed scans of business cards for the card search's tests.
 *
 *   vqtest::PlatenCard, vqtest::makePlatenScan, vqtest::CardCorners, vqtest::drawCardOutline
 *
 * A scan is an 8-bit grey record without palette: the lid background white (255) or dark (0),
 * each card a white area bounded by a dark border, as a binarised scan shows a card's edge.
 * An outline image is what the card search traces: the edge of a card region drawn 255 on 0.
 */
#ifndef VQTEST_PLATEN_IMAGES_H
#define VQTEST_PLATEN_IMAGES_H

#include <vector>

#include "synthetic_images.h"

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

// Millimetres as pixels at dpi.
inline double mmToPixels(double mm, int16_t dpi) {
    return mm / 25.4 * dpi;
}

}  // namespace vqtest

#endif
