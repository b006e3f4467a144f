/*
 * layout_chn.cpp: the card layout's box reading and the quarter-turn orientation of the Chinese
 * build.
 *
 *   Box reading        prepareLayoutBoxReading_CHN, readLayoutBox_CHN
 *   Orientation        CLAutoRotate90_CHN, detectCardOrientation_CHN, kChnOrientationReading
 *   Layout form        eng::layoutBuildForm (minimum component size, labelling)
 *
 * A layout step reads a box with the CJK classifier (whole set) while a classifier mode is set,
 * with the dictionary path under the step's kind set and the Lagrange zoom otherwise. The
 * orientation is the base's estimate with this reading, the recogniser's level left alone,
 * limits by mode (1,100 and 700 with the classifier, the build's confident limit and 500
 * without) and no third-orientation look-up in the decision.
 */
#include "chn_layout.h"

#include "chn_stage.h"
#include "enomen.h"
#include "enomen_build_profile.h"
#include "enomen_chn.h"
#include "base/boxes_stage.h"
#include "layout/card_turns.h"

namespace {

constexpr int32_t kSampleKindSet = 20;
constexpr int16_t kLagrangeZoom = 2;

bool classifierModeSet() {
    return eng::getClassifierMode() != 0;
}

int prepareOrientationReading(eng::OrientationLimits *limits) {
    int status = ENG_OK;
    if (classifierModeSet()) {
        eng::selectClassifierSubset(0);
        *limits = {1100, 700};
    } else {
        status = eng::selectCharKindSet_CHN(kSampleKindSet);
        *limits = {eng::profile::kAcceptDistanceLimit, 500};
    }
    if (status > 0) status = eng::setCharZoomMode_CHN(kLagrangeZoom);
    return status;
}

}  // namespace

int prepareLayoutBoxReading_CHN(int32_t kindSet) {
    if (classifierModeSet()) {
        eng::selectClassifierSubset(0);
        return ENG_OK;
    }
    const int status = eng::selectCharKindSet_CHN(kindSet);
    return status < 1 ? status : eng::setCharZoomMode_CHN(kLagrangeZoom);
}

int readLayoutBox_CHN(CPict *page, RECG *recg) {
    return classifierModeSet() ? recognizeBoxByClassifier_CHN(page, recg)
                               : recognizeBoxByDictionary(page, recg, nullptr);
}

// The layout as a whole: minimum component size 28, the specks a labelling drops erased from
// the image it labels, and the two lines of a row of hanzi each split into an upper and a lower
// part (思 as 田 over 心, 台 as 厶 over 口, with white through the whole row) joined again.
const eng::LayoutBuildForm &eng::layoutBuildForm() {
    static constexpr LayoutBuildForm kChnLayoutForm = {
        .minCompSpan = 28, .keepDropped = 0, .stackedHalfLines = true};
    return kChnLayoutForm;
}

const eng::OrientationReading kChnOrientationReading = {prepareOrientationReading,
                                                        readLayoutBox_CHN, false, false};

int detectCardOrientation_CHN(CPict *page, int16_t *angle, OrientationTally *tally) {
    return eng::detectCardOrientationAs(kChnOrientationReading, page, angle, tally);
}

int CLAutoRotate90_CHN(CPict *page, int16_t *angle) {
    return eng::autoRotate90As(kChnOrientationReading, page, angle);
}
