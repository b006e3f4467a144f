/*
 * field_driver_chn.cpp: the Chinese build's field recognition stage and its per-field step.
 *
 *   Stage              Get_layoutfld_recog_CHN, recogniseLayoutFields_CHN
 *   One field          recogOneFld_CHN, recogFldHorizontal_CHN, recogFldLinesH_CHN,
 *                      recogFldVertical_CHN
 *   Classifier state   selectClassifierExclusion, classifierSubsetOfKindSet
 *   Mean distances     getFldLinesMeanDistance_CHN
 *   Step table         eng::chnFieldSteps, eng::resetChnFieldSteps
 *   Base names         recogOneFld, prepareAndCutHFld, prepareAndCutVFld, cutHFldLinesIntoChars,
 *                      computeFldLineMeanDistances, Get_layoutfld_recog (adapters)
 *
 * The stage keeps the base's order (lay out when no fields exist, recognise every field, drop
 * what read nothing, run the post steps) with the Chinese post steps and no closing page
 * rectangle on the list head. Each field is cut with the CJK classifier's subset of its kind set
 * and the exclusion of its writing direction (upright forms left out of vertical lines), then
 * read as whole lines by the classifier mode's recogniser or the dictionary path's.
 */
#include "chn_field_driver.h"

#include "chn_line_recognition.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "engine_state.h"
#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "correction/post_steps_stage.h"
#include "layout/layout_stage.h"
#include "layout/rerecog_stage.h"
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
constexpr uint16_t kGbSpace = 0xA1A1;
constexpr int kHorizontalExclusion = 0;
constexpr int kVerticalExclusion = 1;

bool isTextField(const FLD *fld) {
    return fld->mode.areaType == kTextArea || fld->mode.areaType == kTableTextArea;
}

constexpr eng::ChnFieldSteps kChnFieldSteps = {
    layoutEachUserField,       recognizeHorizontalLine_CHN,
    recognizeVerticalLine_CHN, recognizeFieldLinesByClassifier,
    recognizeFieldLines_CHN,   resetRecgKindCodes,
    correctMailUrlFields,      rerecognizeWithCharKinds,
    PostCorrect_CHN,           resolvePictureFlds,
    markCertificationText_CHN, correctAddressFields_CHN,
    classifyFieldItems_CHN,
};
eng::ChnFieldSteps steps = kChnFieldSteps;

// The subset and the kind set of one character-kind set, in this order.
int selectKindSet(int32_t kindSet) {
    setClassifierSubset(classifierSubsetOfKindSet(kindSet));
    return selectCharKindSet_CHN(kindSet);
}

}  // namespace

namespace eng {

ChnFieldSteps &chnFieldSteps() {
    return steps;
}

void resetChnFieldSteps() {
    steps = kChnFieldSteps;
}

}  // namespace eng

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
    return eng::fldLinesMeanDistance(fld, sum, count, kGbSpace);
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
        if ((status = steps.recognizeHorizontalLine(line, &m, page)) <= 0) return status;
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
        if ((status = steps.recognizeVerticalLine(line, &m, page)) <= 0) return status;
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
    status = getClassifierMode() != 0 ? steps.recognizeFieldLinesByClassifier(page, fld)
                                      : steps.recognizeFieldLines(page, fld, 0);
    if (status <= 0) return status;
    if ((status = insertFldSpaces(fld, page, cells)) <= 0) return status;
    if ((status = markParagraphEnds_CHN(fld)) <= 0) return status;
    if ((status = mergeRubyIntoLines(fld)) <= 0) return status;
    if (horizontal && fld->mode.areaType == kTableTextArea) fixTableNumberSeparators(fld);
    // No re-reading of slanted lines on a sheared copy in this build.
    return ENG_OK;
}

int recogniseLayoutFields_CHN(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                              int language) {
    if (page == nullptr || page->pict[0].data == nullptr) return 0;
    if (language != -1 && language != 1) return 0;
    if (cells == nullptr || images == nullptr) return ENG_ERR_PARAM;
    CPict *pagePict = &page->pict[0];
    CPict *text = &images->pict[0];
    if (cells->layoutFld == nullptr) {
        freeFldList(&cells->hRuleFld);
        freeFldList(&cells->vRuleFld);
        int status = ENG_OK;
        if (!eng::hasFieldNodes(cells->userFld) &&
            (status = setWholePageField(cells, mode, pagePict)) != ENG_OK) {
            return status;
        }
        status = steps.layoutEachUserField(cells, page, text, &pageRuledLines, 0, nullptr);
        if (status != ENG_OK) return status;
        if (!eng::hasFieldNodes(cells->layoutFld)) return ENG_OK;
    }
    int status = recogFldList(cells->layoutFld, pagePict, cells, 100, nullptr);
    // The state between steps: the field recognisers leave their last field's subset and
    // exclusion, which every later reading (and the next card's orientation samples) would
    // keep.
    setClassifierSubset(0);
    setClassifierExclusion(0);
    if (status != ENG_OK) {
        eng::freeLayoutLists(cells);
        return status;
    }
    if (!eng::keepRecognisedFields(cells)) return ENG_OK;
    FLD *list = cells->layoutFld;
    steps.resetRecgKindCodes(list);
    if (language == -1) return ENG_OK;
    const auto lang = static_cast<int16_t>(language);
    if ((status = steps.correctMailUrlFields(list, images, lang)) != ENG_OK) return status;
    steps.rerecognizeWithCharKinds(cells, images);
    if ((status = steps.PostCorrect(list)) != ENG_OK) return status;
    steps.resetRecgKindCodes(list);
    if ((status = steps.resolvePictureFlds(list, page, lang)) != ENG_OK) return status;
    if ((status = steps.markCertificationText(list, page, language)) != ENG_OK) return status;
    if ((status = steps.correctAddressFields(list, page, language)) != ENG_OK) return status;
    steps.classifyFieldItems(list, page, language);
    return ENG_OK;
}

int Get_layoutfld_recog_CHN(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                            int16_t language) {
    return recogniseLayoutFields_CHN(cells, page, images, mode, language);
}

// The base names: every base caller in this build (recogFldList, the noise-field pass, the
// layout's own field readings, the slant pass's re-cut) reaches the Chinese forms.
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
int Get_layoutfld_recog(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                        int16_t language) {
    return Get_layoutfld_recog_CHN(cells, page, images, mode, language);
}
