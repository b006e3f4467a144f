/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *   Re-cuts              shrinkRectTopBottomToInk_KSC (the Korean segmentation)
 *
 * PROVISIONAL. The subset selection sets the subset asked for; appendRecg_KSC and the trimming
 * are the engine's operations (on this build's record). Nothing read through these bodies is a
 * Korean recognition result.
 */
#include "enomen.h"
#include "enomen_ksc.h"
#include "ksc_layout.h"
#include "ksc_stage.h"
#include "layout/layout_steps.h"

namespace eng {

void selectClassifierSubset_KSC(int32_t subset) {
    setClassifierSubset_KSC(subset);
}

RECG *appendRecg_KSC(RECG **list) {
    return appendRecg(list);
}

}  // namespace eng

// ---- Re-cuts: trimming (recut_provisional.h) ----
// PROVISIONAL until the Korean segmentation: the engine's operation.

#include "correction/correction_stage.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"

int eng::shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk(rect, page);
}
