/*
 * ruled_line_params.cpp: the ruled-line extraction parameters and their scaling.
 *
 *   Data       ruledLineParamDefaults, RuledLineParams
 *   Set-up     initRuledLineParams, scaleRuledLineParams
 *
 * Thirteen entries, defaults for 250 dpi; every extraction rescales the working copy for its
 * page, so the working values belong to the last page extracted.
 */
#include <algorithm>

#include "enomen.h"
#include "ruledlines/ruledlines_stage.h"

namespace {

// Entries copied unscaled: the byte threshold and the two reserved values.
bool scaled(int entry) {
    return entry != RLP_runByteBlackMin && entry != RLP_hReserved && entry != RLP_vReserved;
}

}  // namespace

const int32_t ruledLineParamDefaults[RULED_LINE_PARAM_COUNT] = {4,  40, 20, 12, 60, 40, 10,
                                                                40, 12, 20, 60, 40, 10};

int32_t RuledLineParams[RULED_LINE_PARAM_COUNT];

/* initRuledLineParams: the working values become the defaults. */
void initRuledLineParams(void) {
    std::copy(ruledLineParamDefaults, ruledLineParamDefaults + RULED_LINE_PARAM_COUNT,
              RuledLineParams);
}

/*
 * scaleRuledLineParams
 *   in: dpi, the page's resolution
 * Notes:
 *   1. f = dpi x 4 / 100 / 10 in doubles (1.0 at 250 dpi); a scaled entry becomes
 *      (int)(default x f), truncated toward zero.
 */
void scaleRuledLineParams(int16_t dpi) {
    const double f = dpi * 4.0 / 100.0 / 10.0;
    for (int i = 0; i < RULED_LINE_PARAM_COUNT; ++i) {
        const int32_t value = ruledLineParamDefaults[i];
        RuledLineParams[i] = scaled(i) ? static_cast<int32_t>(value * f) : value;
    }
}
