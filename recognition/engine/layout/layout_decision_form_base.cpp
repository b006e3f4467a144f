/*
 * layout_decision_form_base.cpp: the base build's layout decisions (eng::layoutDecisionForm):
 * boxes read under the step's character-kind set and zoom mode 2, no wide-box exception, the
 * Shift_JIS script classes and number punctuation, columns merged as they lie. A foreign build
 * leaves this file out and defines its own.
 */
#include "layout_decision_form.h"

#include "classifiers/classifiers_stage.h"

namespace {

int prepareBaseBoxReading(int32_t kindSet, bool) {
    const int status = selectCharKindSet(kindSet);
    return status > 0 ? setCharZoomMode(2) : status;
}

bool fullWidthLatin(uint16_t c) {
    return c >= 0x8260 && c <= 0x829A;
}

// Symbols, and the digit zero and letters O and o that both scripts write alike, are not
// counted.
eng::ScriptClass baseScriptClass(const RECG &r, int) {
    const uint16_t c1 = r.code[0];
    if ((c1 >= 0x8140 && c1 <= 0x81FF) || c1 == 0x824F || c1 == 0x828F || c1 == 0x826E)
        return eng::ScriptClass::None;
    if (fullWidthLatin(c1) || (r.candCount > 1 && fullWidthLatin(r.code[1]) && r.dist[1] <= 799))
        return eng::ScriptClass::Letter;
    if (c1 >= 0x824F && c1 <= 0x8258) return eng::ScriptClass::Digit;
    if ((c1 >= 0x889F && c1 <= 0x9872) || (c1 >= 0x989F && c1 <= 0xEA9E) ||
        (c1 >= 0x829F && c1 <= 0x82F1) || (c1 >= 0x8340 && c1 <= 0x8394)) {
        return eng::ScriptClass::Native;
    }
    return eng::ScriptClass::None;
}

constexpr eng::LayoutDecisionForm kBaseDecisions = {
    prepareBaseBoxReading,
    nullptr,
    baseScriptClass,
    false,
    {0x8141, 0x8142, 0x8143, 0x8144},
    0x824F,
    0x8258,
    0x8143,
    0x8144,
};

}  // namespace

const eng::LayoutDecisionForm &eng::layoutDecisionForm() {
    return kBaseDecisions;
}
