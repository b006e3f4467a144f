/*
 * field_recog_base.cpp: the base build's exported field recognition and its per-field step.
 *
 *   Exported           Get_layoutfld_recog
 *   One field          recogOneFld, prepareAndCutHFld, prepareAndCutVFld, cutHFldLinesIntoChars
 *   Mean distances     computeFldLineMeanDistances
 *
 * A text field is cut line by line, its lines are recognised as whole lines, it is finished
 * (spaces, line ends, ruby readings, table numbers) and its slanted lines are read again. The
 * exported entry lays out the user regions when the caller brings no layout, recognises the
 * layout list, drops the text fields left empty and runs the post steps of correction. A
 * foreign build leaves this file out and gives these names its own forms.
 */
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "engine_state.h"
#include "seg_internal.h"
#include "correction/correction_stage.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr uint8_t kTextArea = 100;
constexpr uint8_t kTableTextArea = 103;
constexpr uint8_t kRubyLine = 2;

bool isTextField(const FLD *fld) {
    return fld->mode.areaType == kTextArea || fld->mode.areaType == kTableTextArea;
}

}  // namespace

int computeFldLineMeanDistances(FLD *fld, int *sum, int *count) {
    return eng::fldLinesMeanDistance(fld, sum, count, 0x8140);
}

int cutHFldLinesIntoChars(FLD *fld, CPict *image) {
    const fmode &m = fld->mode;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        const bool ruby = line->lineByteB == kRubyLine;
        int status = ENG_OK;
        if (ruby) {
            setLineRecgMode(1);
            status = selectCharKindSet(m.modeValueA);
        }
        if (status > 0) status = cutLineIntoChars(line, &m, image);
        if (ruby) {
            setLineRecgMode(m.modeFlagB);
            const int back = selectCharKindSet(m.charKind);
            if (status > 0) status = back;
        }
        if (status <= 0) return status;
    }
    return ENG_OK;
}

int prepareAndCutHFld(FLD *fld, CPict *image) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    int status = prepareFldLineBoxes(fld);
    if (status <= 0) return status;
    setLineRecgMode(fld->mode.modeFlagB);
    status = selectCharKindSet(fld->mode.charKind);
    if (status > 0) status = setCharZoomMode(fld->mode.charZoom);
    if (status > 0) status = cutHFldLinesIntoChars(fld, image);
    return status <= 0 ? status : ENG_OK;
}

int prepareAndCutVFld(FLD *fld, CPict *image) {
    if (fld == nullptr || fld->Lp == nullptr) return ENG_OK;
    const fmode &m = fld->mode;
    int status = prepareFldLineBoxesV(fld);
    if (status > 0) status = selectCharKindSet(m.charKind);
    if (status > 0) status = setCharZoomMode(m.charZoom);
    if (status <= 0) return status;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) {
        const bool ruby = line->lineByteB == kRubyLine;
        if (ruby && (status = selectCharKindSet(m.modeValueA)) <= 0) return status;
        status = cutVLineIntoChars(line, &m, image);
        if (ruby) {
            const int back = selectCharKindSet(m.charKind);
            if (status > 0) status = back;
        }
        if (status <= 0) return status;
    }
    return ENG_OK;
}

int recogOneFld(FLD *fld, CPict *image, CellStruct *cells) {
    if (fld == nullptr || !isTextField(fld) || fld->Lp == nullptr) return ENG_OK;
    if (checkFldLinesHaveChars(fld) == 1) return ENG_OK;
    fld->mode.modeValueA = 0;
    const bool horizontal = fld->mode.letterDir == 0;
    int status = horizontal ? prepareAndCutHFld(fld, image) : prepareAndCutVFld(fld, image);
    if (status <= 0) return status;
    if (fld->Lp == nullptr) return ENG_OK;
    if ((status = recognizeFieldLines(image, fld, horizontal ? 1 : 2)) <= 0) return status;
    if ((status = insertFldSpaces(fld, image, cells)) <= 0) return status;
    if ((status = setLineEndFlags(fld)) <= 0) return status;
    if ((status = mergeRubyIntoLines(fld)) <= 0) return status;
    if (!horizontal) return ENG_OK;
    if (fld->mode.areaType == kTableTextArea) fixTableNumberSeparators(fld);
    straightenSlantedLines(image, fld);
    return ENG_OK;
}

int Get_layoutfld_recog(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                        int16_t language) {
    currentLanguage = language;
    if (page == nullptr || page->pict[0].data == nullptr) return 0;
    if (cells == nullptr || images == nullptr) return ENG_ERR_PARAM;
    japaneseAddressFlag = 0;
    CPict *pagePict = &page->pict[0];
    if (cells->layoutFld == nullptr) {
        freeFldList(&cells->hRuleFld);
        freeFldList(&cells->vRuleFld);
        int status = ENG_OK;
        if (cells->userFld == nullptr &&
            (status = setWholePageField(cells, mode, pagePict)) != ENG_OK) {
            return status;
        }
        status = layoutEachUserField(cells, page, &images->pict[0], &pageRuledLines, 0, nullptr);
        if (status != ENG_OK) return status;
        if (!eng::hasFieldNodes(cells->layoutFld)) return ENG_OK;
    }
    int status = recogFldList(cells->layoutFld, &images->pict[0], cells, 100, nullptr);
    if (status != ENG_OK) {
        eng::freeLayoutLists(cells);
        return status;
    }
    if (!eng::keepRecognisedFields(cells)) return ENG_OK;
    return runPostCorrectionSteps(cells, page, images, language, recogAddressMode);
}
