/*
 * field_recog_driver_ksc.cpp: the Korean layout-field recognition stage and the services the
 * Korean recognition steps share.
 *
 *   Stage         Get_layoutfld_recog_KSC
 *   Services      selectClassifierSubset_KSC, appendRecg_KSC
 *   Step table    eng::kscFieldSteps, eng::resetKscFieldSteps
 *
 * The stage keeps the engine's order (lay out when no fields exist, recognise every field, drop
 * what read nothing) and ends with the Korean correction chain; it accepts the languages 4 and
 * -1 (recognition without correction) and reads the page for every step, the text-only image
 * only for the per-field layout. After the field recognition the classifier's kind subset and
 * exclusion are set back to 0 whatever the recognition returned: the last field's restriction
 * would otherwise hold for every reading of the correction chain (the mail pass's bracket
 * merge, the postal and number re-readings) and for the next card.
 */
#include "field_recog_driver_ksc.h"

#include "engine_state.h"
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_correction_passes.h"
#include "ksc_stage.h"
#include "pipeline_ksc.h"
#include "correction/correction_stage.h"
#include "correction/post_steps_stage.h"
#include "layout/rerecog_stage.h"
#include "segmentation/field_recog_stage.h"

namespace {

constexpr int16_t kKorean = 4;
constexpr int16_t kNoCorrection = -1;
// The field code under which recogFldList only recognises (no table pass, no numbering).
constexpr int kRecognitionOnly = 100;

constexpr eng::KscFieldSteps kKscFieldSteps = {
    eng::layoutEachUserField_KSC, recogFldList,          resetRecgKindCodes,
    correctMailUrlFields,         rerecognizeWithCharKinds, PostCorrect_KSC,
    eng::resolvePictureFlds_KSC,  eng::runCorrectionPasses_KSC,
};
eng::KscFieldSteps steps = kKscFieldSteps;

// The correction chain on a recognised, cleaned list: the first status other than 1.
int runCorrectionChain(CellStruct *cells, ImageInfo *page, int16_t language) {
    FLD *list = cells->layoutFld;
    int status = steps.correctMailUrlFields(list, page, language);
    if (status == ENG_OK) status = steps.rerecognizeWithCharKinds(cells, page);
    if (status == ENG_OK) status = steps.PostCorrect(list);
    if (status == ENG_OK) status = steps.resetRecgKindCodes(list);
    if (status == ENG_OK) status = steps.resolvePictureFlds(list, page, language);
    if (status == ENG_OK) {
        status = static_cast<int16_t>(steps.runCorrectionPasses(list, page, language));
    }
    return status;
}

}  // namespace

namespace eng {

KscFieldSteps &kscFieldSteps() {
    return steps;
}

void resetKscFieldSteps() {
    steps = kKscFieldSteps;
}

void selectClassifierSubset_KSC(int32_t subset) {
    setClassifierSubset_KSC(subset);
}

RECG *appendRecg_KSC(RECG **list) {
    // The engine's node: from the pool, no alternatives, kind -1, scores of a fresh node.
    return appendRecg(list);
}

}  // namespace eng

int Get_layoutfld_recog_KSC(CellStruct *cells, ImageInfo *page, ImageInfo *images, fmode *mode,
                            int16_t language) {
    if (page == nullptr || page->pict[0].data == nullptr) return 0;
    if (language != kKorean && language != kNoCorrection) return 0;
    if (cells == nullptr || images == nullptr) return ENG_ERR_PARAM;
    CPict *pagePict = &page->pict[0];
    if (!eng::hasFieldNodes(cells->layoutFld)) {
        freeFldList(&cells->hRuleFld);
        freeFldList(&cells->vRuleFld);
        int status = ENG_OK;
        if (!eng::hasFieldNodes(cells->userFld) &&
            (status = setWholePageField(cells, mode, pagePict)) != ENG_OK) {
            return status;
        }
        status = steps.layoutEachUserField(cells, page, &images->pict[0], &pageRuledLines, 0,
                                           nullptr);
        if (status != ENG_OK) return status;
        if (!eng::hasFieldNodes(cells->layoutFld)) return ENG_OK;
    }
    const int status = steps.recogFldList(cells->layoutFld, pagePict, cells, kRecognitionOnly,
                                          nullptr);
    eng::selectClassifierSubset_KSC(0);
    eng::setClassifierKindExclusion_KSC(0);
    if (status != ENG_OK) {
        eng::freeLayoutLists(cells);
        return status;
    }
    if (!eng::keepRecognisedFields(cells)) return ENG_OK;
    steps.resetRecgKindCodes(cells->layoutFld);
    if (language == kNoCorrection) return ENG_OK;
    return runCorrectionChain(cells, page, language);
}
