/*
 * ruledlines/ruledlines_stage.h (stage header): what the frame calls of the ruled-line stage.
 *
 *   Form templates   initFormTemplateOffsets, initFormTemplateParams, resetFormTemplateState,
 *                    releaseFormTemplateState
 */
#ifndef ENOMEN_RULEDLINES_STAGE_H
#define ENOMEN_RULEDLINES_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Form-template weights and parameters to their defaults (ruledlines/). */
void initFormTemplateOffsets(void);
void initFormTemplateParams(void);
/* The engine's own form-template database, lines and page: cleared at the start (nothing
 * freed), released at termination (candidates, both lists, pixels) (ruledlines/). */
void resetFormTemplateState(void);
void releaseFormTemplateState(void);

#ifdef __cplusplus
}
#endif

#endif
