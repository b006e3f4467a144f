/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Post-correction    PostCorrect_CHN
 *   Card road          markCertificationText_CHN, correctAddressFields_CHN,
 *                      classifyFieldItems_CHN
 *   Word matching      getCodeDistanceWithLookalikes_CHN (the code among the candidates
 *                      only, no look-alikes)
 *
 * PROVISIONAL. The Chinese post-correction, the certification mark and the address correction
 * return 1 and the item classification 0, none changing anything, until their own work lands
 * (the base post-correction keeps its name, hidden, for the base's step records). Nothing read
 * through these bodies is a recognition result.
 */
#include "chn_field_driver.h"
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "word_matching_provisional.h"

int PostCorrect_CHN(FLD *) {
    return ENG_OK;
}

int markCertificationText_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int correctAddressFields_CHN(FLD *, ImageInfo *, int) {
    return ENG_OK;
}

int classifyFieldItems_CHN(FLD *, ImageInfo *, int) {
    return 0;
}

int getCodeDistanceWithLookalikes_CHN(RECG *recg, uint16_t code, int16_t *dist) {
    if (recg == nullptr) return 0;
    const int count = recg->candCount < 0 ? 0 : (recg->candCount > 10 ? 10 : recg->candCount);
    for (int i = 0; i < count; ++i) {
        if (recg->code[i] != code) continue;
        if (dist != nullptr) *dist = static_cast<int16_t>(recg->dist[i]);
        return 1;
    }
    return 0;
}
