/*
 * base_bindings.cpp: the base box readers' names in the Chinese build (bindings.list lines
 * marked "adapter"): every base caller reaches the Chinese readers through them.
 *
 *   recogCharBox, recogRecgAlternatives
 *
 * A box is read by the CJK classifier when a classifier mode is set and by the dictionary path
 * otherwise; the base's recognition level (or direction) is not read: this build has none.
 */
#include "chn_stage.h"
#include "enomen_chn.h"
#include "classifiers/classifiers_stage.h"

int recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t) {
    if (page == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (eng::getClassifierMode() != 0) return recognizeBoxByClassifier_CHN(page, recg);
    return recognizeBoxByDictionary(page, recg, line);
}

int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t) {
    if (eng::getClassifierMode() != 0) return recognizeChainByClassifier(head, recg);
    return recognizeChainByDictionary(head, recg, line);
}
