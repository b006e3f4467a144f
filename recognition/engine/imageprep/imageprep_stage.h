/*
 * imageprep/imageprep_stage.h (stage header): what the frame calls of image preparation.
 *
 *   Working pages   releaseCorrectionWorkImage
 */
#ifndef ENOMEN_IMAGEPREP_STAGE_H
#define ENOMEN_IMAGEPREP_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The distortion correction's 1-bit working page released (imageprep/). */
void releaseCorrectionWorkImage(void);

#ifdef __cplusplus
}
#endif

#endif
