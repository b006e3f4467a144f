/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Recogniser core    buildCodePropertyTable_CHN, selectCharKindSet_CHN, setCharZoomMode_CHN,
 *                      allocMatchContext, freeMatchContext, recognizeBoxByDictionary
 *   Post-correction    PostCorrect_CHN
 *
 * PROVISIONAL. The Chinese recogniser core replaces these: here the Chinese
 * forms of base operations run the base bodies, the matching context is an empty record and
 * the dictionary path's box reader gives the blank list too. The Chinese post-correction
 * returns 1 and changes nothing until its own work lands (the base post-correction keeps its
 * name, hidden, for the base's step records). Nothing read through these bodies is a
 * recognition result.
 */
#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/classifiers_stage.h"

namespace {

// The matching context of the dictionary path: its fields come with the recogniser core.
struct MatchContext {
    int32_t box[4];
    int32_t candidates;
};
MatchContext *matchContext = nullptr;

}  // namespace

namespace eng {

int buildCodePropertyTable_CHN(const char *sequenceFile) {
    return buildCodePropertyTable(sequenceFile, nullptr, 0, nullptr, 0, 1);
}

int selectCharKindSet_CHN(int32_t set) {
    return selectCharKindSet(set);
}

int setCharZoomMode_CHN(int16_t mode) {
    return setCharZoomMode(mode);
}

int allocMatchContext() {
    if (matchContext != nullptr) return ENG_OK;
    matchContext = static_cast<MatchContext *>(engineCalloc(1, sizeof(MatchContext)));
    return matchContext != nullptr ? ENG_OK : ENG_ERR_DIC_MEMORY;
}

void freeMatchContext() {
    engineFree(matchContext);
    matchContext = nullptr;
}

}  // namespace eng

int recognizeBoxByDictionary(CPict *, RECG *recg, LINE_FLD *) {
    return eng::fillBlankCands(recg);
}

int PostCorrect_CHN(FLD *) {
    return ENG_OK;
}
