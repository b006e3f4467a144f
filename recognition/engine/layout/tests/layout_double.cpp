// Stand-ins of the later stages the layout calls (layout_double.h).
#include "layout_double.h"

#include "common_boxes.h"

#include <algorithm>
#include <cmath>

#include "layout/layout_stage.h"
#include "segmentation/field_recog_stage.h"
#include "enomen_classify.h"
#include "enomen_segmentation.h"
#include "table_steps.h"
#include "classifiers/classifiers_stage.h"
#include "imageprep/imageprep_stage.h"

namespace layoutdouble {

Double &state() {
    static Double d;
    return d;
}

// Assigns a fresh value into the same object, so references from state() remain valid while
// scripts, results and recorded calls return to their defaults.
void reset() {
    state() = Double{};
}

}  // namespace layoutdouble

namespace {

layoutdouble::Double &log(const char *name) {
    layoutdouble::state().calls.emplace_back(name);
    return layoutdouble::state();
}

}  // namespace

// Takes the place of the region layout in the tests linked with --wrap=runCardLayoutRegion;
// elsewhere the real one runs and this is never called.
extern "C" int __wrap_runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict,
                                          CPict *orgPict, RuledLinePair *ruledLines,
                                          const fmode *mode, FLD *delfld, RECG *delp,
                                          int16_t runMode, LayoutContext *ctx, CPict *altPict) {
    auto &d = log("runCardLayoutRegion");
    layoutdouble::RegionCall call{};
    // The caller must pass at least eight values and a non-null mode. Both are copied; the other
    // arguments are kept as pointers and are good only while the caller's objects live.
    std::copy(rects, rects + 8, call.rects.begin());
    call.mode = *mode;
    call.runMode = runMode;
    call.out = outCells;
    call.ctx = ctx;
    call.pict = pict;
    call.orgPict = orgPict;
    call.altPict = altPict;
    call.ruledLines = ruledLines;
    call.delfld = delfld;
    call.delp = delp;
    // Recorded before the script runs, so a script already finds its own call in the list.
    d.regions.push_back(call);
    return d.regionRun ? d.regionRun(call) : 1;
}

int recogAndDropNoiseFlds(CellStruct *, CPict *) {
    auto &d = log("recogAndDropNoiseFlds");
    return d.noiseDropResult;
}
int recogCharBox(CPict *page, RECG *recg, LINE_FLD *, int16_t) {
    auto &d = log("recogCharBox");
    d.levelsAtRecognition.push_back(d.recgLevel);
    // A boxImage script takes over completely: its return value is the status, and neither
    // distance nor recogResult is used.
    if (d.boxImage) return d.boxImage(*page, *recg);
    recg->dist[0] = d.distance ? d.distance(*recg) : 0;
    return d.recogResult;
}
int setRecgLevel(int16_t level) {
    log("setRecgLevel").recgLevel = level;
    return 0;
}
int16_t getRecgLevel(void) {
    return log("getRecgLevel").recgLevel;
}
int estimateSkewAngle(CPict *, int16_t, double *angle, int16_t, int16_t letterDir) {
    auto &d = log("estimateSkewAngle");
    d.skewDirections.push_back(letterDir);
    *angle = d.skewAngle;
    // Queued statuses are used up first, one per call; after that skewStatus answers every call.
    // With 0 and 1 queued, the calls return 0, 1, then skewStatus. The angle is written whatever
    // the status.
    if (!d.skewStatuses.empty()) {
        const int status = d.skewStatuses.front();
        d.skewStatuses.erase(d.skewStatuses.begin());
        return status;
    }
    return d.skewStatus;
}
int rotateBinImage(CPict *, int16_t, double angle) {
    auto &d = log("rotateBinImage");
    // Only the angle is recorded; the image stays unrotated.
    d.rotations.push_back(angle);
    return d.rotateResult;
}
int recogCharBoxEng(CPict *, RECG *recg, LINE_FLD *) {
    auto &d = log("recogCharBoxEng");
    recg->dist[0] = d.latinDistance ? d.latinDistance(*recg) : 0;
    return d.recogEngResult;
}
int setCharZoomMode(int16_t) {
    return log("setCharZoomMode").zoomResult;
}
void setLineRecgMode(int16_t mode) {
    log("setLineRecgMode").lineModes.push_back(mode);
}
void copyFMode(const fmode *source, fmode *target) {
    // Really copies, since callers need the mode, and does nothing if either side is null. The
    // call is not logged.
    if (source != nullptr && target != nullptr) *target = *source;
}
int selectCharKindSet(int32_t set) {
    auto &d = log("selectCharKindSet");
    d.selectedSets.push_back(set);
    return d.selectResult;
}
int clearRecgResult(RECG *recg) {
    // The three links are saved across the clearing so that the record stays chained to its
    // neighbours; every other field returns to its default.
    const RECG *links[3] = {recg->Bp, recg->Dp, recg->Np};
    *recg = RECG{};
    recg->Bp = const_cast<RECG *>(links[0]);
    recg->Dp = const_cast<RECG *>(links[1]);
    recg->Np = const_cast<RECG *>(links[2]);
    return 1;
}
