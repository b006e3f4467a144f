/*
 * mode_words.cpp: the main classifier's mode words.
 *
 *   setRecgLevel, getRecgLevel, setCharZoomMode, getCharZoomMode, setLineRecgMode,
 *   getLineRecgMode, copyFMode
 *
 * Reads the build profile: whether the character zoom mode is limited to 2.
 */
#include "enomen_build_profile.h"
#include "engine_state.h"
#include "enomen.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

using eng::classifier;

int setRecgLevel(int16_t level) {
    classifier.recgLevel = level;
    return 0;
}

int16_t getRecgLevel(void) {
    return classifier.recgLevel;
}

int setCharZoomMode(int16_t mode) {
    const bool limited = eng::profile::kCharZoomModeLimited && static_cast<uint16_t>(mode) > 2;
    classifier.charZoom = limited ? 2 : mode;
    return ENG_OK;
}

int16_t getCharZoomMode(void) {
    return classifier.charZoom;
}

void setLineRecgMode(int16_t mode) {
    classifier.lineRecgMode = mode;
}

int16_t getLineRecgMode(void) {
    return classifier.lineRecgMode;
}

void copyFMode(const fmode *source, fmode *target) {
    if (source != nullptr && target != nullptr) *target = *source;
}
