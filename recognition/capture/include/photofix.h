/*
 * photofix.h: libPhotofix, the enhancement of camera photos of cards.
 *
 * Status codes of the enhancement stages and, for the blur restoration, a group of its own.
 */
#ifndef PHOTOFIX_H
#define PHOTOFIX_H

#include "capture_types.h"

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

#ifdef __cplusplus
}
#endif

#endif
