/*
 * region_by_mode.cpp: a rectangle of a card binarised by the method a mode number names, and
 * one rectangle by one global threshold.
 *
 *   By mode              eng::binarizeRegionByMode
 *   One threshold        eng::binarizeRegionGrayOtsu
 */
#include "other_binarize.h"
#include "pict_helpers.h"
#include "imageprep/imageprep_stage.h"

namespace {

using eng::hasPixels;

}  // namespace

namespace eng {

/*
 * binarizeRegionByMode
 *   in:     grey, 8-bit without palette, with its nominal resolution; colour, the card in
 *           colour (8-bit palette) for mode 4
 *   in/out: rect, clipped in place to result; result, the 1-bit page the rectangle goes into
 *   in:     mode 0..4 (others as 0); colourFlag, 1 for the colour binarisation in mode 4
 *   Return: 1; -132 a result or grey image without pixels; the cut's, the binarisation's or
 *           the paste's status; in mode 4 the colour binarisation's negative status
 * Notes:
 *   1. Mode 1 block thresholds; 2 by the image type (-1 binarises nothing, and the paste of the
 *      empty cut then reports -132); 3 local mean difference with R = (int)(res x 18 x 4 / 100
 *      / 10), 21 at 300 dpi and 28 at 400, and T = 10; 4 with colour pixels and flag 1 the
 *      colour binarisation of the rectangle (too few colours, its 0, is no failure), without
 *      colour pixels as mode 0; 0 and every other mode one global threshold with polarity.
 */
int binarizeRegionByMode(CPict *grey, CPict *colour, int32_t *rect, CPict *result, int16_t mode,
                         int16_t colourFlag) {
    if (rect == nullptr || !hasPixels(result)) return ENG_ERR_PARAM;
    if (mode == 4 && colourFlag == 1) {
        if (hasPixels(colour)) {
            const int status = ColorImageLocalBinarization(colour, rect, result);
            return status < 0 ? status : ENG_OK;
        }
        colourFlag = 0;
    }
    if (!hasPixels(grey)) return ENG_ERR_PARAM;
    if (mode == 4 && colourFlag != 0) return ENG_OK;
    const int32_t R = static_cast<int32_t>(grey->res * 18.0 * 4 / 100 / 10);
    return cutBinarizePaste(grey, rect, result, [mode, R](CPict *cut, CPict *bin) {
        switch (mode) {
            case 1:
                return binarizeGrayBlockOtsu(cut, bin);
            case 2: {
                int type = 0;
                int16_t threshold = 0;
                const int status = classifyImageByHistogram(&type, &threshold, cut);
                if (status != ENG_OK) return status;
                if (type == PREP_TYPE_GLOBAL) return binarizeGrayOtsu(cut, bin, 0, 1);
                if (type == PREP_TYPE_BLOCKS) return binarizeGrayBlockOtsu(cut, bin);
                return static_cast<int>(ENG_OK);
            }
            case 3:
                return localMeanDiffThreshold(cut, bin, R, 10);
            default:
                return binarizeGrayOtsu(cut, bin, 0, 1);
        }
    });
}

int binarizeRegionGrayOtsu(const CPict *grey, int32_t *rect, CPict *result, int polarity) {
    return cutBinarizePaste(grey, rect, result, [polarity](CPict *cut, CPict *bin) {
        return binarizeGrayOtsu(cut, bin, 0, polarity);
    });
}

}  // namespace eng
