/*
 * enomen_segmentation.h: the exported field recognition of the engine
 * (recognition/engine/segmentation).
 *
 *   Field recognition   Get_layoutfld_recog
 *
 * Character segmentation and line recognition serve the engine's stages through
 * segmentation/segmentation_stage.h and segmentation/field_recog_stage.h.
 */
#ifndef ENOMEN_SEGMENTATION_H
#define ENOMEN_SEGMENTATION_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Get_layoutfld_recog: segments and recognises every layout field of cells, then runs the post
 * steps of correction and field classification over them.
 *   in/out: cells, its layoutFld recognised in place
 *   in:     page, the page pyramid; images, the pyramid whose first image is the text-only page
 *           the characters are cut from; mode, the mode of a whole-page field; language, 1
 *           Japanese, 2 Latin, -1 recognition without the post steps
 *   Return: 1; 0 the page has no pixels; otherwise the status of the first failing step
 */
ENOMEN_API int Get_layoutfld_recog(CellStruct *cells, ImageInfo *page, ImageInfo *images,
                                   fmode *mode, int16_t language);

#ifdef __cplusplus
}
#endif

#endif
