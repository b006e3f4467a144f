/*
 * segmentation/lattice_stage.h (stage header): the lattice path of Latin lines
 * (recognition/engine/segmentation): line preparation with its own recognition cache, the cut
 * lattice of wide boxes, the merge alternatives with Latin widths, the five Latin candidate rules
 * and the best path with the Latin cut costs.
 *
 *   Line preparation    recogLineByLattice, mergeOverlappingLineBoxes, recogBoxWithCache,
 *                       recogLineBoxesEng, initLineSegStats, markIsolatedLatinBoxes,
 *                       resolveGroupRecgs
 *   Cut lattice         CutCandTable, findCutCandidatesInRectEng, addColumnInkAndRuns,
 *                       allocCutWorkRecgs, growCutCandTable, clearCutWorkRecgs,
 *                       freeCutCandTable, storeBetterCutCand, cutWideBoxesByLattice
 *   Merge alternatives  buildMergeAlternativesEng, addMergedAltRecgs, recogAltRecgsEng
 *   Candidate rules     rulePunctuationByPosition, ruleDashAndStrokeGlyph, ruleCaseByTopLine,
 *                       ruleCandByCode, ruleMergeMarks, ruleCandByBaselinePos,
 *                       isRecgCapitalByTop, findZeroRunCentres
 *   Best path           buildBestPathChainEng, bestPathOverRunEng, relaxCutNodeEng,
 *                       cutCostFactorEng
 *   Drivers             recogFldListByLattice, recogOneFldByLattice, recogFldLinesByLattice,
 *                       finishLineByLattice, recogAltChainEng, recogRectToRecgList
 *   Italic words        recogFldByLattice, estimateWordSlant
 *   Latin runs          meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                       compareRunReadings, getRecgSizeDeviation, hasStackedOrNestedBoxes
 *
 * The recognition cache of the lattice path is latticeKeptRecgList (engine_state.h), a list
 * of its own beside the horizontal cutting's: it lives for one line. The line's size words are
 * those of enomen_segmentation.h (LINE_CHAR_W, LINE_CHAR_H, LINE_SIZE_FLAG, LINE_GAP_W,
 * LINE_PITCH, LINE_RELIABLE_DIST); the Latin line geometry is latinLineGeometry.
 */
#ifndef ENOMEN_LATTICE_H
#define ENOMEN_LATTICE_H

#include <stdint.h>

#include "enomen_records.h"
#include "segmentation/segmentation_stage.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Line preparation ---- */

/*
 * recogLineByLattice
 *   in/out: line, its Rp boxes merged, classified, sized, measured, marked, cut and given merge
 *           alternatives
 *   in:     mode, the field's (not read); page, 1-bit
 *   Return: 1; the first status at or below 0 of a step (the line keeps what was done)
 * Notes:
 *   1. The recognition cache is emptied at the start and at a successful end.
 */
int recogLineByLattice(LINE_FLD *line, const fmode *mode, CPict *page);
/* Boxes of Rp that belong together are joined: a box inside or covering another takes their
 * union, two side by side become a group record (PASS 60) owning both (PASS -1) in its ring.
 * Rp is sorted by left edge afterwards. Return: 1; -111 no record for a group. */
int mergeOverlappingLineBoxes(LINE_FLD *line);
/*
 * recogBoxWithCache
 *   in/out: recg, classified by the Latin classifier or given the cached result of its box;
 *           cache, the cache list, which gains a copy of every box classified
 *   in:     page; prev, next, the neighbours (or null) whose own components are left out when
 *           they reach into the box; line, handed to the classifier (may be null)
 *   Return: 1 (also for an inverted box, given the blank candidates, and for a box whose clean
 *           copy holds no ink, left as it was); -111 no memory (the cache freed); the
 *           classifier's status at or below 0
 */
int recogBoxWithCache(CPict *page, RECG *recg, RECG *prev, RECG *next, RECG **cache,
                      LINE_FLD *line);
/* Every Rp record through recogBoxWithCache with its neighbours, then PASS -1 unless it is a
 * group record. Return: 1 or the first failing status. */
int recogLineBoxesEng(LINE_FLD *line, CPict *page);
/* The line's expected width, height, gap and pitch from its boxes; size flag and reliable
 * distance 950. mode and page are not read. Return: 1. */
int initLineSegStats(LINE_FLD *line, const fmode *mode, CPict *page);
/* Reliable letters (distance up to 899) standing farther than the small gap from both
 * neighbours become PASS 30 (a group record losing its ring). Return: 1. */
int markIsolatedLatinBoxes(LINE_FLD *line);
/* Every group record left loses its ring: PASS 30 when it reads below 900, else -1. */
void resolveGroupRecgs(LINE_FLD *line);

/* ---- Cut lattice ---- */

/* The two best readings of each step of a walk across a wide box, and each step's window. */
typedef struct CutCandTable {
    int16_t step;     /* the current step */
    int16_t capacity; /* entries allocated */
    RECG *best;       /* per step: the best reading (box and candidates) */
    RECG *second;     /* per step: the second-best reading */
    int32_t *lowerEnd;
    int32_t *upperEnd;
} CutCandTable;

/*
 * findCutCandidatesInRectEng
 *   out: cuts, a CALLOC array of page columns, ascending, the clipped left and right columns
 *        included (FREE); null with count 0 when the box has no valley
 *   in:  page, rect; pitch, not read
 *   Return: 1; -111 no memory
 * Notes:
 *   1. The profile is ink + 3 x vertical runs per column; the valleys are those of the second
 *      difference kernel, weak ones dropped, thinned to 4 columns apart.
 */
int findCutCandidatesInRectEng(int32_t **cuts, int32_t *count, const CPict *page,
                               const int32_t *rect, int32_t pitch);
/* Adds to ink[i] and runs[i] the black pixels and the vertical black runs of column
 * left' + i of the clipped rectangle. Return: 1; -111 (kept for callers: nothing is
 * allocated). */
int addColumnInkAndRuns(int32_t *ink, int32_t *runs, const CPict *page, const int32_t *rect);
/* A table of 10 cleared entries: 1; -111 (nothing left allocated). */
int allocCutWorkRecgs(CutCandTable *table);
/* 10 more cleared entries: 1; -111 (the table as it was). */
int growCutCandTable(CutCandTable *table);
/* Every entry cleared (box 0, codes 0, distances 0x7FFF), step 0. */
void clearCutWorkRecgs(CutCandTable *table);
void freeCutCandTable(CutCandTable *table);
/* Offers a reading to the current step: 1 stored as best or second, 0 both kept are better. */
int storeBetterCutCand(const RECG *recg, CutCandTable *table);
/*
 * cutWideBoxesByLattice
 *   in/out: line, each wide or badly read box of Rp replaced by the pieces (PASS 150) of the
 *           best walk across its cut candidates, when one was found
 *   Return: 1; -111 no memory; a classification status at or below 0 (boxes cut before stay
 *           cut)
 */
int cutWideBoxesByLattice(LINE_FLD *line, CPict *page);

/* ---- Merge alternatives ---- */

/*
 * buildMergeAlternativesEng
 *   in/out: line, the runs of its PASS mode records (-1 or 150) get their admissible joins as
 *           alternatives (PASS -2) on the first member's Dp chain, classified through the cache
 *   Return: 1; -111 no memory; a classification status
 * Notes:
 *   1. Mode -1 first frees the chains of the PASS -1 records and breaks runs at 21 records.
 *   2. A run with no admissible join keeps its records, with PASS set to the mode.
 */
int buildMergeAlternativesEng(LINE_FLD *line, CPict *page, int16_t mode);
/* The groups of two or more of the k records of a run under pattern (bit j joins records j
 * and j + 1) appended as alternatives, unless the first member's chain holds one with the same
 * left and right edges. Return: 1; -111 no record. */
int addMergedAltRecgs(RECG *first, RECG *after, uint32_t pattern, int32_t joints);
/* Classifies the alternatives of the records first .. last through the cache, dropping those
 * that read above 1700 and above the mean of the records they span. Return: 1 or a status. */
int recogAltRecgsEng(RECG *first, RECG *last, CPict *page, LINE_FLD *line);

/* ---- Latin candidate rules (each returns 1) ---- */

/* Walk from first up to head; a chain of one record is left alone (punctuation, case) or
 * worked (dash, codes). */
int rulePunctuationByPosition(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
int ruleDashAndStrokeGlyph(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
int ruleCaseByTopLine(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
int ruleCandByCode(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
/* Joins two like single quotes into a double one and drops a colon that is a piece of its
 * neighbour. */
int ruleMergeMarks(CPict *page, LINE_FLD *line, RECG *head);
/* The case test for one record, without the learned-template skip. */
int ruleCandByBaselinePos(LINE_FLD *line, RECG *recg);
/* 1 when the record reads as a capital by the case test (round capitals and round small
 * letters by their top against the middle of the cap and x-height lines), else 0. */
int isRecgCapitalByTop(const LINE_FLD *line, const RECG *recg);
/* The centres (index sum / length) of the runs of zeros of values[0 .. n-1], in order. */
void findZeroRunCentres(const int32_t *values, int32_t n, int32_t *centres, int32_t *count);

/* ---- Best path ---- */

/*
 * buildBestPathChainEng
 *   in:  page; line; head, its working list (Rp)
 *   out: result, a new circular list: decided records copied, every run of PASS -1 and 150
 *        records replaced by its cheapest path priced by cutCostFactorEng
 *   Return: 1; -110 no memory (the partial chain freed, *result null)
 */
int buildBestPathChainEng(CPict *page, LINE_FLD *line, RECG *head, RECG **result);
/* Fills the node array of lineRecgState for the run first .. before after. Return: 1; -3 no
 * node array. */
int bestPathOverRunEng(CPict *page, LINE_FLD *line, RECG *head, RECG *first, RECG *after);
/* Cost and choice of node i (box p): the single box, or any cheaper alternative of its chain.
 * Return: 1. */
int relaxCutNodeEng(CPict *page, LINE_FLD *line, RECG *p, RECG *after, CutPathNode *nodes,
                    int32_t i);
/* The plausibility factor of a candidate (a box, ref itself; or a merged alternative, ref the
 * first box it covers) by the Latin geometry, its neighbours and its blank columns. */
float cutCostFactorEng(CPict *page, const LINE_FLD *line, const RECG *cand, const RECG *ref);

/* ---- Drivers ---- */

/* Every field of the list read on the lattice path (a table group's sub-fields up to the first
 * that holds characters already), each read field spelling-corrected while the Latin flag
 * (japaneseAddressFlag) is set. Return: 1, or the first status at or below 0. */
int recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells);
/*
 * recogOneFldByLattice
 *   in/out: fld (area type 100, 102 or 103; others are passed over), its lines prepared, cut,
 *           read, finished with spaces and line ends and their italic words straightened
 *   in:     image, the 1-bit page; cells, handed to the space insertion
 *   Return: 1 (also for a field that already holds characters); the first status at or below
 *           0 of the kind-set selection, the line preparation or the field finishing
 */
int recogOneFldByLattice(FLD *fld, CPict *image, CellStruct *cells);
/* Every line: alternatives classified, geometry, best path into Rrp, geometry of Rrp and the
 * five candidate rules, sequence codes expanded, PASS 150 made -1; the first failing status
 * stops the walk. Every line's alternative links are cleared at the end. Return: the last
 * status (1; -110 no result list). */
int recogFldLinesByLattice(CPict *image, FLD *fld);
/* The same for one line whose geometry the caller measured; its links cleared at the end. */
int finishLineByLattice(CPict *image, FLD *fld, LINE_FLD *line);
/* The records of recg's Dp chain, deepest first (up to null or head), then recg itself, each
 * classified by the Latin classifier when it has no code yet. Return: 1 or its failure. */
int recogAltChainEng(CPict *image, RECG *head, RECG *recg, LINE_FLD *line);
/*
 * recogRectToRecgList
 *   in:     image; left, top, right, bottom, the rectangle; mode, the field mode (copied, its
 *           keepKindSet set to 1)
 *   in/out: out, the caller's chain (null: made), to which the result chains of the rectangle's
 *           lines are appended in field and line order
 *   Return: 1 (also when the layout finds nothing); 0 the layout or the reading failed; -111
 *           no memory
 */
int recogRectToRecgList(CPict *image, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        fmode *mode, RECG **out);

/* ---- Italic words ---- */

/*
 * recogFldByLattice
 *   in/out: fld, whose lines' words leaning 4 degrees or more are read again from an upright
 *           sheared copy and replaced when the new reading scores better (a joined word always)
 *   Return: 1 (also with nothing to do); 0 a layout failed; -111 no memory; the status at or
 *           below 0 of the space insertion or line-end marking of a taken word
 */
int recogFldByLattice(CPict *image, FLD *fld);
/* The slant of the word's box (0 to 40 degrees; 0 for a word whose ink shows no slanted gap).
 * Return: 1; -111 no work arrays; -132 a null argument. */
int estimateWordSlant(LINE_FLD *word, CPict *image, int *angle);

/* ---- Latin runs in Japanese lines ---- */

/* The mean first distance and count of the kanji and kana (at most 1950) of the field's working
 * lists (none when at most 2 average above 1500): 1. */
int meanKanjiKanaDist(const FLD *fld, int16_t *mean, int16_t *count);
/* The line's working list folded into the mean and count in the same way: 1. */
int lineDistStats(const LINE_FLD *line, int16_t *mean, int16_t *count);
/* Runs of letters, digits or poor readings of the line's result chain read again through
 * recogRectToRecgList and replaced where the new reading wins: 1. */
int rerecognizeLatinLine(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
/* 1 when the new list is to replace the old run first .. last (aligned on right edges); it may
 * give new boxes the old readings. */
int compareRunReadings(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last);
/* The box's width and height deviations in per cent of the line's character size, normalised by
 * the first code's typical size (raw for a sequence code): 1. */
int getRecgSizeDeviation(const LINE_FLD *line, const RECG *recg, int32_t *widthDev,
                         int32_t *heightDev);
/* 1 when two records of the run overlap in columns with one wholly above the other, or one
 * box contains another; else 0. */
int hasStackedOrNestedBoxes(const RECG *first, const RECG *last);

#ifdef __cplusplus
}
#endif

#endif
