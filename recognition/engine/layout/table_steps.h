/*
 * table_steps.h: the table cells of the layout and the relayouts of single fields, called
 * inside the layout folder and by its tests (layoutOneField and recognizeFieldsAndCells, which
 * other folders call, are in enomen_layout.h).
 *
 *   Cell finishing      markFldsNearTables, measureLineThicknessOfFlds, findCellEnclosures,
 *                       connectTableCells, mergeCellLinesH, mergeCellLinesV,
 *                       computeCellAlignment, promoteRuledLineFlags
 *   Cells from grids    relayoutTallTableCells, assignTableCellsFromGrid,
 *                       relayoutTableFields, growTablesToCells
 *   Mixed writing       relayoutFieldsMixedH, relayoutFieldsMixedV, splitFldAtX
 *   Bracketed text      rerecognizeBracketedText, layoutAndRecognizeRect, collectFldRecgs
 *
 * A table field has areaType 102, its cells (areaType 103) hang from its subfld list. The
 * areaType byte of a ruled-line field is a set of bits: 1 a table line, 2, 4, 8 the line kind,
 * 0x10 dotted, 0x20 double. A cell's four sides are indexed 0 top, 1 right, 2 bottom, 3 left.
 * Statuses: 1 success, -111 out of memory (the lists stay consistent).
 */
#ifndef ENOMEN_TABLE_STEPS_H
#define ENOMEN_TABLE_STEPS_H

#include <stdint.h>

#include "enomen.h"
#include "segmentation/field_recog_stage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Cell finishing (layout_tables.cpp) ---- */

/* Bit 1 set on every ruled-line field overlapping (touching counts) the box of a table field
 * grown by 24 pixels. Either list null: nothing. 1. */
int markFldsNearTables(FLD *ruleList, FLD *fields);
/* lineThickness and the double bit 0x20 of every solid ruled-line field measured on the page in
 * five windows along it (dotted and kind 4 or 8 lines: thickness 0, not double). 1; -111. */
int measureLineThicknessOfFlds(CellStruct *cells, CPict *page);
/* enclose and cellThickness of every cell of every table from the line closing each side. 1. */
int findCellEnclosures(FLD *fields, FLD *hRuleList, FLD *vRuleList, CPict *page);
/* Cells that no ruled line separates joined into numbered groups, their lines gathered in the
 * group's first cell. 1; -111. */
int connectTableCells(FLD *fields);
/* Lines of the cell whose extents across overlap enough merged (V: along x). 1; -111. */
int mergeCellLinesH(FLD *cell);
int mergeCellLinesV(FLD *cell);
/* alignX (0 left, 1 centre, 2 right) and alignY (0 top, 1 middle, 2 bottom) of every cell; the
 * tables' hline and vline cleared. 1. */
int computeCellAlignment(FLD *fields);
/* Ruled-line fields of kind bit 8 get kind bit 4 instead. 1. */
int promoteRuledLineFlags(FLD *hRuleList, FLD *vRuleList);

/* ---- Cells from grids (layout_table_cells.cpp) ---- */

/* Narrow tall cells at a table's left laid out again as vertical writing. 1; -111. */
int relayoutTallTableCells(FLD *list, LayoutContext *ctx);
/* Every cell gets its grid position; grid cells without text get an empty cell; the cells
 * sorted by position. 1; -111. */
int assignTableCellsFromGrid(FLD *list, LayoutContext *ctx);
/* Every table field of layoutFld laid out again as a table of its own. 1; -111. */
int relayoutTableFields(CellStruct *cells, LayoutContext *ctx);
/* Every table field's box grown to the union with its cells that hold lines. 1. */
int growTablesToCells(FLD *list);

/* ---- Mixed writing (layout_mixed.cpp) ---- */

/* Text fields of the other writing direction laid out again on their own and replaced by the
 * fields found (V keeps tableColumnN). 1; -111. */
int relayoutFieldsMixedH(CellStruct *cells, LayoutContext *ctx);
int relayoutFieldsMixedV(CellStruct *cells, LayoutContext *ctx);
/* The characters of fld right of x moved into a new field appended to *list (only when the list
 * has fields and x lies within fld). 1; -111. */
int splitFldAtX(FLD *fld, FLD **list, int32_t x);

/* ---- Bracketed text (layout_brackets.cpp) ---- */

/* The first bracket pair of every line of fld read again when the characters between read
 * with a mean distance over 1300, replaced when the new ones read better. 1; a nested
 * recognition's result of 0 or less; -111. */
int rerecognizeBracketedText(FLD *fld, CPict *page, CPict *altPict);
/* rect laid out as one TEXT_MODE field into cells (its lists set to null first) and recognised
 * (recogFldList, mode 100); the caller owns layoutFld. 1; -111; a recognition result of 0 or
 * less. */
int layoutAndRecognizeRect(CellStruct *cells, const int32_t *rect, CPict *page,
                           const fmode *mode, CPict *altPict);
/* The result characters of every line of the list moved to the end of *target (the lines'
 * other characters freed). 1; -111. */
int collectFldRecgs(FLD *list, RECG **target);

#ifdef __cplusplus
}

namespace eng {

/* A nested layout of one field into tmp (its lists null at the start): tmp's userFld gets a
 * field with box and mode, col -1, source's flag and copies of its delfld and delp, then layoutEachUserField
 * runs with the context's page, orgPict and altPict, the given ruled lines and runMode 1.
 * 1; -111 (tmp's lists freed). */
int layoutFieldNested(CellStruct *tmp, const int32_t *box, const fmode &mode, const FLD *source,
                      RuledLinePair *ruledLines, LayoutContext *ctx);
/* assignTableCellsFromGrid; emptyCells: a cell without lines is placed too (the base places
 * only cells that hold lines, so an empty cell lying in a grid cell goes). */
int assignTableCellsFromGridAs(FLD *list, LayoutContext *ctx, bool emptyCells);
/* Unlinks fld from its list (its links left dangling). */
void unlinkFld(FLD *fld);
/* Links an unlinked fld in front of before. */
void linkFldBefore(FLD *fld, FLD *before);

}  // namespace eng
#endif

#endif
