/*
 * cjk_classifier_set.cpp: the CJK classifier's dictionary set and its switch.
 *
 *   classCountOfSet, selectClassifierSet, classifierSet, classifierRatioTable,
 *   resetClassifierSetForTests, cjkFeatureState
 *
 * A set is five files of the classifier folder (fine, projected, list, auxiliary and projection
 * file: "MQU.dic", "MLD.dic", "MSU.dic", "MGL.dic", "MTR.dic" for set 100, "KQU.dic" ..
 * "KTR.dic" for set 300), the subset files ("GB_CK_*", "KR_CK_*") and, for set 100, the ratio
 * file "GBWHR.dic". Binary values are little-endian and every read
 * is checked against the file's size first: a file that is missing or shorter than its layout
 * refuses the set. The coarse prototypes, the weight sums and the two square tables are derived
 * at load.
 */
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "chn_stage.h"
#include "cjk_classifier.h"
#include "classifiers/gold/gold_classifier.h"
#include "classifiers/gold/counted_arrays.h"
#include "vktalloc9.h"

namespace eng {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the set's files are read straight into little-endian values");

constexpr int kSetRefused = kClassifierSetMissing;
constexpr int32_t kWeightedSquareEntries = 1024 * 64;
/* Room for the largest projection (574 rows); a set fills its shape's rows. */
constexpr int32_t kProjectionCount = kGoldFeatureBytes * kCjkAxes;

/* The files of one set and how it projects and checks. */
struct SetFiles {
    const char *fine, *projected, *list, *aux, *projection;
    const char *subsets[kCjkSubsetSlots]; /* null: a slot without members */
    const char *ratios;                   /* null: none */
    CjkProjectionShape shape;
    bool checkEachCandidate;
    GoldFeatureParams featureParams;
};

constexpr SetFiles kGbFiles = {"MQU.dic",
                               "MLD.dic",
                               "MSU.dic",
                               "MGL.dic",
                               "MTR.dic",
                               {"GB_CK_33.dic", "GB_CK_34.dic", "GB_CK_35.dic", "GB_CK_36.dic",
                                "GB_CK_5.dic", nullptr, nullptr, nullptr},
                               "GBWHR.dic",
                               kGbProjectionShape,
                               false,
                               kCjkFeatureParams};
constexpr SetFiles kBig5Files = {"BQU.dic", "BLD.dic", "BSU.dic", "BGL.dic", "BTR.dic",
                                 {},        nullptr,   kGbProjectionShape,   false, kCjkFeatureParams};
/* The Korean set: five subset files of its own, no ratio file, 262 feature bytes, every
 * candidate checked. */
constexpr SetFiles kKoreanFiles = {"KQU.dic",
                                   "KLD.dic",
                                   "KSU.dic",
                                   "KGL.dic",
                                   "KTR.dic",
                                   {"KR_CK_33.dic", "KR_CK_34.dic", "KR_CK_35.dic", "KR_CK_36.dic",
                                    "KR_CK_5.dic", nullptr, nullptr, nullptr},
                                   nullptr,
                                   kKoreanProjectionShape,
                                   true,
                                   kKoreanCjkFeatureParams};

const SetFiles *filesOfSet(int32_t set) {
    switch (set) {
        case 100:
            return &kGbFiles;
        case 200:
            return &kBig5Files;
        case 300:
            return &kKoreanFiles;
        default:
            return nullptr;
    }
}

/* The set, its ratio tables and the feature state: one owner for the process. */
struct ClassifierOwner {
    ClassifierDicSet set{};
    uint8_t *widthRatios = nullptr;
    uint8_t *heightRatios = nullptr;
    CjkFeatureState work{};
    ~ClassifierOwner() {
        release();
        freeCountedArray(work.projection, kProjectionCount);
    }
    void release();
};

void ClassifierOwner::release() {
    const int64_t n = set.classCount;
    freeCountedArray(set.fine, n * kCjkFineValues);
    freeCountedArray(set.coarse, n * kCjkCoarseValues);
    freeCountedArray(set.weightSums, n);
    freeCountedArray(set.weightedSquares, kWeightedSquareEntries);
    freeCountedArray(set.projected, n * kCjkAxes);
    freeCountedArray(set.projectedWeights, n * kCjkAxes);
    freeCountedArray(set.projectedConstants, n);
    freeCountedArray(set.squares, kCjkSquareEntries);
    freeCountedArray(set.attributes, n);
    freeCountedArray(set.codes, n + 1);
    freeCountedArray(set.fineConstants, n);
    freeCountedArray(set.aux, n * kCjkAuxValues);
    freeCountedArray(set.auxConstants, n);
    freeCountedArray(set.projection, kProjectionCount);
    freeCountedArray(set.membership, kCjkCodes);
    freeCountedArray(widthRatios, kCjkCodes);
    freeCountedArray(heightRatios, kCjkCodes);
    set = ClassifierDicSet{};
}

ClassifierOwner &owner() {
    static ClassifierOwner o;
    return o;
}

/* An open file with its size; closed when it goes. */
struct SetFile {
    FILE *file = nullptr;
    int64_t size = 0;
    explicit SetFile(const std::string &path) {
        file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return;
        if (std::fseek(file, 0, SEEK_END) != 0) {
            std::fclose(file);
            file = nullptr;
            return;
        }
        size = std::ftell(file);
        std::rewind(file);
    }
    ~SetFile() {
        if (file != nullptr) std::fclose(file);
    }
    SetFile(const SetFile &) = delete;
    SetFile &operator=(const SetFile &) = delete;
    /* Reads count values of T where the last read ended: false when the file is short. */
    template <class T>
    bool read(T *out, int64_t count) {
        return std::fread(out, sizeof(T), static_cast<size_t>(count), file) ==
               static_cast<size_t>(count);
    }
};

std::string pathOf(const char *name) {
    return chnState().classifierFolder + name;
}

bool allocateSet(ClassifierOwner &o, int32_t n) {
    ClassifierDicSet &s = o.set;
    s.classCount = n;
    s.fine = allocCountedArray<uint16_t>(int64_t{n} * kCjkFineValues);
    s.coarse = allocCountedArray<uint16_t>(int64_t{n} * kCjkCoarseValues);
    s.weightSums = allocCountedArray<int32_t>(n);
    s.weightedSquares = allocCountedArray<int32_t>(kWeightedSquareEntries);
    s.projected = allocCountedArray<uint16_t>(int64_t{n} * kCjkAxes);
    s.projectedWeights = allocCountedArray<int16_t>(int64_t{n} * kCjkAxes);
    s.projectedConstants = allocCountedArray<int32_t>(n);
    s.squares = allocCountedArray<int32_t>(kCjkSquareEntries);
    s.attributes = allocCountedArray<int16_t>(n);
    s.codes = allocCountedArray<uint16_t>(int64_t{n} + 1);
    s.fineConstants = allocCountedArray<int32_t>(n);
    s.aux = allocCountedArray<uint16_t>(int64_t{n} * kCjkAuxValues);
    s.auxConstants = allocCountedArray<int32_t>(n);
    s.projection = allocCountedArray<float>(kProjectionCount);
    s.membership = allocCountedArray<uint8_t>(kCjkCodes);
    o.widthRatios = allocCountedArray<uint8_t>(kCjkCodes);
    o.heightRatios = allocCountedArray<uint8_t>(kCjkCodes);
    return s.fine != nullptr && s.coarse != nullptr && s.weightSums != nullptr &&
           s.weightedSquares != nullptr && s.projected != nullptr &&
           s.projectedWeights != nullptr && s.projectedConstants != nullptr &&
           s.squares != nullptr && s.attributes != nullptr && s.codes != nullptr &&
           s.fineConstants != nullptr && s.aux != nullptr && s.auxConstants != nullptr &&
           s.projection != nullptr && s.membership != nullptr && o.widthRatios != nullptr &&
           o.heightRatios != nullptr;
}

/* Step 3: the fine file, the coarse prototypes, the weight sums, the weighted squares. */
int readFineFile(ClassifierDicSet &s, const char *name) {
    const int64_t n = s.classCount;
    SetFile f(pathOf(name));
    if (f.file == nullptr || f.size < n * kCjkFineValues * 2 + n * 4 + 4) return kSetRefused;
    if (!f.read(s.fine, n * kCjkFineValues) || !f.read(s.fineConstants, n) ||
        !f.read(&s.fineNormaliser, 1)) {
        return kSetRefused;
    }
    if (s.fineNormaliser <= 0) return kSetRefused;
    int64_t total = 0;
    for (int64_t c = 0; c < n; ++c) {
        int32_t sum = 0;
        for (int32_t k = 0; k < kCjkCoarseValues; ++k) {
            const auto element = static_cast<uint16_t>(s.fine[c * kCjkFineValues + k] | 0x200);
            s.coarse[c * kCjkCoarseValues + k] = element;
            sum += element >> 10;
        }
        s.weightSums[c] = sum;
        total += sum;
    }
    const int64_t mean = n > 0 ? total / n : 0;
    if (mean <= 0) return kSetRefused;
    for (int64_t c = 0; c < n; ++c) {
        s.weightSums[c] = static_cast<int32_t>(int64_t{s.weightSums[c]} * 100 / mean);
    }
    for (int32_t w = 0; w < 64; ++w) {
        for (int32_t g = 0; g < 1024; ++g)
            s.weightedSquares[w * 1024 + g] = w * (g - 512) * (g - 512);
    }
    return 0;
}

/* Step 4: the projected prototypes and the square table. */
int readProjectedFile(ClassifierDicSet &s, const char *name) {
    const int64_t n = s.classCount;
    SetFile f(pathOf(name));
    if (f.file == nullptr || f.size < n * kCjkAxes * 4 + n * 4) return kSetRefused;
    if (!f.read(s.projected, n * kCjkAxes) || !f.read(s.projectedWeights, n * kCjkAxes) ||
        !f.read(s.projectedConstants, n)) {
        return kSetRefused;
    }
    for (int64_t i = 0; i < n * kCjkAxes; ++i) {
        s.projected[i] = static_cast<uint16_t>(s.projected[i] + kCjkProjectedOffset);
    }
    for (int32_t i = 0; i < kCjkSquareEntries; ++i) {
        s.squares[i] = (i - kCjkProjectedOffset) * (i - kCjkProjectedOffset);
    }
    return 0;
}

/* Step 5: the list file, a leading number and then one line per class (number, the
 * character's two bytes, its code in hexadecimal, its attribute, a last number); classes the
 * file does not reach are left out. */
int readListFile(ClassifierDicSet &s, const char *name) {
    const int32_t n = s.classCount;
    for (int32_t c = 0; c < n; ++c) {
        s.attributes[c] = kCjkClassLeftOut;
        s.codes[c] = 0;
    }
    s.codes[n] = 0;
    SetFile f(pathOf(name));
    if (f.file == nullptr) return kSetRefused;
    int leading = 0;
    if (std::fscanf(f.file, "%d", &leading) != 1) return 0;
    for (int32_t c = 0; c < n; ++c) {
        int number = 0, attribute = 0, last = 0;
        char first = 0, second = 0;
        unsigned int code = 0;
        if (std::fscanf(f.file, "%d  %c %c %x  %d  %d", &number, &first, &second, &code, &attribute,
                        &last) != 6) {
            break;
        }
        s.codes[c] = static_cast<uint16_t>(code);
        s.attributes[c] = static_cast<int16_t>(attribute);
    }
    return 0;
}

/* Step 6: the auxiliary file, then the projection file. */
int readAuxAndProjection(ClassifierDicSet &s, const SetFiles &files) {
    const int64_t n = s.classCount;
    s.auxNormaliser = 1;
    {
        SetFile f(pathOf(files.aux));
        if (f.file == nullptr || f.size < n * kCjkAuxValues * 2 + n * 4 + 4) return kSetRefused;
        if (!f.read(s.aux, n * kCjkAuxValues) || !f.read(s.auxConstants, n) ||
            !f.read(&s.auxNormaliser, 1)) {
            return kSetRefused;
        }
        if (s.auxNormaliser <= 0) return kSetRefused;
    }
    SetFile f(pathOf(files.projection));
    const int64_t projectionCount = int64_t{files.shape.featureBytes} * kCjkAxes;
    if (f.file == nullptr || f.size < (projectionCount + 2 * kCjkAxes) * 4) return kSetRefused;
    std::memset(s.projection, 0, sizeof(float) * kProjectionCount);
    if (!f.read(s.projection, projectionCount) || !f.read(s.means, kCjkAxes) ||
        !f.read(s.variances, kCjkAxes)) {
        return kSetRefused;
    }
    for (float v : s.variances) {
        if (!(v > 0.0f) || !std::isfinite(v)) return kSetRefused;
    }
    return 0;
}

/* Step 7: the subset membership; a slot whose file does not open admits every code. */
void readSubsets(ClassifierDicSet &s, const SetFiles &files) {
    std::memset(s.membership, 0, kCjkCodes);
    for (int32_t k = 0; k < kCjkSubsetSlots; ++k) {
        const uint8_t bit = static_cast<uint8_t>(1u << k);
        s.subsetBits[k] = bit;
        if (files.subsets[k] == nullptr) continue;
        SetFile f(pathOf(files.subsets[k]));
        if (f.file == nullptr) {
            for (int32_t code = 0; code < kCjkCodes; ++code) s.membership[code] |= bit;
            continue;
        }
        uint8_t pair[2];
        while (f.read(pair, 2)) s.membership[(pair[0] << 8) | pair[1]] |= bit;
    }
}

/* Step 8: the ratio tables, 100 everywhere, then the ratio file's records (set 100). */
int readRatios(ClassifierOwner &o, const SetFiles &files) {
    std::memset(o.widthRatios, 100, kCjkCodes);
    std::memset(o.heightRatios, 100, kCjkCodes);
    if (files.ratios == nullptr) return 0;
    SetFile f(pathOf(files.ratios));
    int32_t count = 0;
    if (f.file == nullptr || !f.read(&count, 1) || count < 0 || f.size < 4 + int64_t{count} * 6) {
        return kSetRefused;
    }
    for (int32_t i = 0; i < count; ++i) {
        uint16_t record[3];
        if (!f.read(record, 3)) return kSetRefused;
        o.widthRatios[record[0]] = static_cast<uint8_t>(record[1] & 0xFF);
        o.heightRatios[record[0]] = static_cast<uint8_t>(record[2] & 0xFF);
    }
    return 0;
}

/* The feature state after a successful switch: the tables once, the set's projection every
 * time. */
int prepareFeatureState(ClassifierOwner &o) {
    CjkFeatureState &w = o.work;
    if (!w.prepared) {
        if (prepareGoldFeatureTables() != 0) return kClassifierNoMemory;
        w.prepared = true;
    }
    if (w.projection == nullptr) {
        w.projection = allocCountedArray<float>(kProjectionCount);
        if (w.projection == nullptr) return kClassifierNoMemory;
    }
    std::memcpy(w.projection, o.set.projection, sizeof(float) * kProjectionCount);
    w.shape = o.set.projectionShape;
    for (int32_t j = 0; j < kCjkAxes; ++j) {
        w.means[j] = o.set.means[j];
        w.deviations[j] = std::sqrt(o.set.variances[j]);
    }
    return 0;
}

int loadSet(ClassifierOwner &o, int32_t set) {
    const SetFiles &files = *filesOfSet(set);
    if (!allocateSet(o, classCountOfSet(set))) return kClassifierNoMemory;
    o.set.projectionShape = files.shape;
    o.set.checkEachCandidate = files.checkEachCandidate;
    o.set.featureParams = files.featureParams;
    int status = readFineFile(o.set, files.fine);
    if (status == 0) status = readProjectedFile(o.set, files.projected);
    if (status == 0) status = readListFile(o.set, files.list);
    if (status == 0) status = readAuxAndProjection(o.set, files);
    if (status != 0) return status;
    readSubsets(o.set, files);
    status = readRatios(o, files);
    if (status == 0) status = prepareFeatureState(o);
    return status;
}

}  // namespace

int32_t classCountOfSet(int32_t set) {
    switch (set) {
        case 100:
            return kGbClasses;
        case 200:
            return kBig5Classes;
        case 300:
            return kKoreanClasses;
        default:
            return 0;
    }
}

int selectClassifierSet(int32_t set) {
    ClassifierOwner &o = owner();
    if (set == o.set.loadedSet) return 0;
    o.release();
    if (set == 0) return 0;
    if (filesOfSet(set) == nullptr) return kSetRefused;
    const int status = loadSet(o, set);
    if (status != 0) {
        o.release();
        return status;
    }
    o.set.loadedSet = set;
    return set;
}

ClassifierDicSet &classifierSet() {
    return owner().set;
}

const uint8_t *classifierRatioTable(bool height) {
    const ClassifierOwner &o = owner();
    return height ? o.heightRatios : o.widthRatios;
}

void resetClassifierSetForTests() {
    ClassifierOwner &o = owner();
    o.release();
    freeCountedArray(o.work.projection, kProjectionCount);
    o.work = CjkFeatureState{};
}

CjkFeatureState *cjkFeatureState() {
    return &owner().work;
}

}  // namespace eng
