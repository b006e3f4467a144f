/*
 * enomen_layout.h: the card layout of the engine (recognition/engine/layout).
 *
 *   Records             InitCellStruct, ClearCellStruct, CLInitFMode, initLayoutParams,
 *                       initVLayoutParams
 *
 * The layout context, the parameter array and its scaling are in enomen_boxes.h (the frame
 * builds them). Functions marked ENOMEN_API are exported; the others serve the engine's stages.
 * Statuses: 1 success, 0 nothing found where a function says so, -111 out of memory.
 */
#ifndef ENOMEN_LAYOUT_H
#define ENOMEN_LAYOUT_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Records ---- */

/* The five list heads of cells become null (nothing is freed). Null is ignored. */
ENOMEN_API void InitCellStruct(CellStruct *cells);
/* Frees layoutFld, userFld, hRuleFld, vRuleFld and restoreFld, in that order, with everything
 * below their fields; the heads are left null. Null is ignored. */
ENOMEN_API void ClearCellStruct(CellStruct *cells);
/*
 * CLInitFMode: the layout's default mode record. All 72 bytes zero, then formStyle 2,
 * modeFlagA and modeFlagB (lineRecgMode) 1, charKind 20, modeValueA 20, charZoom 2,
 * letterDir 4, areaType 100, judgeKeisen 1, hline 1, vline 1, cellConnect 1, modeSpareF
 * (underlineSeparate) 1 and columnN 1. Null is ignored.
 */
ENOMEN_API void CLInitFMode(fmode *mode);

/* The working layout parameters (LayoutParams, VLayoutParams) become the 250-dpi defaults. */
void initLayoutParams(void);
void initVLayoutParams(void);

#ifdef __cplusplus
}
#endif

#endif
