/*
 * distortion_pages.h: pages for the tests of the distortion correction: composed text pages
 * with their glyph boxes, and a page seen at an angle.
 *
 *   Text pages      TextPage, composeTextPage
 *   Oblique views   forwardWarp
 *   Measuring       TextLineFit, fitTextLines
 *
 * The forward warp takes the perspective coefficients from the engine's capture helpers
 * (engine_common::solvePerspectiveCoefficients), so a test links them (the engine, or the
 * helpers alone).
 */
#ifndef VQTEST_DISTORTION_PAGES_H
#define VQTEST_DISTORTION_PAGES_H

#include <cstdint>
#include <vector>

#include "lit_pages.h"
#include "synthetic_images.h"

namespace vqtest {

// A 1-bit page of rows of stroke glyphs, left-aligned in a text area, and the ink box of every
// glyph, line by line.
struct TextPage {
    Pict page;
    std::vector<std::vector<PageBox>> lines;
    PageBox area;  // the union of the glyph boxes
};

// lines rows of glyphs at dpi (300: 1300 x 800 pixels, 600: 2000 x 1200), rows 50 pixels
// apart, so that every 51-pixel band holds the top of a row and every glyph lies within the
// strip measure's component sizes. The first and the last row have cells of 14 x 36 (600 dpi:
// 14 x 40) pixels, 21 apart; the rows between cells of 26 x 36 (30 x 40), 42 apart, so that
// the first and the last row are clearly the fullest lines near their edges.
TextPage composeTextPage(int16_t dpi, int lines = 12);

// The page (1, 8 or 24 bits) seen so that the corners of the rectangle from (the whole page
// when null) appear at the quadrilateral X, Y (corner order top left, top right, bottom right,
// bottom left): every pixel of the view maps back into the page by the coefficients of
// solvePerspectiveCoefficients with the corner roles exchanged and takes the nearest page
// pixel; pixels from outside the page are white. The view has the page's size and header.
Pict forwardWarp(const CPict &page, const int X[4], const int Y[4], const PageBox *from = nullptr);

// A quadrilateral for forwardWarp of a W x H page whose top edge runs at topDegrees, bottom
// edge at bottomDegrees (y growing with x at their tangents) and whose left and right edges
// lean by leftDegrees and rightDegrees (x growing with y), inside the page by margin.
void obliqueQuad(int32_t W, int32_t H, double topDegrees, double bottomDegrees, double leftDegrees,
                 double rightDegrees, int32_t margin, int X[4], int Y[4]);

// The text lines of a page (1-bit, or grey and colour images darker than 128 for ink): its
// connected ink components of at least minPixels pixels, chained left to right into lines
// (each next box centre within yTolerance rows of the line's last); for each line of at least
// minGlyphs components the least-squares angle (degrees, positive down to the right) of the
// box centres and its first component's left edge and centre row.
struct TextLineFit {
    double angle;
    int32_t glyphs;
    double firstLeft, firstY;
};
std::vector<TextLineFit> fitTextLines(const CPict &image, int32_t minPixels, int32_t yTolerance,
                                      int32_t minGlyphs);

// The angle (degrees, x growing with y) of the least-squares line through the first glyphs'
// left edges of the lines.
double leftMarginAngle(const std::vector<TextLineFit> &lines);

}  // namespace vqtest

#endif
