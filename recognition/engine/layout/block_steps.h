/*
 * block_steps.h: the block steps of the layout, from lines to blocks to fields, called only
 * inside the layout folder and by its tests.
 *
 *   Block trees         sortGroupTreeH, sortGroupTreeV, fldCharsToBoxes
 *   First blocks        groupLinesIntoBlocksH, groupLinesIntoBlocksTableH,
 *                       groupLinesIntoBlocksV, groupLinesIntoBlocksTableV
 *   Lines of a block    joinLinesInBlockH, joinLinesInBlockV
 *   Line passes         attachSmallBoxesToLinesH, attachSmallBoxesToLinesV,
 *                       mergeRowNeighboursH, mergeRowNeighboursV, joinLineFragmentsH,
 *                       joinLineFragmentsV, joinLinesAcrossGapsH, joinLinesAcrossGapsV,
 *                       mergeAlignedLinesH, mergeAlignedLinesV, joinSameRowLinesH,
 *                       joinSameRowLinesV
 *   Line clean-up       deleteNoisyLinesH, deleteNoisyLinesV, deleteThinPictureLinesH,
 *                       deleteThinPictureLinesV, deleteSpeckLinesH, deleteSpeckLinesV,
 *                       computeTextAreaH, computeTextAreaV
 *   Large boxes         deletePictureBoxesInLargeBoxesH, deletePictureBoxesInLargeBoxesV,
 *                       clearPictureRegions, deleteSmallBoxesInLargeBoxesH,
 *                       deleteSmallBoxesInLargeBoxesV
 *   Row merges          mergeShortLinesH, mergeShortLinesV, mergeLinesWithinColumnsH,
 *                       mergeLinesWithinColumnsV, joinLinesAcrossSmallGapsH,
 *                       joinLinesAcrossSmallGapsV, mergeSplitLinesH, mergeSplitLinesV
 *   Block merges        mergeBlocksWithinRuledCellsH, mergeBlocksWithinRuledCellsV,
 *                       mergeAdjacentBlocksH, mergeAdjacentBlocksV, mergeMinorBlocksH,
 *                       mergeMinorBlocksV, mergeNestedBlocksH, mergeNestedBlocksV,
 *                       forceConnectBlocksH, forceConnectBlocksV, mergeOverlappingBlocksH,
 *                       mergeOverlappingBlocksV, mergeCloseGroupBoxes,
 *                       deleteLinesInsideBoxesH, deleteLinesInsideBoxesV
 *   Gap cuts            findSplitGapsAlongX, findSplitGapsAlongY, splitLongLinesAtGapsH,
 *                       splitLongLinesAtGapsV, splitTallGroupsAtGapsH, splitTallGroupsAtGapsV
 *   Text checks         deleteHalftoneCharBoxes, verifyIsolatedCharsByRecognition
 *   Directions          decideBlockDirectionsH, decideBlockDirectionsV, relayoutBlockMixed
 *   Finishing           deleteNestedCharBoxesH, deleteNestedCharBoxesV, relayoutBlocksH,
 *                       relayoutBlocksV, markRubyLinesH, markRubyLinesV,
 *                       wrapLargeBoxesAsBlocks
 *   Consolidation       consolidateBlocksH, consolidateBlocksV, absorbLargeBoxesIntoLinesH,
 *                       absorbLargeBoxesIntoLinesV
 *   Dump                printCellStruct
 *
 * At this stage compList holds blocks whose members are lines whose members are characters.
 * Statuses: 1 success, -111 out of memory (returned at once; what was changed before stays).
 */
#ifndef ENOMEN_BLOCK_STEPS_H
#define ENOMEN_BLOCK_STEPS_H

#include <stdint.h>
#include <stdio.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Block trees (fields_from_blocks.cpp) ---- */

/* The list by top; depth 1 or 2 also each member list by top; depth 2 also the members'
 * members by left. A depth outside 0 .. 2 or a null list does nothing. */
void sortGroupTreeH(COMP_BOX *list, int32_t depth);
/* The list and (depth 1, 2) the member lists by descending right, (depth 2) the members'
 * members by top. 1; -111 when a sort has no work array. */
int sortGroupTreeV(COMP_BOX *list, int32_t depth);
/* One box per character of every line of the field appended to *list. 1; -111. */
int fldCharsToBoxes(const FLD *fld, COMP_BOX **list);

/* ---- First blocks (first_blocks.cpp): every line of compList wrapped into a block, lines
 * on one row within a block's extent joined. 1; -111. ---- */

int groupLinesIntoBlocksH(LayoutContext *ctx);
int groupLinesIntoBlocksTableH(LayoutContext *ctx);
int groupLinesIntoBlocksV(LayoutContext *ctx);
int groupLinesIntoBlocksTableV(LayoutContext *ctx);

/* ---- Lines of one block (block_line_joins.cpp) ---- */

/* The lines of the block that belong to one text line joined; l1 .. l3 separating line boxes
 * across the writing (each may be null); size, the caller's character size (0 when merging
 * within columns). 1; -111. */
int joinLinesInBlockH(COMP_BOX *block, LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3,
                      int32_t size);
int joinLinesInBlockV(COMP_BOX *block, LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3,
                      int32_t size);

/* ---- Line passes (small_box_attach.cpp, line_passes.cpp). 1; -111. ---- */

/* smallList's boxes attached to their lines, those near no block deleted; the two ints of the
 * horizontal form are not read, the vertical form's are the least overlap and the greatest
 * size of its closing member merge. */
int attachSmallBoxesToLinesH(LayoutContext *ctx, int32_t unusedA, int32_t unusedB);
int attachSmallBoxesToLinesV(LayoutContext *ctx, int32_t minOverlap, int32_t maxSize);
/* Blocks side by side on one row with a narrow gap merged. */
int mergeRowNeighboursH(LayoutContext *ctx);
int mergeRowNeighboursV(LayoutContext *ctx);
/* Pieces of one line stacked across the writing joined; rules, ruled lines across the gap
 * (H: vertical lines, V: horizontal ones). */
int joinLineFragmentsH(LayoutContext *ctx, COMP_BOX *rules);
int joinLineFragmentsV(LayoutContext *ctx, COMP_BOX *rules);
/* Lines end to end with a gap of at most one character joined. */
int joinLinesAcrossGapsH(LayoutContext *ctx, COMP_BOX *rules);
int joinLinesAcrossGapsV(LayoutContext *ctx, COMP_BOX *rules);
/* Small blocks beside a block on its rows merged into it. */
int mergeAlignedLinesH(LayoutContext *ctx);
int mergeAlignedLinesV(LayoutContext *ctx);
/* Lines of about one height on one row of the block joined, however far apart. */
int joinSameRowLinesH(COMP_BOX *block);
int joinSameRowLinesV(COMP_BOX *block);

/* ---- Line clean-up, text area, large boxes (line_cleanup.cpp). 1; -111 from the region
 * classifier. ---- */

int deleteNoisyLinesH(LayoutContext *ctx);
int deleteNoisyLinesV(LayoutContext *ctx);
int deleteThinPictureLinesH(LayoutContext *ctx);
int deleteThinPictureLinesV(LayoutContext *ctx);
int deleteSpeckLinesH(LayoutContext *ctx);
int deleteSpeckLinesV(LayoutContext *ctx);
/* textArea set; outlying or thin picture blocks deleted. */
int computeTextAreaH(LayoutContext *ctx);
int computeTextAreaV(LayoutContext *ctx);
int deletePictureBoxesInLargeBoxesH(LayoutContext *ctx);
int deletePictureBoxesInLargeBoxesV(LayoutContext *ctx);
int clearPictureRegions(LayoutContext *ctx);
int deleteSmallBoxesInLargeBoxesH(LayoutContext *ctx);
int deleteSmallBoxesInLargeBoxesV(LayoutContext *ctx);

/* ---- Consolidation (block_consolidation.cpp). l1 .. l3, the ruled lines, frame lines and
 * white-gap separators across the writing (each may be null). 1; -111. ---- */

int consolidateBlocksH(LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
int consolidateBlocksV(LayoutContext *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
/* Large boxes of a line's size inside the block beside a line become members of it. */
int absorbLargeBoxesIntoLinesH(COMP_BOX *block, COMP_BOX *largeList, LayoutContext *ctx,
                               COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
int absorbLargeBoxesIntoLinesV(COMP_BOX *block, COMP_BOX *largeList, LayoutContext *ctx,
                               COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);

/* ---- Row merges (block_row_merges.cpp): blocks cut too finely along a row (V: a column)
 * merged, lines of a block split by marks joined. 1; -111. ---- */

/* Blocks of one or two lines side by side on a row. */
int mergeShortLinesH(LayoutContext *ctx);
int mergeShortLinesV(LayoutContext *ctx);
/* Neighbouring blocks of one row inside one text column. */
int mergeLinesWithinColumnsH(LayoutContext *ctx);
int mergeLinesWithinColumnsV(LayoutContext *ctx);
/* Blocks across a small gap between two column separators (V: within row bands; factor, the
 * reach across in character widths). */
int joinLinesAcrossSmallGapsH(LayoutContext *ctx);
int joinLinesAcrossSmallGapsV(LayoutContext *ctx, int32_t factor);
/* Neighbouring lines of one block split by marks or accents. */
int mergeSplitLinesH(LayoutContext *ctx);
int mergeSplitLinesV(LayoutContext *ctx);

/* ---- Block merges (block_merges.cpp): whole blocks merged. 1; -111. ---- */

/* Table mode: blocks within 1000 pixels whose union no ruled line crosses. */
int mergeBlocksWithinRuledCellsH(LayoutContext *ctx);
int mergeBlocksWithinRuledCellsV(LayoutContext *ctx);
/* Blocks overlapping along the writing within one character across; then the nested ones. */
int mergeAdjacentBlocksH(LayoutContext *ctx);
int mergeAdjacentBlocksV(LayoutContext *ctx);
/* A block of fewer lines in the band of a bigger one; then the nested ones. */
int mergeMinorBlocksH(LayoutContext *ctx);
int mergeMinorBlocksV(LayoutContext *ctx);
/* Overlapping blocks whose union is at most 110 % of the larger. */
int mergeNestedBlocksH(LayoutContext *ctx);
int mergeNestedBlocksV(LayoutContext *ctx);
/* Every pair of blocks whose union no ruled line crosses. */
int forceConnectBlocksH(LayoutContext *ctx);
int forceConnectBlocksV(LayoutContext *ctx);
/* Overlapping blocks (touching counts) whose union no ruled line, separator across the writing
 * or frame edge crosses; then sorted and refreshed. No engine step calls these. */
int mergeOverlappingBlocksH(LayoutContext *ctx);
int mergeOverlappingBlocksV(LayoutContext *ctx);
/* A group box inside another's rectangle grown by 140 % of charW across and charH down merged
 * into it (rectangle grown to the union), the search restarted from the first box. No engine
 * step calls it. */
int mergeCloseGroupBoxes(LayoutContext *ctx);
/* Ruled-line boxes lying strictly inside a block deleted. Return: 1. */
int deleteLinesInsideBoxesH(LayoutContext *ctx);
int deleteLinesInsideBoxesV(LayoutContext *ctx);

/* ---- Gap cuts (block_gap_cuts.cpp): blocks cut at white gaps. 1; -111. ---- */

/* The usable white gaps of the block, counting its lines from index k on, appended to *gaps. */
int findSplitGapsAlongX(COMP_BOX **gaps, COMP_BOX *block, LayoutContext *ctx, int32_t k);
int findSplitGapsAlongY(COMP_BOX **gaps, COMP_BOX *block, LayoutContext *ctx, int32_t k);
/* Long blocks cut across their lines (two columns side by side). */
int splitLongLinesAtGapsH(LayoutContext *ctx);
int splitLongLinesAtGapsV(LayoutContext *ctx);
/* Tall blocks cut between their lines (two groups of lines far apart). */
int splitTallGroupsAtGapsH(LayoutContext *ctx);
int splitTallGroupsAtGapsV(LayoutContext *ctx);

/* ---- Text checks (block_text_checks.cpp) ---- */

/* Blocks in halftone areas or classified as pictures deleted. 1; -111. */
int deleteHalftoneCharBoxes(LayoutContext *ctx);
/* Lone square boxes the classifier does not read, and sparse lines over large boxes that are
 * pictures, deleted. 1; -111. */
int verifyIsolatedCharsByRecognition(LayoutContext *ctx);

/* ---- Directions (block_directions.cpp) ---- */

/* Every block's dir; in mixed writing (H letterDir 2, V 3) each block laid out again, close
 * blocks of the other direction merged and fragments inside them deleted. 1; -111. */
int decideBlockDirectionsH(LayoutContext *ctx);
int decideBlockDirectionsV(LayoutContext *ctx);
/* The block's dir from its characters laid out again in a private context. 1; -111. */
int relayoutBlockMixed(COMP_BOX *block, LayoutContext *ctx);

/* ---- Finishing (block_finishing.cpp); H the blocks of dir 0, V those of dir 1 ---- */

/* Characters inside another character of their line deleted. Return: 1. */
int deleteNestedCharBoxesH(LayoutContext *ctx);
int deleteNestedCharBoxesV(LayoutContext *ctx);
/* Lines that start with a tall initial beside rows of small text split, with a separator
 * between. 1; -111. */
int relayoutBlocksH(LayoutContext *ctx);
int relayoutBlocksV(LayoutContext *ctx);
/* Low lines marked stray (1) or reading marks (2), or deleted. Return: 1. */
int markRubyLinesH(LayoutContext *ctx);
int markRubyLinesV(LayoutContext *ctx);
/* Large boxes clear of every block become blocks; largeList emptied. 1; -111. */
int wrapLargeBoxesAsBlocks(LayoutContext *ctx);

/* ---- Dump (cell_dump.cpp) ---- */

/* The five lists of cells, each under its name, as printFldList writes them, each followed by
 * the mode bytes of its fields, the character-kind word and the component groups of their
 * lines, and their sub-fields in the same form. A null stream writes to standard output. */
void printCellStruct(FILE *out, const CellStruct *cells);

#ifdef __cplusplus
}

namespace eng {
/* In mixed horizontal writing, vertical blocks (dir 1) within 1.4 character sizes of each other
 * merged unless a horizontal ruled line crosses their union or another table box overlaps it:
 * the first merge of decideBlockDirectionsH. 1; -111. */
int mergeCloseVerticalBlocksH(LayoutContext *ctx);
/* The reading of a lone box of line l: 1 with *dist its best distance; 0 a set-up or the
 * reading failed; -111 (also for the classifiers' -110). */
using LoneBoxReader = int (*)(int16_t *dist, const LayoutContext *ctx, const COMP_BOX *l);
/* verifyIsolatedCharsByRecognition with the lone boxes read by read. 1; -111. */
int verifyIsolatedCharsAs(LayoutContext *ctx, LoneBoxReader read);
}  // namespace eng
#endif

#ifdef __cplusplus
namespace eng {
/* decideBlockDirectionsV's first merging pass: blocks marked 0 within 1.4 character sizes of
 * each other merged unless a vertical ruled line crosses their union or another table box
 * overlaps it. 1; -111. */
int mergeCloseMinorityBlocksV(LayoutContext *ctx);
}  // namespace eng
#endif

#endif
