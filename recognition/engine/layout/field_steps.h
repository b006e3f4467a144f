/*
 * field_steps.h: the last steps of a region's layout, from re-cut Latin lines to fields in
 * reading order, marked, split and cleaned, called inside the layout folder and by its tests.
 *
 *   Row profiles        projectMemberBoxesOnY, findLineCutsInProfile, cutTallBoxesAtRows
 *   Field services      splitFldAtLine, findTableCellAt, classifyLineFldRuby
 *   Latin baselines     fitBaselines, quickSortBoxesForBaseline, relayoutBlocksByBaselines
 *   Reading order       findEmptyRowsOfFlds, findEmptyColumnsOfFlds, addVirtualSeparatorsH,
 *                       addVirtualSeparatorsV, testLineGapAgainstSeparators,
 *                       fldReadsBeforeH, fldReadsBeforeV, sortFldReadingOrderH,
 *                       sortFldReadingOrderV
 *   Field clean-up      deleteTinyAndNestedFlds, removeDuplicateFlds, removeDuplicatePictFlds,
 *                       deleteHugeAndNestedPictFlds, mergeOverlappingPictFlds,
 *                       deleteSlenderPictFlds, deleteRuledLineFldsOverPicts,
 *                       deleteFldsInsideFlds, settleRuledLineFlds, deleteBorderRuledLineFlds,
 *                       meanCharGapOfLine, resolveOverlappingTextFlds,
 *                       deleteFldsInsideConfirmedPicts
 *   Line marks, splits  markRubyLinesInFlds, splitFldsAtIndentChanges, splitFldsAtMarkedLines
 *
 * Rectangles are inclusive; two boxes of the clean-up overlap also when they only touch. A
 * line's mark is its lineByteB: 0 a large line, 1 an ordinary line, 2 a reading-mark line.
 * Statuses: 1 success, 0 where a function says so, -111 out of memory (returned at once).
 */
#ifndef ENOMEN_FIELD_STEPS_H
#define ENOMEN_FIELD_STEPS_H

#include <stdint.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Row profiles (row_profiles.cpp) ---- */

/* *profile (CALLOC, *length entries) gets, per row of the group, the widths of the direct
 * members covering it (members overlapping the group strictly). A group whose bottom lies
 * above its top gives no profile. 1; -111. */
int projectMemberBoxesOnY(int32_t **profile, int32_t *length, const COMP_BOX *group);
/* The cut rows of a row profile (page rows, increasing, at most 100) in *cuts (CALLOC; none
 * made for no cut). 1 done (*count may be 0); 0 no clean valley (*count as far as the search
 * went); -111. */
int findLineCutsInProfile(int32_t **cuts, int32_t *count, const int32_t *profile, int32_t length,
                          const COMP_BOX *group, const LayoutContext *ctx);
/* Boxes of list at least 130 % of lineH tall cut at each row more than 0.04 x dpi inside
 * them; the lower part appended to the list. 1; -111. */
int cutTallBoxesAtRows(COMP_BOX *list, const int32_t *cuts, int32_t count,
                       const LayoutContext *ctx);

/* ---- Field services (row_profiles.cpp) ---- */

/* A new field *out right after fld with fld's attributes and mode, holding line and the lines
 * after it; both boxes recomputed. No field: 1 and *out null. -111 (the new field unlinked and
 * freed, *out null). */
int splitFldAtLine(FLD *fld, LINE_FLD *line, FLD **out);
/* The rectangle of the cell (row, col) of the n-th table field (areaType 102 with cells,
 * counted from 1). 1 found; 0 no such table or cell. */
int findTableCellAt(int32_t *rect, const FLD *list, int32_t n, int32_t row, int32_t col);
/* A column of a vertical field: 0 over-wide, 1 ordinary, 2 reading-mark column. */
int classifyLineFldRuby(const LINE_FLD *line, const FLD *fld);

/* ---- Latin baselines (baseline_relayout.cpp) ---- */

/* Baselines y = offsets[i] + slopes[i] x x of the n + 1 rows parted by the n row gaps, fitted
 * through the bottoms of the boxes of list (sorted by bottom) taller than half a character.
 * Return: 1. */
int fitBaselines(const COMP_BOX *list, const int32_t *gaps, int32_t n, const COMP_BOX *line,
                 const LayoutContext *ctx, double *slopes, double *offsets);
/* The list by bottom, ascending (quicksort over a pointer array, then insertion). 1; -111. */
int quickSortBoxesForBaseline(COMP_BOX *list);
/* Tall lines of horizontal blocks holding several text rows re-cut into one line per row along
 * fitted baselines; specks deleted, rows of accents joined to the line below. 1; -111. */
int relayoutBlocksByBaselines(LayoutContext *ctx);

/* ---- Reading order (reading_order.cpp) ---- */

/* The runs of rows (columns) of the labelling window that no field covers, appended to *out
 * as boxes across the window. 1; -111. */
int findEmptyRowsOfFlds(COMP_BOX **out, const FLD *list, const LayoutContext *ctx);
int findEmptyColumnsOfFlds(COMP_BOX **out, const FLD *list, const LayoutContext *ctx);
/* Virtual separators (kind 16) along the wide empty bands between the fields, into hSepList
 * and vSepList. 1; -111 (those added stay). */
int addVirtualSeparatorsH(FLD *list, LayoutContext *ctx);
int addVirtualSeparatorsV(FLD *list, LayoutContext *ctx);
/* How strongly horizontal (*a) and vertical (*b) separators and ruled lines cut across the gap
 * (0 or 10 .. 100 each; the caller sets both to 0). Return: 1. */
int testLineGapAgainstSeparators(int32_t *a, int32_t *b, int32_t left, int32_t top, int32_t right,
                                 int32_t bottom, const LayoutContext *ctx);
/* Whether field p reads before field q (the decision of the reordering; between a field lying
 * lower left and one upper right the separations of the gap between them decide). */
int fldReadsBeforeH(const FLD *p, const FLD *q, const LayoutContext *ctx);
int fldReadsBeforeV(const FLD *p, const FLD *q, const LayoutContext *ctx);
/* The fields (H sorted by top, V by descending right) put into reading order, band fields
 * flagged 1, then numbered per area code. 1; -111 (the list unchanged). */
int sortFldReadingOrderH(FLD *list, const LayoutContext *ctx);
int sortFldReadingOrderV(FLD *list, const LayoutContext *ctx);

/* ---- Field clean-up (field_cleanup.cpp). Each returns 1; a list left empty is freed. ---- */

/* Ruled-line fields of one box folded into the last of them, the line bits joined. */
int removeDuplicateFlds(FLD **list);
/* Fields under 0.06 x dpi both ways, and fields inside another grown by 0.012 x dpi, deleted.
 * No engine step calls it. Return: 1. */
int deleteTinyAndNestedFlds(FLD *list, const LayoutContext *ctx);
/* Pictures repeating an earlier picture's box deleted. */
int removeDuplicatePictFlds(FLD **list);
/* Pictures six inches both ways, and pictures inside another grown by 0.12 x dpi, deleted. */
int deleteHugeAndNestedPictFlds(FLD *list, const LayoutContext *ctx);
/* Overlapping pictures merged where no text field meets their union. */
int mergeOverlappingPictFlds(FLD *list);
/* Pictures thinner than 1 : 20 deleted. */
int deleteSlenderPictFlds(FLD *list);
/* Ruled-line fields without kind bit 4 over a picture deleted. */
int deleteRuledLineFldsOverPicts(FLD **rules, const FLD *list);
/* Fields inside an excluded field deleted. */
int deleteFldsInsideFlds(FLD **list, const FLD *excluded);
/* Ruled lines on a table get bit 1; those on a text line deleted. */
int settleRuledLineFlds(FLD **rules, const FLD *list);
/* Ruled-line fields within 4 pixels of the page's border deleted from both lists. */
int deleteBorderRuledLineFlds(CellStruct *cells, const LayoutContext *ctx);
/* The gaps of at least 0 between consecutive characters (vertical not 0: along y): *mean their
 * mean (the largest int for none); the number of gaps, -1 for a line without characters. */
int meanCharGapOfLine(const LINE_FLD *line, uint8_t vertical, int32_t *mean);
/* Lines of overlapping text fields resolved until nothing changes. */
int resolveOverlappingTextFlds(FLD **list);
/* Fields inside a picture the region classifier confirms (101, first score 0.7) deleted. */
int deleteFldsInsideConfirmedPicts(const LayoutContext *ctx, FLD **list);

/* ---- Line marks and field splits (field_splits.cpp) ---- */

/* Every line of every text field marked 0, 1 or 2. */
void markRubyLinesInFlds(FLD *list);
/* Text fields with indentSplit split where the indentation changes; fields renumbered. 1;
 * -111. */
int splitFldsAtIndentChanges(FLD *list);
/* Text fields with titleSplit split between large and ordinary lines; fields renumbered. 1;
 * -111. */
int splitFldsAtMarkedLines(FLD *list);

#ifdef __cplusplus
}
#endif

#endif
