/*
 * card_photos.h: photographs of a business card lying on a dark table, for the tests of the
 * border-line straightening and the barrel correction.
 *
 *   Photographs   CardPhoto, composeCardPhoto, radialCoefficient
 *   Measuring     CardBorders, measureCardBorders
 *
 * The card is a white card with rows of stroke glyphs of the page composer, seen at a known
 * quadrilateral (the same perspective coefficients as forwardWarp), on a dark, lightly
 * textured background; a radial (lens) distortion can be added by a forward model that the
 * barrel correction of the same strength undoes.
 */
#ifndef VQTEST_CARD_PHOTOS_H
#define VQTEST_CARD_PHOTOS_H

#include <cstdint>

#include "synthetic_images.h"

namespace vqtest {

// A W x H photograph (8-bit grey without palette, or 24 bits) whose card's corners (top left,
// top right, bottom right, bottom left) lie at X, Y.
struct CardPhoto {
    Pict photo;
    int X[4], Y[4];
};

// The working coefficient of a barrel strength for an image whose longer side is M pixels:
// (3000 / M, whole) x strength x 1e-8 up to 3000 pixels, strength x 1e-8 x 3000 / M beyond.
double radialCoefficient(double strength, int32_t M);

// The photograph: the card (card paper 230, ink 40, background about 50) at the quadrilateral,
// then, for a strength other than 0, the radial distortion that a barrel correction of the
// whole image with that strength removes: the photo's pixel d shows the undistorted scene at
// the point u with u + (u - centre) c |u - centre|^2 = d (centre (W / 2, H / 2), c the
// coefficient of the strength).
CardPhoto composeCardPhoto(int32_t W, int32_t H, int16_t depth, const int X[4], const int Y[4],
                           double strength = 0);

// The card's borders in an image (8 or 24 bits): along 21 columns (rows) across the middle 60 %
// of the card, scanning in from each side of the image past the dark background (below 100) to
// the first bright pixel (above 180); the least-squares angle of each side in degrees (top and
// bottom along x, left and right along y) and its mean position. found is false when a side
// had fewer than 10 such points.
struct CardBorders {
    double top, bottom, left, right;      // angles
    double topY, bottomY, leftX, rightX;  // mean positions
    bool found;
};
CardBorders measureCardBorders(const CPict &image);

}  // namespace vqtest

#endif
