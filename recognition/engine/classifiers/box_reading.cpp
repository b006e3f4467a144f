/*
 * box_reading.cpp: the box readers that the other stages call.
 *
 *   recogCharBox, recogRecgAlternatives
 *
 * Both read with the template recogniser (recog_entry.cpp). A foreign build leaves this file
 * out and binds the two names to its own readers.
 */
#include "engine_state.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"

namespace {

/* The language word 2 reads both directions. */
int16_t effectiveDirection(int16_t direction) {
    return currentLanguage == 2 ? 3 : direction;
}

}  // namespace

int recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t direction) {
    if (page == nullptr || page->data == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    eng::classifier.page = {page->data, page->cje, page->height};
    return eng::recogTemplateBox(recg, line, effectiveDirection(direction));
}

int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t direction) {
    if (recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (recg->Dp != nullptr && recg->Dp != head) {
        const int status = recogRecgAlternatives(head, recg->Dp, line, direction);
        if (status != ENG_OK) return status;
    }
    if (recg->code[0] != 0) return ENG_OK;
    return eng::recogTemplateBox(recg, line, effectiveDirection(direction));
}
