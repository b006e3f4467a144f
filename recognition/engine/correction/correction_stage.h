/*
 * correction/correction_stage.h (stage header): what the frame and the field recognition call
 * of post-correction.
 *
 *   Postal dictionaries   openPostalDics, closePostalDics (the frame's start and stop)
 *   After recognition     runPostCorrectionSteps (the field recognition)
 */
#ifndef ENOMEN_CORRECTION_STAGE_H
#define ENOMEN_CORRECTION_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the seven postal and address dictionaries: 1; -121 at the first missing one; 0 when
 * the folder path is longer than 1000 characters. */
int openPostalDics(const char *folder);
void closePostalDics(void);

/* The post steps of correction and field classification over the recognised layout list of
 * cells, in their fixed order: 1 or the status of the first failing step. */
int runPostCorrectionSteps(CellStruct *cells, ImageInfo *page, ImageInfo *images, int16_t language,
                           int32_t addressMode);

#ifdef __cplusplus
}
#endif

#endif
