/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Classifier dictionaries   freeSpellDic
 *   Field layout              layoutOneField
 *   Region tables, mixing     relayoutTallTableCells, assignTableCellsFromGrid,
 *                             relayoutTableFields, relayoutFieldsMixedH, relayoutFieldsMixedV
 *   Fields                    growTablesToCells,
 *                             markFldsNearTables, promoteRuledLineFlags,
 *                             measureLineThicknessOfFlds, findCellEnclosures, connectTableCells,
 *                             computeCellAlignment
 *   Line recognition          meanKanjiKanaDist, lineDistStats, rerecognizeLatinLine,
 *                             recogRectToRecgList
 *   Re-recognition            rerecognizeAroundRecg, rerecognizeLineRegion,
 *                             rerecognizeLineAddCands, rerecognizeLineWithCodes,
 *                             rerecognizeFieldLines, recogFldListDefault
 *   Field finishing services  estimateWordGapThreshold, classifyRecgPunctDigit,
 *                             fixNumberSeparators
 *   After field recognition   recognizeFieldsAndCells, runPostCorrectionSteps
 *
 * PROVISIONAL: the issues that build the rest of the classifiers, the post-correction, the layout
 * and the segmentation replace these bodies piece by piece. Until then the spelling dictionary has
 * nothing to free; the field layout does nothing. The layout stages not built
 * yet lay out nothing and change nothing. The re-recognitions read nothing again (0, nothing
 * changed). The Latin-run steps of line recognition change nothing and answer 1; the
 * lattice reading of a rectangle finds nothing. The word-gap threshold is 100 (no word space), no
 * character is a separator or digit and no separator changes; the table pass and the post steps
 * answer 1 and change nothing.
 */
#include "enomen.h"
#include "stage_services.h"

int freeSpellDic(void) {
    return ENG_OK;
}

int layoutOneField(FLD *, CPict *, RuledLinePair *) {
    return ENG_OK;
}

int relayoutTallTableCells(FLD *, LayoutContext *) {
    return ENG_OK;
}
int assignTableCellsFromGrid(FLD *, LayoutContext *) {
    return ENG_OK;
}
int relayoutTableFields(CellStruct *, LayoutContext *) {
    return ENG_OK;
}
int relayoutFieldsMixedH(CellStruct *, LayoutContext *) {
    return ENG_OK;
}
int relayoutFieldsMixedV(CellStruct *, LayoutContext *) {
    return ENG_OK;
}

int growTablesToCells(FLD *) {
    return ENG_OK;
}
int markFldsNearTables(FLD *, FLD *) {
    return ENG_OK;
}
int promoteRuledLineFlags(FLD *, FLD *) {
    return ENG_OK;
}
int measureLineThicknessOfFlds(CellStruct *, CPict *) {
    return ENG_OK;
}
int findCellEnclosures(FLD *, FLD *, FLD *, CPict *) {
    return ENG_OK;
}
int connectTableCells(FLD *) {
    return ENG_OK;
}
int computeCellAlignment(FLD *) {
    return ENG_OK;
}

int meanKanjiKanaDist(const FLD *, int16_t *, int16_t *) {
    return ENG_OK;
}
int lineDistStats(const LINE_FLD *, int16_t *, int16_t *) {
    return ENG_OK;
}
int rerecognizeLatinLine(FLD *, LINE_FLD *, CPict *, int16_t) {
    return ENG_OK;
}
int recogRectToRecgList(CPict *, int32_t, int32_t, int32_t, int32_t, fmode *, RECG **) {
    return ENG_OK;
}

int rerecognizeAroundRecg(FLD *, RECG *, CPict *, int32_t, int32_t) {
    return 0;
}
int rerecognizeLineRegion(FLD *, LINE_FLD *, CPict *) {
    return 0;
}
int rerecognizeLineAddCands(FLD *, LINE_FLD *, CPict *) {
    return 0;
}
int rerecognizeLineWithCodes(FLD *, LINE_FLD *, CPict *, const uint16_t *, int32_t,
                             const uint16_t *, int32_t, uint8_t) {
    return 0;
}
int rerecognizeFieldLines(FLD *, ImageInfo *) {
    return 0;
}
int recogFldListDefault(FLD *, ImageInfo *, CellStruct *) {
    return 0;
}

int estimateWordGapThreshold(RECG *, int32_t *threshold, int32_t) {
    if (threshold != nullptr) *threshold = 100;
    return ENG_OK;
}
int classifyRecgPunctDigit(const RECG *) {
    return 0;
}
int fixNumberSeparators(RECG *, RECG *) {
    return 0;
}

int recognizeFieldsAndCells(FLD *, CPict *, void *) {
    return ENG_OK;
}
int runPostCorrectionSteps(CellStruct *, ImageInfo *, ImageInfo *, int16_t, int32_t) {
    return ENG_OK;
}
