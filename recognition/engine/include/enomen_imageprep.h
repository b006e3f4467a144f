/*
 * enomen_imageprep.h: image preparation of the engine (recognition/engine/imageprep).
 *
 *   Grey thresholds      classifyImageByHistogram (calcOtsuThreshold, otsuThresholdOfHistogram,
 *                        calcOtsuThresholdOfGray and calcOtsuStatsOfGray are in
 *                        engine_common.h)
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
 *   Camera binarisation  LocalMeanDifferBinarize, binarizeRegionByLocalMeanDiff,
 *                        binarizeRectByLocalMeanDiff, localMeanDiffThreshold
 *   Local-mean variants  localMeanDiffThresholdFloat, binarizeStretchedByLocalMeanDiff,
 *                        binarizeAveragedByLocalMeanDiff, binarizeByLocalMeanDiffDespeckled,
 *                        horizontalDifferenceEnergy, setRowBit, clearRowBit
 *   Contours             appendContour, deleteContour, freeContourList, appendContourPoint,
 *                        deleteContourPoint, traceOuterContours
 *   Skew                 estimateSkewAngle, estimateSkewByComponentCentres,
 *                        estimateSkewByContours, rotateBinImage, rotateBinImageFull
 *   Skew correction      AutoImageSkewCorrection, AutoBookImageSkewCorrection,
 *                        AutoImageRegionSkewCorrection
 *   Form direction       AutoCorrectFormDirection
 *   Character scaling    scaleBinImageXY, scaleBinImageByContours, traceByteImageContours,
 *                        scaleContoursBySpline, connectContourPoints, normaliseContourOrigin,
 *                        drawContourPoints, fillContours, chainCodeBetween, insertContourPoint,
 *                        smoothContourChainCorners, getFastPathLevel, runFastFeaturePath
 *   1-bit utilities      intersectBinRect, getHProjection, getVProjection, isUniformBandH,
 *                        isUniformBandV, sumChainDisplacement, meanWithinOneDeviation,
 *                        countWithinOneDeviation, closeBinRect, dilateBinRect, erodeBinRect,
 *                        rotateBinImageByRuns, rotateBinImageByRunsMerged,
 *                        shrinkBinImageByDensity
 *   Distortion           perspectiveDistortionCorrection, perspectiveDistortionCorrectionEX,
 *                        perspectiveDistortionCorrection_eco, AutoDistortionCorrection,
 *                        AutoDistortionCorrection_eco, searchTransformCoordinates,
 *                        searchTransformCoordinates_eco, AutoExpand (the internals are in the
 *                        imageprep folder's distortion.h)
 *   Interpolated turns   AntiAliasRotation, AntiAliasRotationOptimized, AntiAliasRotationExtend,
 *                        AntiAliasRotationOptimizedExtend
 *   Colour lists         repre_color, repre_info, create_repre_list, free_repre_list,
 *                        free_repre_info, RepresentativeColorExtranction,
 *                        RepreAutoParams, RepresentativeColorExtranctionAuto,
 *                        ColorImageLocalBinarization, resetColorClusterContext (the
 *                        working context and its helpers are in the imageprep folder's
 *                        color_cluster.h)
 *   Colour forms         ColorInfoNode, ColorInfo, freeColorInfo, saveColorInfoToFile,
 *                        loadColorInfoToFile, ColorFormBinarization,
 *                        RemoveColorInfoFromBinPICT, VIGetLetterColorFromCPICT,
 *                        VIGetForegroundColorInfoFromCPICT, CharacterRegionExtranction (the
 *                        workers are in the imageprep folder's color_forms.h)
 *   Heading characters   VIExtractHeadLineCharacterImage (the erosion and dilation, the
 *                        judgement and the extraction's workers are in the imageprep folder's
 *                        heading_chars.h)
 *
 * Grey images are 8-bit records without palette (0 black, 255 white); 1-bit results have rows
 * of CalculateCje(width, 1) bytes, a set bit black, the leftmost pixel in the top bit.
 * Rectangles are left, top, right, bottom, inclusive. Functions marked ENOMEN_API are exported;
 * the others serve the engine's stages. Statuses: 1 success, -111 out of memory, -132 a bad
 * image, others where a function says so.
 */
#ifndef ENOMEN_IMAGEPREP_H
#define ENOMEN_IMAGEPREP_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses of the camera binarisation. */
enum {
    PREP_ERR_CLASSIFY = -101,     /* the grey image could not be classified */
    PREP_ERR_PROVISIONAL0 = -102, /* the provisional one-threshold page failed */
    PREP_ERR_PROVISIONAL2 = -103  /* the provisional block page failed */
};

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
 * LocalMeanDifferBinarize: the 1-bit page of a photographed card; every pixel is compared with
 * the mean grey of windows of 57 x 57 pixels centred on eight points around it.
 *   in:  source, 24-bit, or 8-bit with or without a palette; not changed
 *   out: result, an initialised empty record; the 1-bit page of the source's size
 *   Return: 1; -132 another depth (result untouched); -101 the grey image could not be
 *           classified; -102, -103 the provisional page failed; -111 out of memory; the status
 *           of a failed cut or paste. On failure result may hold a page for the caller to clear.
 * Notes:
 *   1. Resets the search sizes and the layout parameters (the character resolution of a
 *      provisional page is measured).
 */
ENOMEN_API int16_t LocalMeanDifferBinarize(CPict *source, CPict *result);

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

/* ---- Skew correction and form direction (skew_correction.cpp, form_direction.cpp; the
 * internals are in the imageprep folder's skew_direction.h) ---- */

/*
 * AutoImageSkewCorrection: the page (record 0 of info) measured (estimateSkewAngle, scale 1)
 * and turned upright in place when the angle lies outside the band of no correction (strictly
 * inside plus or minus 0.2 degrees for method -1, 0.4 for the others); a turn of 2 degrees or
 * more enlarges the page. The four halvings are then made again.
 *   out: angle, the measured angle (0 when none was found)
 *   in:  method and letterDir as estimateSkewAngle
 *   Return: 1 corrected and the halvings rebuilt, or no correction needed; 3 the page has no
 *           pixels; 4 beyond 20 degrees either way (nothing turned); -1 out of memory; -111
 *           the halvings could not be rebuilt (the page is corrected)
 * Notes:
 *   1. A correction and a page that needed none both give 1: beyond the band, the out angle
 *      says that the page was turned.
 */
ENOMEN_API int16_t AutoImageSkewCorrection(double *angle, ImageInfo *info, int16_t method,
                                           int16_t letterDir);
/*
 * AutoBookImageSkewCorrection: the two pages of an open book, split halfway between the text
 * the layout finds furthest left and right (16 pixels from the page's edges), straightened
 * each inside its half; then the halvings are made again.
 *   out: leftAngle, rightAngle, 0 first
 *   Return: 1 corrected, neither page needed it, or the layout found no field; 0 a page gave
 *           no angle; 3 no pixels; 4 a page beyond 20 degrees; -1; -111 as above
 */
ENOMEN_API int16_t AutoBookImageSkewCorrection(double *leftAngle, double *rightAngle,
                                               ImageInfo *info, int16_t method,
                                               int16_t letterDir);
/*
 * AutoImageRegionSkewCorrection: the rectangle measured on its own and straightened on its own
 * canvas, pasted back at its place (the page outside it unchanged); then the halvings are made
 * again.
 *   in/out: rect, left, top, right, bottom; ordered and clamped to the page
 *   out:    angle
 *   Return: 1; 0 no angle found; 3 no pixels, or the turned rectangle could not be pasted back
 *           (page unchanged); 4; -1; -111 as above; -132 a rectangle outside the page
 */
ENOMEN_API int16_t AutoImageRegionSkewCorrection(double *angle, ImageInfo *info, int32_t *rect,
                                                 int16_t method, int16_t letterDir);
/*
 * AutoCorrectFormDirection: decides whether the 1-bit form lies upright or turned by 90, 180 or
 * 270 degrees, by recognising up to some 70 character-sized components in all four turns with
 * the main classifier (the engine must be started on a data folder).
 *   Return: 1 a direction was decided (whichever); 0 undecided or too few characters; 3 the
 *           image has no pixels; -1 out of memory or a classifier failure
 * Notes:
 *   1. The image is not turned and the direction is not handed back.
 *   2. The classifier is left in line-recognition mode 1, character-kind set 0, zoom mode 2.
 */
ENOMEN_API int AutoCorrectFormDirection(CPict *image);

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

/* ---- Distortion correction and expansion (perspective_warp.cpp, distortion_correction.cpp,
 * strip_edge_angles.cpp, auto_expand.cpp) ----
 * Corners are x[4], y[4]: 0 top left, 1 top right, 2 bottom right, 3 bottom left. */

/*
 * perspectiveDistortionCorrection: the quadrilateral of the corners mapped onto the upright
 * rectangle of the middles of its edges, in an image of the source's size; every output pixel
 * is sampled backwards, bilinearly (grey, colour) or by the nearest pixel (palette). Pixels
 * from outside the source (its last column and row included) become white, or the last
 * palette index.
 *   in:     source, 8 or 24 bits
 *   in/out: output; written in place when it has pixels of the source's width, height and
 *           bytes per row, else made a copy of the source first
 *   Return: 1; -132 another depth (output untouched); the copy's status
 */
ENOMEN_API int perspectiveDistortionCorrection(CPict *source, CPict *output, int x[4], int y[4]);
/* The warp, then the outer bounds of the given corners cut out into output (released first).
 * Return: the cut's status (1); 0 when the warp fails. */
ENOMEN_API int perspectiveDistortionCorrectionEX(CPict *source, CPict *output, int x[4], int y[4]);
ENOMEN_API int perspectiveDistortionCorrection_eco(CPict *source, CPict *output, int x[4],
                                                   int y[4]);

/*
 * searchTransformCoordinates: the corners of the text area of a page from the directions of
 * its text lines near the top and the bottom and of its margins.
 *   in:  bin, 1-bit; a 4-, 8- or 24-bit page is turned grey and binarised first
 *   out: x, y; the corners of the whole image, (0, 0), (W, 0), (W, H), (0, H), when nothing
 *        is found
 *   Return: 1 found; 0 not found; -111 out of memory
 * Notes:
 *   1. Resets the search sizes and the layout parameters; keeps its 1-bit working page until
 *      the engine's termination.
 */
ENOMEN_API int searchTransformCoordinates(CPict *bin, int x[4], int y[4]);
ENOMEN_API int searchTransformCoordinates_eco(CPict *bin, int x[4], int y[4]);
/*
 * AutoDistortionCorrection: a photographed page straightened in place (its size kept).
 *   in/out: image, 4, 8 or 24 bits; replaced by the corrected image only on success
 *   Return: 1 corrected, or no correction found; 0 another depth (untouched); the status of
 *           the first failing step (image untouched)
 */
ENOMEN_API int AutoDistortionCorrection(CPict *image);
ENOMEN_API int AutoDistortionCorrection_eco(CPict *image);
/*
 * AutoExpand: source enlarged into output so that its characters would be at 320 dots per
 * inch (at most 4 times) when their measured resolution is below 250; otherwise a copy.
 *   in:  source, 1, 8 or 24 bits
 *   out: output (released first); factor, the enlargement (1 for a copy)
 *   Return: the scaling's or copy's status (1); -1 another depth; a conversion's or the
 *           measure's status
 */
ENOMEN_API int AutoExpand(CPict *source, CPict *output, double *factor);

/* ---- Interpolated rotation (antialias_rotation.cpp) ---- */

/*
 * AntiAliasRotation
 *   in/out: image of 1, 8 (without palette) or 24 bits, turned in place on its own canvas
 *   in:     mode, 2 bicubic, any other value bilinear; angle in degrees
 *   Return: 1; -1 another depth or a palette (image unchanged); -111 no memory (image
 *           unchanged); -132 no image
 * Notes:
 *   1. Pixels whose source lies outside the readable range become white. Even a turn by 0
 *      moves the picture one pixel up and to the left.
 *   2. The image keeps its header, without file name or palette.
 */
ENOMEN_API int32_t AntiAliasRotation(CPict *image, int16_t mode, double angle);
/* Bilinear, except within 1 to 6 degrees of a right angle (by the horizontal resolution: 1 up
 * to 249 dpi, 2 up to 349, 4 up to 449, else 6), where VISimpleRotation turns the image and its
 * result is returned. */
ENOMEN_API int32_t AntiAliasRotationOptimized(CPict *image, double angle);
/*
 * AntiAliasRotationExtend
 *   in:  src, unchanged; mode and angle as AntiAliasRotation
 *   out: dst, src's header on the canvas that holds the whole turn; a buffer it held is
 *        released first
 *   Return: 1; -1 depth or palette; -111 no memory (dst without pixels); -132 dst is src
 */
ENOMEN_API int32_t AntiAliasRotationExtend(const CPict *src, CPict *dst, int16_t mode,
                                           double angle);
/* Bilinear into dst, or near a right angle VIExtendRotation with the enlarged canvas. */
ENOMEN_API int32_t AntiAliasRotationOptimizedExtend(const CPict *src, CPict *dst, double angle);
/* ---- Representative-colour lists (color_cluster.cpp) ---- */

/* One representative colour of an image rectangle. */
typedef struct repre_color {
    int16_t kind;    /* 0 the first (most populous) colour, 1 the others; callers mark their
                        own roles over it */
    int16_t r, g, b; /* the colour standing for the cluster: the nearest palette entry, or the
                        cluster colour itself for a 24-bit image */
    int16_t y, i, q; /* the cluster colour in YIQ units (histogram bin indices while peaks are
                        being collected) */
    double weight;   /* pixels of the cluster, or the histogram count of a peak */
    double radius;   /* squared YIQ distance within which a pixel belongs to the first colour
                        without a search; only the first node's counts, 0 not set */
    struct repre_color *next;
    struct repre_color *prev;
    uint8_t paletteIndex; /* the palette entry in r, g, b (palette images only) */
} repre_color;

/* A list of representative colours: circular, doubly linked, held as a pointer to its
 * sentinel node (which carries no colour); null is no list. The first colour is the node
 * after the sentinel. Colour nodes come from MALLOC, the sentinel from the C heap. */
typedef repre_color repre_info;

/* A new node appended at the tail of *list (its fields zero), the sentinel made when *list is
 * null. Null when memory is short: the list is then as it was. */
ENOMEN_API repre_color *create_repre_list(repre_info **list);
/* Frees every node and the sentinel and sets *list to null; a null *list is ignored. */
ENOMEN_API void free_repre_list(repre_info **list);
/* free_repre_list when list is not null. */
ENOMEN_API void free_repre_info(repre_info **list);

/*
 * RepresentativeColorExtranction: the k colours that best stand for a rectangle of a palette
 * image, most populous first (kind 0, the others 1), by k-means over its YIQ histogram.
 *   in:     image, 4- or 8-bit with palette; k, 2 up to the palette count
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   out:    list, a new list (a list it held is not freed)
 *   Return: 1; 0 fewer than k colours in the rectangle (no list); -132 bad k, rectangle or
 *           list pointer; -111; -901 no clustering run succeeded
 */
ENOMEN_API int RepresentativeColorExtranction(CPict *image, int32_t *rect, int16_t k,
                                              repre_info **list);

/* The optional parameters of RepresentativeColorExtranctionAuto. */
typedef struct RepreAutoParams {
    double mergeFactor;  /* peaks within 16 x this many bins of a heavier one merge (0.66) */
    double peakFraction; /* a peak needs sqrt(area) x fraction x scale pixels (0.1) */
    int16_t peakScale;   /* (5) */
} RepreAutoParams;

/*
 * RepresentativeColorExtranctionAuto: the representative colours of a rectangle of a palette
 * or 24-bit image, as many as its YIQ histogram has peaks that stand out, heaviest first (the
 * first, kind 0, is the dominant colour; its radius is half the squared YIQ distance to the
 * nearest other colour).
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   out:    count, the colours found
 *   in:     params, or null for the defaults
 *   out:    list, a new list (a list it held is not freed)
 *   Return: 1; -132 bad image, rectangle or pointer; -111
 */
ENOMEN_API int RepresentativeColorExtranctionAuto(CPict *image, int32_t *rect, int16_t *count,
                                                  const RepreAutoParams *params, repre_info **list);

/*
 * ColorImageLocalBinarization: a rectangle of a palette image in black and white by its two
 * representative colours: background is the one nearest to the mean colour of the pixels just
 * outside the rectangle (the more populous one when the rectangle is the whole image), every
 * pixel nearer the other is black. Pixels of bin outside the rectangle keep their values.
 *   in:     image, 8-bit with palette
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   in/out: bin, a 1-bit image at least the image's size, or an empty record (made white)
 *   Return: 1; 0 fewer than two colours in the rectangle (bin untouched); -132 not a palette
 *           image, a bad rectangle or bin; -111; -901 the clustering gave no result
 */
ENOMEN_API int ColorImageLocalBinarization(CPict *image, int32_t *rect, CPict *bin);

/* Empties the process-wide colour context and its distinct-colour list (the engine's start and
 * end do this). */
void resetColorClusterContext(void);

/* ---- Colour forms (color_info.cpp, color_form.cpp, letter_color.cpp, color_regions.cpp) ---- */

/* Statuses of the character regions by colour. */
enum {
    PREP_REGIONS_BY_KNOWN = -301, /* drawn by the known colours, which matched well */
    PREP_REGIONS_POOR = -302      /* drawn by the known colours, which matched poorly */
};

/* One colour of a ColorInfo: a chain colour, or an occupied colour cell by its lower corner. */
typedef struct ColorInfoNode {
    int32_t count; /* the cell's pixels when measured; undefined when loaded and in the chain */
    int16_t r, g, b;
    struct ColorInfoNode *next;
} ColorInfoNode;

/* The colours of a foreground: the chain mean -> lower corner -> upper corner (exactly three
 * nodes) and the null-terminated list of occupied cells of 16 levels a channel (each channel
 * of a cell a multiple of 16, 0..240). Nodes come from MALLOC; the record is the caller's. */
typedef struct ColorInfo {
    int16_t status;       /* 1 once measured; the file functions leave it alone */
    ColorInfoNode *chain; /* mean colour, lower corner, upper corner */
    ColorInfoNode *cells;
} ColorInfo;

/* Frees every node of the chain and of the cell list and sets both pointers to null; a null
 * record is ignored. */
ENOMEN_API void freeColorInfo(ColorInfo *info);

/*
 * saveColorInfoToFile: the record as text: the three chain colours a line each, an empty line,
 * one line a cell in list order, then the end mark 256 without a line end; every number
 * right-aligned in 4 characters ("%4d").
 *   Return: 1; -121 the file cannot be created; -122 it could not be written whole; -132 no
 *           record, no path, or a chain without its three colours
 */
ENOMEN_API int saveColorInfoToFile(const ColorInfo *info, const char *path);

/*
 * loadColorInfoToFile: a file written by saveColorInfoToFile read into the record; its cell
 * list runs in the reverse of the file's order. The chain and list the record held before are
 * overwritten, not freed.
 *   Return: 1; -121 the file cannot be opened; -123 the file ends before its end mark, a field
 *           is not a decimal number of at most 4 characters, a line holds more or fewer than
 *           three fields, or a colour lies outside 0..255; -111 out of memory; -132 no record
 *           or no path. On every failure the record is as it was and nothing read stays
 *           allocated.
 */
ENOMEN_API int loadColorInfoToFile(ColorInfo *info, const char *path);

/*
 * ColorFormBinarization: a colour form in black and white against its ground: the dominant
 * colour of the rectangle (RepresentativeColorExtranctionAuto) is the ground, and every pixel
 * of the rectangle with a channel below the ground's channel + offset - 30 becomes black.
 *   in:     image, 8-bit or 4-bit with palette, or 24-bit
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image
 *   in:     offset, positive narrows the margin below the ground, negative widens it
 *   out:    bin, an empty record that becomes a 1-bit image of the image's size (a buffer it
 *           held is dropped, not released)
 *   Return: 1; -111; -132 bad image, rectangle or record
 */
ENOMEN_API int ColorFormBinarization(CPict *image, int32_t *rect, int16_t offset, CPict *bin);

/*
 * RemoveColorInfoFromBinPICT: the black pixels of a rectangle whose colour in image, lowered
 * to its cell of 16 levels a channel, lies in the info's colour box and is one of its cells,
 * made white. The rectangle is clipped to the image and to out, not ordered: a reversed one
 * changes nothing.
 *   in:     image, 8-bit with palette (or grey) or 24-bit
 *   in:     bin, the 1-bit page, copied into out when out has no pixels
 *   in/out: out, a 1-bit image with pixels (bin is then not read), or an empty record
 *   Return: 1; -111; -132 no image, no out, an out that is not 1-bit, or an info without its
 *           chain of three colours (out then as it was)
 */
ENOMEN_API int RemoveColorInfoFromBinPICT(CPict *image, const CPict *bin, int32_t *rect,
                                          ColorInfo *info, CPict *out);

/*
 * VIGetLetterColorFromCPICT: the mean colour of the pixels of a rectangle of colour that are
 * black in mask (the letters).
 *   in:     colour, 8-bit (palette or grey), 24-bit or 4-bit with palette; mask, 1-bit over the
 *           same coordinates
 *   in/out: rect, ordered and clipped to the mask and to the colour image
 *   out:    rgb, R, G, B; (0, 0, 0) when the rectangle has no black mask pixel
 *   Return: 1; 0 no black mask pixel (also when an image or the rectangle is unusable);
 *           -132 the mask is not 1-bit or no output
 */
ENOMEN_API int VIGetLetterColorFromCPICT(const CPict *colour, const CPict *mask, int32_t *rect,
                                         int16_t rgb[3]);

/*
 * VIGetForegroundColorInfoFromCPICT: the ColorInfo of the pixels of a rectangle that are black
 * in mask: mean colour, the box of their cells' lower corners, and every occupied cell (last
 * visited first, R outermost). Without black mask pixels: mean (0, 0, 0), lower corner
 * (255, 255, 255), upper corner (0, 0, 0), no cells. The chain and list the record held
 * before are overwritten, not freed.
 *   Return: 1; -132 the mask is not 1-bit or no record; -111 (the record then as it was)
 */
ENOMEN_API int VIGetForegroundColorInfoFromCPICT(const CPict *colour, const CPict *mask,
                                                 int32_t *rect, ColorInfo *info);

/*
 * CharacterRegionExtranction: the pixels of a rectangle separated by colour into 1-bit images
 * of the rectangle's size. The rectangle's k + n representative colours are extracted (n the
 * known colours); each known colour claims the nearest of them and gives it its kind, the
 * rest are kind 2. When the known colours matched closely and the unclaimed ones lie apart,
 * each pixel is drawn by the kind of its nearest extracted colour: kind 1 into text, kind 2
 * into other, both into both; otherwise (and for k = 0) by the known colours themselves.
 *   in:     image, 8-bit or 4-bit with palette; k; known, a repre_info list with kinds
 *   in/out: rect, ordered and clipped to the image
 *   out:    other, text, both, each null or a record made in place (a buffer it held is freed)
 *   Return: 1 drawn by the extracted colours; -301 drawn by the known colours, which matched
 *           well; -302 drawn by the known colours, which matched poorly; -132 no known list or
 *           a bad rectangle; -111; another failure of RepresentativeColorExtranction
 */
ENOMEN_API int CharacterRegionExtranction(CPict *image, int32_t *rect, int16_t k,
                                          repre_info **known, CPict *other, CPict *text,
                                          CPict *both);

/* ---- Heading characters (heading_extract.cpp) ---- */

/*
 * VIExtractHeadLineCharacterImage: the heading characters of a rectangle, also white on a
 * dark band or in very heavy or light type, replace the rectangle's content black on white.
 *   in/out: image, 1-bit; everything in the rectangle but the heading characters turns white
 *   in/out: rect, left, top, right, bottom, ordered and clipped to the image in place (all
 *           zero: the whole image)
 *   Return: 1 found and pasted; 0 none found (image unchanged); -132 no image, no pixels,
 *           no rows or columns or not 1-bit; -111 out of memory (image unchanged); the image
 *           library's failures of the cut-out and the paste
 */
ENOMEN_API int VIExtractHeadLineCharacterImage(CPict *image, int32_t *rect);

#ifdef __cplusplus
}
#endif

#endif
