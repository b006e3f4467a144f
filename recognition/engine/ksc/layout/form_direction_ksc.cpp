/*
 * form_direction_ksc.cpp: the Korean writing-direction estimate and form-direction test.
 *
 *   Writing direction   estimateWritingDirection_KSC
 *   Form direction      detectFormDirectionByRecog_KSC, eng::formDirectionReading
 *
 * The form direction reads its samples with the Korean classifier (subset 0) while a
 * classifier mode is set, with the dictionary path otherwise; either way a sample counts as
 * read below acceptDistanceLimit, 1,100 in this build. The engine's form-direction correction
 * (AutoCorrectFormDirection_KSC) reaches this reading through eng::formDirectionReading (the
 * base's imageprep/form_direction_reading_base.cpp is left out of this build).
 */
#include "chn_stage.h"
#include "enomen.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"
#include "imageprep/imageprep_stage.h"
#include "imageprep/skew_direction.h"

namespace {

bool classifierModeSet() {
    return eng::getClassifierMode() != 0;
}

int prepareKoreanReading() {
    setLineRecgMode(1);
    eng::selectClassifierSubset_KSC(0);
    if (classifierModeSet()) return ENG_OK;
    const int status = eng::selectCharKindSet_KSC(0);
    return status > 0 ? eng::setCharZoomMode_CHN(2) : status;
}

// The padded quarter turns leave a turned cut-out's character in the padding of its rows,
// beyond its width field, where the sample's rectangle points: the Korean readers clip to the
// width, so the cut-out is read over its whole padded row.
int readKoreanSample(CPict *cut, RECG *recg) {
    const int32_t width = cut->width;
    cut->width = cut->cje * 8;
    const int status = classifierModeSet() ? recognizeBoxByClassifier_KSC(cut, recg)
                                           : recognizeBoxByDictionary(cut, recg, nullptr);
    cut->width = width;
    return status;
}

constexpr eng::FormDirectionReading kKoreanReading = {prepareKoreanReading, readKoreanSample};

}  // namespace

const eng::FormDirectionReading &eng::formDirectionReading() {
    return kKoreanReading;
}

/*
 * detectFormDirectionByRecog_KSC
 *   in:  image, a 1-bit page
 *   out: direction, 0, 90, 180 or 270: the clockwise angle by which the form lies turned
 *   Return: 1 decided; 0 undecided or too few samples; -111 out of memory or a failed reading
 */
int eng::detectFormDirectionByRecog_KSC(CPict *image, int16_t *direction) {
    return detectFormDirectionAs(image, direction, kKoreanReading);
}

/*
 * estimateWritingDirection_KSC
 *   in:  image, a 1-bit page; rect, the rectangle
 *   out: flag, 1 when the layout's direction code has a bit other than bit 1 (vertical,
 *        vertical main, undecided), else 0
 *   Return: 1; -111 (flag 0)
 * Notes:
 *   1. The engine's estimate, run on this build's context: cleared, the rectangle's
 *      components labelled (again after the dot clusters go when there are over 8000), the
 *      size and direction estimated, the lists released.
 */
int eng::estimateWritingDirection_KSC(CPict *image, const int32_t *rect, int16_t *flag) {
    return detectTileWritingDirection(image, rect, flag);
}
