/*
 * lattice_ksc.h: the Korean build's lattice path (the alphanumeric line reading over merged
 * and split boxes) and its weighting of the path's nodes.
 *
 *   Classes      isKsLetter_KSC, isKsDigit_KSC, isKsMark_KSC, engCodeAttrs_KSC,
 *                kscLatticeClasses, kscLatticeBoxReading, kscLatticeForm
 *   Line steps   mergeOverlappingLineRecgs_KSC, recogLatticeBoxCached_KSC,
 *                initLineSegStats_KSC, fitLineReferenceLines_KSC, markIsolatedRecgsFixed_KSC,
 *                splitUncertainLatticeBoxes_KSC, recogLatticeRunsByPass_KSC,
 *                recogLatticeLine_KSC
 *   Components   labelRunComponentsInRect_KSC, addPointToBounds_KSC,
 *                copyRectComponentsExcept_KSC
 *   Rules        classifyBoxVerticalPos_KSC, ruleCaseByTopPos_KSC, ruleCandByBaselinePos_KSC,
 *                ruleCommaPeriodByShape_KSC, ruleLatticeCandsByContext_KSC
 *   Fields       recogFldLatticeLines_KSC, recogFldListByLattice_KSC, recogRectToRecgList_KSC
 *   Best path    weighEngPathNode_KSC
 *
 * Letters and digits are the KS X 1001 row-3 codes; every other code a rule names (comma
 * 0x8143, period 0x8144, 'l' 0x828C, ...) is the alphanumeric classifier's own code, as the
 * engine's rules have it. The engine's steps run with these classes and readers through
 * eng::latticeForm() (this build's form is kscLatticeForm).
 */
#ifndef ENOMEN_LATTICE_KSC_H
#define ENOMEN_LATTICE_KSC_H

#include <stdint.h>

#include "enomen.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

namespace eng {

/* ---- Classes ---- */

/* KS letter: (code AND 0xFFDF) in 0xA3C1-0xA3DA. */
bool isKsLetter_KSC(uint16_t code);
/* KS digit: 0xA3B0-0xA3B9. */
bool isKsDigit_KSC(uint16_t code);
/* The marks never fixed as isolated: row 1 (0xA1A0-0xA1FF), row 3 other than letters and
 * digits (0xA3A0-0xA3FF), 0xA6D9-0xA6FF and 0xA9A0-0xA9FF. */
bool isKsMark_KSC(uint16_t code);
/* The alphanumeric classifier's attribute word of code: 0 outside 0x8140-0x889E (so for every
 * KS code) and while that classifier is not loaded. */
uint16_t engCodeAttrs_KSC(uint16_t code);

extern const LatticeClasses kscLatticeClasses;
extern const LatticeBoxReading kscLatticeBoxReading;
extern const LatticeForm kscLatticeForm;

/* ---- Line steps (each: 1, or the first status at or below 0; -111 no memory) ---- */

int mergeOverlappingLineRecgs_KSC(LINE_FLD *line);
/* The engine's cached box reading, its clean copy made by copyRectComponentsExcept_KSC and its
 * cache records by appendRecg_KSC: 1 also for a box whose copy holds no ink (left unread and
 * out of the cache). */
int recogLatticeBoxCached_KSC(CPict *page, RECG *recg, RECG *prev, RECG *next, RECG **cache,
                              LINE_FLD *line);
/* Expected width, height, gap, pitch; the reference height of the KS letters and digits. */
int initLineSegStats_KSC(LINE_FLD *line, const fmode *mode, CPict *page);
/* The reference lines: KS small letters give the small width, KS capitals top-line points. */
int fitLineReferenceLines_KSC(LINE_FLD *line, RECG *head, RECG *first);
int markIsolatedRecgsFixed_KSC(LINE_FLD *line);
/* The engine's cut search; pieces trimmed by shrinkRectTopBottomToInk_KSC and read even when
 * they hold no ink. */
int splitUncertainLatticeBoxes_KSC(LINE_FLD *line, CPict *page);
/* Merge patterns of the runs of PASS mode (-1 or 150); every merged span at most
 * W x 250 / 100 (mode -1) or 3 x W (mode 150). */
int recogLatticeRunsByPass_KSC(LINE_FLD *line, CPict *page, int16_t mode);
/* The line step in the engine's order over the steps above. */
int recogLatticeLine_KSC(LINE_FLD *line, const fmode *mode, CPict *page);

/* ---- Components of a box ---- */

/*
 * labelRunComponentsInRect_KSC: the 4-connected groups of black pixels of a rectangle, as the
 * engine's records (RL_COMP groups of RL_STRIP components of RL_RUN runs) in
 * runComponentList.
 *   Return: 1 (runComponentList null when the rectangle has no black pixel); 0 no memory
 *           (nothing is left allocated and runComponentList is null)
 */
int labelRunComponentsInRect_KSC(const uint8_t *bits, int32_t cje, int32_t height,
                                 const int32_t *rect);
/* Appends the run x0 .. x1 of row y to the strip and widens the strip's box (an empty strip's
 * box is the run's): 1; 0 no node. */
int addPointToBounds_KSC(RL_STRIP *strip, int32_t y, int32_t x0, int32_t x1);
/* The engine's copyComponentsOutside over labelRunComponentsInRect_KSC: 1; 0 no memory; -10
 * the rectangle holds no black pixel. */
int copyRectComponentsExcept_KSC(const uint8_t *bits, int32_t cje, int32_t height,
                                 const int32_t *rect, CPict *out, const int32_t *excludeA,
                                 const int32_t *excludeB);

/* ---- Rules (each returns 1) ---- */

int classifyBoxVerticalPos_KSC(const RECG *recg, const LINE_FLD *line, int16_t *small,
                               int32_t *upperY, int32_t *lowerY);
int ruleCaseByTopPos_KSC(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
int ruleCandByBaselinePos_KSC(LINE_FLD *line, RECG *recg);
/* The engine's comma, period and quote rule; the final choice by the box's proportions only. */
int ruleCommaPeriodByShape_KSC(CPict *page, LINE_FLD *line, RECG *head, RECG *first);
/* The Korean context rules over first .. head. */
int ruleLatticeCandsByContext_KSC(CPict *page, LINE_FLD *line, RECG *head, RECG *first);

/* ---- Fields ---- */

/* One field (kind 'd', 'f' or 'g') on the lattice path: the kind set by selectCharKindSet_KSC,
 * the lines, then segmentFldChars_KSC and markParagraphEnds_CHN; no slant step. */
int recogFldLatticeLines_KSC(FLD *fld, CPict *image, CellStruct *cells);
/* Every field of the list; never the spelling correction. */
int recogFldListByLattice_KSC(FLD *list, CPict *image, CellStruct *cells);
/* The rectangle laid out by layoutFieldsForRecognition_KSC and read; its lines' chains
 * appended to *out: 1 (also when the layout yields no field); 0 a layout or field step
 * failed; -111 no memory. */
int recogRectToRecgList_KSC(CPict *image, int32_t left, int32_t top, int32_t right,
                            int32_t bottom, fmode *mode, RECG **out);

/* ---- Best path ---- */

/* The engine's factor on a node's distance in the lattice path's best path, with the base
 * factor 1.2 tested on KS capitals and digits and no rule for the blank read at 1500. */
float weighEngPathNode_KSC(CPict *page, const LINE_FLD *line, const RECG *cand, const RECG *ref);

}  // namespace eng

#endif
