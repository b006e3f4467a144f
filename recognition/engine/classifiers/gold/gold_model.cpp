/*
 * gold_model.cpp: the gold classifier's model and its file "quorv10gold.lin".
 *
 *   Entries    setGoldDicFolder, initGoldClassifier
 *   Model      packCoarseWord, goldModel, resetGoldClassifierForTests
 *
 * The file (little-endian) starts with four int32 offsets: A of the coarse section (3807 x 15
 * int16 means, then as many uint16 weights), B of the fine section (3807 x 150 int16 means,
 * as many int16 weights, 3807 int32 class constants), C of the code section (3807 uint16
 * codes, 65535 uint16 code-to-class entries) and D of the projection section (574 rows of 300
 * float32 weights, 300 float32 offsets, 300 float32 scales; the first 150 of each are used).
 * Every section is checked against the file's size before it is read. The model is loaded by
 * the first successful start and kept until the process ends.
 */
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "box_feature_cache.h"
#include "gold_classifier.h"
#include "counted_arrays.h"
#include "vktalloc9.h"

namespace eng {

namespace {

static_assert(std::endian::native == std::endian::little,
              "the model file is read straight into little-endian words");

constexpr const char *kModelFile = "quorv10gold.lin";
constexpr int64_t kCoarseCount = int64_t{kGoldClasses} * kGoldCoarseWords;
constexpr int64_t kFineCount = int64_t{kGoldClasses} * kGoldAxes;
constexpr int64_t kCoarseSection = kCoarseCount * 4;
constexpr int64_t kFineSection = kFineCount * 4 + kGoldClasses * 4;
constexpr int64_t kCodeSection = kGoldClasses * 2 + kGoldCodeTable * 2;
constexpr int64_t kProjectionSection =
    (int64_t{kGoldFeatureBytes} * kGoldFileAxes + 2 * kGoldFileAxes) * 4;
constexpr int32_t kCoarseTableSize = 1024;

void releaseModel(GoldModel *m) {
    goldBoxFeatures().clear();
    freeCountedArray(m->coarseTable, kCoarseTableSize);
    freeCountedArray(m->coarseWords, kCoarseCount);
    freeCountedArray(m->fineMeans, kFineCount);
    freeCountedArray(m->fineWeights, kFineCount);
    freeCountedArray(m->constants, kGoldClasses);
    freeCountedArray(m->codes, kGoldClasses);
    freeCountedArray(m->codeToClass, kGoldCodeTable);
    freeCountedArray(m->directionMasks, kGoldClasses);
    freeCountedArray(m->projection, int64_t{kGoldFeatureBytes} * kGoldAxes);
    freeCountedArray(m->offsets, kGoldAxes);
    freeCountedArray(m->scales, kGoldAxes);
}

/* The process-wide classifier: the folder, the model and whether it is still to be loaded. */
struct GoldState {
    std::string folder;
    bool baseToLoad = true;
    GoldModel model{};
    ~GoldState() { releaseModel(&model); }
};

GoldState &state() {
    static GoldState s;
    return s;
}

struct FileCloser {
    FILE *file;
    ~FileCloser() {
        if (file != nullptr) std::fclose(file);
    }
};

/* Reads count values of T at offset: false when short. */
template <class T>
bool readAt(FILE *file, int64_t offset, T *out, int64_t count) {
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(out, sizeof(T), static_cast<size_t>(count), file) ==
           static_cast<size_t>(count);
}

/* Whether a section of size bytes at offset lies inside a file of fileSize bytes. */
bool inside(int32_t offset, int64_t size, int64_t fileSize) {
    return offset >= 0 && offset + size <= fileSize;
}

int loadCoarse(FILE *file, int32_t a, GoldModel *m) {
    m->coarseWords = allocCountedArray<uint32_t>(kCoarseCount);
    m->coarseTable = allocCountedArray<uint16_t>(kCoarseTableSize);
    auto *means = allocCountedArray<int16_t>(kCoarseCount);
    auto *weights = allocCountedArray<uint16_t>(kCoarseCount);
    int status = 0;
    if (m->coarseWords == nullptr || m->coarseTable == nullptr || means == nullptr ||
        weights == nullptr) {
        status = GOLD_ERR_MEMORY;
    } else if (!readAt(file, a, means, kCoarseCount) ||
               !readAt(file, a + kCoarseCount * 2, weights, kCoarseCount)) {
        status = GOLD_ERR_FILE;
    } else {
        for (int64_t i = 0; i < kCoarseCount; ++i) {
            m->coarseWords[i] = packCoarseWord(means[i], weights[i]);
        }
        for (int32_t w = 0; w < 16; ++w) {
            for (int32_t j = -32; j < 32; ++j) {
                m->coarseTable[w * 64 + 32 + j] = static_cast<uint16_t>(j * j * w);
            }
        }
    }
    freeCountedArray(means, kCoarseCount);
    freeCountedArray(weights, kCoarseCount);
    return status;
}

int loadFineAndCodes(FILE *file, int32_t b, int32_t c, GoldModel *m) {
    m->fineMeans = allocCountedArray<int16_t>(kFineCount);
    m->fineWeights = allocCountedArray<int16_t>(kFineCount);
    m->constants = allocCountedArray<int32_t>(kGoldClasses);
    m->codes = allocCountedArray<uint16_t>(kGoldClasses);
    m->codeToClass = allocCountedArray<uint16_t>(kGoldCodeTable);
    m->directionMasks = allocCountedArray<uint16_t>(kGoldClasses);
    if (m->fineMeans == nullptr || m->fineWeights == nullptr || m->constants == nullptr ||
        m->codes == nullptr || m->codeToClass == nullptr || m->directionMasks == nullptr) {
        return GOLD_ERR_MEMORY;
    }
    std::memset(m->directionMasks, 0, sizeof(uint16_t) * kGoldClasses);
    if (!readAt(file, b, m->fineMeans, kFineCount) ||
        !readAt(file, b + kFineCount * 2, m->fineWeights, kFineCount) ||
        !readAt(file, b + kFineCount * 4, m->constants, kGoldClasses) ||
        !readAt(file, c, m->codes, kGoldClasses) ||
        !readAt(file, c + kGoldClasses * 2, m->codeToClass, kGoldCodeTable)) {
        return GOLD_ERR_FILE;
    }
    return 0;
}

int loadProjection(FILE *file, int32_t d, GoldModel *m) {
    m->projection = allocCountedArray<float>(int64_t{kGoldFeatureBytes} * kGoldAxes);
    m->offsets = allocCountedArray<float>(kGoldAxes);
    m->scales = allocCountedArray<float>(kGoldAxes);
    if (m->projection == nullptr || m->offsets == nullptr || m->scales == nullptr) {
        return GOLD_ERR_MEMORY;
    }
    float row[kGoldFileAxes];
    for (int32_t i = 0; i < kGoldFeatureBytes; ++i) {
        if (!readAt(file, d + int64_t{i} * kGoldFileAxes * 4, row, kGoldFileAxes)) {
            return GOLD_ERR_PROJECTION;
        }
        std::memcpy(m->projection + i * kGoldAxes, row, sizeof(float) * kGoldAxes);
    }
    const int64_t tail = d + int64_t{kGoldFeatureBytes} * kGoldFileAxes * 4;
    if (!readAt(file, tail, row, kGoldFileAxes)) return GOLD_ERR_PROJECTION;
    std::memcpy(m->offsets, row, sizeof(float) * kGoldAxes);
    if (!readAt(file, tail + kGoldFileAxes * 4, row, kGoldFileAxes)) return GOLD_ERR_PROJECTION;
    std::memcpy(m->scales, row, sizeof(float) * kGoldAxes);
    return 0;
}

/* Loads the model from the folder's file into m: 0 or a negative status (m then partly
 * filled; the caller releases it). */
int loadModel(const std::string &path, GoldModel *m) {
    FileCloser closer{std::fopen(path.c_str(), "rb")};
    FILE *file = closer.file;
    if (file == nullptr) return GOLD_ERR_FILE;
    if (std::fseek(file, 0, SEEK_END) != 0) return GOLD_ERR_FILE;
    const int64_t size = std::ftell(file);
    int32_t offsets[4];
    if (size < 16 || !readAt(file, 0, offsets, 4)) return GOLD_ERR_FILE;
    const int32_t a = offsets[0], b = offsets[1], c = offsets[2], d = offsets[3];
    if (!inside(a, kCoarseSection, size) || !inside(b, kFineSection, size) ||
        !inside(c, kCodeSection, size)) {
        return GOLD_ERR_FILE;
    }
    int status = loadCoarse(file, a, m);
    if (status == 0) status = loadFineAndCodes(file, b, c, m);
    if (status != 0) return status;
    if (!inside(d, kProjectionSection, size)) return GOLD_ERR_PROJECTION;
    return loadProjection(file, d, m);
}

}  // namespace

uint32_t packCoarseWord(int16_t mean, uint16_t weight) {
    const uint32_t meanHigh = static_cast<uint16_t>(mean) >> 8;
    const uint32_t meanLow = static_cast<uint16_t>(mean) & 0xFF;
    const uint32_t weightHigh = weight >> 8, weightLow = weight & 0xFF;
    const uint32_t highMean = mean < -512 ? ((meanHigh - 128 + 2) >> 2) + 32 : 63;
    const uint32_t lowMean =
        static_cast<int8_t>(meanLow) < -2 ? ((meanLow - 128 + 2) >> 2) + 32 : 63;
    uint32_t highWeight = 15;
    if (weight <= 0x3FFF) {
        highWeight = weightHigh <= 1 ? 1 : (weightHigh + 2) >> 2;
        if (highWeight > 15) highWeight = 15;
    }
    const uint32_t lowWeight = weightLow <= 1 ? 1 : (weightLow <= 61 ? (weightLow + 2) >> 2 : 15);
    return ((highWeight * 64 + highMean) << 16) + (lowWeight * 64 + lowMean);
}

const GoldModel *goldModel() {
    const GoldState &s = state();
    return s.baseToLoad ? nullptr : &s.model;
}

void resetGoldClassifierForTests() {
    GoldState &s = state();
    releaseModel(&s.model);
    s.baseToLoad = true;
    s.folder.clear();
}

}  // namespace eng

void setGoldDicFolder(const char *folder) {
    std::string &kept = eng::state().folder;
    kept = folder != nullptr ? folder : "";
    if (!kept.empty() && kept.back() != '/') kept += '/';
}

int initGoldClassifier(void) {
    eng::GoldState &s = eng::state();
    if (!s.baseToLoad) return 0;
    int status = eng::prepareGoldFeatureTables();
    if (status == 0) status = eng::loadModel(s.folder + eng::kModelFile, &s.model);
    if (status != 0) {
        eng::releaseModel(&s.model);
        return status;
    }
    s.baseToLoad = false;
    return 0;
}
