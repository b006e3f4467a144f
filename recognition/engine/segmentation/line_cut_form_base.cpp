/*
 * line_cut_form_base.cpp: the base build's stages of the horizontal line cut.
 *
 *   eng::kBaseLineCutForm, eng::lineCutForm
 *
 * A source of its own, so that a foreign build that keeps the base's cutLineIntoChars leaves it
 * out and defines lineCutForm with its own stages.
 */
#include "enomen.h"
#include "segmentation/build_forms.h"
#include "segmentation/segmentation_stage.h"

const eng::LineCutForm eng::kBaseLineCutForm = {
    .mergePiecePairs = mergePiecePairs,
    .refineByPitch = refineLineCutsByPitch,
    .buildAlternatives = buildMergeAlternatives,
};

const eng::LineCutForm &eng::lineCutForm() {
    return kBaseLineCutForm;
}
