/*
 * recognize_one_char.cpp: the single-character reader of the builds with the CJK classifier.
 *
 *   RecognizeOneChar_CHN, eng::recognizeOneCharWith (the body; RecognizeOneChar_KSC runs it
 *   with the Korean box reader and subset selection)
 */
#include <algorithm>

#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "base/char_records_stage.h"

/*
 * RecognizeOneChar_CHN
 *   in:  pict, the page; left, top, right, bottom, the box (corners in either order)
 *   out: count, the number of candidates; codes, dists, their GB codes and distances (room
 *        for 10 each)
 *   Return: 1; 0 a null argument or the reader's -1; -111 no memory; the kind-set or zoom
 *           selection's failure (dictionary path)
 * Notes:
 *   1. The ordered box is clipped to the page: a box with nothing on the page gives the blank
 *      candidate list (the box comes from outside).
 *   2. With a classifier mode the classifier reads the box with no subset; without one the
 *      dictionary path reads it with kind set 20 and zoom mode 2.
 *   3. A reader's -110 is not passed on: the candidates the RECG holds are given (count 0 when
 *      it wrote none).
 */
int RecognizeOneChar_CHN(CPict *pict, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         int16_t *count, int16_t *codes, int16_t *dists) {
    return eng::recognizeOneCharWith(pict, left, top, right, bottom, count, codes, dists,
                                     recognizeBoxByClassifier_CHN, eng::selectClassifierSubset);
}

int eng::recognizeOneCharWith(CPict *pict, int32_t left, int32_t top, int32_t right,
                              int32_t bottom, int16_t *count, int16_t *codes, int16_t *dists,
                              int (*readBox)(CPict *, RECG *), void (*selectSubset)(int32_t)) {
    if (pict == nullptr || count == nullptr || codes == nullptr || dists == nullptr) return 0;
    auto *recg = static_cast<RECG *>(CALLOC(1, sizeof(RECG)));
    if (recg == nullptr) return ENG_ERR_MEMORY;
    recg->box[0] = std::max(std::min(left, right), 0);
    recg->box[1] = std::max(std::min(top, bottom), 0);
    recg->box[2] = std::min(std::max(left, right), pict->width - 1);
    recg->box[3] = std::min(std::max(top, bottom), pict->height - 1);

    int status = ENG_OK;
    if (recg->box[0] > recg->box[2] || recg->box[1] > recg->box[3]) {
        eng::fillBlankCands(recg);
    } else if (eng::getClassifierMode() != 0) {
        selectSubset(0);
        status = readBox(pict, recg);
    } else {
        status = eng::selectCharKindSet_CHN(20);
        if (status > 0) status = eng::setCharZoomMode_CHN(2);
        if (status <= 0) {
            FREE(recg, sizeof(RECG));
            return status;
        }
        status = recognizeBoxByDictionary(pict, recg, nullptr);
    }
    if (status == -1) {
        FREE(recg, sizeof(RECG));
        return 0;
    }
    *count = recg->candCount;
    for (int32_t i = 0; i < recg->candCount && i < CAND_MAX; ++i) {
        codes[i] = static_cast<int16_t>(recg->code[i]);
        dists[i] = recg->dist[i];
    }
    FREE(recg, sizeof(RECG));
    return ENG_OK;
}
