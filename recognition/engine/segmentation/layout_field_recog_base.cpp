/*
 * layout_field_recog_base.cpp: the base build's exported field recognition.
 *
 *   Exported           Get_layoutfld_recog
 *
 * The entry lays out the user regions when the caller brings no layout, recognises the layout
 * list, drops the text fields left empty and runs the post steps of correction. A source of its
 * own, so that a build with its own per-field step (field_recog_base.cpp left out) can keep
 * this entry, and a build with its own entry leaves this file out.
 */
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "engine_state.h"
#include "seg_internal.h"
#include "correction/correction_stage.h"
#include "segmentation/segmentation_stage.h"
#include "layout/layout_stage.h"
#include "classifiers/classifiers_stage.h"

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
