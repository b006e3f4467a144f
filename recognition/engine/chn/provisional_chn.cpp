/*
 * provisional_chn.cpp: plain bodies of Chinese operations whose own work arrives later.
 *
 *   Classifier modes   setClassifierMode, getClassifierMode, loadDefaultClassifierSet,
 *                      getLoadedClassifierSet, setClassifierSubset, setClassifierExclusion,
 *                      selectClassifierSubset, getBlankCode, fillBlankCands,
 *                      recognizeBoxByClassifier_CHN
 *   Recogniser core    buildCodePropertyTable_CHN, selectCharKindSet_CHN, setCharZoomMode_CHN,
 *                      allocMatchContext, freeMatchContext, recognizeBoxByDictionary
 *   Post-correction    PostCorrect_CHN
 *
 * PROVISIONAL. The CJK classifier replaces the classifier bodies: here the set loader only
 * checks that the set's five dictionary files open, and the box reader gives every box the
 * blank candidate list. The Chinese recogniser core replaces the others: here the Chinese
 * forms of base operations run the base bodies, the matching context is an empty record and
 * the dictionary path's box reader gives the blank list too. The Chinese post-correction
 * returns 1 and changes nothing until its own work lands (the base post-correction keeps its
 * name, hidden, for the base's step records). Nothing read through these bodies is a
 * recognition result.
 */
#include <cstdio>
#include <string>

#include "chn_stage.h"
#include "enomen.h"
#include "enomen_chn.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/classifiers_stage.h"

namespace {

struct ProvisionalClassifier {
    int32_t mode = 0;
    int32_t loadedSet = 0;
    int32_t subset = 0;
    int32_t exclusion = 0;
};
ProvisionalClassifier provisional;

// The matching context of the dictionary path: its fields come with the recogniser core.
struct MatchContext {
    int32_t box[4];
    int32_t candidates;
};
MatchContext *matchContext = nullptr;

// The five dictionary files of the GB set, in the classifier folder.
constexpr const char *kGbSetFiles[] = {"MQU.dic", "MLD.dic", "MSU.dic", "MGL.dic", "MTR.dic"};

}  // namespace

namespace eng {

int setClassifierMode(int32_t mode) {
    if (mode != 0 && mode != 100 && mode != 200 && mode != 300) return 0;
    if (loadDefaultClassifierSet() < 0) return 0;
    provisional.mode = mode;
    return ENG_OK;
}

int32_t getClassifierMode() {
    return provisional.mode;
}

int loadDefaultClassifierSet() {
    if (provisional.loadedSet == kGbClassifierSet) return 0;
    provisional.loadedSet = 0;
    for (const char *name : kGbSetFiles) {
        const std::string path = chnState().classifierFolder + name;
        FILE *file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return kClassifierSetMissing;
        std::fclose(file);
    }
    provisional.loadedSet = kGbClassifierSet;
    return 0;
}

int32_t getLoadedClassifierSet() {
    return provisional.loadedSet;
}

void setClassifierSubset(int32_t subset) {
    provisional.subset = subset;
}

void setClassifierExclusion(int32_t exclusion) {
    provisional.exclusion = exclusion;
}

void selectClassifierSubset(int32_t subset) {
    setClassifierSubset(subset);
}

uint16_t getBlankCode() {
    switch (provisional.loadedSet) {
        case 100:
        case 300:
            return kGbBlankCode;
        case 200:
            return 0xA140;
        default:
            return 0x8140;
    }
}

int fillBlankCands(RECG *recg) {
    const uint16_t blank = getBlankCode();
    for (int i = 0; i < 10; ++i) {
        recg->code[i] = blank;
        recg->dist[i] = static_cast<int16_t>(1800 + 100 * i);
    }
    recg->candCount = 1;
    recg->recgWordB = 0;
    return ENG_OK;
}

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

int recognizeBoxByClassifier_CHN(CPict *, RECG *recg) {
    return eng::fillBlankCands(recg);
}

int recognizeBoxByDictionary(CPict *, RECG *recg, LINE_FLD *) {
    return eng::fillBlankCands(recg);
}

int PostCorrect_CHN(FLD *) {
    return ENG_OK;
}
