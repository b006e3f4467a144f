/*
 * rerecog_ksc.h: the Korean build's line re-recognitions (layout/rerecog_form_ksc.cpp).
 *
 *   Entries   rerecognizeLineWithCodes_KSC
 *   Codes     isKscRereadDigit
 *
 * The engine's re-recognition passes (layout/rerecog_stage.h) run in this build through its
 * form: tiny cards laid out by CLGetLayoutfldFromUserfld_KSC, the Korean classifier's subsets
 * around the kind passes, the merges on KS X 1001 codes.
 */
#ifndef ENOMEN_KSC_RERECOG_KSC_H
#define ENOMEN_KSC_RERECOG_KSC_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* rerecognizeLineWithCodes (rerecog_stage.h) with the Korean user-field layout; the result is
 * spliced into list whatever the tiny card's other lists hold. */
int rerecognizeLineWithCodes_KSC(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                                 int32_t count, const uint16_t *codes2, int32_t count2,
                                 uint8_t kind, int32_t writeMode = 1);

/* The digit test of the number kinds in the merges: ０ to ９ and Ａ Ｇ Ｈ Ｉ ａ ｇ ｈ. */
bool isKscRereadDigit(uint16_t c);

}  // namespace eng

#endif
