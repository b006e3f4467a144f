/*
 * local_mean_grid.h: the steps the local mean-difference binarisations share, and the new 1-bit
 * image every binarisation of this folder that makes one starts from (private).
 *
 *   prep::MeanDiffGrid, prep::meanDiffGrid, prep::makeEmptyBinLike, prep::binarizeGrayAtLevel
 */
#ifndef ENOMEN_LOCAL_MEAN_GRID_H
#define ENOMEN_LOCAL_MEAN_GRID_H

#include <cstdint>
#include <vector>

#include "vktimgio.h"

namespace prep {

// The window sums of a grey image's cje x height grid, with their row pointers.
struct MeanDiffGrid {
    int32_t mean = 0;             // mean of all samples, rounded, 0..255
    std::vector<int32_t> sums;    // sum of the (2R + 1)^2 samples around each grid point
    std::vector<int32_t *> rows;  // row pointers into sums
};

// The global mean and the window sums; samples off the grid count as border, or as the global
// mean when border is negative. 1; -111.
int meanDiffGrid(const CPict *grey, int32_t R, int32_t border, MeanDiffGrid *grid);

// out takes grey's header with depth 1, CalculateCje(width, 1) bytes per row and a new
// zero-filled (white) buffer, no palette and no file name. 1; -111; -132 a width CalculateCje
// refuses.
int makeEmptyBinLike(const CPict *grey, CPict *out);

// The steps of binarizeGrayOtsu after its level is found, into a prepared bin: mode 1 adds 8
// and removes specks afterwards; with polarity, a dark share over 0.7 (or from 0.3 one whose
// level lies above the border mean) is binarised reversed. 1, or the speck removal's status.
int binarizeGrayAtLevel(const CPict *grey, CPict *bin, int level, double darkShare, int16_t mode,
                        int polarity);

}  // namespace prep

#endif
