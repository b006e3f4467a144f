/*
 * binarize_fixed_division.cpp: fixed-division binarisation against a threshold surface.
 *
 *   Entry        VIDevideFixedGrayImage2
 *
 * The image is divided into square blocks of 40/300 inch that share their border row and
 * column. Blocks of similar brightness and contrast are pooled into groups; each group gets one
 * threshold from its pooled histogram, and the thresholds are interpolated between block
 * centres into a full-size threshold image. The block method is the one the engine's block
 * Otsu binarisation uses (gray_blocks.cpp).
 */
#include "binarize_internal.h"
#include "gray_blocks.h"
#include "vktimgio.h"

/*
 * VIDevideFixedGrayImage2
 *   in/out: src, an 8-bit grey record without palette; a nominal resolution of 9 or less is
 *           replaced by 400
 *   out:    dst, 1 bit: a new zeroed buffer, or its own when large enough
 *   in:     offset, how much darker than the surface a pixel must be to turn black
 *   Return: 1; the status of CheckCPictParameter; -132 another depth or a palette; -111 no
 *           memory (dst cleared)
 * Notes:
 *   1. The block size is res x 40 / 300 pixels (40 at 300 dpi, 53 at 400, 80 at 600), the
 *      smaller side of the image when that is shorter.
 *   2. Groups are the blocks' (mean level + half the deviation) / 12; a group threshold is its
 *      Otsu level + 35 % of the way to the bright mean, moved by the class distance when the
 *      classes lie closer than 15 levels. A group threshold is kept as an 8-bit value, taken
 *      modulo 256: a flat near-white group whose threshold comes to 256 gets 0 and stays
 *      white, a flat near-black one at -4 gets 252 and turns black.
 *   3. With a single column or row of blocks there is no surface: it stays 255.
 *   4. The surface cells are written straight into the threshold image, in the order a paste
 *      of each cell would take.
 */
int16_t VIDevideFixedGrayImage2(CPict *src, CPict *dst, int16_t offset) {
    const int16_t status = vi::prepareBinaryDestination(src, dst);
    if (status != VI_OK) return status;
    return engine_common::binarizeGrayByBlocks(src, dst, offset);
}
