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

// The coarse pass is compiled three times on x86-64 with GCC, for the base instruction set, AVX2
// and x86-64-v4, the loader picking the best copy the processor runs; its sums are integers, so
// every copy gives the same distances.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define CJK_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define CJK_VECTOR_CLONES
#endif

namespace eng {

namespace {

using Words8 = uint16_t __attribute__((vector_size(16)));
using Shorts8 = int16_t __attribute__((vector_size(16)));
using Ints8 = int32_t __attribute__((vector_size(32)));
using Longs8 = int64_t __attribute__((vector_size(64)));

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

/* What the coarse pass over the classes found: the admitted count and the nearest class. */
struct CoarsePass {
    int32_t admitted;
    int32_t nearest;
};

/* The coarse distance of every class to the halved values (kCjkFar for a class left out), its
 * histogram bin counted in bins. A coarse term is the weighted-square table's entry
 * [element - coarse]: index i gives (i >> 10) x ((i & 1023) - 512)^2. It is computed here
 * rather than read, eight terms at a time: each is below 2^24 and the 40 of a class below
 * 2^31, so 32-bit lanes hold the exact sum. */
CJK_VECTOR_CLONES
CoarsePass coarseDistancesOfSet(const ClassifierDicSet &set, const int32_t *coarse, int32_t *d,
                                int32_t *bins) {
    static_assert(kCjkCoarseValues % 8 == 0);
    constexpr int32_t kGroups = kCjkCoarseValues / 8;
    Ints8 halved[kGroups];
    std::memcpy(halved, coarse, sizeof halved);
    CoarsePass pass{0, -1};
    for (int32_t c = 0; c < set.classCount; ++c) {
        if (!classAdmitted(set, c)) {
            d[c] = kCjkFar;
            ++bins[kCjkHistogramBins - 1];
            continue;
        }
        const uint16_t *prototype = set.coarse + int64_t{c} * kCjkCoarseValues;
        Ints8 lanes = {};
        for (int32_t g = 0; g < kGroups; ++g) {
            Words8 elements;
            std::memcpy(&elements, prototype + 8 * g, sizeof elements);
            const Ints8 index = __builtin_convertvector(elements, Ints8) - halved[g];
            const Ints8 offset = (index & 1023) - 512;
            lanes += (index >> 10) * offset * offset;
        }
        int64_t sum = 0;
        for (int32_t k = 0; k < 8; ++k) sum += lanes[k];
        d[c] = clampDistance(sum * 100 / set.weightSums[c]);
        ++bins[std::min(d[c] >> 10, kCjkHistogramBins - 1)];
        ++pass.admitted;
        if (pass.nearest < 0 || d[c] < d[pass.nearest]) pass.nearest = c;
    }
    return pass;
}

/* The fine distances of the classes to the values (classFineDistance of each). Values within
 * 0 .. 1023, as the projection gives them, take the vector loop: a stored element p then gives
 * the square table's entry for p - 4v exactly when the difference is taken as
 * (p - 0x4000 read as 16 bits) - 4v, inside the table's reach or not (an element within reach
 * is below 0xC000 there), and every square is below 2^31; the weighted sum is taken in 64-bit
 * lanes, so the result is the plain loop's. Other values take the plain loop. */
CJK_VECTOR_CLONES
void fineDistancesOfClasses(const ClassifierDicSet &set, const int32_t *classes, int32_t count,
                            const int32_t *values, int32_t *distances) {
    constexpr int32_t kGroups = kCjkAxes / 8;
    bool plain = false;
    for (int32_t j = 0; j < kCjkAxes; ++j) plain |= values[j] < 0 || values[j] > 1023;
    if (plain) {
        for (int32_t i = 0; i < count; ++i)
            distances[i] = classFineDistance(set, classes[i], values);
        return;
    }
    Ints8 scaled[kGroups];
    for (int32_t g = 0; g < kGroups; ++g) {
        for (int32_t k = 0; k < 8; ++k) scaled[g][k] = 4 * values[8 * g + k];
    }
    for (int32_t i = 0; i < count; ++i) {
        const int64_t c = classes[i];
        const uint16_t *prototype = set.projected + c * kCjkAxes;
        const int16_t *weights = set.projectedWeights + c * kCjkAxes;
        Longs8 lanes = {};
        for (int32_t g = 0; g < kGroups; ++g) {
            Words8 elements;
            Shorts8 w;
            std::memcpy(&elements, prototype + 8 * g, sizeof elements);
            std::memcpy(&w, weights + 8 * g, sizeof w);
            const Words8 shifted = elements - static_cast<uint16_t>(kCjkProjectedOffset);
            const Shorts8 centred = __builtin_convertvector(shifted, Shorts8);
            const Ints8 diff = __builtin_convertvector(centred, Ints8) - scaled[g];
            const Ints8 square = diff * diff;
            lanes += __builtin_convertvector(w, Longs8) * __builtin_convertvector(square, Longs8);
        }
        int64_t sum = set.projectedConstants[c];
        for (int32_t k = 0; k < 8; ++k) sum += lanes[k];
        for (int32_t j = 8 * kGroups; j < kCjkAxes; ++j) {
            const int64_t diff =
                int64_t{static_cast<int16_t>(prototype[j] - kCjkProjectedOffset)} - 4 * values[j];
            sum += int64_t{weights[j]} * diff * diff;
        }
        distances[i] = clampDistance(sum / 10000);
    }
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
    const CoarsePass pass = coarseDistancesOfSet(set, coarse, d, bins);
    if (pass.admitted == 0) return 0;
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
    /* A class left out has kCjkFar, so every other one was admitted by the first pass. */
    for (int32_t c = 0; c < n && count < kCjkPreselected; ++c) {
        if (d[c] != kCjkFar && d[c] <= threshold) selected[count++] = c;
    }
    if (count == 0) selected[count++] = pass.nearest;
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
    fineDistancesOfClasses(set, selected, count, values, fine);

    /* The nearest 50 by fine distance, the earlier class first among equals. */
    int32_t order[kCjkPreselected];
    for (int32_t i = 0; i < count; ++i) order[i] = i;
    const int32_t written = std::min(count, kCjkCandidates);
    std::partial_sort(order, order + written, order + count, [&](int32_t a, int32_t b) {
        return fine[a] < fine[b] || (fine[a] == fine[b] && a < b);
    });
    for (int32_t i = 0; i < written; ++i) {
        classes[i] = selected[order[i]];
        dists[i] = fine[order[i]];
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
