/*
 * form_direction_reading_base.cpp: the base build's reading of the form-direction samples
 * (eng::formDirectionReading).
 *
 * Line-recognition mode 1 and the build form's set-up of the reading (the base: character-kind
 * set 0 and the Lagrange zoom), each sample read by the box reader in both directions. A build that reads its samples otherwise leaves this file out
 * and defines its own.
 */
#include "enomen.h"
#include "classifiers/classifiers_stage.h"
#include "imageprep/imageprep_build_form.h"
#include "imageprep/skew_direction.h"

namespace {

constexpr int16_t kBothDirections = 3;

int prepareBaseReading() {
    setLineRecgMode(1);
    return eng::imagePrepBuildForm().prepareFormDirectionReading();
}

int readBaseSample(CPict *cut, RECG *recg) {
    return recogCharBox(cut, recg, nullptr, kBothDirections);
}

constexpr eng::FormDirectionReading kBaseReading = {prepareBaseReading, readBaseSample};

}  // namespace

const eng::FormDirectionReading &eng::formDirectionReading() {
    return kBaseReading;
}
