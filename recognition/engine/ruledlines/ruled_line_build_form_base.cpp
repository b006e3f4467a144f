/*
 * ruled_line_build_form_base.cpp: the base build's ruled-line form (eng::ruledLineBuildForm):
 * band sizes rounded, long vertical candidates against twice the limit, 1-bit scans binarised
 * at 128 in the card-box search. A foreign build leaves this file out and defines its own.
 */
#include "ruled_line_build_form.h"

namespace {
constexpr eng::RuledLineBuildForm kBaseRuledLineForm = {false, false, false};
}  // namespace

const eng::RuledLineBuildForm &eng::ruledLineBuildForm() {
    return kBaseRuledLineForm;
}
