/*
 * pipeline_ksc.h: the Korean build's user-field layout and its line and block chains.
 *
 *   Entry           CLGetLayoutfldFromUserfld_KSC (enomen_ksc.h)
 *   Chains          layOutUserFieldH_KSC, layOutUserFieldV_KSC
 *   Call log        KscLayoutStepLog (tests read which steps a chain ran, in order)
 */
#ifndef ENOMEN_KSC_PIPELINE_KSC_H
#define ENOMEN_KSC_PIPELINE_KSC_H

#include <string>
#include <vector>

#include "ksc_layout.h"

namespace eng {

/* The horizontal chain (letterDir 0 or 2) of one user field into local's layoutFld. 1; -111. */
int layOutUserFieldH_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *exclude);
/* The vertical chain of one user field into local's layoutFld. 1; -111. */
int layOutUserFieldV_KSC(LayoutContext_KSC *ctx, CellStruct *local, const FLD *exclude);

/* While set, the two chains append the name of every step they run to it. */
extern std::vector<std::string> *kscLayoutStepLog;

}  // namespace eng

#endif
