/*
 * random_gfsr.h: the layout's names for the 521-word shift-register random source, which lives
 * with the capture helpers (common/capture_helpers.h) so the capture libraries share it.
 *
 *   RandomState, seedRandomState, refillRandomState, drawRandom
 */
#ifndef ENOMEN_RANDOM_GFSR_H
#define ENOMEN_RANDOM_GFSR_H

#include "capture_helpers.h"

using engine_common::drawRandom;
using engine_common::RANDOM_STATE_WORDS;
using engine_common::RandomState;
using engine_common::refillRandomState;
using engine_common::seedRandomState;

#endif
