/*
 * layout_records.cpp: the records every layout step shares.
 *
 *   CellStruct          InitCellStruct, ClearCellStruct
 *   Mode record         CLInitFMode
 *   Parameters          initLayoutParams, initVLayoutParams
 *
 * The layout context and the parameter scaling belong to the frame (layout_context.cpp,
 * layout_params.cpp), whose labelling and dot-texture passes use them too.
 */
#include <algorithm>
#include <cstring>

#include "enomen.h"
#include "base/boxes_stage.h"
#include "layout/layout_stage.h"

/* InitCellStruct: the five heads null; nothing is freed. */
void InitCellStruct(CellStruct *cells) {
    if (cells == nullptr) return;
    cells->userFld = nullptr;
    cells->layoutFld = nullptr;
    cells->hRuleFld = nullptr;
    cells->vRuleFld = nullptr;
    cells->restoreFld = nullptr;
}

/*
 * ClearCellStruct: frees the five lists (layoutFld, userFld, hRuleFld, vRuleFld, restoreFld)
 * with the lines, characters, sub-fields and deleted lists of their fields; the heads null.
 * Notes:
 *   1. The order of the frees shows nowhere, so the frame's release of all five serves.
 */
void ClearCellStruct(CellStruct *cells) {
    freeCellStructLists(cells);
}

/* CLInitFMode: the layout's defaults (see enomen_layout.h). */
void CLInitFMode(fmode *mode) {
    if (mode == nullptr) return;
    std::memset(static_cast<void *>(mode), 0, sizeof *mode);
    mode->formStyle = 2;
    mode->modeFlagA = 1;
    mode->modeFlagB = 1; /* lineRecgMode */
    mode->charKind = 20;
    mode->modeValueA = 20;
    mode->charZoom = 2;
    mode->letterDir = 4;
    mode->areaType = 100;
    mode->judgeKeisen = 1;
    mode->hline = 1;
    mode->vline = 1;
    mode->cellConnect = 1;
    mode->modeSpareF = 1; /* underlineSeparate */
    mode->columnN = 1;
}

/* initLayoutParams: the 41 working entries of LayoutParams from the defaults. */
void initLayoutParams(void) {
    std::copy(layoutParamDefaults, layoutParamDefaults + LAYOUT_PARAM_COUNT, LayoutParams);
    LayoutParams[LP_minCompSpan] = eng::layoutBuildForm().minCompSpan;
    LayoutParams[LP_thinLongPct] = eng::layoutBuildForm().thinLongPct;
}

/* initVLayoutParams: the 23 working entries of VLayoutParams from the defaults. */
void initVLayoutParams(void) {
    std::copy(layoutParamDefaults + LAYOUT_PARAM_COUNT,
              layoutParamDefaults + LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT, VLayoutParams);
}
