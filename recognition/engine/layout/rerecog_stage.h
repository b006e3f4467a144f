/*
 * layout/rerecog_stage.h (stage header): the layout's local re-recognitions and its services to
 * segmentation (recognition/engine/layout, layout_rerecog*.cpp and layout_word_gaps.cpp).
 *
 *   Accepting          findRecgInFldsByBox, matchRecgSpanByCorner, matchRecgSpanInFlds,
 *                      spliceRerecognizedRecgs, acceptBetterRecgs, acceptBetterRecgsY
 *   Mode records       initLineRerecogMode
 *   Re-recognitions    rerecognizeAroundRecg, rerecognizeLine, rerecognizeFieldLines,
 *                      rerecognizeLineRegion, rerecognizeLineAddCands,
 *                      rerecognizeLineWithCodes, rerecognizeWithCharKinds,
 *                      rerecognizeRotatedLine, recogFldListDefault
 *   Word gaps          estimateWordGapThreshold
 *   Number separators  classifyRecgPunctDigit, promoteCandidate, fixNumberSeparators,
 *                      findRecgInChainByBox
 *
 * A doubtful character, line or kind of characters is laid out again as a tiny card of its
 * own (one user field), recognised again and judged; the characters taken are moved into the
 * caller's lists. Statuses: 1 success, 0 nothing taken, -111 out of memory.
 */
#ifndef ENOMEN_RERECOG_H
#define ENOMEN_RERECOG_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Accepting re-recognised characters (layout_rerecog_accept.cpp) ----
 * Only horizontal fields (letterDir 0) that are no pictures (areaType 101) take part. */

/* The first character, in field, line and character order, whose box overlaps or touches
 * rect (left, top, right, bottom); null when none. */
RECG *findRecgInFldsByBox(FLD *list, const int32_t *rect);
/* The base run starting at the base character whose top-left corner lies within 2 pixels of
 * n's, and the new run from n, that end at the same right edge (within 2 pixels): 1 with the
 * runs, else 0 (also when a run would cross a blank character). */
int matchRecgSpanByCorner(FLD *base, RECG *n, RECG **newEnd, RECG **baseStart, RECG **baseEnd);
/* The same, searched in the base lines that contain n's box (widened by 2) by left edge; the
 * new run may not cross a ※. */
int matchRecgSpanInFlds(FLD *base, RECG *n, RECG **newEnd, RECG **baseStart, RECG **baseEnd);
/* Runs of the new result starting with ※ exchanged with the base runs they cover; narrow
 * full-width spaces dropped from the new result. Return: 0. */
int spliceRerecognizedRecgs(FLD *base, FLD *fresh);
/* Better new runs exchanged into the base list (the base list's old runs go into fresh,
 * which the caller frees); then characters lying inside another of their line deleted.
 * Return: 1 (nothing done when either list is null). */
int acceptBetterRecgs(FLD *base, FLD *fresh);
/* The same rules for the kind pass 'Y', without the closing deletion. Return: 0. */
int acceptBetterRecgsY(FLD *base, FLD *fresh);

/* ---- Local re-layout and re-recognition (layout_rerecog_*.cpp) ---- */

/* The mode record of a line read again as Latin text (every byte set). Null is ignored. */
void initLineRerecogMode(fmode *mode);

/* Reads the RECG's area again with a character-kind set; 1 when the new characters were
 * inserted after the RECG (the caller then deletes it), else 0 (nothing changed). */
int rerecognizeAroundRecg(FLD *list, RECG *recg, CPict *page, int32_t kindSet, int32_t limit);
/* Lays the line rectangle out on the page and appends the characters of its first line to
 * *target (full-width spaces only when blankFlag is 1). 1; 0 the layout failed; -111 (the
 * target list then freed). reserved is not read. */
int rerecognizeLine(ImageInfo *image, const int32_t *rect, RECG **target, int32_t reserved,
                    int32_t blankFlag);
/* rerecognizeLine for every line of the list's fields (pictures skipped): 1 when some line
 * was read (also for a null or empty list), else 0; -111. */
int rerecognizeFieldLines(FLD *list, ImageInfo *image);
/* Reads a line again; 1 when the new line was inserted after it (the caller then deletes
 * it), else 0. */
int rerecognizeLineRegion(FLD *list, LINE_FLD *line, CPict *page);
/* Reads a line again and takes the better new characters into its RECGs: 1 when merged. */
int rerecognizeLineAddCands(FLD *list, LINE_FLD *line, CPict *page);
/* rerecognizeLineRegion, with the words of the code-word tables marked in the new line by
 * kind (codes2 may be null), their codes written in writeMode (markWordTableMatches). */
int rerecognizeLineWithCodes(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                             int32_t count, const uint16_t *codes2, int32_t count2, uint8_t kind,
                             int32_t writeMode = 1);
/* The kind passes 'X', 'Z', long vertical lines and 'Y' over cells->layoutFld: 1, or -111. */
int rerecognizeWithCharKinds(CellStruct *cells, ImageInfo *image);
/* A vertical line's rectangle turned and read as horizontal text; the new characters replace
 * the line's when their mean distance is no worse. 1, 0 nothing read, or a failing status. */
int rerecognizeRotatedLine(CellStruct *cells, CPict *page, const int32_t *rect, LINE_FLD *line,
                           int32_t kindSet);
/* recogFldList of the list on the first image, mode 0 and no alternate page. */
int recogFldListDefault(FLD *list, ImageInfo *image, CellStruct *cells);

/* ---- Word gaps and number separators (layout_word_gaps.cpp) ---- */

/* The least gap (next left - right + 1) of a word space between the characters of the list
 * (a list head), for characters of size charSize: 1, *threshold written (100 for at most one
 * character). */
int estimateWordGapThreshold(RECG *list, int32_t *threshold, int32_t charSize);
/* 2 a separator 、 。 ， ． first; 1 a full-width digit among the counted candidates; else 0. */
int classifyRecgPunctDigit(const RECG *recg);
/* Makes code the first candidate (exchanged with its place, or inserted in front). */
void promoteCandidate(RECG *recg, uint16_t code);
/* The separators of the digit run first .. last made commas or decimal points by the digits
 * after them: 1 when the run was looked at as a number, 0 when it is none. */
int fixNumberSeparators(RECG *first, RECG *last);
/* The RECG of the list (a list head) with exactly recg's box, or null. */
RECG *findRecgInChainByBox(const RECG *recg, RECG *list);

#ifdef __cplusplus
}
#endif

#endif
