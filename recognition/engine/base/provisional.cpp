/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 *   After field recognition   runPostCorrectionSteps
 *
 * PROVISIONAL: the post-correction issue replaces this body. Until then the post steps answer 1
 * and change nothing.
 */
#include "enomen.h"
#include "stage_services.h"

int runPostCorrectionSteps(CellStruct *, ImageInfo *, ImageInfo *, int16_t, int32_t) {
    return ENG_OK;
}
