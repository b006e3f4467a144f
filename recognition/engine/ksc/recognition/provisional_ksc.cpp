/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Names                selectMainPersonName_KSC, normalizeSurnameHanja_KSC (the Korean
 *                        names and addresses)
 *   Field recognition    selectClassifierSubset_KSC, appendRecg_KSC (the Korean field
 *                        recognition)
 *   Re-cuts              shrinkRectTopBottomToInk_KSC (the Korean segmentation)
 *
 * PROVISIONAL. The two name operations return 1 and change nothing; the subset selection sets
 * the subset asked for; appendRecg_KSC and the trimming are the engine's
 * operations (on this build's record). Nothing read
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
// ---- Re-cuts: trimming (recut_provisional.h) ----
// PROVISIONAL until the Korean segmentation: the engine's operation.

#include "correction/correction_stage.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"

int eng::shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk(rect, page);
}
// ---- Horizontal text lines: grouping and thin pictures (text_lines_provisional_ksc.h) ----
// PROVISIONAL until the Korean horizontal text lines: the engine's steps.

#include "layout/block_steps.h"
#include "text_lines_provisional_ksc.h"

int eng::groupCharsIntoLinesH_KSC(LayoutContext_KSC *ctx, int32_t gapBase) {
    return groupCharsIntoLinesSplitH(ctx, gapBase);
}

int eng::deleteThinPictureLinesH_KSC(LayoutContext_KSC *ctx) {
    return deleteThinPictureLinesH(ctx);
}
