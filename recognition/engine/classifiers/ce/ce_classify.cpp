/*
 * ce_classify.cpp: the ce classifier's search of one glyph.
 *
 *   Work arrays      allocCeWork, clearCeWork, freeCeWork
 *   Stages           ceProjectFeatures, ceProjectWith, ceCoarseClassify, ceMqdfRank, ceMqdfDistance
 *   The operation    ceExtractAndClassify
 *   Codes            ceClassOfCode
 *
 * A glyph's 150 projected values are compared with every class in three coarse stages (seven
 * packed pairs, then all fifteen, each cut by a histogram threshold), the fine distance of the
 * 400 or so classes kept gives the best 50, and the quadratic discriminant re-ranks the best
 * ten. Classes whose direction excludes the writing type, disabled classes and codes outside
 * the active character-kind set take no part.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "ce_classifier.h"
#include "code_vocabulary.h"
#include "enomen.h"
#include "vktalloc9.h"

namespace eng {

namespace {

// Turns one glyph image into a ranked list of class numbers. ceExtractAndClassify drives the chain
// over a CeWork, each step reading the arrays the one before filled: features, projection, coarse
// candidates, discriminant ranking, combined ranking. The work is allocated once and cleared
// between glyphs, because a short result leaves the tails of the lists untouched. The contour
// tables, the distance array and the histogram are static, so two searches must not overlap. The
// search reads ceModel without checking it, so the model has to be loaded first.
constexpr int32_t kBuckets = 4000;
// This count and the next set a distance threshold, not an exact number of survivors.
constexpr int32_t kStage1Count = 1500;
constexpr int32_t kStage2Count = 200;
// Sizes the arrays of kept classes and so caps how many get the fine distance.
constexpr int32_t kKept = 400;
constexpr int32_t kStage1Pairs = 7;
/* Discriminant distances are clamped to the int32 range before ranking. */
constexpr double kLargest = static_cast<double>(INT32_MAX);

/* The work for one extraction; one recognition runs at a time. */
CeContours &contourTables() {
    static CeContours tables;
    return tables;
}

// Only a class bound to the opposite direction is refused; any other direction or writing type
// passes.
bool directionAllows(int16_t direction, int32_t writingType) {
    return !((direction == 2 && writingType == 1) || (direction == 1 && writingType == 2));
}

bool codeAllowed(uint16_t code) {
    return charKinds.active == nullptr || charKinds.active[code] != 0;
}

/* The first bucket at which the running count reaches count; -1 when never. */
int32_t bucketReaching(const int32_t *histogram, int32_t count) {
    int32_t running = 0;
    for (int32_t j = 0; j < kBuckets; ++j) {
        running += histogram[j];
        if (running >= count) return j;
    }
    return -1;
}

// The top is INT32_MAX - 1 because INT32_MAX ends the candidate selection, and a real distance
// must not be taken for it.
int32_t clampToInt32(int64_t v) {
    if (v > INT32_MAX - 1) return INT32_MAX - 1;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace

// The struct is overwritten before anything is allocated, so arrays it still owns would be lost;
// such a work goes through freeCeWork first.
int allocCeWork(CeWork *work) {
    if (work == nullptr) return ENG_ERR_PARAM;
    *work = CeWork{};
    work->features = static_cast<uint8_t *>(MALLOC(kCeFeatures));
    work->projected = static_cast<uint8_t *>(MALLOC(kCeAxes));
    auto list = [](int32_t n) { return static_cast<int32_t *>(MALLOC(n * sizeof(int32_t))); };
    work->coarseClasses = list(kCeCoarseCandidates);
    work->coarseDists = list(kCeCoarseCandidates);
    work->mqdfClasses = list(kCeFinalCandidates);
    work->mqdfDists = list(kCeFinalCandidates);
    work->finalClasses = list(kCeFinalCandidates);
    work->finalDists = list(kCeFinalCandidates);
    if (work->features == nullptr || work->projected == nullptr || work->coarseClasses == nullptr ||
        work->coarseDists == nullptr || work->mqdfClasses == nullptr ||
        work->mqdfDists == nullptr || work->finalClasses == nullptr ||
        work->finalDists == nullptr) {
        freeCeWork(work);
        return ENG_ERR_MEMORY;
    }
    clearCeWork(work);
    return ENG_OK;
}

void clearCeWork(CeWork *work) {
    // features stands for all eight arrays, since allocCeWork keeps either all or none.
    if (work == nullptr || work->features == nullptr) return;
    std::memset(work->features, 0, kCeFeatures);
    std::memset(work->projected, 0, kCeAxes);
    for (int32_t *list : {work->coarseClasses, work->coarseDists}) {
        std::memset(list, 0, kCeCoarseCandidates * sizeof(int32_t));
    }
    for (int32_t *list :
         {work->mqdfClasses, work->mqdfDists, work->finalClasses, work->finalDists}) {
        std::memset(list, 0, kCeFinalCandidates * sizeof(int32_t));
    }
}

void freeCeWork(CeWork *work) {
    if (work == nullptr) return;
    // FREE is given each array's size, which has to match the request in allocCeWork; a changed
    // length must change in both.
    FREE(work->features, kCeFeatures);
    FREE(work->projected, kCeAxes);
    FREE(work->coarseClasses, kCeCoarseCandidates * sizeof(int32_t));
    FREE(work->coarseDists, kCeCoarseCandidates * sizeof(int32_t));
    for (int32_t *list :
         {work->mqdfClasses, work->mqdfDists, work->finalClasses, work->finalDists}) {
        FREE(list, kCeFinalCandidates * sizeof(int32_t));
    }
    *work = CeWork{};
}

void ceProjectWith(const uint8_t *features, const float *projection, const float *biases,
                   const float *scales, uint8_t *projected) {
    float y[kCeAxes];
    for (int32_t i = 0; i < kCeAxes; ++i) y[i] = biases[i];
    for (int32_t r = 0; r < kCeFeatures; ++r) {
        if (features[r] == 0) continue;
        const float v = features[r];
        // Rows lie 300 values apart, as in the file, although only the first 150 are used.
        const float *row = projection + static_cast<size_t>(r) * kCeFileAxes;
        for (int32_t i = 0; i < kCeAxes; ++i) y[i] += v * row[i];
    }
    for (int32_t i = 0; i < kCeAxes; ++i) {
        // With y 10 and scale 2 the value is 20 + 63 = 83; with y -40 it is -17 and is stored as
        // 0. The negated test below also sends a NaN to 0, as it fails every comparison.
        const double value = std::trunc(static_cast<double>(y[i]) * 4.0 / scales[i] + 63.0);
        projected[i] = !(value > 0) ? 0 : (value >= 127 ? 127 : static_cast<uint8_t>(value));
    }
}

void ceProjectFeatures(const uint8_t *features, uint8_t *projected) {
    ceProjectWith(features, ceModel.projection, ceModel.axisBiases, ceModel.axisScales, projected);
}

// The squared distance to the class mean, less its weighted part along the class's 100 axes, then
// adjusted by the class's own divisor and addend.
double ceMqdfDistance(const uint8_t *x, int32_t c) {
    ceNoteDiscriminantClass(c);
    const double *mean = ceModel.means + static_cast<size_t>(c) * kCeAxes;
    double euclid = 0;
    for (int32_t k = 0; k < kCeAxes; ++k) {
        const double d = x[k] - mean[k];
        euclid += d * d;
    }
    const int8_t *v = ceModel.eigenvectors + static_cast<size_t>(c) * kCeEigenAxes * kCeAxes;
    const double *w = ceModel.eigenWeights + static_cast<size_t>(c) * kCeEigenAxes;
    const double *r = ceModel.projectedMeans + static_cast<size_t>(c) * kCeEigenAxes;
    double axes = 0;
    for (int32_t j = 0; j < kCeEigenAxes; ++j) {
        // An int32 is enough: 150 products of at most 128 * 127 stay below 2.5 million. Taking off
        // the stored projected mean gives the projection of x less the mean.
        int32_t dot = 0;
        const int8_t *axis = v + j * kCeAxes;
        for (int32_t k = 0; k < kCeAxes; ++k) dot += axis[k] * x[k];
        const double d = dot - r[j];
        axes += w[j] * d * d;
    }
    return (euclid - axes) / ceModel.divisors[c] + ceModel.addends[c];
}

void ceMqdfRank(const uint8_t *x, const int32_t *classes, int32_t n, int32_t *rankedClasses,
                int32_t *rankedDists) {
    // The local arrays hold ten entries. The output must not be the input array, since classes is
    // read up to the last pick.
    n = std::clamp(n, 0, kCeFinalCandidates);
    int32_t dists[kCeFinalCandidates];
    bool taken[kCeFinalCandidates] = {};
    for (int32_t i = 0; i < n; ++i) {
        const double g = ceMqdfDistance(x, classes[i]);
        /* Not a number (a zero divisor) ranks last. */
        dists[i] = std::isnan(g)
                       ? INT32_MAX
                       : static_cast<int32_t>(std::trunc(std::clamp(g, -kLargest - 1, kLargest)));
    }
    for (int32_t k = 0; k < n; ++k) {
        int32_t best = -1;
        for (int32_t i = 0; i < n; ++i) {
            // The strict comparison leaves equal distances in their input order, so the coarse
            // ranking decides ties.
            if (!taken[i] && (best < 0 || dists[i] < dists[best])) best = i;
        }
        taken[best] = true;
        rankedClasses[k] = classes[best];
        rankedDists[k] = dists[best];
    }
}

int ceCoarseClassify(const uint8_t *x, int32_t writingType, int32_t *coarseClasses,
                     int32_t *coarseDists, int32_t *mqdfClasses, int32_t *mqdfDists) {
    static int32_t D[kCeClasses];
    static int32_t histogram[kBuckets];
    int32_t U[kCePairs], V[kCePairs];
    // Rounds 0 .. 127 to 0 .. 31: 5 gives 1, 6 gives 2, and 127 would give 32 and is held at 31.
    auto q = [](uint8_t v) { return std::min((v + 2) >> 2, 31); };
    for (int32_t i = 0; i < kCePairs; ++i) {
        U[i] = q(x[2 * i]);
        V[i] = q(x[2 * i + 1]);
    }

    std::memset(histogram, 0, sizeof histogram);
    for (int32_t c = 0; c < kCeClasses; ++c) {
        if (ceModel.enabled[c] == 0 || !codeAllowed(ceModel.codes[c]) ||
            !directionAllows(ceModel.directions[c], writingType)) {
            // Excluded classes go to the last bucket, so the histogram always totals kCeClasses.
            // When few classes are allowed, the wanted count is reached only there and the
            // threshold opens to its highest.
            D[c] = INT32_MAX;
            ++histogram[kBuckets - 1];
            continue;
        }
        const uint32_t *entry = ceModel.coarse + static_cast<size_t>(c) * kCePairs;
        int32_t d = 0;
        for (int32_t i = 0; i < kStage1Pairs; ++i) {
            d += ceCoarsePairDistance(entry[i], U[i], V[i]);
        }
        D[c] = d;
        ++histogram[std::min(d >> 4, kBuckets - 1)];
    }
    const int32_t j1 = bucketReaching(histogram, kStage1Count);
    // The threshold is the lower edge of the bucket: bucket 100 gives 1600, so 1600 stays and 1601
    // goes. The last bucket is never chosen, which holds T1 to 3998 * 16 = 63968.
    const int32_t T1 = std::min(j1 < 0 ? kBuckets - 1 : j1, kBuckets - 2) * 16;

    std::memset(histogram, 0, sizeof histogram);
    for (int32_t c = 0; c < kCeClasses; ++c) {
        // Dropped classes are passed over before the sum goes on, as adding to INT32_MAX would
        // overflow.
        if (D[c] > T1) {
            D[c] = INT32_MAX;
            ++histogram[kBuckets - 1];
            continue;
        }
        const uint32_t *entry = ceModel.coarse + static_cast<size_t>(c) * kCePairs;
        for (int32_t i = kStage1Pairs; i < kCePairs; ++i) {
            D[c] += ceCoarsePairDistance(entry[i], U[i], V[i]);
        }
        // Buckets are now 4 wide, so the last one starts at 15996.
        ++histogram[std::min(D[c] >> 2, kBuckets - 1)];
    }
    const int32_t j2 = bucketReaching(histogram, kStage2Count);
    const int32_t T2 = j2 < 0 ? 16000 : j2 * 4;
    int32_t kept[kKept];
    int32_t keptCount = 0;
    // If more than 400 classes qualify, the lower class numbers win, not the smaller distances.
    for (int32_t c = 0; c < kCeClasses && keptCount < kKept; ++c) {
        if (D[c] <= T2) kept[keptCount++] = c;
    }
    if (keptCount < kKept) {
        // Free places go to the next band, the classes above T2 up to the threshold for 400. The
        // list can still end short.
        const int32_t j3 = bucketReaching(histogram, kKept);
        const int32_t T3 = j3 < 0 ? 16000 : j3 * 4;
        for (int32_t c = 0; c < kCeClasses && keptCount < kKept; ++c) {
            if (D[c] > T2 && D[c] <= T3) kept[keptCount++] = c;
        }
    }

    int32_t fine[kKept];
    for (int32_t k = 0; k < keptCount; ++k) {
        const int32_t u = kept[k];
        const int32_t *mean = ceModel.fineMeans + static_cast<size_t>(u) * kCeAxes;
        const int16_t *weight = ceModel.fineWeights + static_cast<size_t>(u) * kCeAxes;
        // 64 bits, because the sum of 150 weighted squares can pass the int32 range.
        int64_t f = ceModel.fineBiases[u];
        for (int32_t a = 0; a < kCeAxes; ++a) {
            // The stored mean carries 8192, which puts a zero difference in the middle of the
            // table. A stored 8392 and an x of 40 give index 8232, whose entry is 40 squared,
            // 1600.
            const int32_t index = mean[a] - 4 * x[a];
            /* A mean beyond the square table's reach is squared directly. */
            const int64_t square = index >= 0 && index < kCeSquareEntries
                                       ? ceModel.squares[index]
                                       : static_cast<int64_t>(index - 8192) * (index - 8192);
            f += weight[a] * square;
        }
        fine[k] = clampToInt32(f);
    }
    int32_t m = 0;
    bool taken[kKept] = {};
    while (m < kCeCoarseCandidates) {
        int32_t best = -1;
        for (int32_t k = 0; k < keptCount; ++k) {
            if (!taken[k] && (best < 0 || fine[k] < fine[best])) best = k;
        }
        // Fewer than 50 kept classes end the list here, and none at all gives a result of 0.
        if (best < 0 || fine[best] == INT32_MAX) break;
        taken[best] = true;
        coarseClasses[m] = kept[best];
        coarseDists[m] = fine[best];
        ++m;
    }
    ceMqdfRank(x, coarseClasses, std::min(m, kCeFinalCandidates), mqdfClasses, mqdfDists);
    return m;
}

int ceExtractAndClassify(CeGlyphStats *stats, uint8_t *glyph, int32_t passes, CeWork *work,
                         int32_t wanted, int32_t writingType, double slant[2], double density[2]) {
    // The extraction fills these tables and the slant and size measures at the end read them, so
    // no other extraction may run in between.
    CeContours &tables = contourTables();
    // On failure slant, density and the lists of work are left as they were.
    if (extractCeFeatures(glyph, passes, stats, work->features, &tables) != 1) return -1;
    ceProjectFeatures(work->features, work->projected);
    const int32_t m = ceCoarseClassify(work->projected, writingType, work->coarseClasses,
                                       work->coarseDists, work->mqdfClasses, work->mqdfDists);
    // The scaling comes after the search and covers all 50 entries, those beyond m included.
    for (int32_t i = 0; i < kCeCoarseCandidates; ++i) work->coarseDists[i] /= 256;
    // A small wanted also narrows the contest: with 3, only the three best of the discriminant
    // list are ranked again.
    const int32_t n = std::min({m, kCeFinalCandidates, std::max(wanted, 0)});
    int64_t combined[kCeFinalCandidates];
    for (int32_t i = 0; i < n; ++i) {
        // The discriminant list is a reordering of the first ten coarse classes, so the class is
        // among them and the last place needs no comparison.
        int32_t j = 0;
        while (j < kCeFinalCandidates - 1 && work->coarseClasses[j] != work->mqdfClasses[i]) ++j;
        // A fine distance of 6,400,000 is 25,000 after the division by 256 and adds 100 here; with
        // a discriminant distance of 150 the total is 250. The sum is 64 bits wide because the
        // second term can be INT32_MAX.
        combined[i] = work->coarseDists[j] / 250 + static_cast<int64_t>(work->mqdfDists[i]);
    }
    bool taken[kCeFinalCandidates] = {};
    for (int32_t k = 0; k < n; ++k) {
        int32_t best = -1;
        int64_t bestDist = 999999999;
        for (int32_t i = 0; i < n; ++i) {
            if (!taken[i] && combined[i] < bestDist) {
                best = i;
                bestDist = combined[i];
            }
        }
        /* Distances from 999,999,999 on follow in list order. */
        for (int32_t i = 0; best < 0 && i < n; ++i) {
            if (!taken[i]) best = i;
        }
        taken[best] = true;
        work->finalClasses[k] = work->mqdfClasses[best];
        work->finalDists[k] = clampToInt32(combined[best]);
    }
    ceSlantMeasures(tables, *stats, slant, density);
    // recogCeChar uses the short hole count set here to decide on a second reading.
    ceContourSizes(tables, stats);
    return m;
}

// Unlike the search, this ignores the enabled flags and the active kind set. It returns -1 while
// the tables are not loaded.
int32_t ceClassOfCode(uint16_t code, int32_t writingType) {
    if (ceModel.codes == nullptr || ceModel.directions == nullptr) return -1;
    switch (code) {
        case 0x829F:
        case 0x82A1:
        case 0x82A3:
        case 0x82A5:
        case 0x82A7: /* ぁぃぅぇぉ */
        case 0x82C1: /* っ */
        case 0x82E1:
        case 0x82E3:
        case 0x82E5: /* ゃゅょ */
        case 0x82EC: /* ゎ */
        case 0x8340:
        case 0x8342:
        case 0x8344:
        case 0x8346:
        case 0x8348: /* ァィゥェォ */
        case 0x8362: /* ッ */
        case 0x8383:
        case 0x8385:
        case 0x8387: /* ャュョ */
        case 0x838E: /* ヮ */
            // In Shift JIS each of these small kana stands directly before its full-size form:
            // 0x829F becomes 0x82A0.
            ++code;
            break;
        case 0x8395:
            // ヵ and ヶ are not followed by their full-size forms, so カ and ケ are named outright.
            code = 0x834A;
            break; /* ヵ */
        case 0x8396:
            code = 0x8350;
            break; /* ヶ */
        default:
            break;
    }
    for (int32_t c = 0; c < kCeClasses; ++c) {
        // Classes may share a code and differ in direction; the lowest number that fits is
        // returned.
        if (ceModel.codes[c] == code && directionAllows(ceModel.directions[c], writingType)) {
            return c;
        }
    }
    return -1;
}

}  // namespace eng
