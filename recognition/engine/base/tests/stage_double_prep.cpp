// The double's bodies of what the frame calls in the image preparation folder, for the tests
// that link the frame without it: the engine's start and the enlargement to the character
// resolution go on scripting them.
#include "enomen.h"
#include "stage_double.h"
#include "imageprep/imageprep_stage.h"

void initTransformSearchParams(void) {
    stagedouble::log("initTransformSearchParams");
}

void resetColorClusterContext(void) {
    stagedouble::log("resetColorClusterContext");
}

void releaseCorrectionWorkImage(void) {
    stagedouble::log("releaseCorrectionWorkImage");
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

// The card cut-out in the ruled-line folder turns cards by the interpolated rotations: the
// double leaves the image as it is and refuses (-1, as for a depth it does not take).
int32_t AntiAliasRotation(CPict *, int16_t, double) {
    stagedouble::log("AntiAliasRotation");
    return -1;
}

int32_t AntiAliasRotationOptimized(CPict *, double) {
    stagedouble::log("AntiAliasRotationOptimized");
    return -1;
}
