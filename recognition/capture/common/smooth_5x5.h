/*
 * smooth_5x5.h: the 5 x 5 integer Gaussian smoothing the capture libraries share.
 *
 *   smoothGaussian5x5          8-bit images, each pixel from its 25 neighbours
 *   smoothGaussian5x5RowSums   8-bit and 24-bit images, through weighted row sums
 *
 * The weights are
 *     2  4  5  4  2
 *     4  9 12  9  4
 *     5 12 15 12  5
 *     4  9 12  9  4
 *     2  4  5  4  2
 * and the weighted sum is divided by 159 (integer division). Both forms give the same bytes.
 * dst, an empty record, becomes a copy of src (header, pixels and palette) in which every pixel
 * at least two pixels away from each side is smoothed; the two-pixel border keeps the copy's
 * values. A 24-bit image is smoothed channel by channel.
 * Return: 1; -132 for a bad source, a null dst or another depth; -111 when memory is refused
 * (dst then holds no image).
 */
#ifndef CAPTURE_COMMON_SMOOTH_5X5_H
#define CAPTURE_COMMON_SMOOTH_5X5_H

#include <cstdint>

#include "vktimgio.h"

namespace capture_common {

// The weights, row by row, and their sum.
extern const int kGauss5x5Weights[5][5];
inline constexpr int kGauss5x5Sum = 159;

int16_t smoothGaussian5x5(const CPict *src, CPict *dst);
int16_t smoothGaussian5x5RowSums(const CPict *src, CPict *dst);

}  // namespace capture_common

#endif
