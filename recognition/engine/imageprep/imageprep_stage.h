/*
 * imageprep/imageprep_stage.h (stage header): what the frame and the other stages call of image
 * preparation besides its exports (enomen_imageprep.h).
 *
 *   Working pages        releaseCorrectionWorkImage
 *   Grey thresholds      PREP_TYPE_..., classifyImageByHistogram (calcOtsuThreshold,
 *                        otsuThresholdOfHistogram, calcOtsuThresholdOfGray and
 *                        calcOtsuStatsOfGray are in engine_common.h)
 *   Global binarisation  binarizeByThresholdReversed, makeBinImageByThreshold, binarizeGrayOtsu
 *   Block binarisation   binarizeGrayBlockOtsu
 *   Either               binarizeGrayAuto
 *   Search sizes         TransformSearchParams, transformSearchParams,
 *                        initTransformSearchParams, scaleTransformSearchParams,
 *                        getVirtualDpiWithDefaults
 *   Angle search         searchPointsAngleChecked (searchPointsAngle is in engine_common.h)
 *   Tile components      collectTileCharBoxes, detectTileWritingDirection
 *   Gap profiles         measureComponentProfiles, measureRowGapProfile,
 *                        measureColumnGapProfile
 *   Camera binarisation  binarizeRegionByLocalMeanDiff, binarizeRectByLocalMeanDiff,
 *                        localMeanDiffThreshold
 *   Local-mean variants  localMeanDiffThresholdFloat, binarizeStretchedByLocalMeanDiff,
 *                        binarizeAveragedByLocalMeanDiff, binarizeByLocalMeanDiffDespeckled,
 *                        horizontalDifferenceEnergy, setRowBit, clearRowBit
 *   Contours             appendContour, deleteContour, freeContourList, appendContourPoint,
 *                        deleteContourPoint, traceOuterContours
 *   Skew                 estimateSkewAngle, estimateSkewByComponentCentres,
 *                        estimateSkewByContours, rotateBinImage, rotateBinImageFull
 *   Character scaling    scaleBinImageXY, scaleBinImageByContours, traceByteImageContours,
 *                        scaleContoursBySpline, connectContourPoints, normaliseContourOrigin,
 *                        drawContourPoints, fillContours, chainCodeBetween, insertContourPoint,
 *                        smoothContourChainCorners, getFastPathLevel, runFastFeaturePath
 *   1-bit utilities      intersectBinRect, getHProjection, getVProjection, isUniformBandH,
 *                        isUniformBandV, sumChainDisplacement, meanWithinOneDeviation,
 *                        countWithinOneDeviation, closeBinRect, dilateBinRect, erodeBinRect,
 *                        rotateBinImageByRuns, rotateBinImageByRunsMerged,
 *                        shrinkBinImageByDensity
 *   Colour lists         resetColorClusterContext (the engine's start and end)
 *
 * Grey images are 8-bit records without palette (0 black, 255 white); 1-bit results have rows
 * of CalculateCje(width, 1) bytes, a set bit black, the leftmost pixel in the top bit.
 * Rectangles are left, top, right, bottom, inclusive. Statuses: 1 success, -111 out of memory,
 * -132 a bad image, others where a function says so.
 */
#ifndef ENOMEN_IMAGEPREP_STAGE_H
#define ENOMEN_IMAGEPREP_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The distortion correction's 1-bit working page released (imageprep/). */
void releaseCorrectionWorkImage(void);

/* Image types of classifyImageByHistogram. */
enum { PREP_TYPE_FLAT = -1, PREP_TYPE_GLOBAL = 0, PREP_TYPE_BLOCKS = 2 };

/* ---- Grey thresholds and binarisation (gray_threshold.cpp) ---- */

/*
 * classifyImageByHistogram
 *   out: type, -1 too little contrast or two balanced classes without inner structure, 0 one
 *        global threshold suffices, 2 block thresholds
 *   out: threshold, the Otsu level of the whole histogram
 *   in:  grey, an 8-bit record without palette
 *   Return: 1; -132 no rows, no columns, no pixels, a palette or another depth
 */
int classifyImageByHistogram(int *type, int16_t *threshold, const CPict *grey);

/* Fills the existing rows of bin (grey's width and height): black where the grey value is above
 * the threshold (signed), the bits after the last pixel of a row 0. */
void binarizeByThresholdReversed(const CPict *grey, CPict *bin, int16_t threshold);

/*
 * makeBinImageByThreshold: bin (empty) becomes a new 1-bit image of grey's size, black where
 * the grey value is at or below the threshold.
 *   Return: 1 (also for a grey image without rows or with a palette, bin then untouched); -111
 */
int makeBinImageByThreshold(const CPict *grey, CPict *bin, uint8_t threshold);

/*
 * binarizeGrayOtsu: one global threshold (calcOtsuThresholdOfGray; mode 1 adds 8 and removes
 * specks afterwards).
 *   in:     grey, 8-bit without palette; mode; polarity, not 0 to decide whether the image is
 *           written light on dark (the dark share, else the border mean, decides)
 *   in/out: bin, empty or with a buffer large enough for the 1-bit page
 *   Return: 1 (mode 1: the speck removal's status); the status of CheckCPictParameter; -132
 *           another depth or a palette; -111 no memory or bin's buffer too small
 */
int binarizeGrayOtsu(const CPict *grey, CPict *bin, int16_t mode, int polarity);

/*
 * binarizeGrayBlockOtsu: block thresholds of classes of similar blocks, interpolated between
 * block centres; a pixel is black below its threshold.
 *   in/out: grey, 8-bit without palette; a nominal resolution below 10 is set to 400
 *   in/out: bin, as binarizeGrayOtsu
 *   Return: 1; the status of CheckCPictParameter; -132; -111 (bin cleared when the working
 *           memory ran out)
 */
int binarizeGrayBlockOtsu(CPict *grey, CPict *bin);

/*
 * binarizeGrayAuto: mode 0 binarizeGrayOtsu (mode 0, no polarity), 1 binarizeGrayBlockOtsu,
 * 2 by the image type (-1: makeBinImageByThreshold at 128); any other mode does nothing.
 *   Return: the binarisation's status (mode 2: the classification's when not 1); 1 otherwise
 */
int binarizeGrayAuto(CPict *grey, CPict *bin, int16_t mode);

/* ---- Search sizes, angle search, tile components (transform_search.cpp,
 * tile_components.cpp, component_profiles.cpp) ---- */

/* The four sizes of the skew measurement and the corner search. */
typedef struct TransformSearchSizes {
    int32_t bigBoxSize;       /* boxes at least this wide and high are not characters */
    int32_t minComponentSize; /* least width plus height of a labelled component */
    int32_t minContourExtent; /* contours smaller than this both ways are dropped */
    int32_t minContourLength; /* contours of at most this many points are dropped */
} TransformSearchSizes;

/* The process-wide search sizes: defaults in tenths of a millimetre and their pixel values for
 * the image at hand. */
typedef struct TransformSearchParams {
    TransformSearchSizes tenths; /* 90, 14, 100, 200 */
    TransformSearchSizes pixels; /* from scaleTransformSearchParams */
} TransformSearchParams;

extern TransformSearchParams transformSearchParams;

/* Sets the four defaults (the pixel values are left as they are). */
void initTransformSearchParams(void);
/* Sets the four pixel values for a scale (1 for every caller) and a nominal resolution;
 * minComponentSize is never below 25. */
void scaleTransformSearchParams(int16_t scale, int16_t resolution);
/*
 * getVirtualDpiWithDefaults: resets the search sizes and the layout parameters to their
 * defaults, then measures the character resolution of the 1-bit image (getVirtualDpi).
 *   Return: getVirtualDpi's status; 1 with *dpi written
 */
int getVirtualDpiWithDefaults(int16_t *dpi, CPict *image);

/* searchPointsAngle, but 0 with the angle untouched for fewer than 2 points. */
int searchPointsAngleChecked(double *angle, const VIPoint *points, int32_t count, double first,
                             double last, double step);

/*
 * collectTileCharBoxes: the character-sized components of a tile appended to *list: labelled
 * (at least minComponentSize), big boxes dropped, pieces of one character merged, boxes within
 * 16 pixels of the tile's border dropped.
 *   Return: 1 (the list may be empty); 0 the tile is a picture, holds too many components or
 *           none; -111
 */
int collectTileCharBoxes(COMP_BOX **list, CPict *image, const int32_t *tile, int16_t scale);

/*
 * detectTileWritingDirection: the card layout's direction estimate over a rectangle.
 *   out: direction, 0 horizontal, 1 vertical (an undecided direction counts as vertical)
 *   Return: 1 (direction 0 when the labelling stopped at 1,000,000 components; 1 for a
 *           rectangle without components, whose direction stays undecided); -111
 * Notes:
 *   1. With more than 8000 components the dot clusters found are erased from the image itself.
 *   2. Resets the layout and segmentation parameters for the image's resolution.
 */
int detectTileWritingDirection(CPict *image, const int32_t *rect, int16_t *direction);

/*
 * measureComponentProfiles: the typical white gap between text rows and between text columns
 * of a rectangle, from its components.
 *   Return: 1 measured (values 0 or more); 0 fewer than 12 usable components or the labelling
 *           stopped (both 0); -111
 */
int measureComponentProfiles(double *rowGap, double *columnGap, const int32_t *rect, CPict *image);
/* The gap between rows of the boxes in rect: the mean accepted gap less the spread of the gap
 * pitch (at least 0.1). Return: 1; -111. */
int measureRowGapProfile(double *value, const COMP_BOX *head, const int32_t *rect,
                         const CPict *image);
/* The same between columns. */
int measureColumnGapProfile(double *value, const COMP_BOX *head, const int32_t *rect,
                            const CPict *image);

/* ---- Camera binarisation (local_mean_diff.cpp, local_mean_variants.cpp) ---- */

/*
 * binarizeRegionByLocalMeanDiff: the rectangle (clipped in place to result) of the grey image
 * binarised by localMeanDiffThreshold and pasted into result at its place.
 *   Return: 1; -111; the status of the cut or the paste
 */
int binarizeRegionByLocalMeanDiff(const CPict *grey, int32_t *rect, CPict *result, int32_t R,
                                  int32_t T);
/* The same entry under a second name. */
int binarizeRectByLocalMeanDiff(const CPict *grey, int32_t *rect, CPict *result, int32_t R,
                                int32_t T);

/*
 * localMeanDiffThreshold: a pixel is black when the window means (half-width R) at two
 * opposite points of one axis and of one diagonal, R away (G = 0.707 R on the diagonals),
 * all exceed it by more than T. Samples off the image count as the global mean.
 *   in:  grey, 8-bit without palette; every cje sample of a row takes part
 *   out: out, empty; a new 1-bit image of grey's size
 *   in:  T, 0 for a fifth of the distance between the two Otsu class means
 *   Return: 1 (also for a grey image without rows or with a palette, out untouched); -111
 */
int localMeanDiffThreshold(const CPict *grey, CPict *out, int32_t R, int32_t T);

/* As localMeanDiffThreshold with floating window means, the white level off the image and T
 * used as given. 1 or -111. */
int localMeanDiffThresholdFloat(const CPict *grey, CPict *out, int32_t R, int32_t T);
/* The grey image stretched to its 0.5 % levels and smoothed (in place), localMeanDiffThreshold
 * of it, then specks up to speckSize removed. 1 or -111. */
int binarizeStretchedByLocalMeanDiff(CPict *grey, CPict *out, int32_t smoothing, int32_t R,
                                     int32_t T, int32_t speckSize);
/* The same on the 3 x 3 average of the grey image (the third argument is not read). */
int binarizeAveragedByLocalMeanDiff(const CPict *grey, CPict *out, int32_t unused, int32_t R,
                                    int32_t T, int32_t speckSize);
/* localMeanDiffThreshold, then specks up to speckSize removed (the third argument is not
 * read). */
int binarizeByLocalMeanDiffDespeckled(const CPict *grey, CPict *out, int32_t unused, int32_t R,
                                      int32_t T, int32_t speckSize);
/* A new 8-bit image of the horizontal difference energy of each row (window a, scale b,
 * spacing c). 1 (nothing written for a grey image without rows or with a palette) or -111. */
int horizontalDifferenceEnergy(const CPict *grey, CPict *out, int32_t a, int32_t b, int32_t c);
/* Sets or clears bit 0x80 >> (x mod 8) of byte x / 8 of row y. */
void setRowBit(unsigned char **rows, int32_t x, int32_t y);
void clearRowBit(unsigned char **rows, int32_t x, int32_t y);

/* ---- Contour lists and border tracing (contour_lists.cpp) ---- */

/* A new zeroed contour (point) at the end of *list, the head made first when *list is null;
 * null when the pool is empty. */
CONTOUR *appendContour(CONTOUR **list);
CONTOUR_PT *appendContourPoint(CONTOUR_PT **list);
/* Unlinks and frees the node (a contour with its points); gives the node before it, null for
 * null. */
CONTOUR *deleteContour(CONTOUR *node);
CONTOUR_PT *deleteContourPoint(CONTOUR_PT *node);
/* Every contour with its points, then the head; *list becomes null. Null is ignored. */
void freeContourList(CONTOUR **list);

/*
 * traceOuterContours: the outer borders of the black components in a rectangle, appended to
 * *list as chain-coded point rings (each point: the code of the step leaving it, page x, y).
 *   in: rect, clipped to 0 .. 8 x cje - 1 and 0 .. height - 1 (nothing traced when left >=
 *       right or top >= bottom); scale, 1 for every caller; keepAll, 0 to drop contours of at
 *       most minContourLength points and those under minContourExtent both ways (the search
 *       sizes as last scaled)
 *   Return: 1; -111 out of memory (contours already appended stay in the list)
 * Notes:
 *   1. A lone pixel is never traced. A contour's first point is its start pixel and its last
 *      the pixel before the walk returns to it; box stays zero.
 */
int traceOuterContours(CONTOUR **list, const CPict *image, const int32_t *rect, int16_t scale,
                       int16_t keepAll);

/* ---- Skew estimation and rotation (skew_estimate.cpp, bin_rotate.cpp) ---- */

/*
 * estimateSkewAngle: the skew of a 1-bit page, positive when a line level on paper runs down
 * to the right.
 *   in:  image (dot clusters may be erased when letterDir is 4); scale, 1 for every caller
 *   out: angle, 0 before the measurement
 *   in:  method, 0 to ask detectWritingDirection, -1 contours first, else component centres
 *        first; letterDir, 0 horizontal, 1 vertical, 2 as 0, 3 as 1, 4 decided per image,
 *        others as 0
 *   Return: 1 angle found; 0 none; -1 out of memory
 */
int estimateSkewAngle(CPict *image, int16_t scale, double *angle, int16_t method,
                      int16_t letterDir);
/* The angle from the centres of character-sized components, tile by tile. 1, 0 or -1. */
int estimateSkewByComponentCentres(CPict *image, int16_t scale, double *angle, int16_t letterDir);
/* The angle from points sampled along long contours, strip by strip. 1, 0 or -1. */
int estimateSkewByContours(CPict *image, int16_t scale, double *angle);

/*
 * rotateBinImage: turns a 1-bit image in place so that a measured angle is straightened;
 * under 2 degrees by shear (size kept), from 2 degrees by rotateBinImageFull with the mode (1
 * enlarges the canvas; the old buffer is released).
 *   Return: 1; -111 out of memory (image unchanged)
 */
int rotateBinImage(CPict *image, int16_t mode, double angle);
/*
 * rotateBinImageFull: dst (without pixels) takes src's header and src turned by angle about
 * the centres; mode 1 enlarges the canvas to hold the whole turned page (width bytes per row
 * x 8), other modes keep the size.
 *   Return: 1; -111 out of memory (dst without pixels)
 */
int rotateBinImageFull(CPict *dst, const CPict *src, int16_t mode, double angle);

/* ---- Character image scaling (char_scaling.cpp, contour_spline.cpp) ---- */

/*
 * scaleBinImageXY: nearest-neighbour scaling by separate factors into dst (without pixels):
 * rows of trunc(W) / 8 + 1 bytes rounded up to 4 (W = width x fx + 0.5), width bytes x 8,
 * height trunc(height x fy + 0.5). A height of 0 gives a record without pixel rows.
 *   Return: 1; -111 out of memory
 */
int scaleBinImageXY(CPict *dst, const CPict *src, double fx, double fy);
/*
 * scaleBinImageByContours: the outlines of src (columns 0 .. right) scaled and smoothed by
 * closed cubic splines, redrawn and filled into dst (without pixels); the result is the
 * bounding box of the scaled outlines, 3 x 3 white when there is none.
 *   Return: 1; -111 out of memory (dst without pixels)
 */
int scaleBinImageByContours(CPict *dst, const CPict *src, int32_t right, double fx, double fy);
/* The outer borders of a byte image's rectangle (nonzero black), each contour with its box and
 * flag -1, no size filter. 1; -111 (with a message on the standard error stream). */
int traceByteImageContours(CONTOUR **list, const CPict *bytes, const int32_t *rect);
/* Each contour of list resampled along closed cubic splines through its points scaled by fx,
 * fy, appended to *out. 1; -111. */
int scaleContoursBySpline(CONTOUR *list, CONTOUR **out, double fx, double fy);
/* Points inserted so that consecutive points are neighbours; counts and codes recomputed.
 * 1; -111. */
int connectContourPoints(CONTOUR *list);
/* Every contour moved so that the union of their boxes starts at (0, 0); its size (3 x 3 when
 * no contour has points). 1. */
int normaliseContourOrigin(CONTOUR *list, int32_t *width, int32_t *height);
/* The byte image cleared, then 1 at every contour point inside it. */
void drawContourPoints(CONTOUR *list, CPict *bytes);
/* Bytes inside an odd number of the closed outlines become 1 as well, the rest 0. 1. */
int fillContours(CONTOUR *list, CPict *bytes);
/* The chain code of the step from (x1, y1) to (x2, y2), 8 when they are not neighbours. */
int chainCodeBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/* A new point (x, y, code 0) linked after at; the contour's count is not changed. 1; -111. */
int insertContourPoint(CONTOUR_PT *at, int32_t x, int32_t y);
/* Square corners of each contour's chain softened: after a diagonal the corner point steps
 * towards the axis between the diagonals, after an even code it is deleted. 1. */
int smoothContourChainCorners(CONTOUR *list);
/* The classifier's fast feature path: level 0, never taken. */
int getFastPathLevel(void);
int runFastFeaturePath(void);

/* ---- 1-bit utilities (bin_utilities.cpp, run_rotation.cpp) ---- */

/*
 * intersectBinRect: inside the rectangle (rows top .. bottom, columns strictly between left
 * and right) a target pixel stays black only where the mask is black; both addressed with the
 * mask's bytes per row.
 *   Return: 0; -1 when the images differ in width or height
 */
int intersectBinRect(const CPict *mask, CPict *target, const int32_t *rect);
/* One (length, gap) pair a ruled line: length (x1 - x0) >> 3, gap to the next line's y0 (0 for
 * the last). From MALLOC (count x 8 + 1 bytes), the caller frees; null when memory is short. */
int32_t *getHProjection(const RuledLinePair *pair);
/* The same over the vertical lines: (y1 - y0) >> 3 and the x0 distance. */
int32_t *getVProjection(const RuledLinePair *pair);
/*
 * isUniformBandH: *flag 1 when the rectangle is over 80 % black or its column profile deviates
 * by less than a quarter of its mean.
 *   Return: 1 tested; 0 rectangle outside the image; -111
 */
int isUniformBandH(int32_t *flag, const int32_t *rect, const CPict *image);
/* The same over the row profile. */
int isUniformBandV(int32_t *flag, const int32_t *rect, const CPict *image);
/* The steps of codes[first .. end - 1] (codes above 7 skipped) summed into *dx, *dy. */
void sumChainDisplacement(const uint8_t *codes, int32_t first, int32_t end, int32_t *dx,
                          int32_t *dy);
/* The mean of the values within one sample standard deviation of their mean. */
double meanWithinOneDeviation(const double *values, int32_t count);
/* The number of those values; *variance the sample variance. */
int32_t countWithinOneDeviation(const double *values, int32_t count, double *variance);
/* The rectangle dilated then eroded into dst (made of src's size when without pixels).
 * 0; -1 src not 1-bit or no work image. */
int closeBinRect(const CPict *src, CPict *dst, const int32_t *rect);
/* Each pixel of the rectangle (clipped) the OR (AND) of its 3 x 3 neighbourhood in src, the
 * pixels outside the image white. dst has src's size. */
void dilateBinRect(const CPict *src, CPict *dst, const int32_t *rect);
void erodeBinRect(const CPict *src, CPict *dst, const int32_t *rect);
/* src turned by angle into dst (without pixels) on the enlarged canvas of rotateBinImageFull,
 * every black run mapped whole, so turned strokes have no holes. Merged: rows of over 300 runs
 * first join runs 3 pixels apart or less. 1; -111. */
int rotateBinImageByRuns(CPict *dst, const CPict *src, double angle);
int rotateBinImageByRunsMerged(CPict *dst, const CPict *src, double angle);
/* dst (without pixels) of width / fx by height / fy, black where the black share of the
 * fx x fy block exceeds threshold. 1; -111; -132 a factor below 1. */
int shrinkBinImageByDensity(CPict *dst, const CPict *src, int32_t fx, int32_t fy, double threshold);

/* ---- Representative-colour lists (color_cluster.cpp) ---- */

/* Empties the process-wide colour context and its distinct-colour list (the engine's start and
 * end do this). */
void resetColorClusterContext(void);

#ifdef __cplusplus
}
#endif

#endif
