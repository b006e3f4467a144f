/*
 * blocks_fields_ksc.h: the Korean horizontal blocks and fields.
 *
 *   Korean decisions   buildSeparatorGridH_KSC, verifyIsolatedCharsByRecognition_KSC,
 *                      decideBlockDirectionsH_KSC, findProjectionValleys_KSC,
 *                      assignTableCellsFromGrid_KSC, rerecognizeBracketedText_KSC
 *   Nested runs        relayoutBlocksH_KSC, relayoutBlocksByBaselines_KSC, layoutOneField_KSC
 *   Engine steps       the engine's block, separator and field steps on the Korean record
 *
 * Statuses: 1 success, 0 where a function says so, -111 out of memory (returned at once).
 */
#ifndef ENOMEN_KSC_BLOCKS_FIELDS_H
#define ENOMEN_KSC_BLOCKS_FIELDS_H

#include <cstdint>

#include "ksc_layout.h"

namespace eng {

/* ---- Korean decisions ---- */

/* cellGrid from the separators: cell (i, j) from the crossing of hSeps[i] with vSeps[j] to the
 * crossing of hSeps[i + 1] with vSeps[j + 1], row by row. Fewer than two separators in either
 * array: 1 and cellGrid kept. 1; -111 (cellGrid null). */
int buildSeparatorGridH_KSC(LayoutContext_KSC *ctx);
/* Lone square characters read with the Korean classifier and deleted above distance 1700;
 * sparse lines over a large box the region classifier calls a picture deleted. 1; -111. */
int verifyIsolatedCharsByRecognition_KSC(LayoutContext_KSC *ctx);
/* Every block's direction mark; with letterDir 2 the engine's merge of close vertical blocks,
 * the close group boxes merged, and small blocks overlapping a vertical one absorbed. 1; -111. */
int decideBlockDirectionsH_KSC(LayoutContext_KSC *ctx);
/* The valleys of a row profile about one line height apart, the last of equal minima, as rows
 * from the group's top: 1 (*rows allocated only when *count > 0, at most 100); 0 a minimum
 * above 35 % of the mean (nothing allocated, *count 0); -111. */
int findProjectionValleys_KSC(int32_t **rows, int32_t *count, const int32_t *profile, int32_t n,
                              const COMP_BOX *group, const LayoutContext_KSC *ctx);
/* The engine's assignTableCellsFromGrid placing every existing cell, with lines or without.
 * 1; -111. */
int assignTableCellsFromGrid_KSC(FLD *list, LayoutContext_KSC *ctx);
/* The engine's bracketed-text re-reading with the blank 0xA1A1. 1; the nested run's failure. */
int rerecognizeBracketedText_KSC(FLD *fld, CPict *page, CPict *altPict);

/* ---- Nested runs, each on a context of its own released on every way out ---- */

int relayoutBlocksH_KSC(LayoutContext_KSC *ctx);
int relayoutBlocksByBaselines_KSC(LayoutContext_KSC *ctx);
int layoutOneField_KSC(FLD *fld, CPict *page, RuledLinePair *pageLines);

/* ---- The engine's steps on the Korean record ---- */

int addLineGapSeparatorsH_KSC(LayoutContext_KSC *ctx);
int mergeLinesWithinColumnsH_KSC(LayoutContext_KSC *ctx);
int addSeparatorFlds_KSC(LayoutContext_KSC *ctx, CellStruct *cells);
int splitBlocksAtWideGapsH_KSC(LayoutContext_KSC *ctx);
int mergeBlocksInGridCellsH_KSC(LayoutContext_KSC *ctx);
int joinLinesAcrossSmallGapsH_KSC(LayoutContext_KSC *ctx);
int deleteHalftoneCharBoxes_KSC(LayoutContext_KSC *ctx);
int splitGroupAtXGaps_KSC(COMP_BOX **groups, COMP_BOX *group, LayoutContext_KSC *ctx,
                          int32_t first);
int splitLongLinesAtGapsH_KSC(LayoutContext_KSC *ctx);
int splitTallGroupsAtGapsH_KSC(LayoutContext_KSC *ctx);
int splitBoxesAtRows_KSC(COMP_BOX **list, const int32_t *rows, int32_t count,
                         LayoutContext_KSC *ctx);
int makeFldsFromBlocksH_KSC(LayoutContext_KSC *ctx, FLD **list);
int relayoutTallTableCells_KSC(FLD *list, LayoutContext_KSC *ctx);
int relayoutTableFields_KSC(CellStruct *cells, LayoutContext_KSC *ctx);
int deleteTinyAndNestedFlds_KSC(FLD *list, LayoutContext_KSC *ctx);
int deleteBorderRuledLineFlds_KSC(CellStruct *cells, LayoutContext_KSC *ctx);
int relayoutFieldsMixedH_KSC(CellStruct *cells, LayoutContext_KSC *ctx);
int deleteFldsInsideConfirmedPicts_KSC(LayoutContext_KSC *ctx, FLD **list);

/* The Korean mixed-writing re-layout of one block (vertical_ksc.cpp). */
int relayoutBlockMixed_KSC(COMP_BOX *block, LayoutContext_KSC *ctx);

}  // namespace eng

#endif
