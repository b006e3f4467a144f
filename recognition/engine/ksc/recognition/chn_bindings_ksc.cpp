/*
 * chn_bindings_ksc.cpp: the Chinese operation names that the Chinese sources of this build
 * call, bound to their Korean forms (bindings.list lines marked "adapter").
 *
 *   recognizeBoxByClassifier_CHN
 */
#include "ksc_stage.h"

int recognizeBoxByClassifier_CHN(CPict *page, RECG *recg) {
    return recognizeBoxByClassifier_KSC(page, recg);
}
