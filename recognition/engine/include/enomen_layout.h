/*
 * enomen_layout.h: the card layout of the engine (recognition/engine/layout).
 *
 *   Records             InitCellStruct, ClearCellStruct, CLInitFMode, initLayoutParams,
 *                       initVLayoutParams
 *   Segment tests       testBoxAgainstHLine, testBoxAgainstVLine, boxListCrossesHLine,
 *                       boxListCrossesVLine, anyOtherBoxOverlapsRect
 *   Crossings           intersectSegments
 *   Ruled lines         copyRuledLineLists, markAllRuledLines, resolveRuledLinesAndChars
 *   Direction           estimateCharSizeAndDirection
 *   Picture tests       confirmPictureByProjection, confirmPictureByEdgeProjection,
 *                       classifyRegionBySampleRecognition
 *   Tables              findTableLinesInRegion
 *   Classification      classifyBoxes, classifyBoxesVertical, classifyBoxesTableMode
 *   Clean-up            deleteBoxesOutsideRegion, deleteBoxesInRegisteredRects,
 *                       deleteBoxesInsideBoxes, deleteBoxesInsideBoxesV,
 *                       deleteLargeEnclosingBoxes, mergeOverlappingBoxes,
 *                       mergeOverlappingBoxesV, mergeOverlappingComponents,
 *                       deleteCoveredSmallBoxes, deleteCoveredSmallBoxesV
 *   Large regions       classifyLargeRegions
 *   Picture regions     mergeAndMarkPictureBoxes, mergeAndMarkPictureBoxesV,
 *                       deleteCharBoxesInPictureRegions, growLargeBoxesOverComponents,
 *                       deleteTextCoveredLargeBoxes, splitUnderlinedLinesFromLargeBoxes,
 *                       splitUnderlinedLinesFromLargeBoxesV
 *   Whole pages         detectWritingDirection, getVirtualDpi
 *   Field drivers       layoutEachUserField, layoutFieldsForRecognition
 *   Single fields       layoutOneField, recognizeFieldsAndCells
 *   Whole card          CardLayoutAll, SetUnRecogField, ClearUnRecogField,
 *                       resetCardLayoutState
 *   Recognition fields  CLGetLayoutfldFromUserfld
 *   Skew, orientation   CLAutoRotate, CLAutoRotate90
 *   Fields              makeFldsFromBlocksH, makeFldsFromBlocksV, numberFldListByAreaType
 *   Code conversion     zenkakuToHankakuCode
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

/* ---- Crossings (separator_grid.cpp) ---- */

/* The crossing point (x, y) of the lines through segments a and b (x0, y0, x1, y1 each),
 * rounded; parallel lines give a point far along a, each coordinate kept within +-2^30. */
void intersectSegments(int32_t *point, const int32_t *a, const int32_t *b);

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

/* ---- Character size and writing direction (writing_direction.cpp) ---- */

/*
 * estimateCharSizeAndDirection: charW, charH, gapX, gapY from ctx's components (compList
 * sorted by top, duplicate tiny boxes removed) and, where fmode leaves it open, the writing
 * direction (letterDir 2 or 3; 0 or 1 in TABLE_MODE) from rect's shape, the gaps or trial
 * layouts. 1; 0 no character size (the context's lists freed); -111; -132.
 */
int estimateCharSizeAndDirection(LayoutContext *ctx, const int32_t *rect);

/* ---- Picture tests (picture_tests.cpp) ---- */

/* Whether a large box of class 101 (by s1 and the projections of its outer quarters against
 * the components inside it) is a picture: 1, 0, or -111 without work arrays. s2 is not read. */
int confirmPictureByProjection(const LayoutContext *ctx, const COMP_BOX *box, double s1, double s2);
/* The same for class 104, by both scores and the outer quarters together. 1, 0, -111. */
int confirmPictureByEdgeProjection(const LayoutContext *ctx, const COMP_BOX *box, double s1,
                                   double s2);
/* 100 text or 101 picture for the rectangle by the recognition distances of the character
 * members of ctx's lines inside it. 1; -111 the classifier failed. */
int classifyRegionBySampleRecognition(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                                      const int32_t *rect);

/* ---- Tables (table_detection.cpp) ---- */

/* 103 (a table, with ruleCode 1 both rules, 2 horizontal only, 3 vertical only, 4 none) or
 * 100 for the rectangle; direction receives a trial layout's letterDir. 1; -111; -132. */
int findTableLinesInRegion(int16_t *regionClass, int16_t *ruleCode, const int32_t *rect,
                           LayoutContext *ctx, uint8_t *direction);

/* ---- Component classification (box_classification.cpp) ---- */

/* compList into characters, largeList (kind 101, group 552 picture regions, else 553) and
 * smallList; non-text components deleted. compList sorted by top (the vertical twin: by right
 * descending), charW and charH set. 1; -111; -132. */
int classifyBoxes(LayoutContext *ctx);
int classifyBoxesVertical(LayoutContext *ctx);
int classifyBoxesTableMode(LayoutContext *ctx);

/* ---- Component clean-up (box_cleanup.cpp) ---- */

/* Boxes of compList and smallList outside regionRect deleted. Return: 1. */
int deleteBoxesOutsideRegion(LayoutContext *ctx);
/* Components touching a rectangle of delp (relative to regionRect) deleted. Return: 1. */
int deleteBoxesInRegisteredRects(LayoutContext *ctx);
/* Small boxes inside a component (under 3 character sizes; V: any) deleted. Return: the
 * components left. */
int deleteBoxesInsideBoxes(LayoutContext *ctx);
int deleteBoxesInsideBoxesV(LayoutContext *ctx);
/* Frames enclosing more than max(5, 30 % of their size in characters) boxes deleted. Return:
 * the components left (0 when the character size is unknown). */
int deleteLargeEnclosingBoxes(LayoutContext *ctx);
/* Overlapping pieces merged (least overlap minSpan, greatest extent maxSpan along x; V along
 * y). Return: the boxes left; V -111 when its sort fails. */
int mergeOverlappingBoxes(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan);
int mergeOverlappingBoxesV(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan);
int mergeOverlappingComponents(COMP_BOX *head, int32_t lookBack, int32_t minSpan, int32_t maxSpan);
/* Small boxes lying inside a component deleted. Return: the number of components. */
int deleteCoveredSmallBoxes(LayoutContext *ctx);
int deleteCoveredSmallBoxesV(LayoutContext *ctx);

/* ---- Large regions (large_regions.cpp) ---- */

/* Every large box becomes a picture (kind 101, 104 framed), a table block of tableList (kind
 * 103, group its rule code; MIXED_MODE and TABLE_MODE only) or is deleted; tables then merge
 * and clear their surroundings, unlike neighbours reading as a picture merge. compList holds
 * text lines. 1; -111; a classifier status. */
int classifyLargeRegions(LayoutContext *ctx);

/* ---- Picture regions (picture_regions.cpp); group 552 marks a picture region ---- */

/* Near-duplicate and neighbouring large boxes of list merged, confirmed pictures marked (their
 * components deleted), every box then kind 101; compList sorted by top (V: right descending).
 * 1; -111. */
int mergeAndMarkPictureBoxes(COMP_BOX *list, LayoutContext *ctx);
int mergeAndMarkPictureBoxesV(COMP_BOX *list, LayoutContext *ctx);
/* Pictures under 2 x dpi holding almost no character-sized box become picture regions; small
 * large boxes near each other merge. Nothing in transaction 2. 1; -111. */
int deleteCharBoxesInPictureRegions(LayoutContext *ctx);
/* Large boxes grow over the components they reach; compList unchanged. 1; -111. */
int growLargeBoxesOverComponents(LayoutContext *ctx);
/* Large boxes over 70 % covered by components deleted. Return: 1. */
int deleteTextCoveredLargeBoxes(LayoutContext *ctx);
/* Text lines glued to a large box by their underline (V: side line) freed: the line erased,
 * the area in restoreFld, its characters labelled into the line. 1; -111. */
int splitUnderlinedLinesFromLargeBoxes(LayoutContext *ctx, CellStruct *cells);
int splitUnderlinedLinesFromLargeBoxesV(LayoutContext *ctx, CellStruct *cells);

/* ---- Whole pages (text_page.cpp) ---- */

/* answer 2 for a page of horizontal text, -1 when its text is small beside its tables. The
 * pixels are not changed. 1; -111; -132. */
int detectWritingDirection(int16_t *answer, const CPict *image);
/*
 * getVirtualDpi: the resolution at which the image's standard character s would be a tenth of
 * an inch: max(80, width / s, 10 x s); -1 when none is measured.
 *   Return: 1; 0 no character size; -111 out of memory; -132 a null argument
 * Notes:
 *   1. Over 8,000 components the dot clusters are erased from the image's pixels.
 *   2. The layout and segmentation parameters stay scaled to 150 dpi.
 */
ENOMEN_API int getVirtualDpi(int16_t *dpi, CPict *image);

/* ---- Field drivers (field_drivers.cpp) ---- */

/* Lays out every user field of cells (userFld consumed) into its other lists and builds the
 * text-only image in textPict; runMode 0 complete, 1 nested. 1; -111 (cells emptied). */
int layoutEachUserField(CellStruct *cells, ImageInfo *info, CPict *textPict,
                        RuledLinePair *ruledLines, int16_t runMode, CPict *altPict);
/* Lays out every user field as one text line into layoutFld (userFld consumed). 1; -111. */
int layoutFieldsForRecognition(CellStruct *cells, CPict *pict, CPict *orgPict, int16_t runMode);

/* ---- Single fields (layout_mixed.cpp, layout_brackets.cpp) ---- */

/* The first 50 components inside fld after the box stages registered in its delp, relative to
 * its corner; page is the page, pageLines its ruled lines. 1; 0 no component; -111. */
int layoutOneField(FLD *fld, CPict *page, RuledLinePair *pageLines);
/* The text between the first bracket pair of every line of the recognised fields and cells
 * laid out and recognised again where its mean distance is poor; altPict an alternate page or
 * null. 1; the first result of 0 or less of a nested recognition; -111. */
int recognizeFieldsAndCells(FLD *list, CPict *page, CPict *altPict);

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
/* Frees what the whole-card layout holds and restores its starting state (engine start and
 * end). */
void resetCardLayoutState(void);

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

/* ---- Fields from blocks (fields_from_blocks.cpp) ---- */

/* The blocks, pictures and tables of the context appended to *list as text, picture and
 * table fields (with lines and characters), then the list sorted by top (V: by descending
 * right). 1; -111 (what was appended stays). */
int makeFldsFromBlocksH(LayoutContext *ctx, FLD **list);
int makeFldsFromBlocksV(LayoutContext *ctx, FLD **list);
/* The fields whose sign-extended areaType equals areaCode get row 1, 2, ... in list order and
 * col -1; the others are left. Null is ignored. */
void numberFldListByAreaType(FLD *list, int16_t areaCode);

/*
 * zenkakuToHankakuCode
 *   in:     code, a two-byte Shift_JIS code
 *   Return: the ASCII equivalent in the low byte (callers read only the low byte); 0 when the
 *           code has none
 * Notes:
 *   1. Full-width digits 0x824F..0x8258 and capitals 0x8260..0x8279 give code - 31, small
 *      letters 0x8281..0x829A code - 32; the symbols 0x8140..0x8197 go through a table.
 *   2. Pure: no engine state, no pool (the field-selection library compiles it too).
 */
uint16_t zenkakuToHankakuCode(uint16_t code);

#ifdef __cplusplus
}
#endif

#endif
