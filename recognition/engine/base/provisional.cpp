/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Classifier dictionaries   freeSpellDic
 *   Parameter defaults        initVCharSegParams
 *   Segmentation parameters   resetVCharSegParams
 *   Field layout              layoutOneField
 *   Region tables, mixing     relayoutTallTableCells, assignTableCellsFromGrid,
 *                             relayoutTableFields, relayoutFieldsMixedH, relayoutFieldsMixedV
 *   Noise fields              recogAndDropNoiseFlds
 *   Fields                    growTablesToCells,
 *                             markFldsNearTables, promoteRuledLineFlags,
 *                             measureLineThicknessOfFlds, findCellEnclosures, connectTableCells,
 *                             computeCellAlignment
 *   Classifiers               rerecogFieldsWithCe
 *   Horizontal cut rules      joinUpperMarksH, joinOverlappingBitsH, recutParenXAsZerosH,
 *                             keepPunctuationCandsH, splitLatinBoxes, splitWideBoxes,
 *                             refineLineCutsByPitch, mergeSmallKana, mergePiecePairs,
 *                             resplitWideSymbolsInFour, resplitWideSymbolsInThree,
 *                             resplitWideSymbolsInHalves
 *   Line recognition          refineRecgCuts, repairResultMerges, fixLookalikesByContext,
 *                             fixMarksAndSmallKana, applyPairContext, meanKanjiKanaDist,
 *                             lineDistStats, rerecognizeLatinLine, recogRectToRecgList
 *   Re-recognition            rerecognizeAroundRecg, rerecognizeLineRegion,
 *                             rerecognizeLineAddCands, rerecognizeLineWithCodes,
 *                             rerecognizeFieldLines, recogFldListDefault
 *   Exported stages           Get_layoutfld_recog
 *
 * PROVISIONAL: the issues that build the classifiers, the post-correction, the ruled-line
 * extraction, the rest of the layout and the segmentation replace
 * these bodies piece by piece. Until then each loader only checks that the files it will read
 * can be opened (so a missing dictionary gives its status) and keeps nothing; the initialisers
 * and the field layout do nothing, and grey images are binarised at the fixed level 128. The
 * layout stages not built yet lay out nothing and change nothing (the region layout makes no
 * field), and the mode copy copies. The
 * re-recognitions read nothing again (0, nothing changed); the horizontal cut rules leave the
 * line as it is and answer 1. The rule passes, the pair context and the Latin-run steps of line
 * recognition change nothing and answer 1; the lattice reading of a rectangle finds nothing.
 * The exported stages the front end calls answer 1 and make no field.
 */
#include "enomen.h"
#include "stage_services.h"

int freeSpellDic(void) {
    return ENG_OK;
}

void initVCharSegParams(void) {}

void resetVCharSegParams(int32_t, int16_t) {}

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
int recogAndDropNoiseFlds(CellStruct *, CPict *) {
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

int rerecogFieldsWithCe(FLD *, CPict *) {
    return ENG_OK;
}

int joinUpperMarksH(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int joinOverlappingBitsH(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int recutParenXAsZerosH(LINE_FLD *, CPict *) {
    return ENG_OK;
}
void keepPunctuationCandsH(LINE_FLD *) {}
int splitLatinBoxes(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int splitWideBoxes(LINE_FLD *, int16_t, int16_t, CPict *) {
    return ENG_OK;
}
int refineLineCutsByPitch(LINE_FLD *, int16_t, int16_t, CPict *) {
    return ENG_OK;
}
int mergeSmallKana(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int mergePiecePairs(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int resplitWideSymbolsInFour(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int resplitWideSymbolsInThree(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int resplitWideSymbolsInHalves(LINE_FLD *, CPict *) {
    return ENG_OK;
}
int insertWordSpaces(LINE_FLD *, CPict *) {
    return ENG_OK;
}

int refineRecgCuts(const CharPage *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}
int repairResultMerges(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}
int fixLookalikesByContext(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}
int fixMarksAndSmallKana(const CharPage *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}
int applyPairContext(CPict *, FLD *, LINE_FLD *, RECG *, RECG *) {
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

int Get_layoutfld_recog(CellStruct *, ImageInfo *, ImageInfo *, fmode *, int16_t) {
    return ENG_OK;
}
