/*
 * classifier_modes.cpp: the classifier mode and the values every classification reads, and the
 * classifier path's box reader.
 *
 *   setClassifierMode, getClassifierMode, loadDefaultClassifierSet, getLoadedClassifierSet,
 *   setClassifierSubset, setClassifierExclusion, selectClassifierSubset, getBlankCode,
 *   fillBlankCands, normalizeWidthByCode, normalizeHeightByCode, clearClassifierValues,
 *   readBoxWithClassifier (the box readers' body: classifier_box_reader.cpp for the Chinese
 *   build)
 *
 * The mode, the subset and the exclusion mode are the library's (ChnState, from a start to a
 * stop); the loaded set and its width and height ratios are the classifier set's and stay for
 * the process. Every accepted mode loads the build's set (the profile's kClassifierSet: the GB
 * set 100, the Korean set 300): code that needs to know the set reads getLoadedClassifierSet,
 * not the mode.
 */
#include <algorithm>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "enomen.h"
#include "enomen_build_profile.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

constexpr int32_t kBlankDistanceFirst = 1800;
constexpr int32_t kBlankDistanceStep = 100;
constexpr int32_t kRecgSlots = 7;
constexpr int16_t kRecgFarDistance = 0x7FFF;

int32_t normalizedByRatio(uint16_t code, int32_t value, bool height) {
    if (getLoadedClassifierSet() != kGbClassifierSet) return value;
    const uint8_t *ratios = classifierRatioTable(height);
    if (ratios == nullptr || ratios[code] == 0) return value;
    return value * 100 / ratios[code];
}

}  // namespace

void clearClassifierValues() {
    ChnState &state = chnState();
    state.classifierMode = 0;
    state.classifierSubset = 0;
    state.classifierExclusion = 0;
}

int setClassifierMode(int32_t mode) {
    if (mode != 0 && mode != 100 && mode != 200 && mode != 300) return 0;
    if (loadDefaultClassifierSet() < 0) return 0;
    chnState().classifierMode = mode;
    return ENG_OK;
}

int32_t getClassifierMode() {
    return chnState().classifierMode;
}

int loadDefaultClassifierSet() {
    return selectClassifierSet(profile::kClassifierSet);
}

int32_t getLoadedClassifierSet() {
    return classifierSet().loadedSet;
}

void setClassifierSubset(int32_t subset) {
    chnState().classifierSubset = subset;
}

void setClassifierExclusion(int32_t exclusion) {
    chnState().classifierExclusion = exclusion;
}

void selectClassifierSubset(int32_t subset) {
    setClassifierSubset(subset);
}

uint16_t getBlankCode() {
    if (profile::kClassifierBlankCode != 0) return profile::kClassifierBlankCode;
    switch (getLoadedClassifierSet()) {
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
    for (int i = 0; i < CAND_MAX; ++i) {
        recg->code[i] = blank;
        recg->dist[i] = static_cast<int16_t>(kBlankDistanceFirst + kBlankDistanceStep * i);
    }
    recg->candCount = 1;
    recg->recgWordB = 0;
    return ENG_OK;
}

int32_t normalizeWidthByCode(uint16_t code, int32_t width) {
    return normalizedByRatio(code, width, false);
}

int32_t normalizeHeightByCode(uint16_t code, int32_t height) {
    return normalizedByRatio(code, height, true);
}

/*
 * readBoxWithClassifier
 *   in:  page, the 1-bit page; recg, its box (left, top, right, bottom)
 *   out: recg's candidates (at most 7, the rest of the first seven slots 0xA1A1 / 0x7FFF)
 *   Return: 1; -110 the classifier's set cannot be provided
 * Notes:
 *   1. The box is clipped to the page first (the classifier is given no page height): nothing
 *      left gives the blank list.
 *   2. A classifier failure other than the set's gives the blank list.
 *   3. The classifier path's candidates carry flag 0 and mark word 0: it has no learned
 *      templates.
 */
int readBoxWithClassifier(CPict *page, RECG *recg) {
    ClassifierWork &work = classifierWork();
    const int32_t left = std::max(recg->box[0], 0), top = std::max(recg->box[1], 0);
    const int32_t right = std::min(recg->box[2], page->width - 1);
    const int32_t bottom = std::min(recg->box[3], page->height - 1);
    work.box[0] = recg->box[0];
    work.box[1] = recg->box[1];
    work.box[2] = recg->box[2] - recg->box[0] + 1;
    work.box[3] = recg->box[3] - recg->box[1] + 1;
    ClassifierCandidate *entries = classifierCandidates();
    for (int32_t k = 0; k < kClassifierCandidateEntries; ++k) {
        entries[k] = ClassifierCandidate{kGbBlankCode, 0, kCjkFar, static_cast<float>(kCjkFar)};
    }
    if (page->data == nullptr || right < left || bottom < top) return fillBlankCands(recg);

    uint16_t codes[kCjkCandidates];
    int32_t dists[kCjkCandidates];
    std::fill(std::begin(dists), std::end(dists), kCjkFar);
    int32_t count = classifyCharImage(page->data, CharCorner{left, top}, CharCorner{right, bottom},
                                      page->cje, codes, dists, nullptr);
    if (count == kClassifierNoMemory) return ENG_ERR_DIC_MEMORY;
    if (count < 0) return fillBlankCands(recg);
    count = std::min(count, kRecgSlots);

    work.count = count;
    work.bestDist = dists[0];
    for (int32_t k = 0; k < count; ++k) {
        work.codes[k] = codes[k];
        entries[k] = ClassifierCandidate{codes[k], 0, dists[k], static_cast<float>(dists[k])};
    }
    recg->candCount = static_cast<int16_t>(count);
    for (int32_t k = 0; k < count; ++k) {
        recg->code[k] = entries[k].code;
        recg->dist[k] = static_cast<int16_t>(std::clamp<int32_t>(entries[k].dist, -32768, 32767));
        recg->candFlag[k] = entries[k].flag & 0x20;
    }
    for (int32_t k = count; k < kRecgSlots; ++k) {
        recg->code[k] = kGbBlankCode;
        recg->dist[k] = kRecgFarDistance;
        recg->candFlag[k] = 0;
    }
    recg->recgWordB = 0;
    return ENG_OK;
}

}  // namespace eng
