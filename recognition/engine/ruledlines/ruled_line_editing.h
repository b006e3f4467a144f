/*
 * ruled_line_editing.h: editing ruled-line lists by rectangle or position, and the smaller list
 * operations that go with it (ruled_line_editing.cpp).
 *
 *   By rectangle        extendHRuledLinesAcrossRect, extendVRuledLinesAcrossRect,
 *                       joinHRuledLinesAcrossRect, joinVRuledLinesAcrossRect,
 *                       eraseHRuledLinesInRect, eraseVRuledLinesInRect,
 *                       reextractRuledLinesInRect
 *   Adding              addHRuledLineSegment, addVRuledLineSegment, addHRuledLineFullWidth,
 *                       addVRuledLineFullHeight
 *   List operations     shiftRuledLinePair, moveRuledLines, copyHRuledLinesStraightened,
 *                       copyVRuledLinesStraightened, copyRuledLinePairStraightened,
 *                       scaleRuledLineList
 *   Snapping, borders   snapHRuledLineEndsToVLines, snapVRuledLineEndsToHLines,
 *                       removeHRuledLinesNearBorder, removeVRuledLinesNearBorder
 *   Band extension      extendHRuledLinesByJudging, extendVRuledLinesByJudging
 *   Sorts               sortVRuledLinesByLeftEdge, sortVRuledLinesByTopEnd
 *
 * A rectangle is left, top, right, bottom. A page's width is 8 x cje pixels. Lines these
 * operations add have state 1; the add operations also set fixed 1 and keep every end at least
 * 48 pixels inside the page. Status: 1, -111 out of memory; 0 where noted.
 */
#ifndef ENOMEN_RULED_LINE_EDITING_H
#define ENOMEN_RULED_LINE_EDITING_H

#include <cstdint>

#include "enomen.h"

namespace eng {

/* Lines with y1 > top and y0 < bottom that enter the rectangle from one side and end inside
 * are stretched to its far side (kept 48 pixels inside the page); the list is sorted.
 * 1; 0 for a null list. */
int extendHRuledLinesAcrossRect(RULED_LINE **hList, const int32_t *rect, const CPict *page);
int extendVRuledLinesAcrossRect(RuledLinePair *pair, const int32_t *rect, const CPict *page);

/* The first line entering from the left (top) and ending inside, or starting inside and leaving
 * to the right (bottom), and a line of the other kind: the first takes the second's far end and
 * the second is deleted; sorted. 1 joined, 0 not. */
int joinHRuledLinesAcrossRect(RULED_LINE **hList, const int32_t *rect);
int joinVRuledLinesAcrossRect(RuledLinePair *pair, const int32_t *rect);

/* A fixed line from start to end at y (x); nothing when start >= end. 1; -111. */
int addHRuledLineSegment(RULED_LINE **hList, int32_t xStart, int32_t y, int32_t xEnd,
                         const CPict *page);
int addVRuledLineSegment(RuledLinePair *pair, int32_t x, int32_t yStart, int32_t yEnd,
                         const CPict *page);
int addHRuledLineFullWidth(RULED_LINE **hList, int32_t y, const CPict *page);
int addVRuledLineFullHeight(RuledLinePair *pair, int32_t x, const CPict *page);

/* The parts of the lines inside the rectangle removed: a line through it is split in two, one
 * inside it deleted, one reaching in cut at its side. 1; 0 for a null list; -111. */
int eraseHRuledLinesInRect(RuledLinePair *pair, const int32_t *rect);
int eraseVRuledLinesInRect(RuledLinePair *pair, const int32_t *rect);

/* The rectangle (clipped to the page) erased from both lists, then, unless flag as a signed
 * byte is -2 or -3, its lines extracted again from the page's pixels in mode and added.
 * 1; -111; the image library's status when the rectangle could not be cut out. */
int reextractRuledLinesInRect(RuledLinePair *pair, const CPict *page, const int32_t *rect,
                              int16_t mode, int16_t flag);

/* Every line of both lists moved by (dx, dy). 1. */
int shiftRuledLinePair(RuledLinePair *pair, int32_t dx, int32_t dy);
/* Every line of *source moved to the end of *target (given a head when it has none); the
 * source head is freed and *source null. 1; -111 (nothing moved). */
int moveRuledLines(RULED_LINE **source, RULED_LINE **target);
/* A level (upright) copy of every source line, its y (x) the truncated mean of its ends,
 * appended to *target, which is sorted. 1; -111. */
int copyHRuledLinesStraightened(RULED_LINE **target, const RULED_LINE *source);
int copyVRuledLinesStraightened(RULED_LINE **target, const RULED_LINE *source);
/* Both target lists freed, then filled with the straightened copies of the source's. */
int copyRuledLinePairStraightened(RuledLinePair *target, const RuledLinePair *source);
/* Every coordinate multiplied by factor. 1. */
int scaleRuledLineList(RULED_LINE *list, int16_t factor);

/* An end of a horizontal line within hSnapDistance of a vertical line's x0 takes that x0. */
void snapHRuledLineEndsToVLines(RuledLinePair *pair);
/* An end of a vertical line within vSnapDistance of a horizontal line's y0 takes that y0. */
void snapVRuledLineEndsToHLines(RuledLinePair *pair);

/* Lines whose y0 (x0) lies within the margin (in 1/250 inch, at dpi) of the page's top or
 * bottom (left or right) deleted. 1. */
int removeHRuledLinesNearBorder(int16_t margin, RULED_LINE *hList, int32_t pageHeight, int16_t dpi);
int removeVRuledLinesNearBorder(int16_t margin, RULED_LINE *vList, int32_t widthBytes, int16_t dpi);

/* Each end stepped outwards by the snap distance while the band beyond it holds the line's
 * continuation (judgeHRuledLineRect / judgeVRuledLineRect, up to four steps past a gap),
 * unless another line of the list lies across the band. 1; -111. */
int extendHRuledLinesByJudging(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                               const CPict *page);
int extendVRuledLinesByJudging(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                               const CPict *page);

/* Turned top to bottom, then stable insertion sorts by min(x0, x1), and by y0. */
void sortVRuledLinesByLeftEdge(RULED_LINE *vList);
void sortVRuledLinesByTopEnd(RULED_LINE *vList);

}  // namespace eng

#endif
