/*
 * recut_provisional_ksc.h: the Korean dash re-cut the number-item pass calls, until the Korean
 * line-group splitting and re-cutting land with its own declaration.
 *
 *   resegmentPairWithMinus_KSC (provisional_ksc.cpp)
 *
 * PROVISIONAL: the body is the engine's re-cut of a pair around a dash.
 */
#ifndef ENOMEN_RECUT_PROVISIONAL_KSC_H
#define ENOMEN_RECUT_PROVISIONAL_KSC_H

#include "enomen.h"

namespace eng {

/* The pair of *pos and its successor cut again into a character and the minus; *pos then
 * holds the first new record. 1 cut or left as it was, 0 not this pattern, negative on
 * failure. */
int resegmentPairWithMinus_KSC(RECG **pos, CPict *page);

}  // namespace eng

#endif
