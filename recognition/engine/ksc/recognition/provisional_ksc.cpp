/*
 * provisional_ksc.cpp: plain bodies of Korean operations whose own work arrives later.
 *
 *   Re-cuts              shrinkRectTopBottomToInk_KSC (the Korean segmentation)
 *
 * PROVISIONAL. The trimming is the engine's operation (on this build's record). Nothing read
 * through these bodies is a Korean recognition result.
 */
#include "enomen.h"

// ---- Re-cuts: trimming (recut_provisional.h) ----
// PROVISIONAL until the Korean segmentation: the engine's operation.

#include "correction/correction_stage.h"
#include "recut_provisional.h"
#include "segmentation/field_recog_stage.h"

int eng::shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page) {
    return shrinkRectTopBottomToInk(rect, page);
}
