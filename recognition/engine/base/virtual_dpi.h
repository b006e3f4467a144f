/*
 * virtual_dpi.h: enlarging a card whose characters are small (virtual_dpi.cpp).
 *
 *   scaleImageToVirtualDpi, convertToGrayByDepth
 */
#ifndef ENOMEN_VIRTUAL_DPI_H
#define ENOMEN_VIRTUAL_DPI_H

#include <stdint.h>

#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What scaleImageToVirtualDpi scales. */
enum {
    VDPI_BITS = 0,       /* the 1-bit image */
    VDPI_GRAY = 1,       /* the grey image; a new 1-bit image from it */
    VDPI_COLOR = 2,      /* the colour image; new grey and 1-bit images; 24-bit input */
    VDPI_PALETTE = 3,    /* as 2, for 8-bit palette input */
    VDPI_COLOR_OTHER = 4 /* as 2 */
};

int32_t scaleImageToVirtualDpi(CPict *bin, CPict *grey, CPict *color, int32_t mode, int16_t smooth,
                               double *factor);
int16_t convertToGrayByDepth(const CPict *src, CPict *dst);

#ifdef __cplusplus
}
#endif

#endif
