/*
 * cand_remove.cpp: a code dropped from one RECG's candidate list.
 *
 *   removeCandCode
 *
 * Self-contained (no engine state, no pool): the field-selection library compiles this file
 * into its own build as a hidden copy.
 */
#include "cand_slots.h"
#include "enomen_correct.h"
#include "correction/correction_stage.h"

void removeCandCode(RECG *recg, uint16_t code) {
    if (recg == nullptr) return;
    const int at = eng::lastCandIndexOf(recg, code);
    if (at < 0) return;
    const int count = eng::clampedCandCount(recg);
    for (int i = at; i < count - 1; ++i) {
        recg->code[i] = recg->code[i + 1];
        recg->dist[i] = recg->dist[i + 1];
    }
    recg->candCount = static_cast<int16_t>(count - 1);
    recg->code[count - 1] = 0;
    recg->dist[count - 1] = 0;
    if (recg->outCode == code) recg->outCode = recg->code[0];
}
