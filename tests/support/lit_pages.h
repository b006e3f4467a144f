/*
 * lit_pages.h: grey card pages with known ink, for the binarisation tests and benchmarks.
 *
 *   Unevenly lit page     LitPage, makeLitPage
 *   Pixel kinds           kPaper, kInk, kEdge, markEdges
 *   Glyph pages           PageBox, drawGlyphs, greyFromBits
 *   Camera photos         CameraPhoto, makeCameraPhoto
 *
 * The ink of a page is known pixel by pixel, so a binarisation is scored by the black pixels it
 * leaves in the paper and by the ink it finds.
 */
#ifndef VQTEST_LIT_PAGES_H
#define VQTEST_LIT_PAGES_H

#include <cstdint>
#include <vector>

#include "synthetic_images.h"

namespace vqtest {

// Kind of a page pixel: paper at least 3 pixels from any ink, ink, or the edge between them.
enum : uint8_t { kPaper = 0, kInk = 1, kEdge = 2 };

struct LitPage {
    Pict grey;                  // 8-bit grey page
    std::vector<uint8_t> kind;  // width x height kinds, row by row
    int64_t paperPixels() const;
};

// Text lines (makeTextBlobs) under a strong light gradient: the left part of the card lies in
// shadow (paper 175), the right part in full light (paper 250), with a steep ramp over the
// middle fifth; ink is 40 % of the paper's level. One threshold for the whole page splits the
// two papers rather than paper from ink.
LitPage makeLitPage(int32_t width, int32_t height, int16_t dpi, uint32_t seed);

// Marks as kEdge every kPaper pixel within reach (Chebyshev distance) of a kInk pixel of a
// width x height kind map.
void markEdges(std::vector<uint8_t> &kind, int32_t w, int32_t h, int32_t reach);

}  // namespace vqtest

namespace vqtest {

// An inclusive rectangle of a test page.
struct PageBox {
    int32_t left, top, right, bottom;
};

// Draws letter-like glyphs (rings, bars and hooks of gw x gh pixels, strokes of stroke pixels)
// in lines across the area of a 1-bit page: black glyphs, or white ones (cleared bits).
void drawGlyphs(CPict &bits, const PageBox &area, int32_t gw, int32_t gh, int32_t stroke,
                bool black);

// An 8-bit grey page from a 1-bit one: black pixels ink, white pixels paper.
Pict greyFromBits(const CPict &bits, uint8_t ink, uint8_t paper);

}  // namespace vqtest

namespace vqtest {

// A card as a camera sees it: composed glyph lines under a strong light gradient, with a broad
// shadow band (the middle three fifths of the height, a fifth of the width) graded over about
// 1 cm at each side, and noise of at most 3 grey levels.
// The same photo in 8-bit grey, 8-bit palette (a grey ramp) and 24-bit colour (grey pixels).
struct CameraPhoto {
    Pict grey, palette, color;
    std::vector<uint8_t> kind;  // width x height pixel kinds, row by row
    PageBox shadow;             // the shadow band, its graded sides included
    int32_t width = 0, height = 0;
    // Pixels of a kind; with within, only those inside it.
    int64_t count(uint8_t k, const PageBox *within = nullptr) const;
    // Pixels of a kind that a 1-bit page has black.
    int64_t black(const CPict &bits, uint8_t k, const PageBox *within = nullptr) const;
};

// The shadow is deep enough (its paper at 45 % of the lit paper) that one global threshold
// turns its paper black.
CameraPhoto makeCameraPhoto(int32_t width, int32_t height, int16_t dpi, uint32_t seed);

}  // namespace vqtest

#endif
