/*
 * seg_form_base.cpp: the base build's form of the line cutting's stages.
 *
 *   eng::segForm
 *
 * A source of its own, so that a foreign build leaves it out and defines segForm with its own
 * codes; the bodies read the form of the build they are linked into.
 */
#include "enomen.h"
#include "segmentation/build_forms.h"

const eng::SegForm &eng::segForm() {
    return kBaseSegForm;
}
