/*
 * layout_steps.h: the layout's own steps, called only inside the layout folder and by its
 * tests (what other folders call is in enomen_layout.h).
 *
 *   Line pieces         dropLinePiecesOnHLineH, dropLinePiecesOnVLineH
 *   Character size      deleteDuplicateTinyBoxes, estimateCharSize, estimateTypicalValue,
 *                       typicalValueByDeviation, typicalValueByHistogram
 *   Character gaps      estimateCharGapX, estimateCharGapY, estimateCharGapXAndRowFit,
 *                       estimateCharGapYAndColumnFit
 *   Trials              decideDirectionByTrialLayouts, detectMissingTableRules,
 *                       countFilledRowBands, countFilledColumnBands
 *   Whole pages         estimateVirtualCharSize
 *   Field drivers       layoutFieldAsOneLine, buildTextOnlyImage, mergeRuledLineFlds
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

#ifdef __cplusplus
}
#endif

#endif
