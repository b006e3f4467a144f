/*
 * line_steps_ksc.cpp: the step tables of the Chinese build's per-field step and vertical
 * sequence as this build fills them (line_drivers_ksc.cpp tells the road).
 *
 *   Step tables   eng::chnFieldSteps, eng::resetChnFieldSteps (the per-field step of
 *                 ../chn/field_lines_chn.cpp), eng::chnLineSteps, eng::resetChnLineSteps (the
 *                 vertical sequence of ../chn/vertical_line_chn.cpp)
 *   Base name     cutVLineIntoChars (adapter: segmentation/vline_sequence.cpp is left out)
 *
 * A source apart from the drivers, so that the drivers' calls stay references the linker can
 * redirect in tests.
 */
#include "chn_field_driver.h"
#include "chn_line_recognition.h"
#include "chn_segmentation.h"
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/segmentation_stage.h"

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
    .joinSymbolRuns = fixTableNumberSeparators,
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
