// The double's body of what the frame calls in the ruled-line folder, for the tests that link
// the frame without it: the engine's start goes on scripting it.
#include "enomen.h"
#include "stage_double.h"
#include "ruledlines/ruledlines_stage.h"

void initRuledLineParams(void) {
    stagedouble::log("initRuledLineParams");
}

void resetLineRestoreState(void) {
    stagedouble::log("resetLineRestoreState");
}

void resetFormTemplateState(void) {
    stagedouble::log("resetFormTemplateState");
}

void releaseFormTemplateState(void) {
    stagedouble::log("releaseFormTemplateState");
}

void initFormTemplateOffsets(void) {
    stagedouble::log("initFormTemplateOffsets");
}

void initFormTemplateParams(void) {
    stagedouble::log("initFormTemplateParams");
}
