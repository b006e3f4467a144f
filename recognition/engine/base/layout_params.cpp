/*
 * layout_params.cpp: the layout's parameter array and its scaling to a page's resolution.
 *
 *   Data       layoutParamDefaults, layoutParamValues, LayoutParams, VLayoutParams
 *   Scaling    scaleLayoutParams, scaleVLayoutParams
 *
 * One process-wide array of 64 working values: LayoutParams (41 entries, horizontal writing and
 * the shared steps) followed by VLayoutParams (23, vertical writing). The defaults hold for
 * 250 dpi; every layout run rescales the working values from them for its page. The defaults
 * of the minimum component size and of the long-piece ratio are the build's (eng::layoutBuildForm).
 */
#include "enomen.h"
#include "base/boxes_stage.h"

namespace {

constexpr int kCount = LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT;

// How an entry follows the resolution: N copied, D times d, T times d / 10.
enum Rule : char { N, D, T };

constexpr Rule kRules[kCount] = {
    // LayoutParams
    T, N, D, D, N, N, N, N, D, N, N, D, D, D, D, D, D, D, T, N, N, D, D, N, N, T, D, N, N, N, N, N,
    N, D, T, N, N, N, N, N, N,
    // VLayoutParams
    T, N, N, D, D, N, N, T, D, N, N, N, N, N, N, D, T, N, N, N, N, N, N};

// The default of entry i in this build: the build's form for the two entries it sets.
int32_t buildDefault(int i) {
    if (i == LP_minCompSpan) return eng::layoutBuildForm().minCompSpan;
    if (i == LP_thinLongPct) return eng::layoutBuildForm().thinLongPct;
    return layoutParamDefaults[i];
}

// Rescales the working entries first .. first + count - 1.
void scaleBlock(int first, int count, int16_t dpi) {
    const double d = dpi * 4.0 / 100.0 / 10.0;
    for (int i = first; i < first + count; ++i) {
        const int32_t value = buildDefault(i);
        switch (kRules[i]) {
            case D:
                layoutParamValues[i] = static_cast<int32_t>(value * d);
                break;
            case T:
                layoutParamValues[i] = static_cast<int32_t>(value * d / 10.0);
                break;
            case N:
                layoutParamValues[i] = value;
                break;
        }
    }
}

}  // namespace

const int32_t layoutParamDefaults[kCount] = {
    // LayoutParams
    35, 80, 20, 20, 70, 40, 50, 120, 100, 50, 120, 100, 30, 7, 3, 3, 7, 7, 40, 500, 40, 200, 200,
    3000, 95, 25, 70, 120, 120, 330, 80, 150, 20, 4, 50, 100, 300, 60, 155, 200, 130,
    // VLayoutParams
    40, 300, 30, 200, 200, 3000, 95, 25, 70, 80, 120, 370, 150, 60, 20, 4, 50, 100, 300, 60, 155,
    125, 200};

int32_t layoutParamValues[kCount];
int32_t *const LayoutParams = layoutParamValues;
int32_t *const VLayoutParams = layoutParamValues + LAYOUT_PARAM_COUNT;

/*
 * scaleLayoutParams
 *   in: unused (not read); dpi, the page's resolution
 * Notes:
 *   1. d = dpi x 4.0 / 100.0 / 10.0 in double precision. A size entry becomes
 *      (int)(default x d), a span entry (int)(default x d / 10.0); percentages are copied.
 */
void scaleLayoutParams(int32_t, int16_t dpi) {
    scaleBlock(0, LAYOUT_PARAM_COUNT, dpi);
}

/* scaleVLayoutParams: the same for the vertical-writing block. */
void scaleVLayoutParams(int32_t, int16_t dpi) {
    scaleBlock(LAYOUT_PARAM_COUNT, VLAYOUT_PARAM_COUNT, dpi);
}
