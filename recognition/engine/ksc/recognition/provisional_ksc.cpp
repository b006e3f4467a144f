/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Post-correction      PostCorrect_KSC (the Korean word matching and correction)
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *   Region layout        cardLayoutRegion_KSC (the Korean layout pipeline),
 *                        decideDirectionByLineSpread_KSC (the Korean vertical writing)
 *   Re-cuts              shrinkRectTopBottomToInk_KSC (the Korean segmentation),
 *                        getCodeDistanceWithLookalikes_KSC (the Korean word matching)
 *
 * PROVISIONAL. PostCorrect_KSC returns 1 and changes nothing (the base post-correction keeps
 * its name, hidden, for the base's step records); the subset selection sets the subset asked
 * for; appendRecg_KSC and the two
 * layout steps are the engine's operations (on this build's record, the region layout on a
 * cleared context). Nothing read
 * through these bodies is a Korean recognition result.
 */
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "layout/layout_steps.h"

int PostCorrect_KSC(FLD *) {
    return ENG_OK;
}

namespace eng {

void selectClassifierSubset_KSC(int32_t subset) {
    setClassifierSubset_KSC(subset);
}

RECG *appendRecg_KSC(RECG **list) {
    return appendRecg(list);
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

// ---- Re-cuts: trimming and the minus search (recut_provisional.h) ----
// PROVISIONAL until the Korean segmentation and word matching: the engine's operations.

#include "correction/correction_stage.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"

int eng::shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk(rect, page);
}

int eng::getCodeDistanceWithLookalikes_KSC(RECG *recg, uint16_t code, int16_t *dist) {
    return findCandCode(recg, code, dist);
}
