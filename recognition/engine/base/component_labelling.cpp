/*
 * component_labelling.cpp: the engine's connected-component labeller.
 *
 *   labelComponentBoxes
 *
 * One pass over the rows of a rectangle of a 1-bit image (or of a halved record of the image
 * pyramid), with the run-labelling steps the image library shares (run_labelling.h): the boxes
 * come back in page coordinates with their pixel counts, and the run-segment pool is set up
 * for the run and freed after it.
 */
#include <algorithm>

#include "enomen.h"
#include "run_labelling.h"
#include "base/boxes_stage.h"

/*
 * labelComponentBoxes
 *   in/out: list, image; in: rect (page coordinates), scale, minSize, maxCount, keep
 *   Return: 1, 0 (maxCount reached), -111, -132
 * Notes:
 *   1. The minimum and the rectangle are divided by the scale (truncating); the rectangle is
 *      then raised to 0 and lowered to 8 x cje - 1 and height - 1. A rectangle one pixel wide
 *      or high is labelled; one with its far side before its near side gives 1 at once.
 *   2. Kept boxes are the components' times the scale.
 */
int labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect, int16_t scale,
                        int32_t minSize, int32_t maxCount, int32_t keep) {
    if (list == nullptr || rect == nullptr || scale < 1) return ENG_ERR_PARAM;
    if (image == nullptr || image->data == nullptr || image->cje <= 0 || image->height <= 0) {
        return ENG_OK;
    }
    const int32_t xFrom = std::max(rect[0] / scale, 0);
    const int32_t yFrom = std::max(rect[1] / scale, 0);
    const int32_t xTo = std::min(rect[2] / scale, image->cje * 8 - 1);
    const int32_t yTo = std::min(rect[3] / scale, image->height - 1);
    if (xTo < xFrom || yTo < yFrom) return ENG_OK;
    const engine_common::LabelRules rules{scale, minSize / scale, maxCount, keep != 0, true, true};
    return engine_common::labelRuns(list, image, xFrom, yFrom, xTo, yTo, rules);
}
