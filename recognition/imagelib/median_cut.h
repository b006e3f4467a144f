/*
 * median_cut.h: the median cut over a coarse colour histogram, shared by the conversion of a
 * 24-bit image to a palette image and by the band-wise loader's colour reduction, which fills
 * the histogram from a file band by band.
 *
 *   vi::kColorCells, vi::colorCell, vi::medianCut
 */
#ifndef VKTIMGIO_MEDIAN_CUT_H
#define VKTIMGIO_MEDIAN_CUT_H

#include <cstdint>

#include "vktimgio.h"

namespace vi {

// Cells of the histogram: one per combination of the top six bits of red, green and blue.
inline constexpr int kColorCells = 64 * 64 * 64;

inline int32_t colorCell(unsigned red, unsigned green, unsigned blue) {
    return static_cast<int32_t>((red >> 2) * 4096 + (green >> 2) * 64 + (blue >> 2));
}

// Cuts the colour space of a histogram of `pixels` pixels into at most 256 boxes and gives
// each its mean colour. Out: palette (from the image allocator, count entries, owned by the
// caller); cellMap, when not null, kColorCells bytes: the palette index of every cell (0 for
// cells outside every box). Return: 1; -111 no memory (nothing handed out).
int16_t medianCut(const uint32_t *histogram, int32_t pixels, PaletteEntry **palette, int16_t *count,
                  unsigned char *cellMap);

}  // namespace vi

#endif
