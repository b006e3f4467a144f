/*
 * tone_operations.h: histogram searches, tone tables and tone curves of libPhotofix (internal;
 * nothing in the pipeline calls them).
 *
 *   Histogram searches  findPeakLevel, findValleyLevel, sumHistogramRange, levelHistogram
 *   Levels              checkLevels, makeLevelTable, expandHighlights
 *   Tables              makeLinearTable, applyPaletteTone, applyTone
 *   Curves              applySquareRootTone, applyGammaTone
 *   Toning              makeToningPalette, applyToning
 *
 * Histograms are 256 shares of the pixel count. A level is occupied when its share is at least
 * kOccupiedShare.
 */
#ifndef PHOTOFIX_TONE_OPERATIONS_H
#define PHOTOFIX_TONE_OPERATIONS_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

inline constexpr double kOccupiedShare = 0.000001;

// The strongest occupied level met walking from `from` to `to` (either way, both inclusive), the
// first met on a tie; -1 when none is occupied.
int findPeakLevel(const double *histogram, int from, int to);

// The weakest occupied level met walking from `from` to `to`, the first met on a tie; the walk
// stops at the first occupied level whose share is below 0.001. -1 when none is occupied.
int findValleyLevel(const double *histogram, int from, int to);

// Sum of the shares of the levels between a and b inclusive (in either order), both clamped
// into 0..255.
double sumHistogramRange(const double *histogram, int a, int b);

// Shares of the levels of an 8-bit grey image, of the luminance of the palette entries of an
// 8-bit palette image (an index past the palette counts as its own grey level) or of the
// luminance of a 24-bit image. Return: 1; -132 for another depth; -111.
int16_t levelHistogram(const CPict *image, double *histogram);

// The level check of a 24-bit image: fills histogram with the image's luminance shares and
// answers 1 when no level correction is needed, 0 when it is. lo and hi are the levels at which
// the running shares from below and from above first exceed 0.005. 1 when hi - lo is under 128;
// else with d = (hi - lo) x 0.4 + lo (truncated), 1 when half the share of the strongest level
// from hi down to d exceeds that of the strongest level from lo up to d - 1; else 1 when d lies
// below the level at which the running share from hi downwards first exceeds 0.8.
// Return: 1, 0; -132 unless a valid 24-bit image; -111.
int16_t checkLevels(const CPict *image, double *histogram);

// The level table of a histogram with the bounds 5 and 250: the identity unless both a white
// point (the strongest level from 255 down to 128) and a black point (the strongest from 0 up to
// 127) exist. m is the level at which the running share from 0 first exceeds half the share of
// levels 0..127; the black level b is m when the share of levels 0..black point is under 0.2 of
// that half's share, else the smaller of the black point and m, and at most 25; the white level
// w is the white point, at least 230. With w >= 250 and b <= 5 the table stays the identity;
// otherwise levels 5..250 map to (j - b) x 250 / (w - b) rounded and clamped into 5..250.
void makeLevelTable(const double *histogram, uint8_t *table);

// Highlight expansion of an 8-bit or 24-bit image (its palette when it has one): when the
// highlights end in a thin tail above the paper level, the levels from the weakest level C of
// 66..128 up to 249 are spread as C + ((j - C) / 255)^(5 / 9) x 255, clamped into 5..250.
// Return: 1 (also when the image is left as it is); -132 for a bad record or another depth;
// -111.
int16_t expandHighlights(CPict *image);

// 256 entries a x i + b, held at 0 and, with clampTop, at 255.
void makeLinearTable(double *table, double a, double b, bool clampTop);

// Every palette entry's three values become their table entries (truncated).
// Return: 1; -132 without a palette; -131 a count-0 palette of a depth other than 4 and 8.
int16_t applyPaletteTone(CPict *image, const double *table);

// The table through the palette of a record that has one, through the pixels (applyToneTable)
// otherwise. Return: 1, -131, -132.
int16_t applyTone(CPict *image, const double *table);

// The square-root curve: sqrt(i / 255) x 255 for 8-bit grey images, (2f - sqrt f) x 255 with
// f = i / 255, held to 0..255, for palette and 24-bit images. Return: 1; -132 a bad record or a
// 1-bit image; -131.
int16_t applySquareRootTone(CPict *image);

// The gamma curve (i / 255)^(1 / gamma) x 255 for 0 < gamma <= 5; gamma 1 changes nothing.
// Return: 1; -132 a bad record, a 1-bit image or a gamma out of range; -131.
int16_t applyGammaTone(CPict *image, double gamma);

// The brown toning palette: white at entry 0, (75, 62, 22) at 204 and 205, black at 255,
// linear in between.
void makeToningPalette(PaletteEntry *palette);

// Tones an image in place through the palette, indexed by grey level or luminance: 1-bit and
// 4-bit images (and 8-bit grey ones) become 8-bit grey images carrying the palette; an 8-bit
// palette has each entry replaced by the toning colour of its luminance; a 24-bit pixel becomes
// the toning colour of its luminance. Return: 1; -132 a bad record; -131 another depth; -111.
int16_t applyToning(CPict *image);

}  // namespace cap

#endif
