/*
 * layout_steps.h: the layout's own steps, called only inside the layout folder and by its
 * tests (what other folders call is in enomen_layout.h).
 *
 *   Line pieces         dropLinePiecesOnHLineH, dropLinePiecesOnVLineH
 *   Line boxes, fields  addUserRuledLinesAsBoxes, addRuledLinesAsBoxes,
 *                       deleteLineFragmentBoxes, deleteBoxesAtLineCrossings, addRuledLineFlds,
 *                       removeDuplicateBoxes, addRegionAsLargeBox
 *   Underlines          isSolidHLineSegment, attachUnderlinesToBoxes,
 *                       separateUnderlinesFromChars, restoreUnderlinedArea,
 *                       eraseLinesAndRelabel
 *   Dotted lines        detectDottedLines, collectDotCandidates, addDottedLineFlds,
 *                       removeDotBoxesFromLists, collapseAndMoveLineBoxes
 *   Script              detectLatinScript
 *   Character size      deleteDuplicateTinyBoxes, estimateCharSize, estimateTypicalValue,
 *                       typicalValueByDeviation, typicalValueByHistogram
 *   Character gaps      kNeighbourPercent, estimateCharGapX, estimateCharGapY,
 *                       estimateCharGapXAndRowFit, estimateCharGapYAndColumnFit
 *   Trials              decideDirectionByTrialLayouts, decideDirectionByTrialSpread,
 *                       detectMissingTableRules,
 *                       countFilledRowBands, countFilledColumnBands
 *   Whole pages         estimateVirtualCharSize
 *   Field drivers       layoutFieldAsOneLine, buildTextOnlyImage, mergeRuledLineFlds,
 *                       copyFixedUserField, moveFieldResults
 *   Region layout       cardLayoutRegion, relabelFromAlternateImage
 *   Small-char splits   splitLeadingSmallCharsH, splitTrailingSmallCharsH,
 *                       splitLeadingSmallCharsV, splitTrailingSmallCharsV, charsRecogniseApart
 *   Mode                isLatinLayout, tableMode
 *   Group boxes         linkBoxToList, listBoundingBox, mergeGroupInto, updateGroupBoxExtent,
 *                       refreshGroupBoxes, absorbContainedLinesH, absorbContainedLinesV,
 *                       absorbContainedBlocksH, absorbContainedBlocksV,
 *                       deleteNestedLineMembersH, deleteNestedLineMembersV
 *   Text lines          groupCharsIntoLinesH, groupCharsIntoLinesV, groupCharsIntoLinesSplitH,
 *                       groupCharsIntoLinesSplitV, groupCharsPassH, groupCharsPassV,
 *                       groupCharsPassSplitH, groupCharsPassSplitV, joinLinesClosingPassH,
 *                       joinLinesClosingPassV, joinOverlappingLinesTableH,
 *                       joinOverlappingLinesTableV, attachLineSizeLargeBoxesH,
 *                       attachLineSizeLargeBoxesV, linesAreStackedHalvesH,
 *                       joinStackedHalfLinesH
 *   Small boxes         chooseLineForBox
 *   Line measures       estimateHLineHeight, estimateVLineWidth, estimateHLineSpacing,
 *                       estimateVLineSpacing
 *   Line classes        markRubyBoxesH, markRubyBoxesV, deleteDenseNoiseBoxesH,
 *                       deleteDenseNoiseBoxesV, deleteCharsInDenseLargeBoxesH,
 *                       deleteCharsInDenseLargeBoxesV, deleteNonTextLines,
 *                       deleteThinBoxesWithCovered
 *   Frame lines         convertFramesToLineBoxesH, convertFramesToLineBoxesV,
 *                       joinCloseLinesH, joinCloseLinesV
 *   White gaps          findWhiteColumnGapsH, findWhiteColumnGapsV, filterWhiteColumnGapsH,
 *                       filterWhiteColumnGapsV, addWhiteGapSeparatorsH, addWhiteGapSeparatorsV
 */
#ifndef ENOMEN_LAYOUT_STEPS_H
#define ENOMEN_LAYOUT_STEPS_H

#include <stdint.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Marks (kind 1) and unlinks from the working list the thin boxes that are pieces of a
 * horizontal or vertical line (ruled_line_settling.cpp). Return: 1. */
int dropLinePiecesOnHLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness);
int dropLinePiecesOnVLineH(int32_t x0, int32_t x1, int32_t y0, int32_t y1, COMP_BOX *list,
                           const CPict *page, int32_t thickness);

/* ---- Line boxes and ruled-line fields (ruled_line_boxes.cpp). 1; -111. ---- */

/* The user's ruled-line fields crossing labelRect (not made from a line of fixed 0) as line
 * boxes of group 1, clipped to it; hRuleList sorted by centre y, vRuleList by centre x. */
int addUserRuledLinesAsBoxes(const CellStruct *cells, LayoutContext *ctx);
/* The pair's live lines as line boxes, group the line's fixed value; sorted as above. */
int addRuledLinesAsBoxes(const RuledLinePair *pair, LayoutContext *ctx);
/* Thin components and small boxes lying on line boxes of group 0 at least 0.6 x dpi long
 * deleted. Return: 1. */
int deleteLineFragmentBoxes(LayoutContext *ctx);
/* Components at the crossings of line boxes of group 0 deleted. Return: 1. */
int deleteBoxesAtLineCrossings(LayoutContext *ctx);
/* The pair's live lines as fields of hRuleFld (flag 1) and vRuleFld (flag 2), numbered from 1
 * across both, areaType bit 4 fixed 1, 2 fixed 0, 8 otherwise; sorted by centre. */
int addRuledLineFlds(const RuledLinePair *pair, CellStruct *cells, const LayoutContext *ctx);
/* Of boxes with one rectangle the last stays; an empty list is freed. Return: 1. */
int removeDuplicateBoxes(COMP_BOX **list);
/* regionRect as a large box (kind 101, group 553) when compList holds a box. */
int addRegionAsLargeBox(LayoutContext *ctx);

/* ---- Underlines (underlines.cpp) ---- */

/* 1 when a page row near the segment is black over more than 95 % of it (whole bytes). */
int isSolidHLineSegment(int32_t xa, int32_t xb, int32_t ya, int32_t yb, const CPict *page);
/* Latin mode: solid lines under components switched off in the copy, the components marked
 * underlined (group 1); low large boxes with one become components. 1; -111. */
int attachUnderlinesToBoxes(RuledLinePair *lines, LayoutContext *ctx);
/* underlineSeparate, not TABLE_MODE: underlines of components and low large boxes erased from
 * the page with the strokes restored and the area relabelled. 1; -111. */
int separateUnderlinesFromChars(LayoutContext *ctx, CellStruct *cells);
/* The area grown over its components, its lines erased into orgPict, a restoreFld field, the
 * components of orgPict there labelled into compList. 1; -111. */
int restoreUnderlinedArea(const int32_t *rect, LayoutContext *ctx, CellStruct *cells);
/* The ruled lines in rect erased into orgPict (both sizes size, mode 1 in Latin mode), the
 * area in restoreFld, the components of orgPict there labelled into *list. 1; -111. */
int eraseLinesAndRelabel(int32_t *rect, int16_t size, LayoutContext *ctx, CellStruct *cells,
                         COMP_BOX **list);

/* ---- Dotted lines (dotted_line_fields.cpp). 1; -111. ---- */

/* Rows (columns) of regular dots as fields of areaType 18, their dots deleted, kept as
 * separators when the mode asks. */
int detectDottedLines(LayoutContext *ctx, CellStruct *cells);
/* Solid components smaller than width x height, and every small box, copied into *dots. */
int collectDotCandidates(LayoutContext *ctx, COMP_BOX **dots, int32_t width, int32_t height);
/* The runs as fields of areaType 18 appended to *list, whose fields are then numbered. */
int addDottedLineFlds(const COMP_BOX *runs, FLD **list, const LayoutContext *ctx);
/* The dots on a line deleted from compList and smallList. */
int removeDotBoxesFromLists(LayoutContext *ctx, COMP_BOX *dots);
/* The runs collapsed to lines and moved to the end of *target. */
int collapseAndMoveLineBoxes(COMP_BOX **runs, COMP_BOX **target);

/* ---- Script (script_decision.cpp) ---- */

/* 1 when the region's sampled characters are Latin, else 0; -111 the classifier ran out of
 * memory. */
int detectLatinScript(LayoutContext *ctx);

/* ---- Character size (char_size.cpp) ---- */

/* Deletes the later of two tiny boxes (both spans under 0.08 x dpi) with one rectangle from
 * compList, sorted by top. Return: the components left. */
int deleteDuplicateTinyBoxes(LayoutContext *ctx);
/* charW, charH from the character-shaped components (kind 1 marks the samples); aspect, the
 * least height of a sample in percent of its width. Return: 1; 0 no component. */
int estimateCharSize(LayoutContext *ctx, int32_t aspect);
/* The typical value of count values (more than 100 by a histogram); share, the part inside
 * the final window (untouched for a single value). */
int32_t estimateTypicalValue(const int32_t *values, int32_t count, double *share);
int32_t typicalValueByDeviation(const int32_t *values, int32_t count, double *share);
int32_t typicalValueByHistogram(const int32_t *values, int32_t count, double *share);

/* ---- Character gaps (char_gaps.cpp); compList sorted by top, samples marked ---- */

/* gapX (gapY) from the nearest neighbours of the samples; percent, the least neighbour height
 * in percent of charH; share as estimateTypicalValue's (0 for one gap). 1; 0 no gap; -111. */
int estimateCharGapX(LayoutContext *ctx, int32_t percent, double *share);
int estimateCharGapY(LayoutContext *ctx, int32_t percent, double *share);
/* The same, and in fit the mean squared residual of the neighbourhoods from their straight
 * line (rows: bottom against centre x; columns: centre x against bottom), or -1. */
int estimateCharGapXAndRowFit(LayoutContext *ctx, int32_t percent, double *share, double *fit);
int estimateCharGapYAndColumnFit(LayoutContext *ctx, int32_t percent, double *share, double *fit);

/* ---- Trial layouts ---- */

/* letterDir 2 or 3 of ctx by laying rect out as a table in both directions
 * (writing_direction.cpp). 1 (letterDir kept when a trial makes no field); -111. */
int decideDirectionByTrialLayouts(const int32_t *rect, LayoutContext *ctx);
/* Lays rect out as text in both directions and answers in code 2 (horizontal main) or 3 by
 * the spread of the line sizes; modeArgument, the trials' forceConnect (writing_direction.cpp).
 * 1 (code 2 when a trial makes no field); -111. */
int decideDirectionByTrialSpread(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                 LayoutContext *ctx);
/* Whether the table in rect lacks horizontal (vertical) rules, by a trial layout whose
 * separators are compared with the filled bands; direction, the trial's letterDir
 * (table_detection.cpp). 1; -111. */
int detectMissingTableRules(uint8_t *hMissing, uint8_t *vMissing, const int32_t *rect,
                            LayoutContext *ctx, uint8_t *direction);
/* Filled bands, bands with an empty cell, filled cells, empty cells between the separators of
 * a trial layout (rows: bands between row separators); restrictRows, restrictColumns take only
 * separators of kinds 30 and 40. Return: 1. */
int countFilledRowBands(int32_t *counters, const LayoutContext *ctx, int32_t restrictRows,
                        int32_t restrictColumns);
int countFilledColumnBands(int32_t *counters, const LayoutContext *ctx, int32_t restrictRows,
                           int32_t restrictColumns);

/* ---- Whole pages (text_page.cpp) ---- */

/* size, the standard character of the image measured as at 150 dpi. 1; 0 none; -111. */
int estimateVirtualCharSize(int32_t *size, CPict *image);

/* ---- Field drivers (field_drivers.cpp, text_image.cpp) ---- */

/* One field (rects: labelling window, region) as one text line into outCells' layoutFld. */
int layoutFieldAsOneLine(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                         const fmode *mode, FLD *delfld, RECG *delp, int16_t runMode,
                         LayoutContext *ctx);
/* The page's pixels inside the text lines into textPict, the restored areas over them. 1;
 * -111; a cut or paste status. */
int buildTextOnlyImage(CellStruct *cells, const CPict *page, CPict *textPict);
/* Copies of from's ruled-line fields without line bit 2 appended to to's. 1; -111. */
int mergeRuledLineFlds(const CellStruct *from, CellStruct *to);
/* A picture (254) or ruled-line (252) user field copied to the results as it is. 1; -111. */
int copyFixedUserField(const FLD *field, CellStruct *cells);
/* The layoutFld, hRuleFld, vRuleFld and restoreFld of from moved to the ends of to's. 1; -111. */
int moveFieldResults(CellStruct *from, CellStruct *to);

/* ---- Region layout (region_pipeline.cpp, alternate_relabel.cpp) ---- */

/* One region (rects: labelling window, region) laid out into outCells; runMode 0 full, 1
 * nested, 100 analysis. 1; -111; -132; a failed shrink's status. runCardLayoutRegion
 * (layout_stage.h) forwards to it. */
int cardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                     RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                     int16_t runMode, LayoutContext *ctx, CPict *altPict);
/* smallList and compList labelled again on the page's own pixels after an alternate page was
 * classified (rects: the labelling window first). 1; -111. */
int relabelFromAlternateImage(LayoutContext *ctx, const int32_t *rects);

/* ---- Small characters at the ends of lines (small_char_splits.cpp) ---- */

/* Runs of small characters stacked in rows (columns) at the start or end of a line of 6
 * members or more moved to lines of their own beside it, a separator box at the cut. 1; -111. */
int splitLeadingSmallCharsH(LayoutContext *ctx);
int splitTrailingSmallCharsH(LayoutContext *ctx);
int splitLeadingSmallCharsV(LayoutContext *ctx);
int splitTrailingSmallCharsV(LayoutContext *ctx);
/* 1 when the members of the lines read one by one have a lower mean distance than their union
 * read as one character; 0; a failing classifier status. */
int charsRecogniseApart(const COMP_BOX *lines, CPict *page);

/* ---- Group boxes (group_boxes.cpp): a group's members are the boxes below it ---- */

/* Links an unlinked node at the end of *list, the head made first when null. 1; -111. */
int linkBoxToList(COMP_BOX *node, COMP_BOX **list);
/* The least rectangle of the list's boxes (empty: 2147483647, 2147483647, -1, -1); a null
 * list leaves rect untouched. */
void listBoundingBox(const COMP_BOX *list, int32_t *rect);
/* b's members moved to the end of a's, b deleted (a's rectangle kept). 1; -111. */
int mergeGroupInto(COMP_BOX *b, COMP_BOX *a);
/* A block's lines become the unions of their characters (lines without any deleted), the
 * block the union of its lines (none: 2147483647, 2147483647, 0, 0). Return: 1. */
int updateGroupBoxExtent(COMP_BOX *block);
/* Groups without members deleted, the others' extents updated. Return: 1. */
int refreshGroupBoxes(COMP_BOX *list);
/* Lines inside other lines merged into them (list by top; V by descending right, groups
 * kept). 1; -111. */
int absorbContainedLinesH(COMP_BOX *list);
int absorbContainedLinesV(COMP_BOX *list);
/* Blocks of compList inside other blocks merged into them (sorted here). 1; -111. */
int absorbContainedBlocksH(LayoutContext *ctx);
int absorbContainedBlocksV(LayoutContext *ctx);
/* Characters inside another character of their line deleted (characters sorted by left; V by
 * top). Return: 1. */
int deleteNestedLineMembersH(LayoutContext *ctx);
int deleteNestedLineMembersV(LayoutContext *ctx);

/* ---- Text lines (line_grouping.cpp, line_joins.cpp). 1; -111. ---- */

/* compList's characters into line groups, with the gap base along a line. */
int groupCharsIntoLinesH(LayoutContext *ctx, int32_t gapBase);
int groupCharsIntoLinesV(LayoutContext *ctx, int32_t gapBase);
/* The same, cutting lines at boxes taller than a pass's band (user fields). */
int groupCharsIntoLinesSplitH(LayoutContext *ctx, int32_t gapBase);
int groupCharsIntoLinesSplitV(LayoutContext *ctx, int32_t gapBase);
/* One banded pass over the boxes of size strictly between lo and hi. */
int groupCharsPassH(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi);
int groupCharsPassV(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi);
int groupCharsPassSplitH(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi);
int groupCharsPassSplitV(LayoutContext *ctx, int32_t gapBase, int32_t lo, int32_t hi);
/* Every line joins its neighbours where no third box stands between. */
int joinLinesClosingPassH(LayoutContext *ctx, int32_t gapBase);
int joinLinesClosingPassV(LayoutContext *ctx, int32_t gapBase);
/* TABLE_MODE: stacked fragments under one character size merged. */
int joinOverlappingLinesTableH(COMP_BOX **list, int32_t size);
int joinOverlappingLinesTableV(COMP_BOX **list, int32_t size);
/* Large boxes of a line's size beside it given to the line. */
int attachLineSizeLargeBoxesH(LayoutContext *ctx);
int attachLineSizeLargeBoxesV(LayoutContext *ctx);
/* Two lines that are the upper and lower halves of one row of split characters. */
bool linesAreStackedHalvesH(const COMP_BOX *a, const COMP_BOX *b);
/* Every such pair of compList's lines joined. */
int joinStackedHalfLinesH(LayoutContext *ctx);

/* ---- Small boxes (small_box_line.cpp) ---- */

/* The candidate line (of n) that takes the small box. */
COMP_BOX *chooseLineForBox(const LayoutContext *ctx, const COMP_BOX *box,
                           COMP_BOX *const *candidates, int32_t n);

/* ---- Line measures (line_measures.cpp) ---- */

/* lineH (columnW): 1 set; 0 no line measured; V -111 when its sort fails. */
int estimateHLineHeight(LayoutContext *ctx);
int estimateVLineWidth(LayoutContext *ctx);
/* lineSpace (columnSpace): 1 set; 0 nothing measured; -111 no work buffer. */
int estimateHLineSpacing(LayoutContext *ctx);
int estimateVLineSpacing(LayoutContext *ctx);

/* ---- Line classes and noise (line_classes.cpp). 1; -111 only from a pixel count. ---- */

/* Every line's kind: 2 ruby, 1 text size, 0 taller. */
int markRubyBoxesH(LayoutContext *ctx);
int markRubyBoxesV(LayoutContext *ctx);
/* Lines covered by dense small boxes deleted with them. */
int deleteDenseNoiseBoxesH(LayoutContext *ctx);
int deleteDenseNoiseBoxesV(LayoutContext *ctx);
/* Lines in large boxes deleted when tiny or in dense ink. */
int deleteCharsInDenseLargeBoxesH(LayoutContext *ctx);
int deleteCharsInDenseLargeBoxesV(LayoutContext *ctx);
/* After block building: blocks that cannot be text deleted with the small boxes they cover
 * (horizontal writing), blocks thinner than 0.016 x dpi (vertical writing). */
int deleteNonTextLines(LayoutContext *ctx);
int deleteThinBoxesWithCovered(LayoutContext *ctx);

/* ---- Frame lines (frame_lines.cpp) ---- */

/* Every dense large box across which no text line runs gives its four edges: top and bottom
 * to hFrameList (kind 1), left and right to vFrameList (kind 2); both lists are then sorted
 * by centre. 1; -111 when an edge cannot be appended (those appended so far stay). */
int convertFramesToLineBoxesH(LayoutContext *ctx);
int convertFramesToLineBoxesV(LayoutContext *ctx);
/* joinCloseLinesH: lines of compList at least 2 x lineH high side by side (overlapping enough
 * across, gap at most the first one's height) joined when no vertical ruled line or separator
 * crosses the gap and no third line touches the union. joinCloseLinesV: the axis swap
 * (2 x columnW, horizontal ruled lines and separators). 1; -111. */
int joinCloseLinesH(LayoutContext *ctx);
int joinCloseLinesV(LayoutContext *ctx);

/* ---- White gaps (white_gaps.cpp) ---- */

/* The white gaps beside the lines of compList (sorted by top) appended to gapList, merged where
 * they overlap and trimmed by the lines standing in them; an empty gapList is freed. 1;
 * -111 when a gap cannot be appended. */
int findWhiteColumnGapsH(LayoutContext *ctx);
/* The same between the rows of columns of vertical writing: compList is first sorted by
 * descending right, the gaps come in that order. 1; -111 also when the sort fails. */
int findWhiteColumnGapsV(LayoutContext *ctx);
/* gapList's pieces chained along the lines into column gaps (V: row gaps), kept when long
 * enough, crossed by few lines, not too wide and not crowded by small boxes; an empty gapList
 * is freed. With no row pitch (V: no column pitch) and small boxes, charH and gapY (V: charW
 * and gapX) become 48 and 36. 1; -111 when a gap cannot be appended. */
int filterWhiteColumnGapsH(LayoutContext *ctx);
int filterWhiteColumnGapsV(LayoutContext *ctx);

/* Two thin separators per gap of the list, standing 20 to 40 % of its width in from each side
 * by its width in character sizes: H 2-pixel-wide boxes of kind 2 appended to vSepList, then
 * sorted by left + right; V 2-pixel-high boxes of kind 1 to hSepList, sorted by top + bottom.
 * 1; -111 when a separator cannot be appended (those appended so far stay). */
int addWhiteGapSeparatorsH(COMP_BOX *gaps, LayoutContext *ctx);
int addWhiteGapSeparatorsV(COMP_BOX *gaps, LayoutContext *ctx);

#ifdef __cplusplus
}

namespace eng {
/* The summed areas of the line groups and table blocks of a layout of rect on the image under
 * mode (the writing-direction probe's layout, text_page.cpp). 1; 0 no component; -111. */
int measureLayoutBoxAreas(double *lines, double *tables, const int32_t *rect, const CPict *image,
                          const fmode *mode);
/* The writing-direction answer from those areas: 2 when the line groups cover more than
 * (2 x dpi) squared or at least 0.6 times the table blocks, else -1. */
int16_t writingDirectionFromAreas(double lines, double tables, int16_t dpi);
/* The forms a build varies of three clean-up steps: the crossing deletion with or without the
 * test that a box lies inside both lines (ruled_line_boxes.cpp); the settling of ruled lines
 * with a single crossed box always a stroke (ruled_line_settling.cpp); the restore of an
 * underlined area and its relabelling with the specks it drops kept or erased (underlines.cpp).
 * Results as the base operations'. */
int deleteBoxesAtLineCrossingsAs(LayoutContext *ctx, bool insideBothLines);
int resolveRuledLinesAndCharsAs(RuledLinePair *pair, LayoutContext *ctx, CellStruct *cells,
                                bool singleCrossingIsStroke);
int restoreUnderlinedAreaAs(const int32_t *rect, LayoutContext *ctx, CellStruct *cells,
                            int16_t keepDropped);
int eraseLinesAndRelabelAs(int32_t *rect, int16_t size, LayoutContext *ctx, CellStruct *cells,
                           COMP_BOX **list, int16_t keepDropped);
/* How a build runs the two trial layouts of the direction decision (writing_direction.cpp):
 * runTrial lays rects out into result on work with the trial's mode (the caller's pages and
 * lines); emptyTrialDecides lets a trial without fields count 0 instead of ending the
 * decision. */
struct TrialLayoutForm {
    int (*runTrial)(const int32_t *rects, CellStruct *result, LayoutContext *ctx,
                    const fmode *trial, LayoutContext *work);
    bool emptyTrialDecides;
};
int decideDirectionByTrialLayoutsAs(const int32_t *rect, LayoutContext *ctx, LayoutContext *work,
                                    const TrialLayoutForm &form);
/* decideDirectionByTrialSpread with the trials run by form.runTrial on work (its lists
 * released after each trial; emptyTrialDecides not read). 1; -111. */
int decideDirectionByTrialSpreadAs(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                   LayoutContext *ctx, LayoutContext *work,
                                   const TrialLayoutForm &form);
}  // namespace eng

/* Latin mode: latinLayout (modeSpareA) 1, or 0 with charKind 1 (ENG_KIND). */
inline bool isLatinLayout(const fmode &mode) {
    return mode.modeSpareA == 1 || (mode.modeSpareA == 0 && mode.charKind == 1);
}

/* The least neighbour height, in percent of charH, that the writing-direction decisions give
 * the character-gap estimates. */
inline constexpr int32_t kNeighbourPercent = 70;

/* Table mode: the region's form style is 255 (table). */
inline bool tableMode(const LayoutContext *ctx) {
    return ctx->fmode.formStyle == 255;
}
#endif

#endif
