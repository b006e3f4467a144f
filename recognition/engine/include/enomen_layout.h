/*
 * enomen_layout.h: the exported card layout of the engine (recognition/engine/layout).
 *
 *   Records             InitCellStruct, ClearCellStruct, CLInitFMode
 *   Whole pages         getVirtualDpi
 *   Whole card          CardLayoutAll, SetUnRecogField, ClearUnRecogField
 *   Recognition fields  CLGetLayoutfldFromUserfld
 *   Skew, orientation   CLAutoRotate, CLAutoRotate90
 *
 * What the other stages call of the layout is layout/layout_stage.h. Statuses: 1 success,
 * 0 nothing found where a function says so, -111 out of memory.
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

/* ---- Whole pages (text_page.cpp) ---- */

/*
 * getVirtualDpi: the resolution at which the image's standard character s would be a tenth of
 * an inch: max(80, width / s, 10 x s); -1 when none is measured.
 *   Return: 1; 0 no character size; -111 out of memory; -132 a null argument
 * Notes:
 *   1. Over 8,000 components the dot clusters are erased from the image's pixels.
 *   2. The layout and segmentation parameters stay scaled to 150 dpi.
 */
ENOMEN_API int getVirtualDpi(int16_t *dpi, CPict *image);

/* ---- Whole-card layout (card_layout.cpp) ---- */

/*
 * CardLayoutAll
 *   in/out: userFld, the CellStruct's first list; emptied, then one user field per region of
 *           the card (numbered): pictures in PICT_MODE, text in TEXT_MODE with its writing
 *           direction and a charKind hint (21 largest characters, 31 and 32 the busiest
 *           horizontal and vertical region, 20 otherwise)
 *   in:     info, whose first image is the black-and-white page; rect, the processing
 *           rectangle (null: the card less half a millimetre); excluded, fields whose boxes
 *           are left out (null: none)
 *   Return: 1 written; 0 no pixels, no resolution or no region (nothing written); -111 out of
 *           memory
 */
ENOMEN_API int CardLayoutAll(FLD **userFld, ImageInfo *info, const int32_t *rect, FLD *excluded);
/* Appends a field of the rectangle (each value held to 16 bits, corners put in order) with
 * flag -1. 1; -111. */
ENOMEN_API int SetUnRecogField(FLD **list, int32_t left, int32_t top, int32_t right,
                               int32_t bottom);
/* Frees the list; *list becomes null. */
ENOMEN_API void ClearUnRecogField(FLD **list);

/*
 * CLGetLayoutfldFromUserfld: the layout fields that recognition reads, made from the user
 * fields of cells.
 *   in/out: cells, userFld read (and freed); layoutFld, hRuleFld, vRuleFld refilled
 *   in:     info, the page pyramid; textPict, a blank 1-bit page of the same geometry that
 *           receives the text-only image; ruledLines, the page's ruled lines (ExtractLines);
 *           exclude, rectangles whose boxes are left out of every field, or null
 *   Return: 1 done; -111 out of memory; the status of the whole-page field when making it fails
 */
ENOMEN_API int16_t CLGetLayoutfldFromUserfld(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                             RuledLinePair *ruledLines, FLD *exclude);

/* ---- Skew and orientation of a card (card_skew.cpp, card_orientation.cpp) ---- */

/*
 * CLAutoRotate
 *   out:    angle, the card's skew in degrees (positive: a level line runs down to the right)
 *   in/out: page, the black-and-white page, turned in place when the result is 2
 *   out:    direction, the card's writing direction (0 horizontal, 1 vertical)
 *   Return: 3 the page has no pixels; -1 out of memory; 0 no usable angle (angle 0); 1 the
 *           angle is under 0.25 degrees in size (page untouched); 2 the page was turned by
 *           the angle; 4 the angle exceeds 2.75 degrees in size (page untouched)
 * Notes:
 *   1. The angle is the image preparation's projection estimate or the alignment of the
 *      card's character boxes: the smaller in size, unless both exceed 0.2 degrees.
 */
ENOMEN_API int CLAutoRotate(double *angle, CPict *page, uint8_t *direction);
/*
 * CLAutoRotate90
 *   in/out: page, the black-and-white page, replaced by its turned copy when the result is 2
 *   out:    angle, 0, 90, 180 or 270: the page was turned clockwise for 270, by a half turn
 *           for 180, counter-clockwise for 90
 *   Return: 3 the page has no pixels; -1 out of memory; 0 no decision (angle 0); 1 the page
 *           is upright (angle 0); 2 the page was turned
 * Notes:
 *   1. Needs the classifier started (InitRecgLibrary); its recognition level is the caller's
 *      again on return.
 */
ENOMEN_API int CLAutoRotate90(CPict *page, int16_t *angle);

#ifdef __cplusplus
}
#endif

#endif
