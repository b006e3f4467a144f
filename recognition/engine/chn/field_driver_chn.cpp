/*
 * field_driver_chn.cpp: the Chinese build's field recognition stage and its per-field step.
 *
 *   Stage              Get_layoutfld_recog_CHN, recogniseLayoutFields_CHN
 *   Step table         eng::chnFieldSteps, eng::resetChnFieldSteps
 *   Base name          Get_layoutfld_recog (adapter)
 *
 * The stage keeps the base's order (lay out when no fields exist, recognise every field, drop
 * what read nothing, run the post steps) with the Chinese post steps and no closing page
 * rectangle on the list head. The per-field step it reaches through recogFldList is
 * field_lines_chn.cpp's.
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

using eng::setClassifierExclusion;
using eng::setClassifierSubset;

namespace {

constexpr eng::ChnFieldSteps kChnFieldSteps = {
    layoutEachUserField,       recognizeHorizontalLine_CHN,
    recognizeVerticalLine_CHN, recognizeFieldLinesByClassifier,
    recognizeFieldLines_CHN,   resetRecgKindCodes,
    correctMailUrlFields,      rerecognizeWithCharKinds,
    PostCorrect_CHN,           resolvePictureFlds,
    markCertificationText_CHN, correctAddressFields_CHN,
    classifyFieldItems_CHN,    fixTableNumberSeparators_CHN,
};
eng::ChnFieldSteps steps = kChnFieldSteps;

}  // namespace

namespace eng {

ChnFieldSteps &chnFieldSteps() {
    return steps;
}

void resetChnFieldSteps() {
    steps = kChnFieldSteps;
}

}  // namespace eng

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

// The base entry: every base caller in this build reaches the Chinese stage.
int Get_layoutfld_recog(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                        int16_t language) {
    return Get_layoutfld_recog_CHN(cells, page, images, mode, language);
}
