/*
 * box_grid_ksc.cpp: the box and grid operations on the Korean layout context.
 *
 *   Boxes   mergeOverlappingBoxes_KSC, collectSolidSmallBoxes_KSC,
 *           deleteDuplicateTinyBoxes_KSC, estimateCharSize_KSC
 *   Grid    countGridCellsByRows_KSC, countGridCellsByColumns_KSC
 *
 * The engine's operations compiled for this build's record, which holds the separators inside
 * it. The grid counts take "all" flags where the engine's take "kinds 30 and 40 only" flags.
 */
#include "enomen.h"
#include "ksc_layout.h"
#include "layout/layout_stage.h"
#include "layout/layout_steps.h"

int eng::mergeOverlappingBoxes_KSC(COMP_BOX *head, int32_t reach, int32_t minSpan,
                                   int32_t maxSpan) {
    return mergeOverlappingBoxes(head, reach, minSpan, maxSpan);
}

int eng::collectSolidSmallBoxes_KSC(LayoutContext_KSC *ctx, COMP_BOX **out, int32_t width,
                                    int32_t height) {
    return collectDotCandidates(ctx, out, width, height);
}

int eng::deleteDuplicateTinyBoxes_KSC(LayoutContext_KSC *ctx) {
    return deleteDuplicateTinyBoxes(ctx);
}

int eng::estimateCharSize_KSC(LayoutContext_KSC *ctx, int32_t aspect) {
    return estimateCharSize(ctx, aspect);
}

/*
 * countGridCellsByRows_KSC
 *   out: counts, full rows, broken rows, filled cells, empty cells
 *   in:  ctx, its hSeps, vSeps and compBoxes
 *   in:  allRows, allColumns: non-zero takes every pair of neighbouring separators as a row
 *        (column), zero only the separators of kinds 30 and 40
 *   Return: 1; -132 no counts record
 * Notes:
 *   1. All zero without a component or with fewer than two separators in either array.
 *   2. A cell is filled when a component's centre lies between its corners, bounds included.
 */
int eng::countGridCellsByRows_KSC(GridFillCounts *counts, const LayoutContext_KSC *ctx,
                                  int32_t allRows, int32_t allColumns) {
    if (counts == nullptr) return ENG_ERR_PARAM;
    return countFilledRowBands(&counts->fullLines, ctx, allRows == 0, allColumns == 0);
}

/* countGridCellsByColumns_KSC: the same with the columns as the lines. */
int eng::countGridCellsByColumns_KSC(GridFillCounts *counts, const LayoutContext_KSC *ctx,
                                     int32_t allColumns, int32_t allRows) {
    if (counts == nullptr) return ENG_ERR_PARAM;
    return countFilledColumnBands(&counts->fullLines, ctx, allRows == 0, allColumns == 0);
}
