/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Classifier dictionaries   loadCeClassifier, freeCeClassifier, freeSpellDic,
 *                             setGoldDicFolder, initGoldClassifier
 *   Parameter defaults        initVCharSegParams
 *   Segmentation parameters   resetVCharSegParams
 *   Field layout              layoutOneField
 *   Region layout             runCardLayoutRegion
 *   Large boxes               classifyLargeRegions, deleteCharBoxesInPictureRegions,
 *                             mergeAndMarkPictureBoxes, deleteTextCoveredLargeBoxes
 *   Fields                    growTablesToCells,
 *                             markFldsNearTables, promoteRuledLineFlags,
 *                             measureLineThicknessOfFlds, findCellEnclosures, connectTableCells,
 *                             computeCellAlignment
 *   Classifiers               recogGoldCandidates, rerecogFieldsWithCe
 *   Horizontal cut rules      joinUpperMarksH, joinOverlappingBitsH, recutParenXAsZerosH,
 *                             keepPunctuationCandsH, splitLatinBoxes, splitWideBoxes,
 *                             refineLineCutsByPitch, mergeSmallKana, mergePiecePairs,
 *                             resplitWideSymbolsInFour, resplitWideSymbolsInThree,
 *                             resplitWideSymbolsInHalves
 *   Re-recognition            rerecognizeAroundRecg, rerecognizeLineRegion,
 *                             rerecognizeLineAddCands, rerecognizeLineWithCodes,
 *                             rerecognizeFieldLines, recogFldListDefault
 *
 * PROVISIONAL: the issues that build the classifiers, the post-correction, the ruled-line
 * extraction, the rest of the layout and the segmentation replace
 * these bodies piece by piece. Until then each loader only checks that the files it will read
 * can be opened (so a missing dictionary gives its status) and keeps nothing; the initialisers
 * and the field layout do nothing, and grey images are binarised at the fixed level 128. The
 * layout stages not built yet lay out nothing and change nothing (the region layout makes no
 * field), the second-opinion classifier gives no candidate, and the mode copy copies. The
 * re-recognitions read nothing again (0, nothing changed); the horizontal cut rules leave the
 * line as it is and answer 1.
 */
#include <cstdio>
#include <string>

#include "enomen.h"
#include "stage_services.h"

namespace {

bool canOpen(const std::string &path) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// ENG_OK when every path can be opened, else -121.
template <class... Paths>
int openAll(const Paths &...paths) {
    return (canOpen(paths) && ...) ? ENG_OK : ENG_ERR_OPEN;
}

}  // namespace

int loadCeClassifier(const char *folder) {
    if (folder == nullptr) return ENG_ERR_OPEN;
    const std::string base = std::string(folder) + "/";
    return openAll(base + "quorv10gold_ce.lin", base + "ceNSB.dic", base + "ceCharTbl.dat");
}

void freeCeClassifier(void) {}

namespace {

std::string &goldFolder() {
    static std::string folder;
    return folder;
}

}  // namespace

void setGoldDicFolder(const char *folder) {
    goldFolder() = folder != nullptr ? folder : "";
}

int initGoldClassifier(void) {
    return canOpen(goldFolder() + "quorv10gold.lin") ? 0 : -101;
}

int freeSpellDic(void) {
    return ENG_OK;
}

void initVCharSegParams(void) {}

void resetVCharSegParams(int32_t, int16_t) {}

int layoutOneField(FLD *, CPict *, RuledLinePair *) {
    return ENG_OK;
}

int runCardLayoutRegion(const int32_t *, CellStruct *, CPict *, CPict *, RuledLinePair *,
                        const fmode *, FLD *, RECG *, int16_t, LayoutContext *, CPict *) {
    return ENG_OK;
}

int classifyLargeRegions(LayoutContext *) {
    return ENG_OK;
}
int deleteCharBoxesInPictureRegions(LayoutContext *) {
    return ENG_OK;
}
int mergeAndMarkPictureBoxes(COMP_BOX *, LayoutContext *) {
    return ENG_OK;
}
int deleteTextCoveredLargeBoxes(LayoutContext *) {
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

int recogGoldCandidates(const uint8_t *, int32_t, int32_t, int32_t, int32_t, int32_t, uint16_t *,
                        int32_t *, const uint8_t *, int16_t) {
    return 0;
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
/* Until the learning dictionary's converter exists: the bytes are copied. */
void sjisToEucChar(uint8_t *out, const uint8_t *in, int32_t) {
    out[0] = in[0];
    out[1] = in[1];
}
