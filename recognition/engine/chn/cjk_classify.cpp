/*
 * cjk_classify.cpp: one box through the CJK classifier.
 *
 *   classifyCharImage, runCjkClassifier, projectCjkFeatures, rankClassifierCandidates,
 *   preselectClassifierClasses, classifierCandidates, classifierWork
 *
 * The box's 574 feature bytes (the gold extraction with the CJK differences; the Korean set
 * reads the first 262) are projected to 125 values. The preselection compares the first 40 of them, halved, with every class's coarse
 * prototype and keeps about 200 classes; the fine distance over all 125 ranks those; the best
 * one is checked against its fine prototype (100 values) and its auxiliary prototype (the six
 * shape bytes), and the others are moved by the same amount (the Korean set checks every
 * candidate alike and keeps their order). Sums are taken in 64 bits and
 * clamped to 2,147,483,647: the products of real data exceed 32 bits.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "classifiers/gold/gold_classifier.h"

namespace eng {

namespace {

/* The GB codes whose reported distance is doubled when they come first: 丶 and three more
 * single-stroke-like classes that too many marks resemble. */
constexpr uint16_t kDoubledCodes[] = {0xD8BC, 0xE1EA, 0xEAB7, 0xEBB6};

int32_t clampDistance(int64_t v) {
    if (v > kCjkFar) return kCjkFar;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

/* The distance of fine-format elements (9-bit value, 7-bit weight) to the values, with the
 * class's constant, before the normaliser. */
int64_t fineFormatSum(const uint16_t *elements, const int32_t *values, int32_t count,
                      int32_t constant) {
    int64_t sum = constant;
    for (int32_t j = 0; j < count; ++j) {
        const int64_t diff = int64_t{elements[j] & 0x1FF} - values[j];
        sum += int64_t{elements[j] >> 9} * diff * diff;
    }
    return sum;
}

}  // namespace

bool classAdmitted(const ClassifierDicSet &set, int32_t c) {
    const int16_t attribute = set.attributes[c];
    if (attribute > 99) return false;
    if (set.exclusion == 0 && attribute == 2) return false;
    if (set.exclusion == 1 && attribute == 1) return false;
    if (set.subset >= 1) {
        if (set.subset > kCjkSubsetSlots) return false;
        if ((set.membership[set.codes[c]] & set.subsetBits[set.subset - 1]) == 0) return false;
    }
    return set.weightSums[c] > 0;
}

int32_t classFineDistance(const ClassifierDicSet &set, int32_t c, const int32_t *values) {
    const uint16_t *prototype = set.projected + int64_t{c} * kCjkAxes;
    const int16_t *weights = set.projectedWeights + int64_t{c} * kCjkAxes;
    int64_t sum = set.projectedConstants[c];
    for (int32_t j = 0; j < kCjkAxes; ++j) {
        const int32_t index = prototype[j] - 4 * values[j];
        int64_t square;
        if (index >= 0 && index < kCjkSquareEntries) {
            square = set.squares[index];
        } else {
            /* A stored value beyond the table's reach (only a malformed file has one). */
            const int64_t diff =
                int64_t{static_cast<int16_t>(prototype[j] - kCjkProjectedOffset)} - 4 * values[j];
            square = diff * diff;
        }
        sum += int64_t{weights[j]} * square;
    }
    return clampDistance(sum / 10000);
}

void projectCjkFeatures(const uint8_t *features, const CjkFeatureState &work, int32_t *values) {
    static_assert(kCjkAxes == kCjkProjectedAxes);
    projectCjkValues(features, work.projection, work.means, work.deviations, values, work.shape);
}

int32_t preselectClassifierClasses(const ClassifierDicSet &set, const int32_t *coarse,
                                   int32_t *selected, int32_t *distances) {
    const int32_t n = set.classCount;
    static thread_local int32_t bins[kCjkHistogramBins];
    std::memset(bins, 0, sizeof bins);
    auto *d = distances;
    int32_t admitted = 0, nearest = -1;
    for (int32_t c = 0; c < n; ++c) {
        if (!classAdmitted(set, c)) {
            d[c] = kCjkFar;
            ++bins[kCjkHistogramBins - 1];
            continue;
        }
        const uint16_t *prototype = set.coarse + int64_t{c} * kCjkCoarseValues;
        int64_t sum = 0;
        for (int32_t k = 0; k < kCjkCoarseValues; ++k) {
            sum += set.weightedSquares[prototype[k] - coarse[k]];
        }
        d[c] = clampDistance(sum * 100 / set.weightSums[c]);
        ++bins[std::min(d[c] >> 10, kCjkHistogramBins - 1)];
        ++admitted;
        if (nearest < 0 || d[c] < d[nearest]) nearest = c;
    }
    if (admitted == 0) return 0;
    int32_t t = kCjkHistogramBins, running = 0;
    for (int32_t b = 0; b < kCjkHistogramBins; ++b) {
        running += bins[b];
        if (running > kCjkPreselected - 1) {
            t = b;
            break;
        }
    }
    const int64_t threshold = int64_t{t} << 10;
    int32_t count = 0;
    for (int32_t c = 0; c < n && count < kCjkPreselected; ++c) {
        if (d[c] != kCjkFar && d[c] <= threshold && classAdmitted(set, c)) selected[count++] = c;
    }
    if (count == 0) selected[count++] = nearest;
    return count;
}

int32_t rankClassifierCandidates(const ClassifierDicSet &set, const int32_t *values,
                                 const int32_t *aux, int32_t *classes, int32_t *dists) {
    int32_t coarse[kCjkCoarseValues];
    for (int32_t k = 0; k < kCjkCoarseValues; ++k) coarse[k] = values[k] / 2;
    static thread_local std::vector<int32_t> distances;
    distances.resize(static_cast<size_t>(set.classCount));
    int32_t selected[kCjkPreselected];
    const int32_t count = preselectClassifierClasses(set, coarse, selected, distances.data());

    int32_t fine[kCjkPreselected];
    for (int32_t i = 0; i < count; ++i) fine[i] = classFineDistance(set, selected[i], values);

    int32_t written = 0;
    while (written < kCjkCandidates) {
        int32_t best = -1;
        for (int32_t i = 0; i < count; ++i) {
            if (selected[i] >= 0 && (best < 0 || fine[i] < fine[best])) best = i;
        }
        if (best < 0) break;
        classes[written] = selected[best];
        dists[written] = fine[best];
        ++written;
        selected[best] = -1;
    }
    if (written == 0) return 0;

    /* The check of a class against its fine and auxiliary prototypes. */
    int32_t halved[kCjkFineValues];
    for (int32_t j = 0; j < kCjkFineValues; ++j) halved[j] = values[j] / 2;
    const auto checkDistance = [&](int32_t c) {
        const int64_t fineCheck = fineFormatSum(set.fine + int64_t{c} * kCjkFineValues, halved,
                                                kCjkFineValues, set.fineConstants[c]) /
                                  set.fineNormaliser;
        const int64_t auxCheck = fineFormatSum(set.aux + int64_t{c} * kCjkAuxValues, aux,
                                               kCjkAuxValues, set.auxConstants[c]) /
                                 set.auxNormaliser;
        return clampDistance(fineCheck + 5 * auxCheck);
    };
    if (set.checkEachCandidate) {
        for (int32_t i = 0; i < written; ++i) dists[i] = checkDistance(classes[i]);
        return written;
    }
    const int32_t b = classes[0];
    const int32_t check = checkDistance(b);
    const int64_t raise = int64_t{check} - dists[0];
    for (int32_t i = 1; i < written; ++i) dists[i] = clampDistance(dists[i] + raise);
    dists[0] = check;
    if (set.loadedSet == kGbClassifierSet &&
        std::find(std::begin(kDoubledCodes), std::end(kDoubledCodes), set.codes[b]) !=
            std::end(kDoubledCodes)) {
        dists[0] = clampDistance(int64_t{check} * 2);
    }
    return written;
}

int runCjkClassifier(ClassifierDicSet &set, const CjkFeatureState &work, const uint8_t *pixels,
                     CharCorner leftTop, CharCorner rightBottom, int32_t bytesPerLine,
                     uint16_t *codes, int32_t *dists) {
    if (rightBottom.x < leftTop.x || rightBottom.y < leftTop.y) return kClassifierEmptyBox;
    uint8_t features[kGoldFeatureBytes];
    const int status = goldFeaturesOfRect(pixels, leftTop.x, leftTop.y, rightBottom.x,
                                          rightBottom.y, bytesPerLine, features, set.featureParams);
    if (status != 0) return status;
    int32_t values[kCjkAxes];
    projectCjkFeatures(features, work, values);
    int32_t aux[kCjkAuxValues];
    for (int32_t j = 0; j < kCjkAuxValues; ++j) aux[j] = features[kCjkAuxFirstByte + j];

    set.subset = chnState().classifierSubset;
    set.exclusion = chnState().classifierExclusion;
    int32_t classes[kCjkCandidates];
    const int32_t count = rankClassifierCandidates(set, values, aux, classes, dists);
    for (int32_t i = 0; i < count; ++i) codes[i] = set.codes[classes[i]];
    return count;
}

int classifyCharImage(const uint8_t *pixels, CharCorner leftTop, CharCorner rightBottom,
                      int32_t bytesPerLine, uint16_t *codes, int32_t *dists,
                      CjkFeatureState *work) {
    if (work == nullptr) work = cjkFeatureState();
    ClassifierDicSet &set = classifierSet();
    if (set.loadedSet == 0 || work->projection == nullptr) return kClassifierNoMemory;
    return runCjkClassifier(set, *work, pixels, leftTop, rightBottom, bytesPerLine, codes, dists);
}

ClassifierCandidate *classifierCandidates() {
    static ClassifierCandidate table[kClassifierCandidateEntries];
    return table;
}

ClassifierWork &classifierWork() {
    static ClassifierWork work;
    return work;
}

}  // namespace eng
