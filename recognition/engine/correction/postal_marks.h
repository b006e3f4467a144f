/*
 * postal_marks.h: the steps of the postal mark region of vertical cards (postal_marks.cpp).
 *
 * Rectangles are left, top, right, bottom, inclusive. Only vertical text fields (letterDir 1,
 * not pictures) take part.
 */
#ifndef ENOMEN_POSTAL_MARKS_H
#define ENOMEN_POSTAL_MARKS_H

#include <stdint.h>

#include "enomen_records.h"

/* The 〒 of the vertical fields whose (right, top) is nearest the corner rectangle's (right,
 * top); the higher one on a tie. Its line and field are written out. Null when none. */
RECG *findPostalMarkNearCorner(FLD *list, const int32_t *corner, LINE_FLD **lineOut, FLD **fldOut);
/* The lines overlapping the mark's line vertically whose right (left) edge lies strictly inside
 * it, the nearest to the mark of each side; 1 when one was found. */
int findLinesBesideMark(FLD *list, LINE_FLD *markLine, RECG *mark, LINE_FLD **left,
                        LINE_FLD **right);
/* 1 when the candidate's centre is strictly nearer the reference's than the current one's. */
int isCentreNearer(const int32_t *reference, const int32_t *current, const int32_t *candidate);
/* 1 when the candidate point (x, y) is strictly nearer the corner point than the current. */
int isNearerToCorner(const int32_t *corner, const int32_t *current, const int32_t *candidate);
/* 1 when inner lies inside outer. */
int rectInside(const int32_t *inner, const int32_t *outer);
/* The rectangle of the number beside the mark; neighbours that do not belong are dropped
 * (null). 1, or the failing status of the ink shrinking. */
int computeMarkRegion(ImageInfo *image, RECG *mark, LINE_FLD *markLine, LINE_FLD **left,
                      LINE_FLD **right, int32_t *rect);
/* The share of ink of a 1-bit image's rectangle (clipped to the image) and its pixel count. */
double measureInkRatio(const CPict *image, const int32_t *rect, int64_t *pixels);
/* The rectangle laid out and read as a horizontal one-field card: its first field, unlinked
 * (the caller frees it with freeFld), or null. */
FLD *rerecognizeRegionAsHorizontal(ImageInfo *image, const int32_t *rect, FLD *list);
/* The character of a vertical field with exactly that rectangle that is no full-width space. */
RECG *findRecgByRect(FLD *list, const int32_t *rect);
/* The code made the first candidate (inserted with the old first distance when absent); the
 * replacement code stays. */
void moveCandCodeFirst(RECG *r, uint16_t code);
/* A character read as a vertical stroke read again at level 2 with the minus promoted: 1, 0 for
 * a missing character or a failed recognition. */
int fixVerticalStrokeCode(ImageInfo *image, RECG *r);
/* The new field's characters moved after the mark, the column pieces they cover removed: 1, 0
 * for bad arguments. */
int spliceMarkRegion(ImageInfo *image, FLD *list, FLD *fresh, RECG *mark);
/* A line's (a field's) rectangle set to the union of its characters' (lines'). */
void fitLineRectToRecgs(LINE_FLD *line);
void fitFldRectToLines(FLD *fld);

#endif
