/*
 * warpcrop_smart.h: libwarpcrop_smart, perspective correction and cropping of card photos and
 * the removal of the dark margin round a scanned card.
 *
 *   Status codes   WC_OK ... WC_CANCELLED
 *   Corners        searchTransformCoordinatesSmart
 *   Crop           perspectiveDistortionCorrectionAndCrop
 *   Scans          eliminateBlackMargin
 *
 * The operations keep no state between calls; a record passed in is used by one call at a time.
 */
#ifndef WARPCROP_SMART_H
#define WARPCROP_SMART_H

#include <stdint.h>

#include "capture_types.h"
#include "vktimgio.h"

#define WARPCROP_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WC_OK = 1,               /* success */
    WC_NO_MEMORY = -111,     /* a pixel or work buffer could not be allocated */
    WC_BAD_PARAMETER = -132, /* bad corners, depth, size or argument */
    WC_CANCELLED = -141      /* the callback asked to stop */
};

/*
 * searchTransformCoordinatesSmart: the four corners of a card in a camera photo.
 *   in:  image, 8-bit grey, 8-bit palette or 24-bit; not modified
 *   out: x, y, the corners, top left, top right, bottom right, bottom left
 *   in:  cb, called with phase 1 after each preparation step and line search (mode 0 only);
 *        null for none
 *   in:  mode, 0.0 for the search from the card's long straight edges, anything else (NaN
 *        included) for the faster search that fits one line per image side
 *   Return: 1 found; 0 no card (x, y the photo's corners, or the corners found when they fail
 *           the plausibility check: angles within 30 .. 150 degrees); -132 another depth;
 *           -141 cancelled (x, y untouched); -111; another image-library status
 * Notes:
 *   1. Photos larger than 1280 pixels on the longer side are searched shrunk to it; the
 *      corners are in the photo's own pixels.
 */
WARPCROP_API int searchTransformCoordinatesSmart(const CPict *image, int32_t x[4], int32_t y[4],
                                                 CancelCallback cb, double mode);

/* Crop types of perspectiveDistortionCorrectionAndCrop; a value below 1 acts as
 * WC_CROP_WHOLE_CANVAS, one above 5 as WC_CROP_ASPECT_CANVAS. */
enum {
    WC_CROP_WHOLE_CANVAS = 0,  /* canvas of the source size, all of it */
    WC_CROP_BOUNDS = 1,        /* canvas of the source size, the corners' bounding rectangle */
    WC_CROP_MAPPED_BOX = 2,    /* canvas of the source size, the box of the mapped corners */
    WC_CROP_ASPECT_CANVAS = 3, /* canvas at the card's estimated proportions, all of it */
    WC_CROP_ASPECT_BOUNDS = 4, /* that canvas, the corners' bounding rectangle */
    WC_CROP_CARD = 5           /* the card alone at its estimated proportions */
};

/*
 * perspectiveDistortionCorrectionAndCrop: removes the perspective of the card whose corners are
 * x, y (top left, top right, bottom right, bottom left) and cuts it out.
 *   in:  src, 8-bit grey, 8-bit palette or 24-bit
 *   out: dst, an initialised record; on success it holds the result (a buffer it held before is
 *        released); on failure it is untouched
 *   in:  x, y, the corners in src's pixels (may lie outside it)
 *   in:  type, the crop type (WC_CROP_...)
 *   in:  cb, called with phase 2 before the work, after the aspect estimate and (all types but
 *        5) once the canvas is warped; null for none
 *   Return: 1; -132 corners out of order, a corner angle outside 30..150 degrees, an unsupported
 *           depth or a canvas or card too large for an image record; -141 cancelled; -111;
 *           another image-library status of the cut
 * Notes:
 *   1. Points that map outside src are white (the last palette index in a palette image).
 *   2. Type 5 gives dst src's header (file name pointer, resolutions, file options) and its own
 *      copy of src's palette.
 */
WARPCROP_API int perspectiveDistortionCorrectionAndCrop(const CPict *src, CPict *dst,
                                                        const int32_t x[4], const int32_t y[4],
                                                        short type, CancelCallback cb);

/*
 * eliminateBlackMargin: cuts a scanned card out of the dark band the scanner left round it,
 * each side found on its own.
 *   in:  src, 1-bit, 8-bit grey or palette, or 24-bit
 *   out: dst, an initialised record that receives the cut (its former pixels released)
 *   Return: 1; -132 another depth or a bad record; -111; another image-library status
 */
WARPCROP_API int eliminateBlackMargin(const CPict *src, CPict *dst);

#ifdef __cplusplus
}
#endif

#endif
