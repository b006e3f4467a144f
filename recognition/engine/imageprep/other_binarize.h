/*
 * other_binarize.h: the further binarisations of grey and palette images that the engine
 * carries beside its camera and grey methods (private to the engine, namespace eng).
 *
 *   Band and local maxima  binarizeByBand, binarizeByThresholdAndLocalMax
 *   Edges                  edgeImageOfGray, meanGrayUnderEdges, binarizeGrayEdgeAssisted,
 *                          binarizeRegionEdgeAssisted
 *   Biased threshold       calcBiasedOtsuThresholdOfGray, binarizeGrayBiasedOtsu,
 *                          binarizeRegionBiasedOtsu
 *   Palette images         calcPaletteOtsuThresholds, binarizePaletteByThresholds,
 *                          binarizePaletteByThresholdsReversed, binarizePaletteOtsu,
 *                          binarizeRegionPaletteOtsu
 *   By mode number         binarizeRegionByMode
 *   Fixed blocks           blockGrayStatsClipped, binarizeGrayFixedBlocks, fillGrayRect,
 *                          setGrayPixel, returnOne
 *   Histogram peaks        descentHistogramOfGray, histogramSimilarityDensity,
 *                          findHistogramPeaks, binarizeGrayByHistogramPeaks,
 *                          binarizeRegionByHistogramPeaks
 *   Rectangles             cutBinarizePaste, binarizeRegionGrayOtsu
 *   Two-pass by layout     binarizeByLayoutLocalMeanDiff, binarizeByLayoutOtsu and their
 *                          field, line and line-box steps
 *   Region-split tree      SplitNode, newSplitNode, freeSplitTree, countSplitNodes,
 *                          findOpenSplitNode, buildSplitTree, splitRegionByHistograms,
 *                          splitRegionAtRowBalance, binarizeSplitLeaves, binarizeBySplitTree,
 *                          printSplitLeaves, printSplitTree, measureRegionProfiles
 *   Block-grid segments    LabelBlock, LinkedGrayBlock, linkLabelBlocks, linkLinkedGrayBlocks,
 *                          growBlockLabels, firstUnlabelledBlock, mergeBlockLabels,
 *                          mergeBlockLabelsByNeighbour, renumberBlockLabels, segmentGrayBlocks,
 *                          segmentGrayBlocksOnce, segmentGrayImage25, groupLinkedGrayBlocks,
 *                          segmentGrayImageByBlocks
 *
 * Grey images are 8-bit without palette; results are 1-bit with a set bit black. To prepare an
 * output is to give it a zero-filled buffer of CalculateCje(width, 1) x height bytes (or reuse
 * its own when large enough, -111 when too small) and the input's size and resolutions with
 * depth 1. Statuses: 1 done, -111 out of memory, -132 a bad image; others where said.
 * Rectangles are left, top, right, bottom, inclusive.
 */
#ifndef ENOMEN_OTHER_BINARIZE_H
#define ENOMEN_OTHER_BINARIZE_H

#include <cstdint>

#include "enomen.h"
#include "gray_blocks.h"
#include "base/boxes_stage.h"

namespace eng {

/* ---- Band, local maxima, edges (gray_band_edges.cpp) ---- */

// out (empty) becomes a new 1-bit image of grey's size, black where low < value <= high.
// 1 (also for a grey image without rows or with a palette: out untouched); -111.
int binarizeByBand(const CPict *grey, CPict *out, uint8_t low, uint8_t high);
// As binarizeByBand: black where value <= threshold and the pixel lies on the image's border or
// is at least as light as both horizontal, or both vertical, neighbours.
int binarizeByThresholdAndLocalMax(const CPict *grey, CPict *out, uint8_t threshold);
// out (empty) becomes a new 8-bit image of grey's header: 255 - (|gx| + |gy|) of the 3 x 3
// Sobel responses, 0 where that sum reaches 256, 255 on the border. 1 (grey without rows or
// with a palette: out untouched); -111.
int edgeImageOfGray(const CPict *grey, CPict *out);
// mean: 128 first; the truncated mean of the grey values where the edge image is below level
// (0 when there are none or grey has no rows). 1; -132 grey without pixels or not 8-bit.
int meanGrayUnderEdges(int16_t *mean, const CPict *grey, const CPict *edges, int level);
// Black below 95 % of the Otsu level, or up to 105 % of it where the edge image is below its
// own Otsu level. 1; CheckCPictParameter's status; -132; -111 (out cleared).
int binarizeGrayEdgeAssisted(const CPict *grey, CPict *out);
int binarizeRegionEdgeAssisted(const CPict *grey, int32_t *rect, CPict *result);

/* ---- Biased and palette thresholds (biased_palette_otsu.cpp) ---- */

// The Otsu level t moved 35 % of the way to the upper class mean; darkShare the lower class's
// weight. 1; -132 (threshold 128).
int calcBiasedOtsuThresholdOfGray(int16_t *threshold, const CPict *grey, double *sep,
                                  double *darkShare);
// binarizeGrayOtsu with the biased threshold and its dark share.
int binarizeGrayBiasedOtsu(const CPict *grey, CPict *out, int16_t mode, int polarity);
int binarizeRegionBiasedOtsu(const CPict *grey, int32_t *rect, CPict *result, int polarity);
// Per channel (red, green, blue) the Otsu level of the palette colours of every byte of the
// image; darkShare the share of bytes whose colour is not above all three. 1; -132 (all 128).
int calcPaletteOtsuThresholds(int16_t threshold[3], const CPict *image, double sep[3],
                              double *darkShare);
// Fills out's existing rows: black where red, green or blue is at or below its threshold.
void binarizePaletteByThresholds(const CPict *image, CPict *out, const int16_t threshold[3]);
// Black where red, green or blue is above its threshold.
void binarizePaletteByThresholdsReversed(const CPict *image, CPict *out,
                                         const int16_t threshold[3]);
// The palette image by its channel thresholds; with polarity, light writing on dark is
// reversed. 1; CheckCPictParameter's status; -132 not an 8-bit palette image; -111.
int binarizePaletteOtsu(const CPict *image, CPict *out, int polarity);
int binarizeRegionPaletteOtsu(const CPict *image, int32_t *rect, CPict *result, int polarity);

/* ---- Region by mode number, rectangles (region_by_mode.cpp) ---- */

// Cuts rect (clipped in place to result) out of src, binarises the cut with
// binarize(cut, bin) into a new image and pastes that into result at the rectangle's corner.
// The first status other than 1, else the paste's.
template <class Binarize>
int cutBinarizePaste(const CPict *src, int32_t *rect, CPict *result, Binarize binarize);

// Mode 1 block Otsu, 2 by image type, 3 local mean difference (R from the grey image's
// nominal resolution, T 10), 4 with a colour flag the colour binarisation of the colour image,
// anything else one global threshold with polarity. See region_by_mode.cpp.
int binarizeRegionByMode(CPict *grey, CPict *colour, int32_t *rect, CPict *result, int16_t mode,
                         int16_t colourFlag);
// binarizeGrayOtsu (mode 0, the polarity) of the rectangle, pasted into result.
int binarizeRegionGrayOtsu(const CPict *grey, int32_t *rect, CPict *result, int polarity);

/* ---- Fixed blocks and histogram peaks (fixed_blocks_peaks.cpp) ---- */

// Clips rect in place to the image; returns the mean rounded to 0..255 and the sample
// deviation (0 for fewer than two pixels; an empty rectangle gives 0 and 0).
int blockGrayStatsClipped(double *deviation, const CPict *grey, int32_t *rect);
// Blocks of 15 pixels, each thresholded at mean - 0.2 sd (sd > 10) or mean - 10 sd, the low
// 8 bits kept, interpolated between block centres. 1; CheckCPictParameter's status; -132; -111.
int binarizeGrayFixedBlocks(const CPict *grey, CPict *out);
// Clips rect in place to the 8-bit image and sets every byte inside to value.
void fillGrayRect(int value, CPict *image, int32_t *rect);
// Sets the byte at (x, y) when the point lies in the image.
void setGrayPixel(int value, CPict *image, int32_t x, int32_t y);
int returnOne();
// Counts, per level, the descents that pass it left to right and top to bottom, scaled to
// 0..255 by the largest count. 1; -132.
int descentHistogramOfGray(int hist[256], const CPict *grey);
// How many of the 27 levels around each level have a like count, weighted by a Gaussian of the
// count difference. 1; -111.
int histogramSimilarityDensity(int out[256], const int hist[256]);
// The runs of levels 1..255 at 85 % of the maximum or more, runs starting within 43 levels of
// the previous run's end joined; peak[i] the highest level of run i. 1.
int findHistogramPeaks(int peak[256], int *count, const int hist[256]);
// Prepares out and runs the peak analysis; writes no pixel. 1; CheckCPictParameter's status;
// -132; -111 (out cleared).
int binarizeGrayByHistogramPeaks(const CPict *grey, CPict *out);
int binarizeRegionByHistogramPeaks(const CPict *grey, int32_t *rect, CPict *result);

/* ---- Two-pass binarisation by layout (layout_binarize.cpp) ---- */

// The card binarised coarsely from its edges, laid out, and every text line binarised anew by
// local mean difference (R, T) or, with colourFlag, by colour. 1 done (result replaced); 0
// nothing laid out (result untouched); -111; -132 a bad grey image.
int binarizeByLayoutLocalMeanDiff(CPict *colour, CPict *grey, CPict *result, int16_t colourFlag,
                                  int R, int T);
// The same with one global threshold per line.
int binarizeByLayoutOtsu(CPict *colour, CPict *grey, CPict *result, int16_t colourFlag);
// Every text line of the fields of a layout list (text and table fields, and the text and
// table sub-fields of table groups) binarised anew into page. 1; -111.
int binarizeLayoutFieldsLocalMeanDiff(CPict *image, FLD *list, CPict *page, int16_t colourFlag,
                                      int R, int T);
int binarizeLayoutFieldsOtsu(CPict *image, FLD *list, CPict *page, int16_t colourFlag);
// Every text line of one field, widened by 2 and clipped to page. 1; -111.
int binarizeFieldLinesLocalMeanDiff(FLD *field, CPict *image, CPict *page, int16_t colourFlag,
                                    int R, int T);
int binarizeFieldLinesOtsu(FLD *field, CPict *image, CPict *page, int16_t colourFlag);
// One rectangle of page binarised anew from image. 1 (any other status than -111); -111.
int binarizeLineBoxLocalMeanDiff(CPict *image, int32_t *rect, CPict *page, int16_t colourFlag,
                                 int R, int T);
int binarizeLineBoxOtsu(CPict *image, int32_t *rect, CPict *page, int16_t colourFlag);

/* ---- Region-split tree (split_tree.cpp) ---- */

// One node of the tree (allocated zero-filled with CALLOC).
struct SplitNode {
    SplitNode *left;    // first half, null for none
    int32_t region[4];  // left, top, right, bottom, inclusive
    int32_t open;       // 1 while the node still has to be examined
    int16_t threshold;  // Otsu level of the region, found when its parent was split
    SplitNode *right;   // second half
    SplitNode *parent;  // null for the root
};

// A zero-filled node, attached to parent's first free child slot. Null when out of memory.
SplitNode *newSplitNode(SplitNode *parent);
// Frees every node, children first, without recursion; *root becomes null.
void freeSplitTree(SplitNode **root);
// Adds the nodes of the subtree to *count.
void countSplitNodes(const SplitNode *node, int *count);
// Breadth first, left before right: the first open node. 1; 0 none; -111.
int findOpenSplitNode(SplitNode **found, SplitNode *root);
// Splits region into halves until they look alike. 1; -111.
int buildSplitTree(SplitNode **root, const CPict *grey, const int32_t *region);
// The halves of region by rows or by columns, whichever differ more, when they differ enough
// or the region is large. 1 (split tells whether halves were made); 0 not splittable.
int splitRegionByHistograms(int32_t *first, int32_t *second, int *split, int16_t *firstThreshold,
                            int16_t *secondThreshold, double *scoreRows, double *scoreColumns,
                            const CPict *grey, const int32_t *region);
// The region split at the row that balances the grey mass's centres. 1; 0; -111.
int splitRegionAtRowBalance(int32_t *first, int32_t *second, int *split, const CPict *grey,
                            const int32_t *region);
// Every leaf's region of the grey image at its threshold, pasted into result. Status.
int binarizeSplitLeaves(CPict *result, SplitNode *node, const CPict *grey);
// Prepares result and binarises the leaves. 1; CheckCPictParameter's status; -132; -111; the
// first failure of a leaf.
int binarizeBySplitTree(CPict *result, SplitNode *root, const CPict *grey);
// "Leaf (%d)\n" with the left edge of every leaf, depth first.
void printSplitLeaves(const SplitNode *node);
// "num[%d]\n", then per level "level[%d]:" and each node's "%d(P%d) " or "%d(PR) ". 1; -111.
int printSplitTree(SplitNode *root);
// The column and row ink projections of rect (clipped in place) of a 1-bit image. 1; -111.
int measureRegionProfiles(int32_t *rect, const CPict *bin);

/* ---- Block-grid segmentation (block_segmentation.cpp) ---- */

// One block of the 25-pixel grid.
struct LabelBlock {
    int32_t region[4];
    int16_t mean;
    double deviation;
    int32_t label;         // 0 none yet
    int32_t neighbour[8];  // -1 none
    double distance[8];    // -1.0 until linked
};

// One block of the type-2 grid with its neighbours (group is the label, -1 flat).
struct LinkedGrayBlock {
    engine_common::GrayBlock block;
    int32_t neighbour[8];
    int32_t distance[8];
    int32_t column, row;
};

void linkLabelBlocks(LabelBlock *blocks, int D, int G);
void linkLinkedGrayBlocks(LinkedGrayBlock *blocks, int D, int G);
int growBlockLabels(LabelBlock *blocks, int D, int G);
int firstUnlabelledBlock(const LabelBlock *blocks, int D, int G);
int mergeBlockLabels(LabelBlock *blocks, int D, int G);
int mergeBlockLabelsByNeighbour(LabelBlock *blocks, int D, int G);
int renumberBlockLabels(LabelBlock *blocks, int D, int G);
int segmentGrayBlocks(LabelBlock *blocks, int D, int G);
int segmentGrayBlocksOnce(LabelBlock *blocks, int D, int G);
int segmentGrayImage25(const CPict *grey, CPict *out);
int groupLinkedGrayBlocks(CPict *out, const CPict *grey, const void *unused,
                          LinkedGrayBlock *blocks, int D, int G);
int segmentGrayImageByBlocks(CPict *grey, CPict *out);

/* ---- Template bodies ---- */

template <class Binarize>
int cutBinarizePaste(const CPict *src, int32_t *rect, CPict *result, Binarize binarize) {
    if (src == nullptr || rect == nullptr || result == nullptr) return ENG_ERR_PARAM;
    clipRectToImage(rect, result);
    VIRect box{rect[0], rect[1], rect[2], rect[3]};
    CPict cut, bin;
    InitCPictInfo(&cut);
    InitCPictInfo(&bin);
    int status = MakeSubPictImageFromPict(src, &box, &cut);
    if (status == VI_OK) status = binarize(&cut, &bin);
    if (status == VI_OK) {
        const VIRect at{rect[0], rect[1], rect[0], rect[1]};
        status = CreateBlendImage(result, &at, &bin, VI_BLEND_PASTE, 0);
    }
    ClearCPictInfo(&cut);
    ClearCPictInfo(&bin);
    return status;
}

}  // namespace eng

#endif
