// The double's bodies of what the frame calls in the image preparation folder, for the tests
// that link the frame without it: the engine's start and the enlargement to the character
// resolution go on scripting them.
#include "enomen.h"
#include "stage_double.h"

void initTransformSearchParams(void) {
    stagedouble::log("initTransformSearchParams");
}

void resetColorClusterContext(void) {
    stagedouble::log("resetColorClusterContext");
}

int binarizeGrayAuto(CPict *grey, CPict *target, int16_t method) {
    stagedouble::log("binarizeGrayAuto");
    auto &d = stagedouble::state();
    d.binarizeMethod = method;
    if (d.binarizeResult != 1) return d.binarizeResult;
    return VIMakeBinDataByThreshold(grey, target, 128, 0);
}

// The frame's corner smoothing traces its borders here: the double finds none.
int traceOuterContours(CONTOUR **, const CPict *, const int32_t *, int16_t, int16_t) {
    stagedouble::log("traceOuterContours");
    return 1;
}

void freeContourList(CONTOUR **list) {
    if (list != nullptr) *list = nullptr;
}
