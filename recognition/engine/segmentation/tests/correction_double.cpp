// A double of the three post-correction services the dash re-cuts call, as that side describes
// them: the minus found among the candidates with its distance, full-width digits, and a code
// made the first candidate.
#include <algorithm>

#include "enomen.h"
#include "correction/correction_stage.h"

int findCandCode(RECG *recg, uint16_t code, int16_t *dist) {
    for (int i = 0; i < recg->candCount && i < 10; ++i) {
        if (recg->code[i] == code) {
            *dist = recg->dist[i];
            return 1;
        }
    }
    *dist = 0;
    return 0;
}

int isFullWidthDigit(uint16_t code) {
    return code >= 0x824F && code <= 0x8258 ? 1 : 0;
}

void SetCand(RECG *recg, uint16_t code) {
    const int count = std::min<int>(recg->candCount, 10);
    if (count <= 0 || recg->code[0] == code) return;
    int at = -1;
    for (int i = 0; i < count; ++i) {
        if (recg->code[i] == code) at = i;
    }
    const int16_t dist = at >= 0 ? recg->dist[at] : recg->dist[0];
    const int last = at >= 0 ? at : std::min(count, 9);
    for (int i = last; i > 0; --i) {
        recg->code[i] = recg->code[i - 1];
        recg->dist[i] = recg->dist[i - 1];
    }
    recg->code[0] = code;
    recg->dist[0] = dist;
    if (at < 0 && count < 10) ++recg->candCount;
    recg->outCode = code;
}
