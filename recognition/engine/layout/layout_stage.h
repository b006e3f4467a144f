/*
 * layout/layout_stage.h (stage header): what the other stages call of the card layout besides
 * its exports (enomen_layout.h) and its re-recognitions (rerecog_stage.h).
 *
 *   Region layout   runCardLayoutRegion
 */
#ifndef ENOMEN_LAYOUT_STAGE_H
#define ENOMEN_LAYOUT_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/*
 * The layout of one region into outCells: rects holds the labelling window, then the region
 * (8 values); runMode 0 full, 1 nested, 100 analysis (the context's lists kept for the caller).
 * Return: 1; -111; the image library's status of a failed shrink.
 */
int runCardLayoutRegion(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                        RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                        int16_t runMode, LayoutContext *ctx, CPict *altPict);

#ifdef __cplusplus
}
#endif

#endif
