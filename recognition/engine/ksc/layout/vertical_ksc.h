/*
 * vertical_ksc.h: the Korean vertical writing (vertical_ksc.cpp): columns, blocks of columns,
 * the separators between stacked blocks and the column-major cell grid, the fields of the
 * blocks, and the direction of a block of mixed writing.
 *
 *   Korean decisions   groupLinesIntoBlocksV_KSC, splitBlockAtMisfitLinesV_KSC,
 *                      splitBlocksV_KSC, mergeLinesWithinColumnsV_KSC, buildSeparatorGridV_KSC,
 *                      relayoutBlockMixed_KSC, decideBlockDirectionsV_KSC,
 *                      splitUnderlinedLargeBoxesV_KSC, decideDirectionByLineSpread_KSC
 *   Engine steps       classifyBoxesV_KSC ... relayoutFieldsMixedV_KSC (below)
 *
 * Every operation returns 1, or -111 when a list node, a sort buffer, the grid or a nested
 * context cannot be had (what was changed before stays), unless said otherwise.
 */
#ifndef ENOMEN_KSC_VERTICAL_H
#define ENOMEN_KSC_VERTICAL_H

#include <cstdint>

#include "ksc_layout.h"

namespace eng {

/* ---- Korean decisions ---- */

/* Columns of compBoxes into blocks: a column overlapping a block down the page joins it when it
 * touches or overlaps the block across, lies left at a gap under the block distance, or lies
 * right with its right edge under the distance beyond the block's left edge, and no ruled
 * line, separator box or frame line crosses their shrunk union; the block grows to the union;
 * blocks inside blocks are absorbed after. */
int groupLinesIntoBlocksV_KSC(LayoutContext_KSC *ctx);
/* The columns of a block that are pieces of one column joined, every column weighed against
 * every other (no size, no early stop); l1 .. l3 the boxes that may not lie between two
 * joined columns (l3 may be null). */
int splitBlockAtMisfitLinesV_KSC(COMP_BOX *block, LayoutContext_KSC *ctx, COMP_BOX *l1,
                                 COMP_BOX *l2, COMP_BOX *l3);
/* Each block's columns joined as above, then the large boxes of a column's size inside it
 * absorbed into its columns. */
int splitBlocksV_KSC(LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
/* Neighbouring blocks of one column band merged, each merged block's columns joined again over
 * hRuleBoxes and hSepBoxes. */
int mergeLinesWithinColumnsV_KSC(LayoutContext_KSC *ctx);
/* cellGrid from the corner crossings of hSeps and vSeps, column by column from the right, each
 * column top cell first. Fewer than two entries in either array: 1, cellGrid left as it was.
 * A failed allocation leaves cellGrid null. */
int buildSeparatorGridV_KSC(LayoutContext_KSC *ctx);
/* The block's direction mark (dir: 0 horizontal, 1 vertical) of mixed writing, from its shape
 * and its characters laid out in a nested context; left as it was when they give no size. */
int relayoutBlockMixed_KSC(COMP_BOX *block, LayoutContext_KSC *ctx);
/* Every block's mark; in mixed vertical writing (letterDir 3) each block decided, close
 * horizontal blocks merged, then overlapping small blocks absorbed into a horizontal block. */
int decideBlockDirectionsV_KSC(LayoutContext_KSC *ctx);
/* Large boxes of a column's width glued to a side line: the line removed with the touching
 * strokes restored, the restored rectangle added to cells' fifth list (restoreFld), the area's
 * components (the specks the labelling drops erased from textImage) into the column. */
int splitUnderlinedLargeBoxesV_KSC(LayoutContext_KSC *ctx, CellStruct *cells);
/* decideDirectionByLineSpread_KSC (declared in ksc_layout.h): code 3 when the line heights of
 * a horizontal trial layout of rect spread at least as much as the column widths of a vertical
 * one, else 2 (2 also when a trial yields no field); the trials run in a nested context on the
 * heap with modeArgument as their forceConnect. */

/* ---- The engine's vertical steps on the Korean record ---- */

int classifyBoxesV_KSC(LayoutContext_KSC *ctx);
int markTextBlockLargeBoxesV_KSC(COMP_BOX *list, LayoutContext_KSC *ctx);
int findWhiteColumnGapsV_KSC(LayoutContext_KSC *ctx);
int groupCharsInWidthBandV_KSC(LayoutContext_KSC *ctx, int32_t base, int32_t lo, int32_t hi);
int finishLineGroupsV_KSC(LayoutContext_KSC *ctx, int32_t base);
int groupCharsIntoLinesV_KSC(LayoutContext_KSC *ctx, int32_t base);
int deleteCharsInDenseLargeBoxesV_KSC(LayoutContext_KSC *ctx);
int convertFramesToLineBoxesV_KSC(LayoutContext_KSC *ctx);
int deleteThinBoxesWithCovered_KSC(LayoutContext_KSC *ctx);
int deleteThinPictureLinesV_KSC(LayoutContext_KSC *ctx);
int deleteSpeckLinesV_KSC(LayoutContext_KSC *ctx);
int computeTextAreaV_KSC(LayoutContext_KSC *ctx);
int deletePictureBoxesInLargeBoxesV_KSC(LayoutContext_KSC *ctx);
int attachLargeBoxesToBlockLinesV_KSC(COMP_BOX *block, COMP_BOX *largeList, LayoutContext_KSC *ctx,
                                      COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
/* hSeps: rows wanted, 0 or less for the automatic choice. */
int findColumnSeparatorsV_KSC(LayoutContext_KSC *ctx, int32_t rows);
/* Separators along the ruled lines between stacked blocks, appended to hSeps. */
int addGapSeparatorsV_KSC(LayoutContext_KSC *ctx);
/* A horizontal separator neither fixed nor of kind 30 or 40 dropped when it cuts the inner
 * parts of over 20 % of the column bands (vSepCount - 1); nothing with vSepCount 1 or less. */
int dropCrossingSeparatorsV_KSC(LayoutContext_KSC *ctx);
int removeEmptyColumnSeparatorsV_KSC(LayoutContext_KSC *ctx);
/* Separators in the white rows between blocks appended to hSeps (at most 3000), hSeps sorted
 * by top. */
int addLineGapSeparatorsV_KSC(LayoutContext_KSC *ctx);
int splitBlocksAtWideGapsV_KSC(LayoutContext_KSC *ctx);
int mergeBlocksInGridCellsV_KSC(LayoutContext_KSC *ctx);
int joinLinesAcrossSmallGapsV_KSC(LayoutContext_KSC *ctx, int32_t factor);
int splitGroupAtYGaps_KSC(COMP_BOX **gaps, COMP_BOX *group, LayoutContext_KSC *ctx, int32_t first);
int splitLongLinesAtGapsV_KSC(LayoutContext_KSC *ctx);
int splitTallGroupsAtGapsV_KSC(LayoutContext_KSC *ctx);
/* The tall initials of each block's columns grouped again in a nested context on the heap. */
int relayoutBlocksV_KSC(LayoutContext_KSC *ctx);
int makeFldsFromBlocksV_KSC(LayoutContext_KSC *ctx, FLD **list);
int relayoutFieldsMixedV_KSC(CellStruct *cells, LayoutContext_KSC *ctx);

}  // namespace eng

#endif
