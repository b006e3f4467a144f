/*
 * image_prep_chn.cpp: the Chinese build's forms of the image preparation and of the ruled-line
 * deletion and card boxes (imageprep/imageprep_build_form.h, ruledlines/ruled_line_build_form.h).
 *
 *   Rotations        canvas from the source's bytes per line; backgrounds 255 and 128
 *                    (bilinear 8 and 24 bits), 0 and 255 (bicubic 8 and 24 bits)
 *   Form direction   the whole classifier (subset 0, its result unread) and zoom mode 2;
 *                    confident below 900 with a classifier mode, below the build's confident
 *                    limit (800) on the dictionary path
 *   Ruled lines      band sizes truncated, one off-line limit for vertical candidates, the
 *                    card boxes' grey copy of a 1-bit scan binarised at its Otsu level
 *
 * The four rotation exports and AutoCorrectFormDirection_CHN run the base bodies, which read
 * these forms; so do the line deletion and extractNameCardBoxesByTrackingAndDivision_CHN.
 */
#include "chn_stage.h"
#include "enomen_build_profile.h"
#include "imageprep/imageprep_build_form.h"
#include "ruledlines/ruled_line_build_form.h"

namespace {

constexpr int32_t kClassifierFormDirectionLimit = 900;
constexpr int16_t kFormDirectionZoom = 2;

int prepareChnFormDirectionReading() {
    eng::selectClassifierSubset(0);
    return eng::setCharZoomMode_CHN(kFormDirectionZoom);
}

int32_t chnFormDirectionLimit() {
    return eng::getClassifierMode() != 0 ? kClassifierFormDirectionLimit
                                         : eng::profile::kAcceptDistanceLimit;
}

constexpr eng::ImagePrepBuildForm kChnImagePrepForm = {
    true, 255, 128, 0, 255, prepareChnFormDirectionReading, chnFormDirectionLimit};

constexpr eng::RuledLineBuildForm kChnRuledLineForm = {true, true, true};

}  // namespace

const eng::ImagePrepBuildForm &eng::imagePrepBuildForm() {
    return kChnImagePrepForm;
}

const eng::RuledLineBuildForm &eng::ruledLineBuildForm() {
    return kChnRuledLineForm;
}
