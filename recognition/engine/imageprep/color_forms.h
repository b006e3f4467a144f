/*
 * color_forms.h: the workers of the colour forms.
 *
 *   Records            colorInfoHasChain, newColorInfoNode, freeColorInfoNodes, newColorChain
 *   Colour thresholds  ColorFormMode, binarizeColorForm, colorInColorInfo
 *   Masked colours     kColorCells, MaskedHistograms, buildMaskedColorHistograms,
 *                      findNearestColor, letterColorRange, letterAndBackgroundIndices
 *   Colour regions     drawRegionsByRepreKind, makeRegionBinImages,
 *                      extractNonDominantColorPixels, repreColorsDiffer
 */
#ifndef ENOMEN_COLOR_FORMS_H
#define ENOMEN_COLOR_FORMS_H

#include <cstdint>

#include "color_cluster.h"
#include "enomen.h"

namespace eng {

/* What binarizeColorForm does with each pixel of the rectangle. */
enum ColorFormMode : int16_t {
    kBelowAll = 1,   /* black when every channel is below low's */
    kBelowAny = 2,   /* black when some channel is below low's */
    kBetween = 3,    /* black when every channel lies strictly between low's and high's */
    kRemoveInfo = 4, /* a black pixel whose cell is one of the info's made white */
};

/*
 * binarizeColorForm: modes 1 to 3 make bin a new white 1-bit image of the image's size (a
 * buffer it held is dropped, not released) and set the pixels of the rectangle the mode
 * selects; mode 4 works on the bits already in bin. Colours come from the palette (8-bit,
 * grey without one; 4-bit, high nibble first, an index without a palette entry is skipped) or
 * the three bytes R, G, B (24-bit). The rectangle is clipped to the image and to bin, not
 * ordered: a reversed one touches nothing. Modes 3 and 4 do nothing on 4-bit images, other
 * depths and modes nothing at all.
 *   in: low, high, the thresholds (high read by mode 3 only); info, read by mode 4 only
 *   Return: 1; -111; -132 no image or bin, or mode 4 with a bin that is not 1-bit or an info
 *           without its chain of three colours
 */
int binarizeColorForm(const CPict *image, const int32_t rect[4], CPict *bin, const int16_t low[3],
                      int16_t mode, const int16_t high[3], const ColorInfo *info);

/* 1 when every channel of colour lies in the info's box (bounds included) and within
 * tolerance of one of its cells' (the list searched in order); 0 otherwise, and for an info
 * without its chain of three colours. */
int colorInColorInfo(const int16_t colour[3], const ColorInfo *info, int16_t tolerance);

/* Whether the info has its chain mean -> lower -> upper. */
bool colorInfoHasChain(const ColorInfo *info);

/* A node from MALLOC; null when memory is short. */
ColorInfoNode *newColorInfoNode(int32_t count, int r, int g, int b, ColorInfoNode *next);
/* Frees the node and every node after it; null is ignored. */
void freeColorInfoNodes(ColorInfoNode *node);
/* The chain mean -> lower -> upper as three new nodes; null (nothing kept) when memory is
 * short. */
ColorInfoNode *newColorChain(const int16_t mean[3], const int16_t lower[3], const int16_t upper[3]);

/* Colour cells of 16 levels a channel: cell (R / 16, G / 16, B / 16) at R / 16 x 256 +
 * G / 16 x 16 + B / 16. */
constexpr int kColorCells = 16 * 16 * 16;

/* The histograms of one measurement under a mask: the channels R, G, B of the foreground
 * (black mask pixels) and of the background, and the two colour-cell cubes. */
struct MaskedHistograms {
    int32_t channels[6][256]; /* foreground R, G, B, background R, G, B */
    int32_t foreground[kColorCells];
    int32_t background[kColorCells];
};

/*
 * buildMaskedColorHistograms: adds every pixel of the rectangle of colour to the foreground or
 * background histograms by its mask bit. 8-bit with palette, 24-bit and 4-bit with palette by
 * their colours (an index without a palette entry, or an entry outside 0..255, is skipped);
 * 8-bit without palette by its grey level (G and B then copies of R).
 *   in/out: rect, ordered and clipped to the mask and to the colour image
 *   in/out: h, added to (the caller clears it)
 *   Return: 1; -132 an image or its pixels missing, no rectangle, or an unsupported depth
 */
int buildMaskedColorHistograms(MaskedHistograms &h, const CPict *mask, int32_t rect[4],
                               const CPict *colour);

/* The mean of the foreground (background false: background) channels; false with rgb
 * untouched when the set is empty. */
bool meanOfMaskedSet(const MaskedHistograms &h, bool foreground, int16_t rgb[3]);

/* The palette entry nearest to rgb (sum of channel differences, the first of equals): 0 for
 * fewer than two entries; without a palette the grey level (R + G + B) / 3. */
void findNearestColor(const CPict *colour, const int16_t rgb[3], int16_t *index);

/*
 * letterColorRange: per channel, the foreground levels from one below the first level with
 * more than 9 pixels (0 when that is 0) to one above the last (255 when that is 255); low 255
 * and high 0 when no level has that many.
 *   Return: the histogram builder's result; -132 the mask is not 1-bit
 */
int letterColorRange(const CPict *colour, const CPict *mask, int32_t rect[4], int16_t low[3],
                     int16_t high[3]);

/*
 * letterAndBackgroundIndices: the mean foreground colour ((0, 0, 0) when empty), the mean
 * background colour ((255, 255, 255) when empty) and their nearest palette entries.
 *   Return: 1 the rectangle has foreground pixels, 0 none; -132 the mask is not 1-bit
 */
int letterAndBackgroundIndices(const CPict *colour, const CPict *mask, int32_t rect[4],
                               int16_t fg[3], int16_t bg[3], int16_t *fgIndex, int16_t *bgIndex);

/*
 * drawRegionsByRepreKind: each pixel of the rectangle of a palette image (8 or 4 bits) drawn
 * by the kind of the list colour nearest to it (YIQ from R, G, B; d = dY^2 + 2 dI^2 + 2 dQ^2,
 * the first of equals): kind 1 into text and both, kind 2 into other and both, other kinds
 * nowhere. The three records (each may be null) are made the rectangle's size first.
 *   in/out: rect, ordered and clipped to the image
 *   Return: 1; -132 bad image or rectangle; -111
 */
int drawRegionsByRepreKind(const CPict *image, int32_t rect[4], repre_info **list, CPict *other,
                           CPict *text, CPict *both);

/* Each record given becomes, in place, a white 1-bit image of the context's rectangle (rows of
 * 4 x ceil(width / 32) bytes, the image's horizontal resolution); a buffer it held is freed.
 * Return: 1; -111 (the records made before stay made). */
int makeRegionBinImages(const CPict *image, CPict *other, CPict *text, CPict *both,
                        const ColorClusterContext &context);

/* Every pixel of the rectangle not of its most populous of k colours, black in out (made the
 * rectangle's size). Return: 1, or the extraction's or the drawing's failure. */
int extractNonDominantColorPixels(CPict *image, int32_t rect[4], int16_t k, CPict *out);

/* 1 when the rectangle's k colours, each claimed once by the nearest reference colour in turn,
 * lie more than 15 (summed YIQ distances) from the reference; 0 alike or no reference; the
 * extraction's failure otherwise. */
int repreColorsDiffer(CPict *image, int32_t rect[4], int16_t k, repre_info **reference);

}  // namespace eng

#endif
