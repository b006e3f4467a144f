/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Post-correction      PostCorrect_KSC (the Korean word matching and correction)
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *
 * PROVISIONAL. PostCorrect_KSC returns 1 and changes nothing (the base post-correction keeps
 * its name, hidden, for the base's step records); the subset selection sets the subset asked
 * for; appendRecg_KSC is the engine's appendRecg. Nothing read through these bodies is a
 * Korean recognition result.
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

}  // namespace eng
