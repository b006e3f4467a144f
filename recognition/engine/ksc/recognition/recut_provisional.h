/*
 * recut_provisional.h: the Korean operation the re-cuts call whose own work arrives later
 * (bodies in provisional_ksc.cpp).
 *
 * PROVISIONAL. shrinkRectTopBottomToInk_KSC is the engine's trimming (-150 for a rectangle
 * without ink) until the Korean segmentation. Nothing read through it is a Korean result.
 */
#ifndef ENOMEN_KSC_RECUT_PROVISIONAL_H
#define ENOMEN_KSC_RECUT_PROVISIONAL_H

#include <cstdint>

#include "enomen.h"

namespace eng {

int shrinkRectTopBottomToInk_KSC(int32_t *rect, const CPict *page);

}  // namespace eng

#endif
