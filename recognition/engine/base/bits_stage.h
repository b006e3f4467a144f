/*
 * base/bits_stage.h (stage header): the frame's 1-bit image operations, as every stage uses
 * them.
 *
 *   Padded quarter turns makeRotatedBinImageLeft90, makeRotatedBinImageRight90,
 *                       makeRotatedBinImage180
 *                       (transposeBitBlock8x8, shared with the image library, is declared
 *                       inside the engine)
 *   Rectangles, pixels  clearBinRect, clearBinRectBitwise, copyBinRect, clearBinBorder,
 *                       getBinPixel, testBinPixel, setBinPixel, clearBinPixel, unpackBitRow
 *   Records, buffers    allocImageBuffer, releaseCPict, clearImageInfoPicts, cloneCPict,
 *                       duplicateCPict, cutBinRectBytes, pasteBinImage, unpackBinRectToBytes,
 *                       packByteRectToBin, halveBinImage
 *   Clean-up, tests     removeSmallComponents, removeDotClusters, fillByNeighbourMajority,
 *                       smoothContourCorners, smoothAllContourCorners, stepChainCode
 *                       (pixelExceedsThreshold is declared inside the engine)
 *   Spans and lines     fillBinSpan, eraseBinSpan, normalizeRectToImage, createBinImageLike,
 *                       pasteBinRect, xorBinRect, drawBinLineByColumns, drawBinLineByRows,
 *                       rotateBinImageByAngle
 *
 * Images are 1-bit CPict records: rows of cje bytes top-down, the leftmost pixel in the top bit,
 * a set bit black. The engine treats 8 x cje as an image's usable width. Rectangles are four
 * 32-bit values left, top, right, bottom, inclusive. Records these operations make carry no file
 * name and their own copy of any palette, never the source's pointers. The exported pyramid and
 * quarter turns are in enomen_bits.h.
 */
#ifndef ENOMEN_BITS_STAGE_H
#define ENOMEN_BITS_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * makeRotatedBinImageLeft90, makeRotatedBinImageRight90, makeRotatedBinImage180
 *   in:  src, 1-bit
 *   out: dst, every field of src (no file name, its own palette copy), then a new buffer
 *        (ICALLOC) and the turned size
 * Notes:
 *   1. The 90-degree turns move whole groups of 8 rows over the padded row of 8 x cje pixels:
 *      width H, height 8 x cje, cje 4 x ceil(H / 32); the last H mod 8 rows are dropped.
 *      Left90: dst (x, y) = src (8S - 1 - y, x); Right90: dst (x, y) = src (y, 8C - 1 - x).
 *   2. 180 keeps the size and turns the first H & ~1 rows over all 8 x cje columns, so 2 x 2
 *      blocks stay aligned; an odd last row is dropped (the last target row stays white).
 */
int makeRotatedBinImageLeft90(const CPict *src, CPict *dst);
int makeRotatedBinImageRight90(const CPict *src, CPict *dst);
int makeRotatedBinImage180(const CPict *src, CPict *dst);

/* ---- Rectangles and pixels ---- */

/* Clears the rectangle: sides clamped to 0 .. 8 x cje - 1 and 0 .. height - 1, then ordered. */
void clearBinRect(CPict *image, const int32_t *rect);
/* Clears bit by bit the rectangle with left and top raised to 0 and right and bottom lowered to
 * the image; nothing unless left < right and top < bottom. Return: 1. */
int clearBinRectBitwise(CPict *image, const int32_t *rect);
/* Copies the rectangle (ordered, clamped to the source's width and height) into the same
 * place of dst, which has the same cje. */
void copyBinRect(const CPict *src, const int32_t *rect, CPict *dst);
/* Clears rows 0..n and the last n rows, columns 0..n and the last n of 8 x cje. */
void clearBinBorder(CPict *image, int32_t n);
/* 1 when pixel (x, y) is black, else 0 (no bounds check). */
int getBinPixel(const CPict *image, int32_t x, int32_t y);
int testBinPixel(const CPict *image, int32_t x, int32_t y);
/* Pixel (x, y) black or white (no bounds check). */
void setBinPixel(CPict *image, int32_t x, int32_t y);
void clearBinPixel(CPict *image, int32_t x, int32_t y);
/* buffer[k] = 1 or 0 for pixel x0 + k of row y (x0 raised to 0, x1 lowered to 8 x cje - 1,
 * y held inside the image); nothing when x0 >= x1. Return: 1. */
int unpackBitRow(unsigned char *buffer, int32_t x0, int32_t x1, int32_t y, const CPict *image);

/* ---- Records and buffers ---- */

/* count zero bytes from ICALLOC, or null. */
unsigned char *allocImageBuffer(uint32_t count);
/* ClearCPictInfo of the record. */
void releaseCPict(CPict *image);
/* ClearCPictInfo of each of the five records. */
void clearImageInfoPicts(ImageInfo *info);
/* dst takes the header of src and a copy of its pixels (ICALLOC). 1 or -111. */
int cloneCPict(const CPict *src, CPict *dst);
int duplicateCPict(const CPict *src, CPict *dst);
/* dst takes the whole bytes covering the rectangle (cje not padded, width stays src's).
 * 1 or -111. */
int cutBinRectBytes(const CPict *src, const int32_t *rect, CPict *dst);
/* Pastes src into dst with its top-left at (x, y), byte-aligned (x rounded down to a multiple
 * of 8); parts outside dst are clipped. Return: 1; 0 when either image has no pixels. */
int pasteBinImage(const CPict *src, CPict *dst, int32_t x, int32_t y);
/* One byte a pixel (0 white, the pixel's bit mask black) of the rectangle clamped to the image:
 * cje n, width 8n, height r. 1 or -111. */
int unpackBinRectToBytes(const CPict *src, const int32_t *rect, CPict *dst);
/* Packs the rectangle (clamped to the map) of a byte map, nonzero black, into a 1-bit record
 * with cje (n / 8 + 1) rounded up to 4 and width 8 x cje. 1 or -111. */
int packByteRectToBin(const CPict *map, const int32_t *rect, CPict *dst);
/* dst becomes src halved, each pixel the OR of a 2 x 2 block. 1 or -111. */
int halveBinImage(const CPict *src, CPict *dst);

/* ---- Clean-up and tests ---- */

/*
 * removeSmallComponents: erases every component whose width plus height is at most size x res
 * x 4 / 10000 pixels (size in tenths of a pixel at 250 dpi), over its whole bounding box.
 *   in: rect, or null for (1, 1, 8 x cje - 2, height - 2)
 *   Return: 1; -111 out of memory
 */
int removeSmallComponents(CPict *image, const int32_t *rect, int32_t size);
/* Erases dot-texture clusters inside rect (null: the whole padded image), with the layout
 * parameters scaled to the image's res. Return: 1; -111 out of memory. */
int removeDotClusters(CPict *image, const int32_t *rect);
/* Every white pixel with more than 4 black among its 8 neighbours becomes black, left to right
 * and top to bottom, each change counting for the pixels after it. Return: 1; -111. */
int fillByNeighbourMajority(CPict *image, const int32_t *rect);
/*
 * smoothContourCorners: traces every border in the rectangle (traceOuterContours, scale 1,
 * keep all) and softens its square corners: after an even step the corner pixel is cleared;
 * after a diagonal one the pixel between the two diagonals is set, or the corner cleared when
 * that pixel is black already.
 *   Return: 1; -111 out of memory
 */
int smoothContourCorners(CPict *image, const int32_t *rect);
/* smoothContourCorners over (0, 0, 8 x cje - 1, height - 1). 1 or -111. */
int smoothAllContourCorners(CPict *image);
/* One step in chain-code direction code (0 right, 2 up, 4 left, 6 down, odd the diagonals
 * between); any other code leaves x and y. */
void stepChainCode(int32_t *x, int32_t *y, int32_t code);

/* ---- Spans, rectangles and lines ---- */

/* Pixels x0..x1 of rows y0..y1 black; the whole call is ignored unless 0 <= x0 <= x1 < 8 x cje
 * and 0 <= y0 <= y1 < height. */
void fillBinSpan(CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
/* The same, white. */
void eraseBinSpan(CPict *image, int32_t x0, int32_t x1, int32_t y0, int32_t y1);
/* In place: corners ordered, right and bottom lowered to width - 1 and height - 1; the all-zero
 * rectangle becomes the whole image; left and top raised to 0. */
void normalizeRectToImage(const CPict *image, int32_t *rect);
/*
 * createBinImageLike: target becomes a white 1-bit image of source's width, height and xres, no
 * palette, rows padded to 4 bytes. A buffer or palette target held is dropped, not released.
 *   Return: 1; -111 no pixel buffer; -132 null argument or an empty source
 */
int createBinImageLike(const CPict *source, CPict *target);
/* Copies the rectangle (columns held to 0 .. 8 x cje - 1, rows to the height, ordered) from
 * source into the same place of target; nothing unless both have the same cje and height. */
void pasteBinRect(const CPict *source, const int32_t *rect, CPict *target);
/* The same, combining by exclusive or. */
void xorBinRect(const CPict *source, const int32_t *rect, CPict *target);
/*
 * drawBinLineByColumns: paints (paint not 0) or erases the line from (xa, ya) to (xb, yb) as
 * horizontal spans, one per stretch of columns on one row, each reaching one column into the
 * next. Nothing when xb < xa; equal ends give the one pixel (xa, ya). Coordinates are 16-bit.
 */
void drawBinLineByColumns(int paint, CPict *image, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
/* The same by rows for steep lines (vertical spans); nothing when yb < ya. */
void drawBinLineByRows(int paint, CPict *image, int32_t xa, int32_t ya, int32_t xb, int32_t yb);
/*
 * rotateBinImageByAngle: target (its old buffer not released) gets source's cje, width and
 * height and a new buffer (ICALLOC) holding source turned by angle degrees about
 * ((cje / 2) x 8, height / 2); prints the geometry line on standard output.
 *   Return: 1; -111; -132 not a 1-bit image with pixels
 */
int rotateBinImageByAngle(CPict *target, const CPict *source, double angle);

#ifdef __cplusplus
}
#endif

#endif
