/*
 * line_code_set_base.cpp: the base build's codes of the line passes (Shift_JIS). A source of
 * its own so that a foreign build leaves it out and defines lineCodeSet with its own set.
 */
#include "segmentation/line_code_set.h"

const eng::LineCodeSet &eng::lineCodeSet() {
    return kShiftJisLineCodes;
}
