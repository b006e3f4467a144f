/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   Classifiers               rerecogFieldsWithCe
 *   After field recognition   runPostCorrectionSteps
 *
 * PROVISIONAL: the issues that build the rest of the classifiers and the post-correction
 * replace these bodies. Until then the company-name lines are not read again and the post
 * steps answer 1 and change nothing.
 */
#include "enomen.h"
#include "stage_services.h"

int rerecogFieldsWithCe(FLD *, CPict *) {
    return ENG_OK;
}

int runPostCorrectionSteps(CellStruct *, ImageInfo *, ImageInfo *, int16_t, int32_t) {
    return ENG_OK;
}
