/*
 * classifier_box_reader_ksc.cpp: the Korean build's classifier box reader.
 *
 *   recognizeBoxByClassifier_KSC
 *
 * A translation unit of its own, so that tests can replace it at link time (--wrap) for the
 * callers in the other sources.
 */
#include "ksc_stage.h"

int recognizeBoxByClassifier_KSC(CPict *page, RECG *recg) {
    return eng::readBoxWithClassifier(page, recg);
}
