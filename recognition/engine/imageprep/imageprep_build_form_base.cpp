/*
 * imageprep_build_form_base.cpp: the base build's image-preparation form
 * (eng::imagePrepBuildForm): rotation canvases by width, white backgrounds; the form direction
 * reads its samples under character-kind set 0 and zoom mode 2, confident below the
 * recogniser's accepted distance. A foreign build leaves this file out and defines its own.
 */
#include "imageprep_build_form.h"

#include "engine_state.h"
#include "classifiers/classifiers_stage.h"

namespace {

int prepareBaseReading() {
    const int status = selectCharKindSet(0);
    return status > 0 ? setCharZoomMode(2) : status;
}

int32_t baseLimit() {
    return acceptDistanceLimit;
}

constexpr eng::ImagePrepBuildForm kBaseImagePrepForm = {
    false, 255, 255, 255, 255, prepareBaseReading, baseLimit};

}  // namespace

const eng::ImagePrepBuildForm &eng::imagePrepBuildForm() {
    return kBaseImagePrepForm;
}
