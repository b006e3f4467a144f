/*
 * skew_direction.h: the internals of the skew correction of pages, regions and book spreads
 * (skew_correction.cpp) and of the form direction by recognition (form_direction.cpp).
 *
 *   Skew codes       SKEW_...
 *   Skew correction  skewCorrectPage, skewCorrectRegion, skewCorrectBookPages, splitBookPages,
 *                    skewCorrectPageOrBook, skewCorrectionThreshold
 *   Form direction   detectFormDirection, formDirectionCore, FormDirectionCounts,
 *                    decideFormDirection, cutSampleSquare, turnedSampleRect
 *
 * The exports (AutoImageSkewCorrection, AutoBookImageSkewCorrection,
 * AutoImageRegionSkewCorrection, AutoCorrectFormDirection) are in enomen_imageprep.h. Angles
 * are degrees, positive when a line level on paper runs down to the right; rectangles are
 * left, top, right, bottom, inclusive.
 */
#ifndef ENOMEN_IMAGEPREP_SKEW_DIRECTION_H
#define ENOMEN_IMAGEPREP_SKEW_DIRECTION_H

#include <stdint.h>

#include "enomen.h"

namespace eng {

/* ---- Skew correction (skew_correction.cpp) ---- */

/* Statuses of the skew corrections. */
enum : int16_t {
    SKEW_NO_ANGLE = 0,   /* the measure found no angle (region, book) */
    SKEW_NOT_NEEDED = 1, /* the angle lies strictly inside the threshold band */
    SKEW_CORRECTED = 2,  /* beyond the threshold; with rotation the image was turned */
    SKEW_NO_PIXELS = 3,  /* the page has no pixels; for a region: not pasted back */
    SKEW_TOO_LARGE = 4,  /* beyond 20 degrees either way: nothing turned */
    SKEW_NO_MEMORY = -1  /* out of memory */
};

/* The half-width of the band of angles that need no correction: 0.2 degrees for the
 * contours-first method -1, 0.4 for every other method. */
double skewCorrectionThreshold(int16_t method);

/*
 * skewCorrectPage: the page (record 0 of info) measured and, with rotate set and an angle
 * beyond the threshold, turned upright in place (from 2 degrees on a larger canvas).
 *   out: angle, the measured angle (0 when none was found)
 *   Return: 1 no correction needed (also when no angle was found); 2 corrected, or beyond the
 *           threshold without rotate; 3 no pixels; 4 beyond 20 degrees; -1 out of memory
 * Notes:
 *   1. The halvings are not rebuilt.
 */
int16_t skewCorrectPage(double *angle, ImageInfo *info, int16_t method, int16_t letterDir,
                        int32_t rotate);
/*
 * skewCorrectRegion: the rectangle of the page cut out, measured and, with rotate set and an
 * angle beyond the threshold, turned on its own canvas and pasted back at its place.
 *   in/out: rect, ordered and clamped to the page in place
 *   out:    angle, the measured angle (0 when none was found)
 *   Return: 1; 2; 0 no angle found; 3 the turned rectangle could not be pasted back (the page
 *           unchanged); 4; -1 out of memory; the cut's status when the rectangle is unusable
 */
int16_t skewCorrectRegion(double *angle, ImageInfo *info, int32_t *rect, int16_t method,
                          int16_t letterDir, int32_t rotate);
/*
 * skewCorrectBookPages: an open book's two pages found by the layout (splitBookPages over the
 * page less a 16-pixel border) and corrected each as a region.
 *   out: leftAngle, rightAngle (left untouched when no split was made); leftRect, rightRect
 *   Return: 1 both pages needed nothing, or no split was found; 2 otherwise; 0 or 4 as the
 *           first page that gave it; -1 out of memory
 */
int16_t skewCorrectBookPages(double *leftAngle, double *rightAngle, int32_t *leftRect,
                             int32_t *rightRect, ImageInfo *info, int16_t method, int16_t letterDir,
                             int32_t rotate);
/*
 * splitBookPages: the layout of the search rectangle (text and pictures, writing direction
 * decided per region, no ruled lines) split halfway between the leftmost and the rightmost
 * text field of at least 3 mm both ways.
 *   out: leftPage, rightPage, the search rectangle up to and from the split column
 *   Return: 1 split; 0 the layout found no field; -111 out of memory
 * Notes:
 *   1. The page is laid out through a record that shares its pixels; the text image the
 *      layout writes is a work image of its own, released afterwards.
 */
int splitBookPages(const int32_t *search, int32_t *leftPage, int32_t *rightPage, CPict *page);
/* 3 for a page without pixels; book 0 skewCorrectPage, else both angles 0 and
 * skewCorrectBookPages. */
int16_t skewCorrectPageOrBook(double *leftAngle, double *rightAngle, int32_t *leftRect,
                              int32_t *rightRect, ImageInfo *info, int16_t method,
                              int16_t letterDir, int16_t book, int32_t rotate);

/* ---- Form direction (form_direction.cpp) ---- */

/* The evidence of one orientation k (0 as scanned, 1, 2, 3 turned clockwise k quarters): the
 * first-candidate distances below the recognition threshold (good; each adds its margin below
 * the threshold to the good sum) and the others (poor; each adds its distance). */
struct FormDirectionCounts {
    int32_t goodSum[4];
    int32_t goodCount[4];
    int32_t poorSum[4];
    int32_t poorCount[4];
};

/*
 * decideFormDirection: the orientation p with the least poor sum and g with the greatest good
 * sum (the first on ties); when they agree and p has no more poor than good matches, the
 * direction is 0, 270, 180 or 90 for p = 0, 1, 2, 3.
 *   Return: 1 decided (*direction set); 0 undecided (*direction untouched)
 */
int decideFormDirection(const FormDirectionCounts &counts, int16_t *direction);
/*
 * cutSampleSquare: the square of side max(box width, height) rounded up to 8, from the box's
 * top-left corner, clipped to the page, copied bit-aligned into a new 1-bit image (rows of
 * (clipped right - left + 8) / 8 bytes, the bits past the clipped right edge clear).
 *   Return: 1; -111
 */
int cutSampleSquare(const CPict *page, const int32_t *box, CPict *out);
/* The character's rectangle in its cut-out after turn quarter turns clockwise (1, 2 or 3)
 * by makeRotatedBinImageRight90, for a character of bw x bh at the cut-out's top-left; W and H
 * the turned cut-out's 8 x cje and height. */
void turnedSampleRect(int turn, int32_t bw, int32_t bh, int32_t W, int32_t H, int32_t *rect);
/*
 * detectFormDirection: samples of character-sized components (tile by tile, else over the
 * whole page) recognised in four orientations.
 *   out: direction, 0, 90, 180 or 270: the clockwise angle by which the form lies turned
 *   Return: 1 decided; 0 undecided or too few samples; the non-positive status of the
 *           reading's set-up; -111 out of memory or a classifier failure
 * Notes:
 *   1. Leaves the classifier in line-recognition mode 1 and the set-up of the build's form
 *      (imageprep_build_form.h; the base: character-kind set 0, zoom mode 2). A reading is
 *      confident below the form's limit.
 */
int detectFormDirection(CPict *image, int16_t *direction);
/* How a build reads the samples of the form direction: prepare sets the recogniser up once
 * (its non-positive status ends the detection), read recognises the cut-out's rectangle of
 * recg (-111 or another status other than 1 is a failure). */
struct FormDirectionReading {
    int (*prepare)();
    int (*read)(CPict *cut, RECG *recg);
};
/* The build's reading (form_direction_reading_base.cpp in the base build). */
const FormDirectionReading &formDirectionReading();
/* detectFormDirection with the given reading; a sample counts as read below
 * the build form's limit (imagePrepBuildForm().formDirectionLimit). */
int detectFormDirectionAs(CPict *image, int16_t *direction, const FormDirectionReading &reading);
/*
 * formDirectionCore
 *   in/out: image; with turn set a turned form is replaced by its upright turn
 *   out:    direction
 *   Return: 1 direction 0; 2 direction 90, 180 or 270; 0 undecided; 3 no pixels; -1 out of
 *           memory, or any other failure of the detection
 */
int formDirectionCore(CPict *image, int32_t turn, int16_t *direction);

}  // namespace eng

#endif
