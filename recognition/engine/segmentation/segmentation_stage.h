/*
 * segmentation/segmentation_stage.h (stage header): what the frame and the other stages call of
 * segmentation and line recognition (the field recognition's own services are in
 * field_recog_stage.h, the lattice path's in lattice_stage.h).
 *
 *   Line recognition    meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                       recogRectToRecgList (post-correction's services)
 *   Lattice             recogFldListByLattice
 *   Vertical fields     insertGapSpacesV, insertIndentSpacesV, setLineEndFlagV,
 *                       mergeRubyIntoLinesV
 *
 * Character segmentation and line recognition, for the stages that cut and read lines:
 *
 *   Ink projections     getColumnProjectionInRect, getRowProjectionInRect
 *   Cut candidates      findCutCandidatesInRect
 *   PASS values         SEG_PASS_*
 *   Parameters          SEG_* slot numbers, initHCharSegParams, resetHCharSegParams
 *   Character sizes     estimateFldCharSize, setLineCharSizes, estimateLineCharSize,
 *                       getLineSizeBase, classifyLinePitch
 *   Box merging         mergeLineBoxesByGap, mergeSmallLineBoxes, prepareFldLineBoxes(V)
 *   Chain editing       replaceRunWithMergedRecg, spliceRecgChain, spliceRecgChainForRecg,
 *                       replaceRecgByChain, reverseRecgChain, mergeRecgsByMask,
 *                       dropDuplicateAltRecgs, copyRecgCand,
 *                       findRecgByBoxInList
 *   Cutting a line      cutLineIntoChars, recogniseRecgCached, recogniseLineBoxes,
 *                       recogniseUnionBox, markIsolatedBoxes, markNarrowBoxes
 *   Merge alternatives  buildMergeAlternatives
 *   Vertical lines      SEG_V_* slot numbers, initVCharSegParams, resetVCharSegParams,
 *                       mergeLineBoxesByGapV, mergeSmallLineBoxesV, estimateFldCharSizeV,
 *                       setLineCharSizesV, findCutCandidatesInRectV, cutVLineIntoChars,
 *                       recogniseLineBoxesV, estimateLineCharSizeV, splitDigitPairBoxesV,
 * splitDigitPairBox, markIsolatedBoxesV, markShortBoxesV, mergeSmallKanaV, mergePiecePairsV,
 * cutTallBoxesV, cutTallBoxDownV, cutTallBoxUpV, buildMergeAlternativesV Cut rules joinUpperMarksH,
 * joinOverlappingBitsH, recutParenXAsZerosH, keepPunctuationCandsH, mergeSmallKana,
 * mergePiecePairs, splitLatinBoxes, splitWideBoxes, refineLineCutsByPitch Digit re-cuts
 * isDigitLikeRecg, preferDigitCand, dropCandsByAspect, trySplitRecgInThree, trySplitRecgInFour,
 * trySplitRecgByGaps, resplitWideSymbolsInFour, resplitWideSymbolsInThree,
 *                       resplitWideSymbolsInHalves
 *   Dash re-cuts        trySplitDashFromRecg, trySplitRecgHalvesForDash, trySplitLeadingDash,
 *                       trySplitOffDashBetween, tryMergeRecgPairForDash, splitDigitThenDash,
 *                       splitDashThenDigit, fixDigitRunDashes
 *   Run components      RL_RUN, RL_STRIP, RL_COMP, runComponentList,
 *                       labelRunComponentsInRect, copyComponentsOutside, fillBitRun,
 *                       freeRunComponentList, freeRunComponent
 *   Latin line geometry LatinLineGeometry, latinLineGeometry, LATIN_LINE_UNKNOWN,
 *                       LatinLinePoint, measureLatinLine, fitWeightedLine, fitLineOffset,
 *                       scaleRecgWidthByCode, boxVerticalZone, isRecgTopInUpperHalf
 *   Line statistics     setLineStatsFromLine, measureLineCharSizes, judgeBoxAgainstLineFit,
 *                       fitDeviation, exceedsFitBand, fitBandRatio, exceedsFitTenth,
 *                       isAlnumAllowed
 *   Best path           CutPathNode, buildBestPathChain, bestPathOverRun, relaxCutNode,
 *                       appendBestPath, copyRecgToChainEnd, cutCostFactor
 *   Line recognition    recognizeFieldLines, splitWideSymbolBoxes, copyRecgChainPrefix,
 *                       isLineLatinSuspect, rerecognizeLineByLattice
 *   Rule passes         refineRecgCuts, promoteListedPunct, dropCandsBeforeQuote,
 *                       repairResultMerges, fixLookalikesByContext, fixMarksAndSmallKana,
 *                       rerecogLineFromRecg, fixNarrowSymbolsFromRecg, findClosingAngle,
 *                       applyPairContext
 *
 * The page is a 1-bit CPict: rows of cje bytes, top row first, the most significant bit of a
 * byte its leftmost pixel, a set bit ink; its usable width is 8 x cje columns. A rectangle is
 * four 32-bit values left, top, right, bottom, inclusive. The exported field
 * recognition (Get_layoutfld_recog) is in enomen_segmentation.h; the ink trimming and the
 * clearing of a record's result, which the classifiers use too, are in field_recog_stage.h.
 */
#ifndef ENOMEN_SEGMENTATION_STAGE_H
#define ENOMEN_SEGMENTATION_STAGE_H

#include <stdint.h>

#include "enomen_classify.h"
#include "enomen_records.h"
#include "enomen_segmentation.h"
#include "segmentation/field_recog_stage.h"
#include "vktimgio.h"
#include "base/char_records_stage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The mean first distance and count of the kanji and kana of the field's working lists, and
 * a line's folded into them: 1. */
int meanKanjiKanaDist(const FLD *fld, int16_t *mean, int16_t *count);
int lineDistStats(const LINE_FLD *line, int16_t *mean, int16_t *count);
/* Latin runs of a horizontal line's result chain read again through the lattice path: 1. */
int rerecognizeLatinLine(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
/* A rectangle of the page laid out and read as Latin text into a new list *out (the
 * caller's): 1 (also when nothing is found), 0 the layout or the reading failed, -111. */
int recogRectToRecgList(CPict *page, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        fmode *mode, RECG **out);

/* Every field of the list read through the lattice line recognition: 1 or a failing status. */
int recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells);

/* The vertical twins of the horizontal field finishing: 1 or -111. */
int insertGapSpacesV(LINE_FLD *line, uint8_t areaType);
int insertIndentSpacesV(LINE_FLD *line, FLD *fld);
int setLineEndFlagV(LINE_FLD *line, FLD *fld);
int mergeRubyIntoLinesV(FLD *fld, uint16_t marks[3][2048]);

/* ---- Character segmentation and line recognition ---- */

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

/* ---- Parameters of vertical lines (slots 20 to 36) ---- */

#define SEG_V_MERGE_SPAN_PCT 20
#define SEG_V_MERGE_GAP_PCT 21
#define SEG_V_MERGE_OVERLAP_PCT 22
#define SEG_V_MERGE_REACH_PCT 23
#define SEG_SIDE_PIECE_PCT 24
#define SEG_SIDE_PIECE_X_PCT 25
#define SEG_V_ISOLATED_GAP_PCT 26
#define SEG_V_ISOLATED_PITCH_PCT 27
#define SEG_V_ISOLATED_SIZE_PCT 28
#define SEG_V_PAIR_HEIGHT_PCT 29
#define SEG_V_SHORT_PIECE_PCT 30
#define SEG_V_SPLIT_SPAN_PCT 31
#define SEG_V_SPLIT_TOL_PCT 32
#define SEG_V_ALT_MERGE_HEIGHT_PCT 34
#define SEG_V_PARAM_FIRST 20
#define SEG_V_PARAM_COUNT 17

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
/* The first or last box of a horizontal line's list, more than 1.8 times as tall and as wide as
 * each of at least four other boxes (a logo joined to the text), leaves the list; the line's
 * box shrinks to the others. Return: 1. */
int dropOutsizeLineEnd(LINE_FLD *line);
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

/* ---- Vertical lines: the horizontal steps with the axes exchanged ---- */

/* The 17 vertical defaults (slots 20 to 36). */
void initVCharSegParams(void);
/* The working vertical slots back to their defaults; neither argument is read. */
void resetVCharSegParams(int32_t scale, int16_t dpi);

/* The box merges of a vertical field, along its columns (the line's width for its height,
 * rectH for rectW, slots 20 to 23), each line then sorted by top edge, every PASS -1; the
 * regular boxes marked as estimateFldCharSize marks them; each line's size words from the
 * field's sizes scaled by its width (pitch along the column, rectH + interW). Return: 1. */
int mergeLineBoxesByGapV(FLD *fld);
int mergeSmallLineBoxesV(FLD *fld);
/* A field's lines made ready to cut: both box merges, then the field's and each line's character
 * size (line_box_merge.cpp); the vertical form with the vertical twins. */
int prepareFldLineBoxes(FLD *fld);
int prepareFldLineBoxesV(FLD *fld);
int estimateFldCharSizeV(FLD *fld);
int setLineCharSizesV(FLD *fld);

/*
 * findCutCandidatesInRectV
 *   out: cuts, a CALLOC array of absolute page rows, ascending (duplicates allowed), owned by
 *        the caller (FREE); null when count is 0
 *   out: count
 *   in:  page, rect (clipped to the page), pitch in pixels
 *   Return: 1; -111 no memory (nothing left allocated)
 * Notes:
 *   1. The valleys of the row profile (weights 87 and 12 per cent), thinned to 4 rows apart,
 *      then the pitch rows from the top and from the bottom.
 *   2. A box of 4 rows or fewer, a profile without a valley or a pitch of 0 or less give no
 *      candidate.
 */
int findCutCandidatesInRectV(int32_t **cuts, int32_t *count, const CPict *page, const int32_t *rect,
                             int32_t pitch);

/*
 * cutVLineIntoChars
 *   in/out: line, its Rp boxes recognised (direction 2), sized, merged, marked, cut and given
 *           merge alternatives
 *   in:     mode, the field's; page, 1-bit
 *   Return: 1; the first status of 0 or below of a step
 * Notes:
 *   1. The recognition cache (segKeptRecgList) is emptied at the start and after a successful
 *      end; the reliable distance the size estimate raised is kept.
 */
int cutVLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page);
/* Every Rp record recognised through the cache (the line, direction 2), then PASS -1. */
int recogniseLineBoxesV(LINE_FLD *line, CPict *page);
/*
 * estimateLineCharSizeV
 *   in/out: line, its size words from its boxes and readings; mode, the field's (formStyle 255
 *           is a table); page, for its resolution
 *   Return: 1
 * Notes:
 *   1. Fewer than eight boxes take the line's width as the character size; more take the
 *      tallest and the widest reliable readings that are no simple shape, the widest also
 *      raising the reliable distance to 1.7 times its distance.
 *   2. Sizes too small against the line's width fall back to it (size flag 0).
 */
int estimateLineCharSizeV(LINE_FLD *line, const fmode *mode, const CPict *page);
/* splitDigitPairBox for every undecided box of about one character's height that reads poorly
 * or too narrow for its code. Return: 1, or the first result other than 1. */
int splitDigitPairBoxesV(LINE_FLD *line, CPict *page);
/*
 * splitDigitPairBox
 *   in/out: recg, the address of the list pointer to a box of a vertical line, left on the
 *           second new record when the box holds two digits side by side (two PASS 10 records
 *           take its place, the box freed with its alternatives)
 *   in:     page; line
 *   Return: 1 split or not; -111 no record (nothing changed); a recognition result of 0 or
 *           below
 */
int splitDigitPairBox(RECG **recg, CPict *page, LINE_FLD *line);
/* PASS 30 for short undecided boxes that read reliably and stand apart. Return: 1. */
int markIsolatedBoxesV(LINE_FLD *line);
/* PASS 70 for short undecided boxes that read reliably and cannot join a neighbour.
 * Return: 1. */
int markShortBoxesV(LINE_FLD *line);
/*
 * mergeSmallKanaV
 *   in/out: line, each small piece on its right side joined with one or two boxes above or
 *           below it (a PASS 60 record owning them) when the union reads better; else left
 *           PASS 5 or -1
 *   Return: 1; -111 no record; a recognition result of 0 or below
 */
int mergeSmallKanaV(LINE_FLD *line, CPict *page);
/*
 * mergePiecePairsV
 *   in/out: line, consecutive undecided pieces joined pairwise (PASS 60 owning the two) when
 *           the union reads better; lone reliable pieces PASS 80, complete upper pieces 120
 *   Return: 1; -111 no record; a recognition result of 0 or below
 */
int mergePiecePairsV(LINE_FLD *line, CPict *page);
/*
 * cutTallBoxesV
 *   in/out: line, every undecided box taller than its code allows replaced by its pieces
 *   in:     mode, 0 coarse or 1 fine; direction, 0 downward or 1 upward; limit, the distance a
 *           piece must read below; page
 *   Return: 1; -111 no record; a recognition result of 0 or below
 */
int cutTallBoxesV(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit, CPict *page);
/*
 * cutTallBoxDownV, cutTallBoxUpV
 *   out: chain, a new list of the pieces of box, top to bottom (down) or bottom to top (up),
 *        null when the box stays whole
 *   in:  box; limit; size c (the line's expected height); pitch; half-window; mode; page; line
 *   Return: 1; -111 or a recognition result of 0 or below, the chain freed
 */
int cutTallBoxDownV(RECG **chain, const RECG *box, int16_t limit, int32_t size, int32_t pitch,
                    int32_t window, int16_t mode, CPict *page, LINE_FLD *line);
int cutTallBoxUpV(RECG **chain, const RECG *box, int16_t limit, int32_t size, int32_t pitch,
                  int32_t window, int16_t mode, CPict *page, LINE_FLD *line);
/* buildMergeAlternatives of a vertical line: groups limited by their height and read with
 * direction 2. Return: 1; -111 no record; a recognition's failure status. */
int buildMergeAlternativesV(LINE_FLD *line, CPict *page);

/* ---- Cut rules of a horizontal line (run by cutLineIntoChars) ---- */

/*
 * The joins of small marks, right after the boxes are recognised: a small mark high in the
 * line joins the nearer neighbour unless narrower than the gap to it; a tiny piece
 * overlapping a neighbour by a third of its width joins it when the union reads at most 80 per
 * cent of their mean. A join is a new PASS -1 record read through the cache.
 * Return: 1; -111 no record (the list as it was); a recognition's status of 0 or below
 */
int joinUpperMarksH(LINE_FLD *line, CPict *page);
int joinOverlappingBitsH(LINE_FLD *line, CPict *page);
/* '(' 'X' ')' cut again into two halves that replace the three when a half reads '0'.
 * Return: 1; -111; a recognition's status below 1 */
int recutParenXAsZerosH(LINE_FLD *line, CPict *page);
/* Small squarish undecided or lone records with a punctuation candidate keep only those. */
void keepPunctuationCandsH(LINE_FLD *line);
/*
 * mergeSmallKana: small pieces low in the line get PASS 5 and join one or two neighbours on a
 * side (PASS 60, the pieces as its ring) when the union reads better than its parts.
 * mergePiecePairs: over runs of undecided records, lone reliable ones get PASS 80, narrow
 * pairs whose union reads well join (PASS 60), reliable left records of badly reading pairs get
 * PASS 120.
 * Return: 1; -111; a recognition's status
 */
int mergeSmallKana(LINE_FLD *line, CPict *page);
int mergePiecePairs(LINE_FLD *line, CPict *page);
/*
 * The cuts of wide boxes: splitLatinBoxes (Latin fields, before the merges) at half-width
 * steps; splitWideBoxes at the size base's pitch, mode 0 from the left and 1 from the right,
 * pieces within the distance limit; refineLineCutsByPitch at half the expected width, side 0
 * from the left and 1 from the right. A chain of pieces (PASS -1) replaces its box when it
 * reads better.
 * Return: 1; -111 (the line as it was); a recognition's failure status
 */
int splitLatinBoxes(LINE_FLD *line, CPict *page);
int splitWideBoxes(LINE_FLD *line, int16_t mode, int16_t limit, CPict *page);
int refineLineCutsByPitch(LINE_FLD *line, int16_t side, int16_t limit, CPict *page);

/* ---- Digit re-cuts ---- */

/* 1 when one of the first three candidates is a full-width digit, 'I' or 'l'; else 0. */
int isDigitLikeRecg(const RECG *recg);
/* The first digit-like candidate of the first three goes first ('I' and 'l' then give way to
 * '1' as the active kind set allows): 1; 0 none (unchanged). */
int preferDigitCand(RECG *recg);
/* Narrow shapes leave a box wider than 1.5 heights, wide shapes one narrower than half its
 * height; the flag bytes stay in place; the count may reach 0. */
void dropCandsByAspect(RECG *recg);
/*
 * trySplitRecgInThree, trySplitRecgInFour
 *   in/out: pos, the address of the list pointer holding the record; on a cut the record is
 *           replaced by PASS 10 pieces and *pos holds the last one
 *   in:     page, 1-bit
 *   Return: 1 cut (three-way: also when the heights disagree, unchanged); 0 rejected; -111;
 *           -150 a piece without ink; a recognition's status of 0 or below
 */
int trySplitRecgInThree(RECG **pos, CPict *page);
int trySplitRecgInFour(RECG **pos, CPict *page);
/* Halves at the middle column, read through the cache with the line: two digit records
 * (PASS 10, kind '7') when both read as digits within the reliable distance.
 * Return: 1 (cut or not); -111; a recognition's status of 0 or below */
int trySplitRecgByGaps(RECG **pos, CPict *page, LINE_FLD *line);
/* The passes over a line: company marks and odd readings cut in four, three, or halves ('∞').
 * A piece without ink leaves its record as it is. Return: 1 or the first failure. */
int resplitWideSymbolsInFour(LINE_FLD *line, CPict *page);
int resplitWideSymbolsInThree(LINE_FLD *line, CPict *page);
int resplitWideSymbolsInHalves(LINE_FLD *line, CPict *page);

/* ---- Dash re-cuts (post-correction's number rules) ---- */

/*
 * The re-cuts of a digit touching a hyphen into digits and full-width minus records (PASS 10,
 * kind '7'; replCode each digit's own code, 0x817C for the minus with the distance
 * findCandCode gives it); *pos then holds the first new record.
 *   trySplitDashFromRecg       digit, minus, digit from one record cut at its ink gaps
 *   trySplitRecgHalvesForDash  digit, minus from one record's halves
 *   trySplitLeadingDash        minus, digit from one record's halves
 *   trySplitOffDashBetween     digit, minus from a record and its successor, cut at two thirds
 *   tryMergeRecgPairForDash    minus, digit from a record and its successor, cut at a third
 *   Return: 1 cut, or unchanged because the pieces read too badly (a half or piece at 1800 or
 *           worse; of the three-way cut, a middle over half as tall as a side); 0 not this
 *           pattern; -111; a recognition's status of 0 or below; of trySplitDashFromRecg also
 *           -150, a piece without ink
 */
int trySplitDashFromRecg(RECG **pos, CPict *page);
int trySplitRecgHalvesForDash(RECG **pos, CPict *page);
int trySplitLeadingDash(RECG **pos, CPict *page);
int trySplitOffDashBetween(RECG **pos, CPict *page);
int tryMergeRecgPairForDash(RECG **pos, CPict *page);
/* The record cut into a digit of width pixels then a minus (or a minus then the digit); a dot
 * wider than 1.5 (2) heights passes as the minus; the records keep the record's kind byte.
 * Return: 1 cut; 0 not cut; -111; a recognition's status of 0 or below. */
int splitDigitThenDash(RECG **pos, CPict *page, int32_t width);
int splitDashThenDigit(RECG **pos, CPict *page, int32_t width);
/* Along at most count records from first, stopping at end, digits reading badly or as wide
 * as a digit and a minus are cut by the two rules above with the run's digit width; nothing
 * when skip's low byte is set or the run has no '－'. Return: the number of cuts. */
int fixDigitRunDashes(RECG *end, RECG *first, CPict *page, int32_t count, int32_t skip);
/* ---- Run components of a rectangle (4-connected) ---- */

/* One horizontal black run, x0 .. x1 inclusive, in a strip's circular run list. */
typedef struct RL_RUN {
    int32_t x0;
    int32_t x1;
    struct RL_RUN *prev;
    struct RL_RUN *next;
} RL_RUN;

/* A chain of runs on consecutive rows, one a row: the i-th run after the head lies on row
 * top + i. label is the component label while labelling, 0 once in its component. */
typedef struct RL_STRIP {
    uint32_t label;
    int32_t left, top, right, bottom;
    RL_RUN *runs; /* head node of the circular run list */
    struct RL_STRIP *prev;
    struct RL_STRIP *next;
} RL_STRIP;

/* A connected component: its bounding box and its strips. excluded is set by
 * copyComponentsOutside for a component inside an exclusion rectangle. */
typedef struct RL_COMP {
    uint32_t excluded;
    int32_t left, top, right, bottom;
    RL_STRIP *strips; /* head node of the circular strip list */
    struct RL_COMP *prev;
    struct RL_COMP *next;
} RL_COMP;

/* The head node of the circular component list of the last labelling; null before the first
 * and after one that found no black pixel. Each labelling sets it anew without releasing what
 * it held: its caller owns the list (freeRunComponentList). Kept with the engine's
 * process-wide state. */
extern RL_COMP *runComponentList;

/*
 * labelRunComponentsInRect
 *   in:  bits, a 1-bit page of cje bytes a row and height rows; rect, left, top, right,
 *        bottom inclusive, clipped to columns 0 .. 8 x cje - 1 and rows 0 .. height - 1
 *   Return: 1 with runComponentList set (null when the rectangle holds no black pixel); 0 no
 *           memory (the components built so far stay in the list)
 * Notes:
 *   1. Pixels touch when horizontally adjacent in a row or vertically adjacent in a column;
 *      pixels meeting only at a corner belong to different components.
 *   2. Nodes come zeroed from CALLOC and go back with FREE.
 */
int labelRunComponentsInRect(const uint8_t *bits, int32_t cje, int32_t height, const int32_t *rect);

/*
 * copyComponentsOutside
 *   in:     bits, cje, height, rect as labelRunComponentsInRect; excludeA, excludeB, rectangles
 *           (left, top, right, bottom) or null
 *   in/out: out, a 1-bit image into which every component not lying wholly inside excludeA or
 *           excludeB is ORed, column x at x minus the clipped left edge rounded down to a
 *           multiple of 8, row y at y minus the clipped top; it is not cleared
 *   Return: 1; 0 the labelling ran out of memory; -10 no black pixel in the rectangle
 * Notes:
 *   1. runComponentList is released and null on return.
 */
int copyComponentsOutside(const uint8_t *bits, int32_t cje, int32_t height, const int32_t *rect,
                          CPict *out, const int32_t *excludeA, const int32_t *excludeB);

/* Sets in row `row` of the 1-bit image the bits of columns run->x0 - originX .. run->x1 -
 * originX; nothing outside the image's rows and bytes is written. */
void fillBitRun(CPict *image, int32_t originX, int32_t row, const RL_RUN *run);

/* Releases every component of the list with its strips and runs, and the head (null: none). */
void freeRunComponentList(RL_COMP *head);
/* Releases every strip of a component's strip list with its runs, and the head. */
void freeRunComponent(RL_STRIP *head);

/* ---- Latin line geometry ---- */

/* The offset of a line that is not known. A line's y at column x is offset + slope x x. */
#define LATIN_LINE_UNKNOWN 2147483648.0f

/* The typography of the Latin line last measured: widths, gap classes and four lines with one
 * common slope. */
typedef struct LatinLineGeometry {
    int32_t typicalWidth;   /* mean character width normalised to a full-size character */
    int32_t lowercaseWidth; /* mean width of non-round small letters */
    int32_t wideWidth;      /* mean width of wide letters */
    int32_t smallGap;       /* centre of the gaps between letters */
    int32_t largeGap;       /* centre of the gaps between words */
    float slope;            /* y per x */
    float capLine;
    float xHeightLine;
    float baseLine;
    float descenderLine;
} LatinLineGeometry;

extern LatinLineGeometry latinLineGeometry;

/* A point of a line fit, from the box it was taken from. */
typedef struct LatinLinePoint {
    int32_t x, y;
    float weight;
    RECG *recg;
} LatinLinePoint;

/*
 * measureLatinLine
 *   in:  line, its box and expected character width and height (lineWord[0], lineWord[1]);
 *        head, the head of its circular RECG list; first, the first RECG measured
 *   Return: 1 with latinLineGeometry written; -111 no memory for the point arrays (the widths
 *           and the lines' starting offsets are written)
 * Notes:
 *   1. Box widths and heights are right - left and bottom - top; the boxes' first codes give
 *      their shapes (getLatinShapeFlags).
 *   2. A single box at least twice as wide as high sets the three widths only.
 */
int measureLatinLine(LINE_FLD *line, RECG *head, RECG *first);
/* Weighted least squares y = slope x + offset over n points: 1 when both were computed, else 0
 * (slope 0 for points that do not spread in x; offset 0 for weights summing to 0). */
int fitWeightedLine(const LatinLinePoint *points, int32_t n, float *slope, float *offset);
/* The weighted offset of the points under the slope (over the points of weight exactly 1 when
 * unitOnly is 1): 1, or 0 with offset 0 when the weights sum to 0. */
int fitLineOffset(const LatinLinePoint *points, int32_t n, float *offset, int16_t unitOnly,
                  float slope);
/* width x 100 / the first code's typical width (0 when it has none); a box marked as two
 * characters (candFlag[0] bit 0) keeps its width. */
int32_t scaleRecgWidthByCode(const RECG *recg, int32_t width);
/*
 * boxVerticalZone
 *   in:  recg, a box; line, its expected character height (lineWord[1])
 *   out: small, 1 for a box small against the lines; upperY, lowerY, the upper (x-height,
 *        else cap) and lower (base, else descender) lines at the box's centre column
 *   Return: 0 upper, 2 lower, 1 small in the middle, 3 a box of the body
 * Notes:
 *   1. Without an upper or a lower line at all, the lines are the box's own top and bottom and
 *      the zone is 1 or 3 by the box's height.
 */
int boxVerticalZone(const RECG *recg, const LINE_FLD *line, int16_t *small, int32_t *upperY,
                    int32_t *lowerY);
/* 1 when the box's top lies above the middle between the cap and x-height lines at its centre
 * column (a line not known counts as expected height / 6 away), else 0. */
int isRecgTopInUpperHalf(const LINE_FLD *line, const RECG *recg);

/* Statuses of line recognition: bad input (a page without pixels, a field without a line list
 * or of a mixed or unknown direction), and memory exhausted (a result chain or a record). */
#define LINE_RECG_BAD_INPUT (-3)
#define LINE_RECG_NO_MEMORY (-110)

/* ---- Line statistics (the state is lineRecgState, kept with the frame's state) ---- */

/* The state's line sizes from the line's charW, charH, gapW and pitch; the fit cleared. */
void setLineStatsFromLine(const LINE_FLD *line);
/*
 * measureLineCharSizes
 *   in:  head, a RECG list head; first, the first RECG measured (up to the head)
 *   Return: 1
 * Notes:
 *   1. Boxes read at most at 959 (PASS neither 5 nor -2) are counted by their first code's
 *      class: kanji and kana, alphanumerics with their tallest box and the x-height; kanji,
 *      full-size kana and full-height alphanumerics (horizontal lines only) of about the
 *      expected size are fit points.
 *   2. meanW and meanH over every box, the smallest and largest dropped from more than five.
 *   3. With three fit points or more, a least-squares line through their centres (y against
 *      x on a horizontal line, x against y on a vertical one); else fitCount is -1. When the
 *      point arrays cannot be had the fit is skipped in the same way.
 */
int measureLineCharSizes(RECG *head, RECG *first);
/*
 * judgeBoxAgainstLineFit
 *   Return: 0 the box's centre lies above (left of) the character band, 1 on it, 2 below
 *           (right of) it
 * Notes:
 *   1. A good fit (3 points or more, mean residual below 1, slope and intercept non-zero)
 *      is the band's middle, with 0.2 x lineCharH as its reach; without one, the line's own
 *      box is cut in thirds across the writing direction.
 */
int judgeBoxAgainstLineFit(const LINE_FLD *line, const RECG *recg);
/* y - (fitSlope x + fitIntercept). */
float fitDeviation(float x, float y);
/* 1 when the deviation from the fit, either way, exceeds c x S (c 1/18 horizontal, 1/23
 * vertical; S lineCharH when fitResidual lies in [2, 6.5] or kanaMaxH is 0, else kanaMaxH). */
int exceedsFitBand(float x, float y);
/* The same test, with |deviation| / (c x S) written to ratio (10000 for a scale that is not
 * positive and a deviation that is not 0, else 0). */
int fitBandRatio(float *ratio, float x, float y);
/* 1 when the deviation, either way, exceeds a tenth of alnumMaxH (fitResidual in [2, 6] and
 * alnumMaxH not 0) or else of lineCharH. */
int exceedsFitTenth(float x, float y);
/* 1 when the active character-kind set admits a full-width digit, capital or small letter. */
int isAlnumAllowed(void);

/* ---- Cut graph and best path ---- */

/* One position of a run of undecided records: its box, the box or merged alternative chosen
 * there, and the cheapest cost from there to the run's end. */
typedef struct CutPathNode {
    RECG *box;
    RECG *choice;
    float cost;
} CutPathNode;

/*
 * buildBestPathChain
 *   in:  mode, the field's; line; head, its working list (Rp)
 *   out: result, a new circular list: decided records copied, every run of PASS -1 records
 *        replaced by the cheapest path through its boxes and merged alternatives
 *   Return: 1; -110 no memory (the partial chain freed, *result null)
 * Notes:
 *   1. Copies hold every field of the record; a PASS 60 copy keeps its Dp, sharing the ring
 *      of pieces with the working list, every other copy has none.
 */
int buildBestPathChain(const fmode *mode, LINE_FLD *line, RECG *head, RECG **result);
/* Fills the node array of lineRecgState for the run first .. before after, from its last
 * position to its first. Return: 1; -3 no node array. */
int bestPathOverRun(const fmode *mode, LINE_FLD *line, RECG *head, RECG *first, RECG *after);
/* Cost and choice of node i, whose box is p: the single box or a cheaper alternative of p's
 * Dp chain. Return: 1. */
int relaxCutNode(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                 CutPathNode *nodes, int32_t i);
/* Copies the chosen records of the run's b nodes, from node 0 along the choices, to the end of
 * result. Return: 1; -110 a copy could not be had. */
int appendBestPath(RECG *head, RECG *after, CutPathNode *nodes, int32_t b, RECG *result);
/* Appends a copy of recg (Dp kept only for PASS 60) to the list: 1; -110 no record. */
int copyRecgToChainEnd(RECG *result, const RECG *recg);
/*
 * cutCostFactor
 *   in:  mode, the field's; line; cand, a box or a merged alternative (PASS -2); ref, cand
 *        itself, or the first box an alternative covers
 *   Return: the plausibility weight of the candidate's first distance (below 1 favours the
 *           step, 100 practically forbids it, 400 marks an unreadable box)
 */
float cutCostFactor(const fmode *mode, const LINE_FLD *line, const RECG *cand, const RECG *ref);

/* ---- Line recognition ---- */

/*
 * recognizeFieldLines
 *   in:     page, the 1-bit page; direction, 1 horizontal or 2 vertical, for the recognitions
 *   in/out: fld, every line's working list (Rp) recognised, measured and split, and its result
 *           chain (Rrp) built and refined
 *   Return: 1 (also for a field without lines); -3 a page without pixels, a field without a
 *           line list or with letterDir other than 0 and 1; -110 a result chain could not be
 *           built; else the first failing status of a step or of a kind-set selection
 * Notes:
 *   1. Ruby lines (lineKind 2) are read under the mode's rubyKindSet unless keepKindSet is 1.
 *   2. No result record keeps a Dp link on return, also after a failing step.
 */
int recognizeFieldLines(CPict *page, FLD *fld, int16_t direction);
/*
 * splitWideSymbolBoxes
 *   in:     page, the page record; line
 *   in/out: the records from first up to head that read 0x8187, or 0x878A to 0x878C above
 *           1700: a merged record is undone into its pieces when they read well, another box
 *           read above 239 is cut in halves when its right half reads as a character
 *   Return: 1; -110 no record; a failing status of fitRecgBoxToInk or recogCharBox
 */
int splitWideSymbolBoxes(const CharPage *page, LINE_FLD *line, RECG *head, RECG *first);
/* n copies of the records from first along Np, Dp null, linked by Np; the first copy's Bp is
 * the last copy, the last copy's Np the last copied record's successor. Null when memory ran
 * out (nothing left allocated) or n < 1. */
RECG *copyRecgChainPrefix(const RECG *first, int32_t n);
/* 1 when the line's result chain reads too little as kanji and kana, or reads it poorly. */
int isLineLatinSuspect(const LINE_FLD *line);
/* The line's rectangle read again through the lattice path; a non-empty reading replaces the
 * result chain. Return: 1; 0 the reading failed. */
int rerecognizeLineByLattice(FLD *fld, LINE_FLD *line, CPict *page);
/* ---- Rule passes of line recognition ---- */

/*
 * refineRecgCuts
 *   in:     page, the page record; line, with its expected sizes in lineRecgState (the line's
 *           statistics measured)
 *   in/out: the records from recg up to head and their alternatives, relabelled by size, shape,
 *           ink and position: raised marks, punctuation, strokes, brackets, letter case, small
 *           kana
 *   Return: 1
 * Notes:
 *   1. Each record's alternatives first, then the records from the end of the list back; a
 *      record that is an alternative (PASS -2) is refined alone. Empty boxes and readings from
 *      a learned template within 669 (topMark bit 0) are left as they are.
 *   2. Only the order of candidates changes, and never to a code the active kind set refuses.
 */
int refineRecgCuts(const CharPage *page, LINE_FLD *line, RECG *head, RECG *recg);
/* The class leader of the first punctuation candidate after the first (0x8141; 0x8142 for
 * 0x8142, 0x819B, 0x81A0; 0x8143; 0x8144 for 0x8144, 0x8145, 0x819C, 0x81A1) brought forward:
 * 1 when it was, else 0. */
int promoteListedPunct(RECG *recg);
/* At the first quote among the candidates (0x8156, 0x8165 to 0x8168; a 0x8143 is rewritten
 * 0x8166 and counts) the candidates before it are removed: 1; 0 no quote. */
int dropCandsBeforeQuote(RECG *recg);
/*
 * repairResultMerges, fixLookalikesByContext, fixMarksAndSmallKana
 *   in:     page, the page record; fld, the field (its mode's reliableMarkSkip, its lines);
 *           line, whose result chain head is walked from first
 *   in/out: the chain: marks joined and merges undone (repair), look-alikes of other scripts
 *           decided by the neighbours (look-alikes), strokes and marks by their ink, voicing
 *           marks joined to their kana and impossible small kana made large (marks)
 *   Return: 1; -110 a record could not be had (the changes made so far stay); the failing
 *           status of a recognition
 * Notes:
 *   1. A reading from a learned template within 669 (topMark bit 0) is skipped by the
 *      look-alikes always, by the other two when reliableMarkSkip is 1.
 */
int repairResultMerges(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
int fixLookalikesByContext(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
int fixMarksAndSmallKana(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
/* The look-alike and the mark rules of line recognition from recg on, for post-correction's
 * re-reading of a record (fixLookalikesByContext, fixMarksAndSmallKana). */
int rerecogLineFromRecg(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *recg);
int fixNarrowSymbolsFromRecg(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                             RECG *recg);
/* Walking forward from recg through the result chains of the field's lines: 0x8172 or 0x8184
 * when one comes before any 0x8171 or 0x8183, else 0. */
int findClosingAngle(const FLD *fld, const LINE_FLD *line, const RECG *recg);
/*
 * applyPairContext
 *   in:     fld, whose line list gives the lines before and after line
 *   in/out: line, each record of its result chain from first whose first two codes form a
 *           confusable pair (property 0x200) may have the two codes swapped when the text
 *           around it completes a sequence of the pair table with the second and not the first
 *   Return: 1 (page is not read)
 * Notes:
 *   1. Only the two codes change places; distances, flags and count stay.
 */
int applyPairContext(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);

#ifdef __cplusplus
}

namespace eng {

/* The weight of a step of the best path: (mode, line, candidate, first box it covers). */
using CutFactorFn = float (*)(const fmode *, const LINE_FLD *, const RECG *, const RECG *);
/* relaxCutNode with the factor given: one body for every build's step (the base weighs with
 * cutCostFactor). Return: 1. */
int relaxCutNodeBy(CutFactorFn factor, const fmode *mode, LINE_FLD *line, RECG *head, RECG *p,
                   RECG *after, CutPathNode *nodes, int32_t i);

}  // namespace eng
#endif

#endif
