/*
 * color_runs.h: the colour functions of one connected component given as its horizontal runs:
 * its YIQ histogram, its representative colours (automatic and k-colour), the nearest-colour
 * binarisation of its pixels and its erasure from a 1-bit image. Internal; no stage calls
 * them.
 *
 *   Component   ColorRun, ColorRunCell, RunListComp
 *   Histogram   buildRunColorCubeHistogram
 *   Colours     repreColorsOfRunsAuto, repreColorsOfRuns
 *   Bits        binarizeRunsByRepreColors, clearRunsInBinImage
 */
#ifndef ENOMEN_COLOR_RUNS_H
#define ENOMEN_COLOR_RUNS_H

#include <cstdint>

#include "color_cluster.h"
#include "enomen.h"

namespace eng {

/* Pixels x1..x2 of row y. */
struct ColorRun {
    int32_t x1, x2, y;
};

struct ColorRunCell {
    ColorRun *run;
    ColorRunCell *next;
};

/* A component: its bounding rectangle (inclusive) and its runs. */
struct RunListComp {
    int32_t left, top, right, bottom;
    ColorRunCell *runs;
};

/*
 * buildRunColorCubeHistogram: the context's 16 planes (which must be allocated) and channel
 * histograms cleared, then filled from the component's pixels (runs clipped to the image):
 *   8-bit: a pixel adds weight to its palette bins only when the pixel visited before it had
 *     the same bins (the first compares with 0, 0, 0), which passes over the mixed colours at
 *     colour edges; indices at or above the palette count are not counted. The palette indices
 *     counted become the distinct-colour list, in index order.
 *   24-bit: the YIQ range and bin widths are set from the component's own colour cells of more
 *     than 5 pixels, then each pixel adds 1 to its bins; bins outside 0..15 are not counted.
 *   4-bit: from byte x1 / 2 of the row, both nibbles of each byte while its first column is at
 *     most x2 add 1.
 *   Return: 1; -132 no image, component or planes; -111 (24-bit cell table)
 */
int buildRunColorCubeHistogram(const CPict *image, const RunListComp *comp, int16_t weight);

/*
 * repreColorsOfRunsAuto: the peaks of the component's histogram (weight the parameters' peak
 * scale, 5 without) at least peak fraction x area high, merged, into a new list in *list.
 * Without parameters the fraction is 0.1 and the merge factor 0.66.
 *   Return: 1 (also, doing nothing, for no component); -132; -111
 */
int repreColorsOfRunsAuto(const CPict *image, const RunListComp *comp, int16_t *count,
                          const RepreAutoParams *params, repre_info **list);

/*
 * repreColorsOfRuns: k colours of a palette image's component by k-means from random starts
 * drawn among the palette indices its histogram counted, largest first, into a new list.
 *   Return: 1 (also, doing nothing, for no component); -132 k below 2 or a palette of fewer
 *   than k entries; -111; -901 the clustering found no k colours
 */
int repreColorsOfRuns(const CPict *image, const RunListComp *comp, int16_t k, repre_info **list);

/*
 * binarizeRunsByRepreColors: the bits of the component's pixels set where the selector picks
 * their class (as binarizeByRepreColors decides it); bits already set stay set. With the
 * selector's output-present flag bin must have pixels, else bin becomes a new white 1-bit
 * image of the image's size. Only 8-bit images set bits; runs are clipped to the image and bin.
 *   Return: 1; 0 the output should be present but bin has no pixels; -132; -111
 */
int binarizeRunsByRepreColors(const CPict *image, const RunListComp *comp, CPict *bin,
                              RepreBinSelector *sel, repre_info **list);

/* Clears the bits of the component's runs (clipped to bin).  Return: 1; 0 bin missing or
 * without pixels. */
int clearRunsInBinImage(CPict *bin, const RunListComp *comp);

}  // namespace eng

#endif
