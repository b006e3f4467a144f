/*
 * enomen_bits.h: the engine's exported 1-bit page images.
 *
 *   Image pyramid       InitImageInfo, ClearImageInfo, make_shrink_image_all
 *   Quarter turns       MRotation90, MRotation180, MRotation270
 *
 * Images are 1-bit CPict records: rows of cje bytes top-down, the leftmost pixel in the top bit,
 * a set bit black. The engine treats 8 x cje as an image's usable width. The bit operations the
 * stages share (padded turns, rectangles, pixels, buffers, clean-up, spans) are
 * base/bits_stage.h.
 */
#ifndef ENOMEN_BITS_H
#define ENOMEN_BITS_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Image pyramid ---- */

/* Every record of info zeroed, then its three resolutions set to resolution. Null is ignored. */
ENOMEN_API void InitImageInfo(ImageInfo *info, int16_t resolution);
/* Releases the pixel buffers of the five records (engineFree); other fields stay. */
ENOMEN_API void ClearImageInfo(ImageInfo *info);
/*
 * make_shrink_image_all: records 1 to 4 become successive halvings of record 0, each pixel the
 * OR of a 2 x 2 block; rows are padded to 4 bytes and widths are 8 x cje.
 *   Return: 1; 0 record 0 has no pixels (nothing changed); -111 a halving could not be
 *           allocated (the records before it keep their new images, the rest none)
 */
ENOMEN_API int make_shrink_image_all(ImageInfo *info);

/* ---- Quarter turns. Each: 1, or -111 when the pixel buffer could not be had. ---- */

/*
 * MRotation90 (clockwise), MRotation180, MRotation270 (counter-clockwise)
 *   in:  src, 1-bit
 *   out: dst: width, height, cje (rounded up to 4), data (CALLOC) and the three resolutions
 *        (copied, not exchanged) are set; every other field stays as the caller left it, and a
 *        buffer dst already had is not released
 * Notes:
 *   1. 90: dst (x, y) = src (y, H - 1 - x); 270: dst (x, y) = src (W - 1 - y, x).
 *   2. 180 reverses whole used bytes: dst (x, y) = src (8n - 1 - x, H - 1 - y) with n the used
 *      bytes of a row, so a width that is not a multiple of 8 moves the content right by the
 *      padding bits.
 */
ENOMEN_API int MRotation90(const CPict *src, CPict *dst);
ENOMEN_API int MRotation180(const CPict *src, CPict *dst);
ENOMEN_API int MRotation270(const CPict *src, CPict *dst);

#ifdef __cplusplus
}
#endif

#endif
