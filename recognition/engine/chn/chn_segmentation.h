/*
 * chn/chn_segmentation.h: the Chinese build's cutting of lines into characters, its re-cut
 * passes of touching digits and its lattice-path fields.
 *
 *   Sequences          recognizeHorizontalLine_CHN, recognizeVerticalLine_CHN
 *                      (chn_field_driver.h), chooseFinalLineCuts_CHN,
 *                      splitTallBoxesByCutsV_CHN, tallBoxAspectFactor_CHN
 *                      (line_segmentation_chn.cpp)
 *   Touching runs      recutTouchingRuns_CHN (touching_runs_chn.cpp)
 *   Step table         eng::ChnLineSteps, eng::chnLineSteps, eng::resetChnLineSteps
 *   Touching digits    measureColumnInkExtents, splitWideDigitBoxWithDash_CHN,
 *                      splitWideDigitBoxPair_CHN, resegmentPairWithMinus_CHN, isOLookalike_CHN
 *                      (digit_box_split_chn.cpp)
 *   Lattice path       recogFldForLattice_CHN, recogFldListByLattice_CHN
 *   Forms              eng::chnSegForm, eng::chnRecutForm, eng::chnLatticeForm
 *                      (seg_forms_chn.cpp)
 */
#ifndef ENOMEN_CHN_SEGMENTATION_H
#define ENOMEN_CHN_SEGMENTATION_H

#include <stdint.h>

#include "enomen_records.h"
#include "vkt_image_record.h"

namespace eng {
struct SegForm;
struct RecutForm;
struct LatticeForm;
extern const SegForm chnSegForm;
extern const RecutForm chnRecutForm;
extern const LatticeForm chnLatticeForm;
}  // namespace eng

/* The touching runs cut anew (recutTouchingRuns_CHN), then the base's merge alternatives with the
 * larger of the line's width and height estimates as the size base of the limit U (parameter 15 /
 * 100 of it); then every join whose last box runs into the next box's columns is read again up to
 * the next box, the better reading kept (a touching neighbour's stroke left out): 1, -111 or a
 * reading's status. */
int chooseFinalLineCuts_CHN(LINE_FLD *line, CPict *page);
/* The vertical twin: the touching runs of the column cut anew, the base's joins down the column,
 * each running into the next box's rows read again up to it. */
int chooseFinalColumnCuts_CHN(LINE_FLD *line, CPict *page);
/* Each run of boxes whose ends meet, overlap or lie side by side along the line (a: 0 across,
 * 1 down) and that holds a box reading worse than the line's limit, cut anew where its pieces
 * read best when the boxes' own edges read above the limit on average and the new cut within
 * it and better (touching_runs_chn.cpp): 1, -111 or a reading's status. */
int recutTouchingRuns_CHN(LINE_FLD *line, CPict *page, int a);

/* The line's aspect factor of the tall-box threshold: heights over widths of the boxes (PASS
 * at most 1004) that read better than the mean and measure over 0.8 of both estimates, times
 * 1.1 above 1.2; 1.0 without such a box. */
double tallBoxAspectFactor_CHN(const LINE_FLD *line);
/* The base's tall-box cut; in classifier modes 100 and 200 its threshold times the line's
 * aspect factor (truncated). */
int splitTallBoxesByCutsV_CHN(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit,
                              CPict *page);

namespace eng {

/* The stages the two sequences call, in a table that tests replace. */
struct ChnLineSteps {
    int (*readBoxes)(LINE_FLD *line, CPict *page);
    int (*joinUpperMarks)(LINE_FLD *line, CPict *page);
    int (*joinOverlappingBits)(LINE_FLD *line, CPict *page);
    int (*estimateSize)(LINE_FLD *line, const fmode *mode, const CPict *page);
    int (*splitByKind)(LINE_FLD *line, CPict *page);
    int (*mergeSmallKana)(LINE_FLD *line, CPict *page);
    int (*resplitInFour)(LINE_FLD *line, CPict *page);
    int (*resplitInThree)(LINE_FLD *line, CPict *page);
    int (*resplitInHalves)(LINE_FLD *line, CPict *page);
    int (*splitDigitWithDash)(LINE_FLD *line, CPict *page);
    int (*splitDigitPair)(LINE_FLD *line, CPict *page);
    int (*markIsolated)(LINE_FLD *line);
    int (*mergePiecePairs)(LINE_FLD *line, CPict *page);
    int (*markNarrow)(LINE_FLD *line);
    int (*splitWide)(LINE_FLD *line, int16_t mode, int16_t limit, CPict *page);
    int (*refineByPitch)(LINE_FLD *line, int16_t side, int16_t limit, CPict *page);
    int (*parenXAsZeros)(LINE_FLD *line, CPict *page);
    int (*chooseFinalCuts)(LINE_FLD *line, CPict *page);
    int (*readBoxesV)(LINE_FLD *line, CPict *page);
    int (*estimateSizeV)(LINE_FLD *line, const fmode *mode, const CPict *page);
    int (*mergeSmallKanaV)(LINE_FLD *line, CPict *page);
    int (*splitDigitPairsV)(LINE_FLD *line, CPict *page);
    int (*markIsolatedV)(LINE_FLD *line);
    int (*mergePiecePairsV)(LINE_FLD *line, CPict *page);
    int (*markShortV)(LINE_FLD *line);
    int (*splitTallV)(LINE_FLD *line, int16_t mode, int16_t direction, int16_t limit, CPict *page);
    int (*chooseFinalCutsV)(LINE_FLD *line, CPict *page);
};
ChnLineSteps &chnLineSteps();
void resetChnLineSteps();

}  // namespace eng

/* The ink extent of each column of the rectangle (left, top, right, bottom), left to right:
 * extent[x] = last - first + 1 of its black rows, first[x] and last[x] relative to the top; a
 * white column 0, -1, -1. The arrays hold right - left + 1 entries. */
void measureColumnInkExtents(const CPict *page, const int32_t *rect, int32_t *extent,
                             int32_t *first, int32_t *last);
/* A wide box of touching digits with a dash, and of two touching digits (or a digit and a
 * bracket), cut at its deepest valley of column extents into two PASS 10 records of kind '7'
 * when both pieces read as the pass asks; only in a line of more than four digits other than
 * one. Return: 1; -111 (the records split before stay split). */
int splitWideDigitBoxWithDash_CHN(LINE_FLD *line, CPict *page);
int splitWideDigitBoxPair_CHN(LINE_FLD *line, CPict *page);
/* Ｏ or ｏ. */
bool isOLookalike_CHN(uint16_t code);
/* The pair of *pos and its successor re-cut into a digit and the minus (the base's
 * trySplitOffDashBetween in GB codes): its results. */
int resegmentPairWithMinus_CHN(RECG **pos, CPict *page);

/* The lattice path's field and field list with the Chinese kind-set rule and a spelling
 * correction after every field (the base's recogOneFldByLattice, recogFldListByLattice). */
int recogFldForLattice_CHN(FLD *fld, CPict *image, CellStruct *cells);
int recogFldListByLattice_CHN(FLD *list, CPict *image, CellStruct *cells);

#endif
