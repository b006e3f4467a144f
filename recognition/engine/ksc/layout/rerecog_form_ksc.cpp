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
 */
#include "layout/rerecog_form.h"
#include "profile/ksc_code_classes.h"

namespace {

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
        return f;
    }();
    return form;
}
