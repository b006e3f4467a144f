/*
 * rerecog_form_ksc.cpp: the Korean build's form of the local re-recognition passes (the
 * kind passes of rerecognizeWithCharKinds and the line re-reads).
 *
 *   eng::rerecogForm (the base name in this build)
 *
 * The engine's form with the blank of this build: the re-read lines are cut with the KS blank
 * 0xA1A1, so that is the blank the merges must pass over and leave out of the mean distances.
 * With the engine's blank (0x8140) a re-read that found only gaps (blanks at distance 0) had
 * the best mean and replaced a whole read line by blanks.
 *
 * The re-read around one character (rerecognizeAroundRecg, which the Korean passes reach through
 * the correction services: the digit neighbours of postal codes and addresses, the digits of
 * numbers, the mail and web characters) reads with the classifier subset of the caller's kind
 * set, as the Chinese build's re-read does: digits (5) subset 5, mail (33) 1, web and address
 * (34) 2, telephone numbers (35) 3; any other kind set leaves the subset as it is. Subset 0 is
 * selected after the reading, whatever it gave. Without the subset a digit re-read answered
 * with the whole Korean set, Hangul included.
 */
#include "layout/rerecog_form.h"
#include "ksc_stage.h"
#include "profile/ksc_code_classes.h"

namespace {

// The classifier subset of a kind set of the re-read around one character; 0 for none.
int32_t subsetOfAroundKindSet(int32_t kindSet) {
    switch (kindSet) {
        case 5:
            return 5;
        case 33:
            return 1;
        case 34:
            return 2;
        case 35:
            return 3;
        default:
            return 0;
    }
}

void beforeAroundRead(int32_t kindSet) {
    if (const int32_t subset = subsetOfAroundKindSet(kindSet); subset != 0) {
        eng::selectClassifierSubset_KSC(subset);
    }
}

void afterAroundRead(int32_t) {
    eng::selectClassifierSubset_KSC(0);
}

bool isKsBlank(uint16_t c) {
    return c == eng::ks::kBlank || eng::kBaseMergeRules.isBlank(c);
}

const eng::MergeRules &kscMergeRules() {
    static const eng::MergeRules rules = [] {
        eng::MergeRules r = eng::kBaseMergeRules;
        r.isBlank = isKsBlank;
        return r;
    }();
    return rules;
}

}  // namespace

const eng::RerecogForm &eng::rerecogForm() {
    static const RerecogForm form = [] {
        RerecogForm f = kBaseRerecogForm;
        f.space = ks::kBlank;
        f.merge = &kscMergeRules();
        f.beforeAroundRead = beforeAroundRead;
        f.afterAroundRead = afterAroundRead;
        return f;
    }();
    return form;
}
