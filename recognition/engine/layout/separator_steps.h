/*
 * separator_steps.h: the separator items of the layout and the grid they make, called inside
 * the layout folder and by its tests.
 *
 *   Item sorts          sortLayoutItemsByLeft, sortLayoutItemsByTop
 *   Projection          findColumnSeparatorsH, findColumnSeparatorsV
 *   Ruled lines         addRuleSeparatorsH, addRuleSeparatorsV
 *   White gaps          addLineGapSeparatorsH, addLineGapSeparatorsV, findGapBoxesInRectH,
 *                       findGapBoxesInRectV, findGapBoxesInGroupH, findGapBoxesInGroupV
 *   Pruning             dropCrossingSeparatorsH, dropCrossingSeparatorsV,
 *                       removeEmptyColumnSeparatorsH, removeEmptyColumnSeparatorsV
 *   Fields              addSeparatorFlds
 *   Grid                buildSeparatorGridH, buildSeparatorGridV, mergeBlocksInGridCellsH,
 *                       mergeBlocksInGridCellsV, splitBlocksAtWideGapsH, splitBlocksAtWideGapsV
 *
 * The H operations work on colSeps (vertical segments, position x0), the V ones on rowSeps
 * (horizontal segments, position y0); both arrays are kept sorted by position. Item kinds: 10
 * from a white gap between blocks, 20 from the edge projection, 30 from a ruled line, 40 on the
 * border of the text area; fixed is 2 for every item but a ruled line's, which carries the
 * line's state (1 protects it from the prunings). An item is added only while its array holds
 * fewer than LAYOUT_SEPARATOR_CAPACITY. compList holds blocks whose members are lines whose
 * members are character boxes. Statuses: 1, or -111 when memory runs out.
 */
#ifndef ENOMEN_SEPARATOR_STEPS_H
#define ENOMEN_SEPARATOR_STEPS_H

#include <stdint.h>

#include "enomen.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Stable insertion sorts of the first count items by x0 (y0); fewer than two: nothing. */
void sortLayoutItemsByLeft(SEPARATOR_ITEM *items, int32_t count);
void sortLayoutItemsByTop(SEPARATOR_ITEM *items, int32_t count);

/* colSeps (rowSeps) anew from the left (top) edges of the lines over the text area: the given
 * number of strongest bins, or with 0 or less as many as stand out, then one item at the right
 * (bottom) edge of the text. 1; -111 when a working array cannot be had (count 0). */
int findColumnSeparatorsH(LayoutContext *ctx, int32_t columns);
int findColumnSeparatorsV(LayoutContext *ctx, int32_t rows);

/* Items of the vertical (horizontal) ruled lines crossing the text area and border items,
 * neighbours too close or enclosing no block pruned, completed to at least two. Return: 1. */
int addRuleSeparatorsH(LayoutContext *ctx);
int addRuleSeparatorsV(LayoutContext *ctx);

/* Items in the middle of the white gaps between blocks of the text area wide enough and with
 * a block on each side; close neighbours pruned. 1; -111. */
int addLineGapSeparatorsH(LayoutContext *ctx);
int addLineGapSeparatorsV(LayoutContext *ctx);

/* The empty stretches of the blocks' profile (their heights over x; V: widths over y) over
 * rect, appended to *gaps as boxes across the rectangle. 1; -111 (boxes appended stay). */
int findGapBoxesInRectH(COMP_BOX **gaps, const LayoutContext *ctx, const int32_t *rect);
int findGapBoxesInRectV(COMP_BOX **gaps, const LayoutContext *ctx, const int32_t *rect);

/* The empty stretches of the character profile of a block (heights over x; V: widths over y)
 * appended to *gaps, then every box of *gaps narrower (V: lower) than least deleted. 1;
 * -111. */
int findGapBoxesInGroupH(COMP_BOX **gaps, const COMP_BOX *block, int32_t least);
int findGapBoxesInGroupV(COMP_BOX **gaps, const COMP_BOX *block, int32_t least);

/* Items cutting the middle three fifths of more than a fifth as many blocks as there are row
 * (column) bands removed, unless fixed, border or ruled line. Return: 1. */
int dropCrossingSeparatorsH(LayoutContext *ctx);
int dropCrossingSeparatorsV(LayoutContext *ctx);

/* Neighbours enclosing no block centre thinned out (H from the second pair on, V from the
 * first) unless the region is a frame; a frame region gets border items where the outer items
 * lie 0.04 x dpi inside the text area. Return: 1. */
int removeEmptyColumnSeparatorsH(LayoutContext *ctx);
int removeEmptyColumnSeparatorsV(LayoutContext *ctx);

/* A virtual ruled-line field per item of kind other than 30 and 40: rowSeps into hRuleFld
 * (flag 1), colSeps into vRuleFld (flag 2); row 1, col -1, the caller's mode with areaType
 * 1 | 2 (fixed 0), 1 | 4 (fixed 1) or 1 | 8. 1; -111. */
int addSeparatorFlds(const LayoutContext *ctx, CellStruct *cells);

/* grid anew from the crossings of rowSeps with colSeps: (rows - 1) x (columns - 1) cells, row
 * by row (V: column bands from the right, each top to bottom; no edge exchange). Fewer than
 * two items in either array: nothing. 1; -111. */
int buildSeparatorGridH(LayoutContext *ctx);
int buildSeparatorGridV(LayoutContext *ctx);

/* Table mode: blocks whose centres fall into one grid cell merged. 1; -111 (V: its sort). */
int mergeBlocksInGridCellsH(LayoutContext *ctx);
int mergeBlocksInGridCellsV(LayoutContext *ctx);

/* Table mode: each block cut in two at its first wide white gap lying near a grid column (V:
 * row). 1; -111. */
int splitBlocksAtWideGapsH(LayoutContext *ctx);
int splitBlocksAtWideGapsV(LayoutContext *ctx);

#ifdef __cplusplus
}
#endif

#endif
