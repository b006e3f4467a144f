/*
 * capture_helpers.h: engine routines that the capture libraries compile too.
 *
 *   Edge images   engine_common::makeEdgeImageLike, engine_common::makeSobelEdgeImage
 *
 * These sources use no engine state and no engine allocator (images come from the image
 * library), so a capture library can carry its own hidden copy of them.
 */
#ifndef ENGINE_CAPTURE_HELPERS_H
#define ENGINE_CAPTURE_HELPERS_H

#include <stdint.h>

#include "vktimgio.h"

#ifdef __cplusplus
namespace engine_common {

/*
 * makeEdgeImageLike: edge takes every header field of image, then becomes a zero-filled 8-bit
 * image of its size without palette (rows padded to 4 bytes).
 *   Return: 1; -111 no pixel buffer (edge then holds no buffer)
 */
int makeEdgeImageLike(const CPict *image, CPict *edge);

/*
 * makeSobelEdgeImage: the 3 x 3 Sobel gradient magnitude |Gx| + |Gy| of each inner pixel.
 *   in:  image, 8-bit grey (S / 4, over every byte of a row, padding included), 8-bit with
 *        palette or 24-bit (the largest of the three channels' S, / 6)
 *   out: edge, an empty record that becomes the 8-bit edge image (border rows and columns 0;
 *        values above 255 stored as 255)
 *   out: level, three tenths of the largest stored value, truncated
 *   Return: 1 (also when nothing is made: fewer than 3 rows, another depth, or no pixels);
 *           -111 out of memory
 * Notes:
 *   1. A palette index not below the palette count reads as black.
 */
int makeSobelEdgeImage(const CPict *image, CPict *edge, int *level);

}  // namespace engine_common
#endif

#endif
