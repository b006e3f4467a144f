/*
 * transform_search.cpp: the sizes of the skew measurement and the corner search, and the
 * character resolution with them reset.
 *
 *   Sizes                transformSearchParams, initTransformSearchParams,
 *                        scaleTransformSearchParams
 *   Character resolution getVirtualDpiWithDefaults
 *   Angle search         searchPointsAngleChecked
 */
#include <algorithm>

#include "engine_common.h"
#include "enomen.h"
#include "layout/layout_stage.h"
#include "imageprep/imageprep_stage.h"

TransformSearchParams transformSearchParams = {{90, 14, 100, 200}, {0, 0, 0, 0}};

void initTransformSearchParams(void) {
    transformSearchParams.tenths = {90, 14, 100, 200};
}

/*
 * scaleTransformSearchParams
 * Notes:
 *   1. f = res x 4 / 100 / scale / 10 pixels per tenth of a millimetre, in double precision
 *      in that order; each pixel value is truncated.
 */
void scaleTransformSearchParams(int16_t scale, int16_t resolution) {
    const TransformSearchSizes &t = transformSearchParams.tenths;
    TransformSearchSizes &p = transformSearchParams.pixels;
    const double f = resolution * 4.0 / 100 / scale / 10;
    p.bigBoxSize = static_cast<int32_t>(t.bigBoxSize * f * scale);
    p.minComponentSize = std::max(25, static_cast<int32_t>(scale * (t.minComponentSize * f)));
    p.minContourExtent = static_cast<int32_t>(t.minContourExtent * f);
    p.minContourLength = static_cast<int32_t>(t.minContourLength * f);
}

int getVirtualDpiWithDefaults(int16_t *dpi, CPict *image) {
    initTransformSearchParams();
    initLayoutParams();
    return getVirtualDpi(dpi, image);
}

int searchPointsAngleChecked(double *angle, const VIPoint *points, int32_t count, double first,
                             double last, double step) {
    if (count < 2) return 0;
    return searchPointsAngle(angle, points, count, first, last, step);
}
