/*
 * photofix.h: libPhotofix, the enhancement of camera photos of cards.
 *
 * Status codes of the enhancement stages and, for the blur restoration, a group of its own;
 * the enhancement entries and the quality estimate.
 *
 * The entries keep the caller's callback in one process-wide pointer for the time of a call,
 * so a process runs one enhancement at a time.
 */
#ifndef PHOTOFIX_H
#define PHOTOFIX_H

#include <stdint.h>

#include "capture_types.h"
#include "vktimgio.h"

#define PHOTOFIX_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

enum {
    PF_OK = 1,               /* success */
    PF_NO_MEMORY = -111,     /* a pixel or work buffer could not be allocated */
    PF_BAD_PARAMETER = -132, /* bad image, depth or argument */
    PF_CANCELLED = -141      /* the callback asked to stop */
};

/* Statuses of the blur restoration, passed on by the pipeline as they stand. */
enum {
    PF_RESTORE_OK = 0,
    PF_RESTORE_BAD_ARGUMENT = -2,
    PF_RESTORE_NO_MEMORY = -4,
    PF_RESTORE_BAD_IMAGE = -5 /* not 24-bit, or under 20 pixels on a side */
};

/*
 * CameraImageEnhancementForOCRWithCB: enhances the photo src (8-bit grey, 8-bit palette or
 * 24-bit; only read) into dst, an initialised record whose former contents are released.
 *   mode 0      dst becomes a copy of src (any depth); the cells are not used
 *   mode 1      level stage, shading correction, thresholded unsharp mask
 *   mode 2      as 1, with edge darkening and a softer tone curve
 *   mode 3      contrast stretch only
 *   mode 4      level stage and tone curve without shading correction
 *   mode 5      the plan that estimate_image_quality proposes
 *   mode 6      the plan of the caller's cells
 *   other       as mode 1
 *   p1..p4      the cells (required in every mode but 0): enhancement level (3 stretch, 4 tone
 *               curve, 5 or 0 shading correction), smoothing flag, restoration flag, mean
 *               brightness 0..255 (the level stage runs only up to 180). Written on success
 *               only: modes 1-4 give 5, 0, 0, 0; modes 5 and 6 the plan that ran.
 *   callback    progress and cancel callback, or null
 *   Return: 1; -132 bad image, depth under 8, null cells or a mode-6 cell out of range; -111;
 *           -141 cancelled; -2, -4, -5 from the blur restoration; an image-library status.
 *           On failure dst is untouched unless the failure came while writing it.
 */
PHOTOFIX_API int16_t CameraImageEnhancementForOCRWithCB(const CPict *src, CPict *dst,
                                                        CancelCallback callback, int16_t mode,
                                                        uint16_t *p1, uint16_t *p2, uint16_t *p3,
                                                        uint16_t *p4);

/* The entry above with four cells of its own, all 0 (mode 6 then runs the level-5 plan
 * without smoothing or restoration), which are discarded. */
PHOTOFIX_API int16_t CameraImageEnhancementWithCB(const CPict *src, CPict *dst,
                                                  CancelCallback callback, int16_t mode);

/*
 * estimate_image_quality: measures a photo (8-bit or 24-bit) and proposes the cells of mode 6:
 * p1 the enhancement level (3, 4 or 5), p2 smoothing, p3 restoration (only with 5), p4 the mean
 * grey. What cannot be measured counts as 0; a null cell is skipped. Return: 1.
 */
PHOTOFIX_API int16_t estimate_image_quality(const CPict *image, uint16_t *p1, uint16_t *p2,
                                            uint16_t *p3, int16_t *p4);

#ifdef __cplusplus
}
#endif

#endif
