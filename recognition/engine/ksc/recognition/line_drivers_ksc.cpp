/*
 * line_drivers_ksc.cpp: the Chinese build's field and line drivers as this build runs them.
 *
 *   Step tables   eng::chnFieldSteps, eng::resetChnFieldSteps (the per-field step of
 *                 ../chn/field_lines_chn.cpp), eng::chnLineSteps, eng::resetChnLineSteps (the
 *                 vertical sequence of ../chn/vertical_line_chn.cpp)
 *   Line driver   recognizeFieldLines_CHN
 *   Base name     cutVLineIntoChars (adapter: segmentation/vline_sequence.cpp is left out)
 *   Finishing     markParagraphEnds_CHN
 *
 * The engine's field loop recogFldList reaches the Chinese per-field step (recogOneFld_CHN,
 * through the base name recogOneFld; segmentation/field_recog_base.cpp is left out). In this
 * build a horizontal line is cut by the engine's cutLineIntoChars with the Korean stages
 * (lineCutForm), a vertical line by the Chinese build's recognizeVerticalLine_CHN with the
 * Korean piece merge and final cuts, and the lines of a field are read by
 * recognizeFieldLinesByClassifier_KSC while a classifier mode is set, by recognizeFieldLines_CHN
 * (the engine's driver with the Korean steps and the Korean rule passes after all lines)
 * otherwise.
 */
#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_segmentation.h"
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/build_forms.h"
#include "segmentation/line_code_set.h"
#include "segmentation/lattice_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* No pair context in this build: the pair rules are written in Shift_JIS and GB codes. */
int noPairContext(CPict *, FLD *, LINE_FLD *, RECG *, RECG *) {
    return ENG_OK;
}

/* The engine's driver with this build's steps: the kind-check set up as the Chinese driver
 * sets it, every record read by this build's chain reader (the Korean classifier while a
 * classifier mode is set, the dictionary path otherwise), letter case settled by
 * correctLatinCaseInChain_KSC, the best path by distance alone, and after all lines the two
 * Korean rule passes. */
const eng::FieldLinesForm kKscFieldLines{
    true,
    recogRecgAlternatives,
    meanKanjiKanaDist,
    lineDistStats,
    rerecognizeLatinLine,
    false,
    splitWideSymbolBoxes,
    [](const CharPage *, LINE_FLD *line, RECG *head, RECG *first) {
        correctLatinCaseInChain_KSC(line, head, first);
    },
    noPairContext,
    applyRecognitionRules_KSC,
    applyLinePostRules_KSC};

}  // namespace

int recognizeFieldLines_CHN(CPict *page, FLD *fld, int16_t) {
    return eng::recognizeFieldLinesAs(kKscFieldLines, page, fld, 0);
}

namespace {

/* The per-field step's entries. The stage's entries (layout, post steps) belong to the Chinese
 * stage, which this build does not carry: none of them is read here. */
constexpr eng::ChnFieldSteps kKscFieldSteps = {
    .layoutEachUserField = nullptr,
    .recognizeHorizontalLine = cutLineIntoChars,
    .recognizeVerticalLine = recognizeVerticalLine_CHN,
    .recognizeFieldLinesByClassifier = recognizeFieldLinesByClassifier_KSC,
    .recognizeFieldLines = recognizeFieldLines_CHN,
    .resetRecgKindCodes = nullptr,
    .correctMailUrlFields = nullptr,
    .rerecognizeWithCharKinds = nullptr,
    .PostCorrect = nullptr,
    .resolvePictureFlds = nullptr,
    .markCertificationText = nullptr,
    .correctAddressFields = nullptr,
    .classifyFieldItems = nullptr,
};
eng::ChnFieldSteps fieldSteps = kKscFieldSteps;

/* The vertical sequence's stages: the Korean piece merge and final cuts (run break at the
 * 21st), the engine's other stages. The horizontal entries stay empty: this build cuts
 * horizontal lines with the engine's cutLineIntoChars, which reads none of them. */
constexpr eng::ChnLineSteps kKscLineSteps = {
    .readBoxes = nullptr,
    .joinUpperMarks = nullptr,
    .joinOverlappingBits = nullptr,
    .estimateSize = nullptr,
    .splitByKind = nullptr,
    .mergeSmallKana = nullptr,
    .resplitInFour = nullptr,
    .resplitInThree = nullptr,
    .resplitInHalves = nullptr,
    .splitDigitWithDash = nullptr,
    .splitDigitPair = nullptr,
    .markIsolated = nullptr,
    .mergePiecePairs = nullptr,
    .markNarrow = nullptr,
    .splitWide = nullptr,
    .refineByPitch = nullptr,
    .parenXAsZeros = nullptr,
    .chooseFinalCuts = nullptr,
    .readBoxesV = recognizeLineBoxesCached_CHN,
    .estimateSizeV = estimateLineCharSizeV,
    .mergeSmallKanaV = mergeSmallKanaV,
    .splitDigitPairsV = splitDigitPairBoxesV,
    .markIsolatedV = markIsolatedBoxesV,
    .mergePiecePairsV = mergePiecesByRecogV_KSC,
    .markShortV = markShortBoxesV,
    .splitTallV = splitTallBoxesByCutsV_CHN,
    .chooseFinalCutsV = recogSegLatticeRunsV_KSC,
};
eng::ChnLineSteps lineSteps = kKscLineSteps;

}  // namespace

namespace eng {

ChnFieldSteps &chnFieldSteps() {
    return fieldSteps;
}

void resetChnFieldSteps() {
    fieldSteps = kKscFieldSteps;
}

ChnLineSteps &chnLineSteps() {
    return lineSteps;
}

void resetChnLineSteps() {
    lineSteps = kKscLineSteps;
}

}  // namespace eng

int cutVLineIntoChars(LINE_FLD *line, const fmode *mode, CPict *page) {
    return recognizeVerticalLine_CHN(line, mode, page);
}

namespace {

/* The paragraph marks of the Chinese step, 。 (0xA1A3) and 」 (0xA1B9), are the same codes in
 * KS X 1001; every other character as this build's line codes name it. */
uint16_t paragraphCodeOf(uint16_t base) {
    switch (base) {
        case 0x8142:
            return 0xA1A3;
        case 0x8176:
            return 0xA1B9;
        default:
            return eng::kscLineCodes().of(base);
    }
}

const eng::LineCodeSet &paragraphCodes() {
    static const eng::LineCodeSet set = [] {
        eng::LineCodeSet k = eng::kscLineCodes();
        k.of = paragraphCodeOf;
        return k;
    }();
    return set;
}

}  // namespace

/* The working lists freed and each line's paragraph-end byte set: a line ends a paragraph when
 * its last character is 。 or 」. */
int markParagraphEnds_CHN(FLD *fld) {
    return eng::setLineEndFlagsIn(paragraphCodes(), fld);
}
