/*
 * cell_border_marks.cpp: small components on the cell borders of an evenly divided frame,
 * marked as line remains.
 *
 *   markCompsOnCellBoundaries
 */
#include <cmath>

#include "enomen.h"
#include "run_helpers.h"
#include "base/run_analysis_stage.h"

namespace {

// frameFlags values under which the cell borders are tested.
bool testedFlags(uint16_t flags) {
    switch (flags) {
        case 4:
        case 12:
        case 20:
        case 28:
        case 36:
        case 44:
        case 52:
        case 60:
            return true;
        default:
            return (flags & ~0x30u) == 4096;
    }
}

}  // namespace

/*
 * markCompsOnCellBoundaries: for a cell frame (frameKind 0) of more than one cell whose
 * frameFlags is 4, 12, 20, 28, 36, 44, 52, 60 or, bits 4 and 5 aside, 4096.
 * Notes:
 *   1. With bit 3 the cells follow each other downwards: pitch (frameY1 - frameY0 + 1) /
 *      cellCount, position the centre row; a component must be narrower than the frame and
 *      lower than smallSizeMm. Otherwise across: pitch from frameX0..frameX1, position the
 *      centre column, narrower than smallSizeMm and lower than the frame.
 *   2. A component within the tolerance of a border (in pitches) becomes a remain (kind 9): 0.08
 *      for frameFlags 4, 12 and 4096; else 0.08 within 2 mm of the frame's ends along the cells
 *      and 0.12 elsewhere.
 *   Return: 1
 */
int markCompsOnCellBoundaries(RunCompStruct *ctx) {
    if (ctx == nullptr) return ENG_ERR_PARAM;
    const uint16_t flags = ctx->frameFlags;
    if (ctx->frameKind != FRAME_CELLS || ctx->cellCount <= 1 || !testedFlags(flags)) return ENG_OK;
    const bool down = (flags & 0x8) != 0;
    const int32_t start = down ? ctx->frameY0 : ctx->frameX0;
    const int32_t end = down ? ctx->frameY1 : ctx->frameX1;
    const double pitch = static_cast<double>(end - start + 1) / ctx->cellCount;
    if (pitch == 0) return ENG_OK;
    const int32_t frameW = ctx->frameX1 - ctx->frameX0 + 1,
                  frameH = ctx->frameY1 - ctx->frameY0 + 1;
    const double small = eng::mmPixels(ctx->smallSizeMm, ctx->resolution);
    const double edge = eng::mmPixels(2, ctx->resolution);
    const bool strict = flags == 4 || flags == 12 || flags == 4096;
    for (RUN_COMP *c = ctx->comps; c != nullptr; c = c->next) {
        const int32_t w = c->x1 - c->x0, h = c->y1 - c->y0;
        if (down ? (w >= frameW || h >= small) : (w >= small || h >= frameH)) continue;
        const int32_t position = down ? (c->y0 + c->y1) / 2 : (c->x0 + c->x1) / 2;
        const bool nearEnds =
            std::abs(position - start) <= edge || std::abs(position - end) <= edge;
        const double tolerance = strict || nearEnds ? 0.08 : 0.12;
        if (eng::cellDeviation(position - start, pitch) < tolerance) c->kind = RUN_COMP_REMAINS;
    }
    return ENG_OK;
}
