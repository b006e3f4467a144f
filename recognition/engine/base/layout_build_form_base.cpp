/*
 * layout_build_form_base.cpp: the base build's layout form (eng::layoutBuildForm).
 *
 * The minimum component size 35 (tenths of a pixel at 250 dpi) and specks kept in the images
 * the layout labels. A foreign build leaves this file out and defines its own form.
 */
#include "enomen.h"
#include "base/boxes_stage.h"

namespace {
constexpr eng::LayoutBuildForm kBaseLayoutForm = {35, 1};
}  // namespace

const eng::LayoutBuildForm &eng::layoutBuildForm() {
    return kBaseLayoutForm;
}
