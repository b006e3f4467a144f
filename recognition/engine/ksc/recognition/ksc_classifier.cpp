/*
 * ksc_classifier.cpp: the Korean build's named classifier operations over the CJK classifier
 * it shares with the Chinese build (chn/cjk_classifier_set.cpp, chn/cjk_classify.cpp), and its
 * code-table operations.
 *
 *   Classifier     initCjkClassifier_KSC, loadedClassifierSetRecord_KSC, classifyCjkImage_KSC,
 *                  selectClassifierSet_KSC, extractGoldFeatures_KSC, projectCjkFeatures_KSC,
 *                  rankCjkCandidates_KSC, setClassifierKindExclusion_KSC,
 *                  setClassifierSubset_KSC, initCjkClassifierState_KSC,
 *                  destroyCjkClassifierState_KSC, freeCjkSetBuffers_KSC
 *   Code tables    selectCharKindSet_KSC, readTransTable_KSC, initEngClassifier_KSC
 *
 * The set (300: "KQU.dic", "KLD.dic", "KSU.dic", "KGL.dic", "KTR.dic" and the subset files
 * "KR_CK_33.dic" .. "KR_CK_5.dic" in the classifier folder) is held by the shared classifier's
 * owner from its selection to the process end. The Korean set projects the first 262 feature
 * bytes with the final scaling in double precision, extracts without a second attempt on a
 * thickened grid and checks every candidate (Q + 5G, order of the fine distances kept).
 */
#include <cstring>
#include <string>

#include "enomen.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"
#include "classifiers/code_vocabulary.h"
#include "classifiers/gold/gold_classifier.h"

namespace eng {

namespace {

constexpr int32_t kKoreanSet = 300;
/* Longest code-sequence path the table remembers. */
constexpr size_t kSequencePathMax = 1280;
/* The bytes of the feature record the Korean set reads (and its extraction clears). */
constexpr int32_t kKoreanFeatureBytes = kKoreanProjectionShape.featureBytes;

int32_t loadedSetRecord = 0;

}  // namespace

int selectClassifierSet_KSC(int32_t set) {
    if (set == classifierSet().loadedSet) return 0;
    if (set != 0 && set != kKoreanSet) {
        selectClassifierSet(0);
        return kClassifierSetMissing;
    }
    return selectClassifierSet(set);
}

int classifyCjkImage_KSC(const uint8_t *pixels, int64_t leftTop, int64_t rightBottom,
                         int32_t bytesPerLine, uint16_t *codes, int32_t *scores, int32_t set) {
    initCjkClassifierState_KSC();
    if (pixels == nullptr) {
        const int selected = selectClassifierSet_KSC(set);
        if (selected != set || set < 1) return selected;
        return set;
    }
    const auto corner = [](int64_t packed) {
        return CharCorner{static_cast<int32_t>(static_cast<uint32_t>(packed & 0xFFFFFFFF)),
                          static_cast<int32_t>(static_cast<uint64_t>(packed) >> 32)};
    };
    return classifyCharImage(pixels, corner(leftTop), corner(rightBottom), bytesPerLine, codes,
                             scores, nullptr);
}

int initCjkClassifier_KSC(int32_t) {
    const int status = classifyCjkImage_KSC(nullptr, 0, 0, 0, nullptr, nullptr, kKoreanSet);
    loadedSetRecord = status >= 0 ? kKoreanSet : 0;
    return status;
}

int32_t loadedClassifierSetRecord_KSC() {
    return loadedSetRecord;
}

int extractGoldFeatures_KSC(uint8_t *grid, uint8_t *features) {
    std::memset(features, 0, kKoreanFeatureBytes);
    return extractGridFeatures(grid, features, kKoreanCjkFeatureParams);
}

int projectCjkFeatures_KSC(const uint8_t *record, int32_t *values) {
    const CjkFeatureState *work = cjkFeatureState();
    if (record == nullptr) {
        /* The selection copies the loaded transform into the feature state. */
        return classifierSet().loadedSet == kKoreanSet && work->projection != nullptr
                   ? 0
                   : kClassifierNoMemory;
    }
    projectCjkFeatures(record, *work, values);
    return 0;
}

int32_t rankCjkCandidates_KSC(const int32_t *values, const int32_t *global, int32_t *classes,
                              int32_t *scores) {
    ClassifierDicSet &set = classifierSet();
    if (set.loadedSet == 0) return 0;
    set.subset = chnState().classifierSubset;
    set.exclusion = chnState().classifierExclusion;
    return rankClassifierCandidates(set, values, global, classes, scores);
}

void setClassifierKindExclusion_KSC(int32_t mode) {
    setClassifierExclusion(mode);
}

void setClassifierSubset_KSC(int32_t subset) {
    setClassifierSubset(subset);
}

void initCjkClassifierState_KSC() {
    /* The owner of the set and the feature state is made on first use. */
    (void)classifierSet();
    (void)cjkFeatureState();
}

void destroyCjkClassifierState_KSC() {
    resetClassifierSetForTests();
    loadedSetRecord = 0;
}

void freeCjkSetBuffers_KSC() {
    selectClassifierSet(0);
}

int selectCharKindSet_KSC(int32_t set) {
    /* The engine's selection compiled with this build's profile: set 0 whatever the number. */
    return selectCharKindSet(set);
}

int readTransTable_KSC(const char *path) {
    std::string kept = path != nullptr ? path : "";
    if (kept.size() > kSequencePathMax) kept.resize(kSequencePathMax);
    return startEmptySequenceTable(kept.c_str());
}

int initEngClassifier_KSC(const char *dictionary, const char *const *systemLearned,
                          int systemLearnedCount, const char *userLearned,
                          const char *sequenceFile) {
    return startEngClassifier(dictionary, systemLearned, systemLearnedCount, userLearned,
                              sequenceFile, false);
}

}  // namespace eng
