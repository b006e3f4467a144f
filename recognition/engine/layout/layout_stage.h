/*
 * layout/layout_stage.h (stage header): what the other stages call of the card layout besides
 * its exports (enomen_layout.h) and its re-recognitions (rerecog_stage.h).
 *
 *   Region layout       runCardLayoutRegion
 *   Layout parameters   initLayoutParams, initVLayoutParams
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
 *   Whole pages         detectWritingDirection
 *   Field drivers       layoutEachUserField, layoutFieldsForRecognition
 *   Single fields       layoutOneField, recognizeFieldsAndCells
 *   Whole card          resetCardLayoutState
 *   Fields              makeFldsFromBlocksH, makeFldsFromBlocksV, numberFldListByAreaType
 *   Code conversion     zenkakuToHankakuCode
 *
 * The layout context, the parameter array and its scaling are in base/boxes_stage.h (the frame
 * builds them). Statuses: 1 success, 0 nothing found where a function says so, -111 out of
 * memory.
 */
#ifndef ENOMEN_LAYOUT_STAGE_H
#define ENOMEN_LAYOUT_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The layout of one region into outCells: rects holds the labelling window, then the region
 * (8 values); runMode 0 full, 1 nested, 100 analysis (the context's lists kept for the caller).
 * Return: 1; -111; the image library's status of a failed shrink.
 */
int runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                        RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                        int16_t runMode, LayoutContext *ctx, CPict *altPict);

/* ---- Layout parameters ---- */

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

/* Frees what the whole-card layout holds and restores its starting state (engine start and
 * end). */
void resetCardLayoutState(void);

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
