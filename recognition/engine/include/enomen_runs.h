/*
 * enomen_runs.h: the stroke width of a 1-bit page, measured on its run-length components.
 *
 *   Stroke width        CalculateStrokeWidth
 *
 * The run-length analysis it stands on serves the engine's stages: base/run_analysis_stage.h.
 */
#ifndef ENOMEN_RUNS_H
#define ENOMEN_RUNS_H

#include <stdint.h>

#include "enomen_api.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * CalculateStrokeWidth
 *   in:     image, 1-bit
 *   in/out: rect, left, top, right, bottom: normalised to the image (all zero: the whole image)
 *   out:    width, the trimmed mean of the largest city-block distance inside each
 *           character-sized component (width + height 18 to 198), in pixels; 0 without one
 *   Return: 1; -132 not a 1-bit image; -111 out of memory (width not written)
 */
ENOMEN_API int CalculateStrokeWidth(const CPict *image, int32_t *rect, double *width);

#ifdef __cplusplus
}
#endif

#endif
