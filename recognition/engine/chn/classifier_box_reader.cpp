/*
 * classifier_box_reader.cpp: the Chinese build's classifier box reader.
 *
 *   recognizeBoxByClassifier_CHN
 *
 * A translation unit of its own, so that tests can replace it at link time (--wrap) for the
 * callers in the other sources.
 */
#include "chn_stage.h"
#include "enomen.h"

int recognizeBoxByClassifier_CHN(CPict *page, RECG *recg) {
    return eng::readBoxWithClassifier(page, recg);
}
