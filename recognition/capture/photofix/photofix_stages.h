/*
 * photofix_stages.h: the enhancement stages of libPhotofix.
 *
 * Each stage reads src and fills dst, an empty record, with a new image; dst never shares src's
 * pixel buffer or palette. Stages report progress through progressCancels (photofix_state.h)
 * and return 1, -132 (bad image or argument), -111 (no memory) or -141 (cancelled). A cancelled
 * stage frees its work buffers; dst keeps what was allocated for it, for its caller to release.
 *
 *   Tone        makeClippedStretchTable, stretchContrast, applyLevelStage
 *   Filters     sharpenWeights, sharpenThresholded, smoothGaussian
 *   Shading     correctShading (its pieces: shading_blocks.h)
 */
#ifndef PHOTOFIX_STAGES_H
#define PHOTOFIX_STAGES_H

#include <cstdint>

#include "vktimgio.h"

namespace cap {

// Luminance of a colour, 0..255.
inline int luminance(int r, int g, int b) {
    return (77 * r + 150 * g + 29 * b) >> 8;
}

// Stretch table from a normalised 256-level histogram: half a percent of the pixels clipped at
// each end, the rest spread over a band of width strength x 256 around 128 (0..255 for 1.0);
// levels outside the band keep their value. A histogram whose clipped range is a single level
// gives the identity. Return: 1, -132 for a null pointer.
int16_t makeClippedStretchTable(const double *histogram, int16_t *table, double strength);

// Contrast stretch of an 8-bit grey, 8-bit palette or 24-bit image through the luminance; colours
// keep their colour differences. A palette image keeps its indices and gets a new palette.
int16_t stretchContrast(const CPict *src, CPict *dst, double strength);

// The level stage: a copy of src, reported row by row.
int16_t applyLevelStage(const CPict *src, CPict *dst);

// Integer weights (scaled by 1024) of the 3-tap Gaussian of the unsharp mask: the outer and the
// centre weight. Return: 1; -132 when sigma is not positive or the radius asks for more taps.
int16_t sharpenWeights(double radius, double sigma, int *outer, int *centre);

// Unsharp mask of a 24-bit image that moves a byte away from its blurred value only where the
// two differ by at least |threshold| + 1 (truncated). Rows 0 and height - 1 and the first and
// last pixel of each row keep their values; images under 3 x 3 come back unchanged.
int16_t sharpenThresholded(const CPict *src, CPict *dst, double radius, double sigma,
                           double threshold);

// Gaussian smoothing of an 8-bit or 24-bit image (palette images become 24-bit); pixels nearer
// than half the kernel to a side keep their values. Reports no progress.
int16_t smoothGaussian(const CPict *src, CPict *dst, double radius, double sigma);

// Shading correction of a 24-bit photo: the paper colour is measured in a grid of blocks
// (about 40 across), interpolated into a background image and divided out, and an S-shaped
// tone curve deepens the print. Variant 1 (and any unknown value) plain with tone exponent 1,
// 5 plain with exponent 0.75, 2 with edge darkening and exponent 0.75, 4 the tone curve with
// exponent 1.25 alone. A photo in which under a tenth of the blocks can be measured (always so
// under 120 pixels wide) passes unchanged. Return: 1, -132 (also for a source that is not
// 24-bit), -111, -141.
int16_t correctShading(const CPict *src, CPict *dst, int variant);

}  // namespace cap

#endif
