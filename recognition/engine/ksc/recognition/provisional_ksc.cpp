/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Names                selectMainPersonName_KSC, normalizeSurnameHanja_KSC (the Korean
 *                        names and addresses)
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *   Box steps            removeDotClusterBoxes_KSC (the Korean ruled lines and boxes)
 *   Region layout        cardLayoutRegion_KSC (the Korean layout pipeline),
 *                        decideDirectionByLineSpread_KSC (the Korean vertical writing)
 *
 * PROVISIONAL. The two name operations return 1 and change nothing; the subset selection sets
 * the subset asked for; appendRecg_KSC, removeDotClusterBoxes_KSC and the two
 * layout steps are the engine's operations (on this build's record, the region layout on a
 * cleared context). Nothing read
 * through these bodies is a Korean recognition result.
 */
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "layout/layout_steps.h"
#include "names_provisional_ksc.h"

namespace eng {

void selectClassifierSubset_KSC(int32_t subset) {
    setClassifierSubset_KSC(subset);
}

RECG *appendRecg_KSC(RECG **list) {
    return appendRecg(list);
}

int removeDotClusterBoxes_KSC(LayoutContext *ctx, const LayoutContext *rectCtx, int32_t keep) {
    return removeDotClusterBoxes(ctx, rectCtx, keep);
}

int cardLayoutRegion_KSC(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                         RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                         int16_t runMode, LayoutContext_KSC *ctx, CPict *altPict) {
    clearLayoutContext_KSC(ctx);
    return cardLayoutRegion(rects, outCells, pict, orgPict, ruledLines, mode, delfld, delp, runMode,
                            ctx, altPict);
}

int decideDirectionByLineSpread_KSC(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                    LayoutContext_KSC *ctx) {
    return decideDirectionByTrialSpread(code, rect, modeArgument, ctx);
}

}  // namespace eng

/* ---- Korean names (post-correction's calls) ---- */

namespace eng {

int selectMainPersonName_KSC(FLD *) {
    return 1;
}

int normalizeSurnameHanja_KSC(RECG *, int length) {
    return length == 1 || length == 2 ? 1 : 0;
}

}  // namespace eng

/* ---- Dash re-cut (the Korean line-group splitting and re-cutting) ---- */
/* PROVISIONAL: the engine's re-cut of a pair around a dash, through the correction services. */
#include "correction/correction_services.h"
#include "recut_provisional_ksc.h"

namespace eng {

int resegmentPairWithMinus_KSC(RECG **pos, CPict *page) {
    return correctionServices().trySplitOffDashBetween(pos, page);
}

}  // namespace eng
