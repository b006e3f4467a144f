/*
 * lattice_form_base.cpp: the base build's choices of the lattice path.
 *
 *   eng::kBaseLatticeForm, eng::latticeForm
 *
 * A field that asks for its own kind set is read with it; a field is spelling-corrected only
 * while the Japanese address switch is on. A source of its own, so that a foreign build leaves
 * it out and defines latticeForm with its choices.
 */
#include "segmentation/build_forms.h"
#include "classifiers/classifiers_stage.h"

const eng::LatticeForm eng::kBaseLatticeForm = {
    .selectFieldKindSet = selectCharKindSet,
    .spellAlways = false,
    .readLine = nullptr,
    .fitLine = nullptr,
    .punctuation = nullptr,
    .caseRule = nullptr,
    .codeRule = nullptr,
    .finishField = nullptr,
    .layoutFields = nullptr,
    .weighNode = nullptr,
    .spellNever = false,
};

const eng::LatticeForm &eng::latticeForm() {
    return kBaseLatticeForm;
}
