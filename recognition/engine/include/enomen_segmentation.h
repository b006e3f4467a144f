/*
 * enomen_segmentation.h: character segmentation and line recognition of the engine
 * (recognition/engine/segmentation).
 *
 *   Ink projections     getColumnProjectionInRect, getRowProjectionInRect
 *   Trimming to ink     shrinkRectTopBottomToInk, shrinkRectLeftRightToInk
 *   Cut candidates      findCutCandidatesInRect
 *   PASS values         SEG_PASS_*
 *   Parameters          SEG_* slot numbers, initHCharSegParams, resetHCharSegParams
 *   Character sizes     estimateFldCharSize, setLineCharSizes, estimateLineCharSize,
 *                       getLineSizeBase, classifyLinePitch
 *   Box merging         mergeLineBoxesByGap, mergeSmallLineBoxes
 *   Chain editing       replaceRunWithMergedRecg, spliceRecgChain, spliceRecgChainForRecg,
 *                       replaceRecgByChain, reverseRecgChain, mergeRecgsByMask,
 *                       dropDuplicateAltRecgs, copyRecgCand, clearRecgResult,
 *                       findRecgByBoxInList
 *   Cutting a line      cutLineIntoChars, recogniseRecgCached, recogniseLineBoxes,
 *                       recogniseUnionBox, markIsolatedBoxes, markNarrowBoxes
 *   Merge alternatives  buildMergeAlternatives
 *
 * The page is a 1-bit CPict: rows of cje bytes, top row first, the most significant bit of a
 * byte its leftmost pixel, a set bit ink; its usable width is 8 x cje columns. A rectangle is
 * four 32-bit values left, top, right, bottom, inclusive. None of these is exported: they serve
 * the engine's stages.
 */
#ifndef ENOMEN_SEGMENTATION_H
#define ENOMEN_SEGMENTATION_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * getColumnProjectionInRect
 *   in/out: counts, entry i receives (adds) the ink pixels of page column left' + i within the
 *           rows top' .. bottom'; the caller zeroes it
 *   in:     page, 1-bit; rect, clipped to left' >= 0, right' <= 8 x cje - 1, top' >= 0,
 *           bottom' <= height - 1
 *   Return: 1; -132 a null argument or a page without pixels
 * Notes:
 *   1. A rectangle empty after clipping adds nothing.
 */
int getColumnProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect);

/* getRowProjectionInRect: the same per row; entry i receives the ink pixels of row top' + i
 * between the clipped left and right columns. */
int getRowProjectionInRect(int32_t *counts, const CPict *page, const int32_t *rect);

/*
 * shrinkRectTopBottomToInk
 *   in/out: rect, whose top and bottom move to the first and last rows holding ink within its
 *           columns (both clipped to the page)
 *   Return: 1; -150 no row holds ink (rect unchanged); -111 no memory
 */
int shrinkRectTopBottomToInk(int32_t *rect, const CPict *page);

/* shrinkRectLeftRightToInk: the same for left and right; a rectangle without ink is left as it
 * is and gives 1. -111 no memory. */
int shrinkRectLeftRightToInk(int32_t *rect, const CPict *page);

/*
 * findCutCandidatesInRect
 *   out: cuts, a CALLOC array of absolute page columns, ascending (duplicates allowed), owned by
 *        the caller (FREE); null when count is 0
 *   out: count
 *   in:  page, rect (clipped to the page), pitch in pixels
 *   Return: 1; -111 no memory (nothing left allocated)
 * Notes:
 *   1. The valleys of the column profile (weights 87 and 12 per cent for an almost flat
 *      profile, else a second difference), thinned to 4 columns apart, then the pitch
 *      positions from the left and from the right, then the two edge columns.
 *   2. Pitch 0, a box without ink or a dense box narrower than 1.2 heights give no candidate.
 */
int findCutCandidatesInRect(int32_t **cuts, int32_t *count, const CPict *page, const int32_t *rect,
                            int32_t pitch);

/* ---- PASS: the segmentation state of a RECG ---- */

#define SEG_PASS_FRESH 0        /* fresh or cleared record */
#define SEG_PASS_UNDECIDED -1   /* undecided box; its Dp starts a chain of alternatives */
#define SEG_PASS_ALTERNATIVE -2 /* merged alternative on a Dp chain */
#define SEG_PASS_SMALL_LOW 5    /* small low piece; edits next to it leave it at 5 */
#define SEG_PASS_RECUT_PIECE 10
#define SEG_PASS_LONE 20     /* single undecided record between decided ones */
#define SEG_PASS_ISOLATED 30 /* box accepted as a character of its own */
#define SEG_PASS_MERGED 60   /* merged character owning the ring of its pieces */
#define SEG_PASS_NARROW 70   /* narrow box that reads well on its own */
#define SEG_PASS_RELIABLE 80
#define SEG_PASS_RELIABLE_LEFT 120
#define SEG_PASS_LATTICE_PIECE 150
#define SEG_PASS_TRANSIENT 1004 /* values above it are transient marks, undecided */
#define SEG_PASS_RUN_BREAK 1030

/* ---- Parameters: slots of the per-cent block (horizontal 0 to 19) ---- */

#define SEG_MERGE_SPAN_PCT 0
#define SEG_MERGE_GAP_PCT 1
#define SEG_MERGE_OVERLAP_PCT 2
#define SEG_MERGE_REACH_PCT 3
#define SEG_LOW_PIECE_PCT 4
#define SEG_ISOLATED_GAP_PCT 6
#define SEG_ISOLATED_PITCH_PCT 7
#define SEG_NARROW_PIECE_PCT 9
#define SEG_SMALL_PIECE_PCT 10
#define SEG_SPLIT_SPAN_PCT 11
#define SEG_SPLIT_TOL_PCT 12
#define SEG_ALT_MERGE_WIDTH_PCT 14
#define SEG_SPACE_MIN_CHAR_PCT 17
#define SEG_SPACE_MAX_CHAR_PCT 18
#define SEG_SPACE_GAP_PCT 19
#define SEG_H_PARAM_COUNT 20

/* Indices of a line's size words (LINE_FLD lineWord). */
#define LINE_CHAR_W 0
#define LINE_CHAR_H 1
#define LINE_SIZE_FLAG 2
#define LINE_GAP_W 3
#define LINE_PITCH 4
#define LINE_RELIABLE_DIST 5
#define LINE_MEAN_DIST 6

/* The 20 horizontal defaults and the acceptance distance 1100. */
void initHCharSegParams(void);
/* The working horizontal slots back to their defaults; neither argument is read. */
void resetHCharSegParams(int32_t scale, int16_t dpi);

/*
 * estimateFldCharSize
 *   in/out: fld, every character of its lines gets PASS 1 when of regular size, else -1
 *   Return: 1
 * Notes:
 *   1. Regular: width 0.6 to 2 times rectW, height 0.6 to 2 times rectH and 0.7 to 1.3 times
 *      the width; when no box of the field is regular, the height may be 0.5 to 2 times.
 *   2. rectW, rectH, interW and lineH stay as the layout set them.
 */
int estimateFldCharSize(FLD *fld);
/* Each line's expected width, height, gap and pitch from the field's sizes scaled by the
 * line's height (a lineH of 0 or less counts as the line's own height), each at least 1; the
 * reliable distance from acceptDistanceLimit. Return: 1. */
int setLineCharSizes(FLD *fld);
/*
 * estimateLineCharSize
 *   in/out: line, its size words from its recognised characters
 *   in:     mode, the field's (formStyle 255 is a table); page, for its resolution
 *   Return: 1
 * Notes:
 *   1. Up to seven characters: the tallest height; more: the widest reliable reading that is
 *      no simple shape, kanji first; the height from the reliable readings; a height below 60
 *      per cent of the line's gives the line height for both.
 */
int estimateLineCharSize(LINE_FLD *line, const fmode *mode, const CPict *page);
/* The size base of a line: its expected width or height, whichever the line's shape favours. */
int32_t getLineSizeBase(const LINE_FLD *line);
/*
 * classifyLinePitch
 *   in:  list, a RECG list head; out widest, the widest right - left but the last record's;
 *        out deviation, 0.9 times the deviation of the centre distances
 *   Return: bit 1 even spacing (gap deviation at most 1.2 times the pitch deviation), bit 0
 *           even pitch (above 0.9 times)
 */
int classifyLinePitch(RECG *list, int32_t *widest, double *deviation);

/* The two geometric merges of a horizontal field's component boxes, run in this order; both
 * leave every character with PASS -1 and each line sorted by left edge. Return: 1. */
int mergeLineBoxesByGap(FLD *fld);
int mergeSmallLineBoxes(FLD *fld);

/* ---- Chain editing ---- */

/*
 * replaceRunWithMergedRecg
 *   out: merged, the new record (PASS 60) in the place of the run first .. last, whose members
 *        (PASS -1, alternatives freed) become its ring
 *   in:  source, whose box, candidates, boxGroup and topMark the new record takes
 *   Return: 1; -111 no record (nothing changed)
 */
int replaceRunWithMergedRecg(RECG **merged, const RECG *source, RECG *first, RECG *last);
/*
 * spliceRecgChain, spliceRecgChainForRecg, replaceRecgByChain
 *   in/out: p, replaced by the records of *chain in their order and freed; chain, the address
 *           of a list head, null afterwards; head, the head of p's list
 *   Return: the record that now precedes p's former successor; p when the chain is null or
 *           holds no record (nothing changed)
 * Notes:
 *   1. Both neighbours of p (never the head) are detached: a ring freed, Dp null, PASS -1
 *      unless it is 5. replaceRecgByChain sets Dp null and PASS -1 (unless 5) without freeing
 *      anything.
 *   2. spliceRecgChainForRecg then restores the left-edge order at both seams.
 */
RECG *spliceRecgChain(RECG *p, RECG **chain, RECG *head);
RECG *spliceRecgChainForRecg(RECG *p, RECG **chain, RECG *head);
RECG *replaceRecgByChain(RECG *p, RECG **chain, RECG *head);
/* Reverses the list in place; null does nothing. */
void reverseRecgChain(RECG *head);
/* From start's successor towards end, over count positions: bit i of mask set merges the
 * current record's successor into it (right edge, top and bottom union). Return: 1. */
int mergeRecgsByMask(RECG *start, RECG *end, uint32_t mask, int32_t count);
/* For each record strictly between start and end, drops every member of its Dp chain whose box
 * equals an earlier member's. Return: 1. */
int dropDuplicateAltRecgs(RECG *start, RECG *end);
/* Copies count, the counted codes, distances and flags, PASS, boxGroup and topMark; the box and
 * links stay. */
void copyRecgCand(const RECG *source, RECG *target);
/* Box, candidates, flags, count, PASS, boxGroup, topMark, kind byte and replacement code to 0;
 * links and scores stay. Return: 1. */
int clearRecgResult(RECG *recg);
/* The first record of the list with recg's box, or null (also for a null list). */
RECG *findRecgByBoxInList(const RECG *recg, RECG *head);

/* ---- Cutting a horizontal line ---- */

/*
 * cutLineIntoChars
 *   in/out: line, its Rp characters recognised, joined, marked, cut and given merge
 *           alternatives
 *   in:     mode, the field's; page, 1-bit
 *   Return: 1; the first non-positive status of a step (of the parenthesis re-cut any status
 *           other than 1)
 * Notes:
 *   1. Every box is recognised through the recognition cache (segKeptRecgList), emptied at the
 *      start and after a successful end.
 */
int cutLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page);
/*
 * recogniseRecgCached
 *   in/out: recg, recognised, or given the result kept for its box; cache, the cache list
 *   in:     page; line (may be null) and direction, handed to recogCharBox
 *   Return: 1; recogCharBox's non-positive status; -111 the cache could not grow (then freed)
 */
int recogniseRecgCached(CPict *page, RECG *recg, RECG **cache, LINE_FLD *line, int16_t direction);
/* Every Rp record recognised through the cache (no line, direction 1), then PASS -1. */
int recogniseLineBoxes(LINE_FLD *line, CPict *page);
/* out's box becomes the union of a and b, then recogniseRecgCached. */
int recogniseUnionBox(const RECG *a, const RECG *b, RECG *out, CPict *page, LINE_FLD *line,
                      int16_t direction);
/* PASS 30 for small undecided boxes that read reliably and stand apart. Return: 1. */
int markIsolatedBoxes(LINE_FLD *line);
/* PASS 70 for narrow undecided boxes that read reliably and cannot join a neighbour.
 * Return: 1. */
int markNarrowBoxes(LINE_FLD *line);
/*
 * buildMergeAlternatives
 *   in/out: line, each run of undecided records gets the admissible joins of neighbours as
 *           alternatives (PASS -2) on the Dp chain of the join's first record; a lone undecided
 *           record gets PASS 20
 *   Return: 1; -111 no record; a recognition's failure status
 */
int buildMergeAlternatives(LINE_FLD *line, CPict *page);

#ifdef __cplusplus
}
#endif

#endif
