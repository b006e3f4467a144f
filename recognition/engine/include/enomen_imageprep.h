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

#ifdef __cplusplus
}
#endif

#endif
