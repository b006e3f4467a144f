/*
 * recut_form_base.cpp: the base build's form of the re-cut passes.
 *
 *   eng::recutForm
 *
 * A source of its own, so that a foreign build leaves it out and defines recutForm with its own
 * codes; the bodies read the form of the build they are linked into.
 */
#include "enomen.h"
#include "segmentation/build_forms.h"

const eng::RecutForm &eng::recutForm() {
    return kBaseRecutForm;
}
