/*
 * recut_provisional.h: Korean operations the re-cuts call whose own work arrives later
 * (bodies in provisional_ksc.cpp).
 *
 * PROVISIONAL. shrinkRectTopBottomToInk_KSC is the engine's trimming (-150 for a rectangle
 * without ink) until the Korean segmentation; getCodeDistanceWithLookalikes_KSC is the
 * engine's candidate search until the Korean word matching. Nothing read through them is a
 * Korean result.
 */
#ifndef ENOMEN_KSC_RECUT_PROVISIONAL_H
#define ENOMEN_KSC_RECUT_PROVISIONAL_H

#include <cstdint>

#include "enomen.h"

namespace eng {

int shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page);
int getCodeDistanceWithLookalikes_KSC(RECG *recg, uint16_t code, int16_t *dist);

}  // namespace eng

#endif
