// A double of the later stages the engine frame calls (in place of the stage folders). The
// frame's calls into the built stage folders have their doubles beside it, one per folder
// (stage_double_lines.cpp, stage_double_layout.cpp, stage_double_prep.cpp), for tests that link
// the frame without it.
#include "stage_double.h"

#include "classifiers/classifiers_stage.h"
#include "correction/correction_stage.h"
#include "segmentation/segmentation_stage.h"
#include "enomen_segmentation.h"

namespace stagedouble {

Double &state() {
    static Double d;
    return d;
}

void reset() {
    state() = Double{};
}

}  // namespace stagedouble

namespace stagedouble {

void log(const char *name) {
    state().calls.emplace_back(name);
}

}  // namespace stagedouble

int loadCeClassifier(const char *folder) {
    stagedouble::log("loadCeClassifier");
    stagedouble::state().ceFolder = folder;
    return stagedouble::state().ceResult;
}

void freeCeClassifier(void) {
    stagedouble::log("freeCeClassifier");
}

int freeSpellDic(void) {
    stagedouble::log("freeSpellDic");
    return 1;
}

int openPostalDics(const char *folder) {
    stagedouble::log("openPostalDics");
    stagedouble::state().postalFolder = folder;
    return stagedouble::state().postalResult;
}

void closePostalDics(void) {
    stagedouble::log("closePostalDics");
}

// Tests of the line cutting link the real parameter start and reset (both directions) instead.
#ifndef STAGE_DOUBLE_WITHOUT_HSEG_PARAMS
void initHCharSegParams(void) {
    stagedouble::log("initHCharSegParams");
}
void initVCharSegParams(void) {
    stagedouble::log("initVCharSegParams");
}
void resetHCharSegParams(int32_t, int16_t) {
    stagedouble::log("resetHCharSegParams");
}
void resetVCharSegParams(int32_t, int16_t) {
    stagedouble::log("resetVCharSegParams");
}
#endif
