/*
 * latin_feature.cpp: the Latin classifier's character feature.
 *
 *   Latin feature   computeLatinFeatureOfBox
 *
 * The same normalisation and contour histogram as the main classifier's directional feature,
 * with the outline profiles followed by the box's aspect (height x 50 / width), which tells
 * the narrow Latin letters and marks apart.
 */
#include "char_features.h"
#include "base/char_records_stage.h"

namespace eng {

int computeLatinFeatureOfBox(const uint8_t *data, int32_t cje, int32_t left, int32_t top, int32_t w,
                             int32_t h, int32_t *grid, uint8_t *feature) {
    if (w <= 0 || h <= 0) return ENG_NO_CHARACTER;
    const uint8_t *boxByte = data + static_cast<size_t>(top) * cje + left / 8;
    normaliseCharNonlinear(boxByte, cje, left % 8, 0, w, h, grid, kGridSide, kGridSide, 6, 6,
                           kSampleSide, kSampleSide, 21);
    computeContourHistogram(grid, kSampleSide, feature, 127);
    computeOutlineProfilesEx(grid, kSampleSide, feature + 392, h * 50 / w);
    return kFeatureOk;
}

}  // namespace eng
