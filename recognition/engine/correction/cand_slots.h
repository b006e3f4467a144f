/*
 * cand_slots.h: the candidate slots of one RECG as the candidate edits read them.
 *
 *   clampedCandCount, lastCandIndexOf
 *
 * Self-contained (the RECG record only), so the files that include it can be compiled into
 * another library as hidden copies.
 */
#ifndef ENG_CAND_SLOTS_H
#define ENG_CAND_SLOTS_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* The candidate count kept between 0 and 10. */
inline int clampedCandCount(const RECG *recg) {
    if (recg->candCount < 0) return 0;
    return recg->candCount > 10 ? 10 : recg->candCount;
}

/* The place of the last occurrence of code among the candidates, -1 when absent. */
inline int lastCandIndexOf(const RECG *recg, uint16_t code) {
    for (int i = clampedCandCount(recg) - 1; i >= 0; --i) {
        if (recg->code[i] == code) return i;
    }
    return -1;
}

}  // namespace eng

#endif
