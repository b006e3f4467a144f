/*
 * field_lines_chn.cpp: the per-field recognition step of the Chinese build, which the Korean
 * build compiles too.
 *
 *   One field          recogOneFld_CHN, recogFldHorizontal_CHN, recogFldLinesH_CHN,
 *                      recogFldVertical_CHN
 *   Classifier state   selectClassifierExclusion, classifierSubsetOfKindSet
 *   Mean distances     getFldLinesMeanDistance_CHN
 *   Base names         recogOneFld, prepareAndCutHFld, prepareAndCutVFld, cutHFldLinesIntoChars,
 *                      computeFldLineMeanDistances (adapters: segmentation/field_recog_base.cpp
 *                      is left out)
 *
 * Each field is cut with the CJK classifier's subset of its kind set and the exclusion of its
 * writing direction (upright forms left out of vertical lines), then read as whole lines by
 * the classifier mode's recogniser or the dictionary path's. The line cuts and the two line
 * recognisers are the entries of the build's step table (eng::chnFieldSteps), so each build
 * runs its own: the base stages the step calls by name (the box preparation, the spaces, the
 * ruby readings) read the build's forms.
 */
#include "chn_field_driver.h"

#include "chn_line_recognition.h"
#include "chn_stage.h"
#include "enomen.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/segmentation_stage.h"

using eng::getClassifierMode;
using eng::selectCharKindSet_CHN;
using eng::setCharZoomMode_CHN;
using eng::setClassifierExclusion;
using eng::setClassifierSubset;

namespace {

constexpr uint8_t kTextArea = 100;
constexpr uint8_t kTableTextArea = 103;
constexpr uint8_t kRubyLine = 2;
constexpr uint16_t kWideSpace = 0xA1A1;
constexpr int kHorizontalExclusion = 0;
constexpr int kVerticalExclusion = 1;

bool isTextField(const FLD *fld) {
    return fld->mode.areaType == kTextArea || fld->mode.areaType == kTableTextArea;
}

// The subset and the kind set of one character-kind set, in this order.
int selectKindSet(int32_t kindSet) {
    setClassifierSubset(classifierSubsetOfKindSet(kindSet));
    return selectCharKindSet_CHN(kindSet);
}

}  // namespace

int32_t classifierSubsetOfKindSet(int32_t kindSet) {
    switch (kindSet) {
        case 5:
            return 5;
        case 33:
        case 34:
        case 35:
        case 36:
            return kindSet - 32;
        default:
            return 0;
    }
}

void selectClassifierExclusion(int32_t exclusion) {
    const int32_t mode = getClassifierMode();
    if (mode == 100 || mode == 200 || mode == 300) setClassifierExclusion(exclusion);
}

int getFldLinesMeanDistance_CHN(FLD *fld, int *sum, int *count) {
    return eng::fldLinesMeanDistance(fld, sum, count, kWideSpace);
}

int recogFldLinesH_CHN(FLD *fld, CPict *page) {
    const fmode &m = fld->mode;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        const bool ruby = line->lineByteB == kRubyLine;
        int status = ENG_OK;
        if (ruby) {
            setLineRecgMode(1);
            if ((status = selectKindSet(m.modeValueA)) <= 0) return status;
        }
        selectClassifierExclusion(kHorizontalExclusion);
        if ((status = eng::chnFieldSteps().recognizeHorizontalLine(line, &m, page)) <= 0) {
            return status;
        }
        if (ruby) {
            setLineRecgMode(m.modeFlagB);
            setClassifierSubset(classifierSubsetOfKindSet(m.charKind));
            // The lines after a ruby line are classified with the whole set.
            setClassifierSubset(0);
            if ((status = selectCharKindSet_CHN(m.charKind)) <= 0) return status;
        }
    }
    return ENG_OK;
}

int recogFldHorizontal_CHN(FLD *fld, CPict *page) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    int status = prepareFldLineBoxes(fld);
    if (status <= 0) return status;
    setLineRecgMode(fld->mode.modeFlagB);
    status = selectKindSet(fld->mode.charKind);
    if (status > 0) status = setCharZoomMode_CHN(fld->mode.charZoom);
    if (status > 0) status = recogFldLinesH_CHN(fld, page);
    return status <= 0 ? status : ENG_OK;
}

int recogFldVertical_CHN(FLD *fld, CPict *page) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    const fmode &m = fld->mode;
    int status = prepareFldLineBoxesV(fld);
    if (status > 0) status = selectKindSet(m.charKind);
    if (status > 0) status = setCharZoomMode_CHN(m.charZoom);
    if (status <= 0) return status;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        const bool ruby = line->lineByteB == kRubyLine;
        if (ruby && (status = selectKindSet(m.modeValueA)) <= 0) return status;
        selectClassifierExclusion(kVerticalExclusion);
        if ((status = eng::chnFieldSteps().recognizeVerticalLine(line, &m, page)) <= 0) {
            return status;
        }
        if (ruby && (status = selectKindSet(m.charKind)) <= 0) return status;
    }
    return ENG_OK;
}

int recogOneFld_CHN(FLD *fld, CPict *page, CellStruct *cells) {
    if (fld == nullptr || !isTextField(fld) || fld->Lp == nullptr) return ENG_OK;
    if (checkFldLinesHaveChars(fld) == 1) return ENG_OK;
    fld->mode.modeValueA = 0;
    const bool horizontal = fld->mode.letterDir == 0;
    int status = horizontal ? recogFldHorizontal_CHN(fld, page) : recogFldVertical_CHN(fld, page);
    if (status <= 0) return status;
    if (fld->Lp == nullptr) return ENG_OK;
    const eng::ChnFieldSteps &steps = eng::chnFieldSteps();
    status = getClassifierMode() != 0 ? steps.recognizeFieldLinesByClassifier(page, fld)
                                      : steps.recognizeFieldLines(page, fld, 0);
    if (status <= 0) return status;
    if ((status = insertFldSpaces(fld, page, cells)) <= 0) return status;
    if ((status = markParagraphEnds_CHN(fld)) <= 0) return status;
    if ((status = mergeRubyIntoLines(fld)) <= 0) return status;
    if (horizontal && fld->mode.areaType == kTableTextArea) steps.joinSymbolRuns(fld);
    // No re-reading of slanted lines on a sheared copy in this build.
    return ENG_OK;
}

// The base names: every base caller in the build (recogFldList, the noise-field pass, the
// layout's own field readings, the slant pass's re-cut) reaches these forms.
int recogOneFld(FLD *fld, CPict *image, CellStruct *cells) {
    return recogOneFld_CHN(fld, image, cells);
}
int prepareAndCutHFld(FLD *fld, CPict *image) {
    return recogFldHorizontal_CHN(fld, image);
}
int prepareAndCutVFld(FLD *fld, CPict *image) {
    return recogFldVertical_CHN(fld, image);
}
int cutHFldLinesIntoChars(FLD *fld, CPict *image) {
    return recogFldLinesH_CHN(fld, image);
}
int computeFldLineMeanDistances(FLD *fld, int *sum, int *count) {
    return getFldLinesMeanDistance_CHN(fld, sum, count);
}
