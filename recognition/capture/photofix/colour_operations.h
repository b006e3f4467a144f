/*
 * colour_operations.h: colour corrections of libPhotofix that work in place on a 24-bit image
 * or on a palette (internal; nothing in the pipeline calls them).
 *
 *   Vividness      vividColours
 *   Balance        balanceColoursFixed, balanceColoursByDominance
 *   Channel order  swapRedBlue
 *
 * Pixels are R, G, B bytes; only bytes 0, 1 and 2 of each pixel are read and written.
 */
#ifndef PHOTOFIX_COLOUR_OPERATIONS_H
#define PHOTOFIX_COLOUR_OPERATIONS_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// Palette entries of a record: its count, or 16 at depth 4 and 256 at depth 8 when the count is
// 0; -1 for a palette of another depth.
int paletteEntries(const CPict *pict);

// Makes every colour of a 24-bit image, or every entry of an 8-bit or 4-bit palette, more vivid:
// a colour whose largest and smallest values differ by more than 11 has its saturation
// multiplied by 1.5 (at most 1) and, when its lightness lies strictly between 0.1 and 0.9 and is
// above 0.5 or its saturation below 0.5, its lightness moved to l + (l - 0.5) / 2 within
// 0.1..0.9; a near-grey colour whose largest value is 128 or more becomes that grey; other
// colours stay. An 8-bit image without palette is left as it is.
// Return: 1; -132 for a bad record or a depth under 8; -131 for a palette of another depth.
int16_t vividColours(CPict *image);

// Maps R through i x 0.98 and B through i x 1.01 (truncated, at most 255); G stays. Reports
// phase 6 after each row. Return: 1; -132 unless a valid 24-bit image; -141.
int16_t balanceColoursFixed(CPict *image);

// When more than 99 % of the pixels have R at least as large as G and B, scales R, G, B by
// 0.95, 1.05, 1.05; likewise G dominant 1.05, 0.95, 1.05 and B dominant 1.05, 1.05, 0.95
// (truncated, at most 255); otherwise the image stays. Reports phase 6 after each counted row
// (y / 2) and each scaled row (h / 2 + y / 2). Return: 1; -132 unless a valid 24-bit image;
// -141.
int16_t balanceColoursByDominance(CPict *image);

// Exchanges bytes 0 and 2 of every pixel of a 24-bit image. Return: 1; 0 for a record that is
// not a 24-bit image.
int16_t swapRedBlue(CPict *image);

}  // namespace cap

#endif
