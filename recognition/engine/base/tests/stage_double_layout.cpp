// The double's bodies of what the frame calls in the layout folder, for the tests that link the
// frame without it: the engine's start and the enlargement to the character resolution go on
// scripting them.
#include "enomen.h"
#include "stage_double.h"
#include "layout/layout_stage.h"

void initLayoutParams(void) {
    stagedouble::log("initLayoutParams");
}
void initVLayoutParams(void) {
    stagedouble::log("initVLayoutParams");
}
void resetCardLayoutState(void) {
    stagedouble::log("resetCardLayoutState");
}

int getVirtualDpi(int16_t *dpi, CPict *) {
    stagedouble::log("getVirtualDpi");
    const auto &d = stagedouble::state();
    *dpi = d.virtualDpi;
    return d.virtualDpiResult;
}

int layoutOneField(FLD *fld, CPict *, RuledLinePair *pageLines) {
    stagedouble::log("layoutOneField");
    stagedouble::state().layoutLines = pageLines;
    fld->mode.letterDir = 77;  // a layout may change the mode; setOneField restores it
    return stagedouble::state().layoutResult;
}
