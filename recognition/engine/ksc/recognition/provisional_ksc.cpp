/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Post-correction      PostCorrect_KSC (the Korean word matching and correction)
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *   Box steps            removeDotClusterBoxes_KSC (the Korean ruled lines and boxes)
 *
 * PROVISIONAL. PostCorrect_KSC returns 1 and changes nothing (the base post-correction keeps
 * its name, hidden, for the base's step records); the subset selection sets the subset asked
 * for; appendRecg_KSC and removeDotClusterBoxes_KSC are the engine's operations. Nothing read
 * through these bodies is a Korean recognition result.
 */
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_stage.h"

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

int removeDotClusterBoxes_KSC(LayoutContext *ctx, const LayoutContext *rectCtx, int32_t keep) {
    return removeDotClusterBoxes(ctx, rectCtx, keep);
}

}  // namespace eng
