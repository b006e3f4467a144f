/*
 * enomen_layout.h: the card layout of the engine (recognition/engine/layout).
 *
 *   Records             InitCellStruct, ClearCellStruct, CLInitFMode, initLayoutParams,
 *                       initVLayoutParams
 *   Segment tests       testBoxAgainstHLine, testBoxAgainstVLine, boxListCrossesHLine,
 *                       boxListCrossesVLine, anyOtherBoxOverlapsRect
 *   Ruled lines         copyRuledLineLists, markAllRuledLines, resolveRuledLinesAndChars
 *
 * The layout context, the parameter array and its scaling are in enomen_boxes.h (the frame
 * builds them). Functions marked ENOMEN_API are exported; the others serve the engine's stages.
 * Statuses: 1 success, 0 nothing found where a function says so, -111 out of memory.
 */
#ifndef ENOMEN_LAYOUT_H
#define ENOMEN_LAYOUT_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records ---- */

/* The five list heads of cells become null (nothing is freed). Null is ignored. */
ENOMEN_API void InitCellStruct(CellStruct *cells);
/* Frees layoutFld, userFld, hRuleFld, vRuleFld and restoreFld, in that order, with everything
 * below their fields; the heads are left null. Null is ignored. */
ENOMEN_API void ClearCellStruct(CellStruct *cells);
/*
 * CLInitFMode: the layout's default mode record. All 72 bytes zero, then formStyle 2,
 * modeFlagA and modeFlagB (lineRecgMode) 1, charKind 20, modeValueA 20, charZoom 2,
 * letterDir 4, areaType 100, judgeKeisen 1, hline 1, vline 1, cellConnect 1, modeSpareF
 * (underlineSeparate) 1 and columnN 1. Null is ignored.
 */
ENOMEN_API void CLInitFMode(fmode *mode);

/* The working layout parameters (LayoutParams, VLayoutParams) become the 250-dpi defaults. */
void initLayoutParams(void);
void initVLayoutParams(void);

/* ---- Segment tests (segment_tests.cpp). A segment is (x0, y0)-(x1, y1); a line box holds
 * its ends as left, top, right, bottom. ---- */

/* 102 the rectangle lies more than 9 pixels below the segment, 103 more than 9 above it, 1 the
 * segment crosses it, else 0. The rectangle's sides may come in any order. */
int testBoxAgainstHLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect);
/* 100 the rectangle lies more than 9 pixels right of the segment, 101 more than 9 left of it,
 * 1 crossed, else 0. */
int testBoxAgainstVLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect);
/* 1 when a line box of the list (sorted by top) crosses the rectangle; the walk stops at the
 * first line more than 9 pixels below it. 0 for null. */
int boxListCrossesHLine(const COMP_BOX *list, const int32_t *rect);
/* The same for vertical line boxes sorted by left (stops more than 9 pixels right). */
int boxListCrossesVLine(const COMP_BOX *list, const int32_t *rect);
/* 1 when a box of the list other than a and b (either may be null) touches the rectangle. */
int anyOtherBoxOverlapsRect(const COMP_BOX *list, const int32_t *rect, const COMP_BOX *a,
                            const COMP_BOX *b);

/* ---- Ruled lines against characters (ruled_line_settling.cpp) ---- */

/* Both lists of src copied node by node into dst (made anew; null src: empty). 1; -111 (what
 * was copied stays in dst for the caller to free); -132 no dst. */
int copyRuledLineLists(const RuledLinePair *src, RuledLinePair *dst);
/* Every line of both lists live (state 1). Return: 1. */
int markAllRuledLines(RuledLinePair *pair);
/*
 * resolveRuledLinesAndChars: switches off (state 0) the lines of the pair that are strokes of
 * characters, lie outside ctx's labelling window, are too short, lie along a dotted-line field
 * of cells (may be null) or inside a picture region; deletes from ctx's compList the thin boxes
 * that are pieces of the lines kept. 1; -111; -132 no context or page.
 */
int resolveRuledLinesAndChars(RuledLinePair *pair, LayoutContext *ctx, CellStruct *cells);

#ifdef __cplusplus
}
#endif

#endif
