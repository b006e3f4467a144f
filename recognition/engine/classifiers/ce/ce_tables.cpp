/*
 * ce_tables.cpp: the ce classifier's model files and lookup tables.
 *
 *   Start and end   loadCeClassifier, freeCeClassifier
 *   Memory          ceAllocate, ceFailAllocationsAfter (fault-injection builds)
 *   Readers         readCeCoarseTable, readCeFineTable, readCeMqdfModel, readCeClassDirections,
 *                   readCeCharTable, enableAllCeClasses, readCeProjection
 *   Pages held      ceNoteDiscriminantClass
 *   Tables          buildCeLookupTables, ceCoarseMeanCode, ceCoarseWeight, ceDirectionCode
 *
 * "quorv10gold_ce.lin" starts with four int32 section offsets (coarse, fine, unused,
 * projection), each checked against the file's size before the seek; "ceNSB.dic" is the
 * discriminant model from offset 0, mapped read-only and used in place (about 120 MB, of
 * which a card touches the pages of the classes it compares, held under a budget);
 * "ceCharTbl.dat" is the class count 6777 and 5-byte records (three bytes of text, a uint16
 * code). Numbers are little-endian. The other tables come zero-filled from the heap through
 * ceAllocate; a failed start leaves none of them.
 */
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "ce_classifier.h"
#include "platform/mapped_file.h"
#include "enomen.h"
#include "classifiers/classifiers_stage.h"
#include "vkt_data_errors.h"

namespace eng {

static_assert(std::endian::native == std::endian::little,
              "the model files are read straight into little-endian words");

CeModel ceModel;

CeKindFlag ceKindFlags[kCeKindFlags] = {
    {'A', 0}, {'B', 0}, {'a', 0}, {'b', 0}, {'d', 0}, {'e', 0}, {'C', 0}, {'c', 0}, {'D', 0},
    {'E', 0}, {'W', 0}, {'X', 0}, {'Y', 0}, {'Z', 0}, {'y', 0}, {'M', 0}, {'O', 0}, {'P', 0},
    {'I', 0}, {'Q', 0}, {'R', 0}, {'S', 0}, {'T', 0}, {'U', 0}, {'V', 0}, {'M', 0}, {'O', 0},
    {'P', 0}, {'I', 0}, {'Q', 0}, {'R', 0}, {'S', 0}, {'T', 0}, {'U', 0}, {'V', 0}, {'m', 0},
    {'o', 0}, {'p', 0}, {'i', 0}, {'q', 0}, {'r', 0}, {'s', 0}, {'t', 0}, {'u', 0}, {'v', 0},
    {'1', 0}, {'2', 0}, {'3', 0}, {'4', 0}, {'Y', 0}, {'5', 0}, {'6', 0}, {'7', 0}, {'8', 0},
    {'9', 0}, {'0', 0}, {'L', 0}, {'N', 0}, {'G', 0}, {'g', 0}};

namespace {

constexpr long kOffsetWords = 4;
constexpr long kCoarseWords = static_cast<long>(kCeClasses) * kCePairs;
constexpr long kFineValues = static_cast<long>(kCeClasses) * kCeAxes;
constexpr long kProjectionValues = static_cast<long>(kCeFeatures) * kCeFileAxes;
/* The class directions follow the projection weights and the two axis arrays. */
constexpr long kDirectionsOffset = (kProjectionValues + 2 * kCeFileAxes) * 4;
constexpr long kCharRecordBytes = 5;
/* "ceNSB.dic": means (double), eigenvectors (int8), eigen weights and projected means
 * (double), divisors and addends (double), back to back from offset 0. */
constexpr long kPerAxisValues = static_cast<long>(kCeClasses) * kCeEigenAxes;
constexpr long kEigenValues = kPerAxisValues * kCeAxes;
constexpr size_t kDiscriminantBytes = static_cast<size_t>(
    kFineValues * 8 + kEigenValues + 2 * kPerAxisValues * 8 + 2 * kCeClasses * 8);
/* The file is mapped and its tables used in place: every double table must start on an
 * 8-byte boundary of the page-aligned mapping. */
static_assert(kFineValues * 8 % 8 == 0 && kEigenValues % 8 == 0,
              "the discriminant model's double tables lie on 8-byte boundaries");
constexpr int32_t kReach = 20;
constexpr int32_t kSide = 2 * kReach + 1;

#ifdef VQ_FAULT_INJECTION
long allocationsLeft = -1;
#endif

/* The discriminant model's file, mapped read-only for as long as the classifier is loaded:
 * its tables are used in place, and only the pages of the classes a card compares come into
 * memory, held under kDiscriminantHeldBytes. */
platform::mapping::MappedFile &discriminantFile() {
    static platform::mapping::MappedFile file;
    return file;
}

platform::mapping::PageBudget &discriminantBudget() {
    static platform::mapping::PageBudget budget;
    return budget;
}

/* A class compared reads about 18 KB of five tables, five blocks of the budget's count: 8 MB
 * hold the classes of a few characters. */
constexpr size_t kDiscriminantHeldBytes = size_t{8} << 20;

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

/* An open file and its size. */
struct Source {
    File file;
    long size = 0;
};

int openSource(const std::string &path, Source *source) {
    source->file.reset(std::fopen(path.c_str(), "rb"));
    if (!source->file) return ENG_ERR_OPEN;
    if (std::fseek(source->file.get(), 0, SEEK_END) != 0) return ENG_ERR_READ;
    source->size = std::ftell(source->file.get());
    if (source->size < 0) return ENG_ERR_READ;
    return ENG_OK;
}

/* Reads count elements at offset, which must lie with them inside the file. */
template <class T>
int readAt(Source &source, long offset, T *to, long count) {
    const long bytes = count * static_cast<long>(sizeof(T));
    if (offset < 0 || offset > source.size || source.size - offset < bytes) return ENG_ERR_READ;
    if (std::fseek(source.file.get(), offset, SEEK_SET) != 0) return ENG_ERR_READ;
    if (std::fread(to, sizeof(T), static_cast<size_t>(count), source.file.get()) !=
        static_cast<size_t>(count)) {
        return ENG_ERR_READ;
    }
    return ENG_OK;
}

/* The section offset of word index (0 coarse, 1 fine, 3 projection); a negative offset or
 * one past the file's end is a damaged file (-123), whatever a later addition would make of
 * it. */
int sectionOffset(Source &source, int index, long *offset) {
    int32_t words[kOffsetWords];
    const int status = readAt(source, 0, words, kOffsetWords);
    if (status != ENG_OK) return status;
    if (words[index] < 0 || words[index] > source.size) return ENG_ERR_READ;
    *offset = words[index];
    return ENG_OK;
}

template <class T>
T *allocate(long count) {
    return static_cast<T *>(ceAllocate(static_cast<size_t>(count) * sizeof(T)));
}

template <class T>
void release(T *&table) {
    std::free(table);
    table = nullptr;
}

}  // namespace

void *ceAllocate(size_t bytes) {
#ifdef VQ_FAULT_INJECTION
    if (allocationsLeft == 0) return nullptr;
    if (allocationsLeft > 0) --allocationsLeft;
#endif
    return std::calloc(bytes == 0 ? 1 : bytes, 1);
}

#ifdef VQ_FAULT_INJECTION
void ceFailAllocationsAfter(long n) {
    allocationsLeft = n;
}
#endif

uint32_t ceCoarseMeanCode(uint8_t meanByte) {
    const uint32_t t = (((static_cast<uint32_t>(meanByte) - 128u) & 0xFFFFu) + 2u) >> 2;
    return t <= 31 ? 32 + t : 63;
}

uint32_t ceCoarseWeight(uint8_t w) {
    if (w > 63) return 15;
    const uint32_t t = (static_cast<uint32_t>(w) + 2u) >> 2;
    if (t == 16) return 15;
    return t == 0 ? 1 : t;
}

int readCeCoarseTable(const std::string &path) {
    Source source;
    int status = openSource(path, &source);
    long offset = 0;
    if (status == ENG_OK) status = sectionOffset(source, 0, &offset);
    if (status != ENG_OK) return status;
    std::unique_ptr<uint16_t[]> words(new (std::nothrow) uint16_t[2 * kCoarseWords]);
    ceModel.coarse = allocate<uint32_t>(kCoarseWords);
    if (!words || ceModel.coarse == nullptr) {
        release(ceModel.coarse);
        return ENG_ERR_MEMORY;
    }
    status = readAt(source, offset, words.get(), 2 * kCoarseWords);
    if (status != ENG_OK) {
        release(ceModel.coarse);
        return status;
    }
    for (long i = 0; i < kCoarseWords; ++i) {
        const uint16_t mean = words[i], weight = words[kCoarseWords + i];
        ceModel.coarse[i] = ceCoarseWeight(static_cast<uint8_t>(weight >> 8)) << 16 |
                            ceCoarseMeanCode(static_cast<uint8_t>(mean >> 8)) << 10 |
                            ceCoarseWeight(static_cast<uint8_t>(weight & 0xFF)) << 6 |
                            ceCoarseMeanCode(static_cast<uint8_t>(mean & 0xFF));
    }
    return ENG_OK;
}

int readCeFineTable(const std::string &path) {
    Source source;
    int status = openSource(path, &source);
    long offset = 0;
    if (status == ENG_OK) status = sectionOffset(source, 1, &offset);
    if (status != ENG_OK) return status;
    auto fail = [](int s) {
        release(ceModel.fineMeans);
        release(ceModel.fineWeights);
        release(ceModel.fineBiases);
        return s;
    };
    std::unique_ptr<int16_t[]> means(new (std::nothrow) int16_t[kFineValues]);
    ceModel.fineMeans = allocate<int32_t>(kFineValues);
    ceModel.fineWeights = allocate<int16_t>(kFineValues);
    ceModel.fineBiases = allocate<int32_t>(kCeClasses);
    if (!means || ceModel.fineMeans == nullptr || ceModel.fineWeights == nullptr ||
        ceModel.fineBiases == nullptr) {
        return fail(ENG_ERR_MEMORY);
    }
    status = readAt(source, offset, means.get(), kFineValues);
    if (status == ENG_OK)
        status = readAt(source, offset + 2 * kFineValues, ceModel.fineWeights, kFineValues);
    if (status == ENG_OK) {
        status = readAt(source, offset + 4 * kFineValues, ceModel.fineBiases, kCeClasses);
    }
    if (status != ENG_OK) return fail(status);
    /* Kept as int32: a stored mean near the int16 limit would not survive the offset. */
    for (long i = 0; i < kFineValues; ++i) ceModel.fineMeans[i] = means[i] + 8192;
    return ENG_OK;
}

int readCeMqdfModel(const std::string &path) {
    platform::mapping::MappedFile &file = discriminantFile();
    if (!file.open(path, platform::mapping::Access::ReadOnly)) {
        return errno == ENOMEM ? ENG_ERR_MEMORY : ENG_ERR_OPEN;
    }
    if (file.size() < kDiscriminantBytes) {
        file.close();
        return ENG_ERR_READ;
    }
    uint8_t *at = file.data();
    const auto take = [&at](auto *&table, long count) {
        table = reinterpret_cast<std::remove_reference_t<decltype(table)>>(at);
        at += count * static_cast<long>(sizeof *table);
    };
    take(ceModel.means, kFineValues);
    take(ceModel.eigenvectors, kEigenValues);
    take(ceModel.eigenWeights, kPerAxisValues);
    take(ceModel.projectedMeans, kPerAxisValues);
    take(ceModel.divisors, kCeClasses);
    take(ceModel.addends, kCeClasses);
    discriminantBudget().watch(file, kDiscriminantHeldBytes);
    return ENG_OK;
}

void ceNoteDiscriminantClass(int32_t c) {
    platform::mapping::PageBudget &budget = discriminantBudget();
    const CeModel &m = ceModel;
    const auto axes = static_cast<size_t>(kCeAxes), eigen = static_cast<size_t>(kCeEigenAxes);
    const auto at = static_cast<size_t>(c);
    budget.touch(m.means + at * axes, axes * sizeof *m.means);
    budget.touch(m.eigenvectors + at * eigen * axes, eigen * axes * sizeof *m.eigenvectors);
    budget.touch(m.eigenWeights + at * eigen, eigen * sizeof *m.eigenWeights);
    budget.touch(m.projectedMeans + at * eigen, eigen * sizeof *m.projectedMeans);
    budget.touch(m.divisors + at, sizeof *m.divisors);
    budget.touch(m.addends + at, sizeof *m.addends);
}

int readCeClassDirections(const std::string &path) {
    Source source;
    int status = openSource(path, &source);
    long offset = 0;
    if (status == ENG_OK) status = sectionOffset(source, 3, &offset);
    if (status != ENG_OK) return status;
    ceModel.directions = allocate<int16_t>(kCeClasses);
    if (ceModel.directions == nullptr) return ENG_ERR_MEMORY;
    status = readAt(source, offset + kDirectionsOffset, ceModel.directions, kCeClasses);
    if (status != ENG_OK) release(ceModel.directions);
    return status;
}

int readCeCharTable(const std::string &path) {
    Source source;
    int status = openSource(path, &source);
    if (status != ENG_OK) return status;
    int32_t count = 0;
    status = readAt(source, 0, &count, 1);
    if (status != ENG_OK) return status;
    if (count != kCeClasses) return ENG_ERR_READ;
    std::unique_ptr<uint8_t[]> records(new (std::nothrow) uint8_t[kCeClasses * kCharRecordBytes]);
    ceModel.texts = allocate<char>(3L * (kCeClasses + 1));
    ceModel.codes = allocate<uint16_t>(kCeClasses + 1);
    auto fail = [](int s) {
        release(ceModel.texts);
        release(ceModel.codes);
        return s;
    };
    if (!records || ceModel.texts == nullptr || ceModel.codes == nullptr) {
        return fail(ENG_ERR_MEMORY);
    }
    status = readAt(source, 4, records.get(), kCeClasses * kCharRecordBytes);
    if (status != ENG_OK) return fail(status);
    for (int32_t c = 0; c < kCeClasses; ++c) {
        const uint8_t *r = records.get() + c * kCharRecordBytes;
        /* The file gives three raw bytes; the third is the text's end. */
        ceModel.texts[3 * c] = static_cast<char>(r[0]);
        ceModel.texts[3 * c + 1] = static_cast<char>(r[1]);
        ceModel.texts[3 * c + 2] = '\0';
        ceModel.codes[c] = static_cast<uint16_t>(r[3] | r[4] << 8);
    }
    return ENG_OK;
}

int enableAllCeClasses() {
    ceModel.enabled = allocate<int16_t>(kCeClasses);
    if (ceModel.enabled == nullptr) return ENG_ERR_MEMORY;
    for (int32_t c = 0; c < kCeClasses; ++c) ceModel.enabled[c] = 1;
    return ENG_OK;
}

int readCeProjection(const std::string &path) {
    Source source;
    int status = openSource(path, &source);
    long offset = 0;
    if (status == ENG_OK) status = sectionOffset(source, 3, &offset);
    if (status != ENG_OK) return status;
    auto fail = [](int s) {
        release(ceModel.projection);
        release(ceModel.axisBiases);
        release(ceModel.axisScales);
        return s;
    };
    ceModel.projection = allocate<float>(kProjectionValues);
    ceModel.axisBiases = allocate<float>(kCeFileAxes);
    ceModel.axisScales = allocate<float>(kCeFileAxes);
    if (ceModel.projection == nullptr || ceModel.axisBiases == nullptr ||
        ceModel.axisScales == nullptr) {
        return fail(ENG_ERR_MEMORY);
    }
    status = readAt(source, offset, ceModel.projection, kProjectionValues);
    if (status == ENG_OK) {
        status = readAt(source, offset + kProjectionValues * 4, ceModel.axisBiases, kCeFileAxes);
    }
    if (status == ENG_OK) {
        status = readAt(source, offset + (kProjectionValues + kCeFileAxes) * 4, ceModel.axisScales,
                        kCeFileAxes);
    }
    return status == ENG_OK ? ENG_OK : fail(status);
}

namespace {

int32_t directionByFormula(int32_t dx, int32_t dy) {
    if (dx == 0 && dy == 0) return 30;
    double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx));
    if (angle < 0) angle += 6.2832;
    const auto code = static_cast<int32_t>(angle * 19.09854851031322 + 0.5);
    return code == 120 ? 0 : code;
}

}  // namespace

int32_t ceDirectionCode(int32_t dx, int32_t dy) {
    if (ceModel.directionTable == nullptr || dx < -kReach || dx > kReach || dy < -kReach ||
        dy > kReach) {
        return directionByFormula(dx, dy);
    }
    return ceModel.directionTable[(dx + kReach) * kSide + dy + kReach];
}

int buildCeLookupTables() {
    ceModel.blockIndex = allocate<uint8_t>(64 * 64);
    ceModel.directionTable = allocate<int16_t>(kSide * kSide);
    ceModel.squares = allocate<int32_t>(kCeSquareEntries);
    if (ceModel.blockIndex == nullptr || ceModel.directionTable == nullptr ||
        ceModel.squares == nullptr) {
        release(ceModel.blockIndex);
        release(ceModel.directionTable);
        release(ceModel.squares);
        return ENG_ERR_MEMORY;
    }
    for (int32_t r = 0; r < 64; ++r) {
        for (int32_t c = 0; c < 64; ++c) {
            ceModel.blockIndex[r * 64 + c] = static_cast<uint8_t>(8 * (r / 8) + c / 8);
        }
    }
    for (int32_t dx = -kReach; dx <= kReach; ++dx) {
        for (int32_t dy = -kReach; dy <= kReach; ++dy) {
            ceModel.directionTable[(dx + kReach) * kSide + dy + kReach] =
                static_cast<int16_t>(directionByFormula(dx, dy));
        }
    }
    for (int32_t i = 0; i < kCeSquareEntries; ++i) ceModel.squares[i] = (i - 8192) * (i - 8192);
    return ENG_OK;
}

}  // namespace eng

using eng::ceModel;

/*
 * loadCeClassifier: loads the three model files of the folder and builds the lookup tables.
 *   in:  folder, the data folder as the caller gave it (a final "/" or not)
 *   Return: 1, or the status of the first reader that failed (-121, -123, -111); nothing is
 *           left loaded after a failure
 * Notes:
 *   1. "ceCtbl.data" is named by the folder's layout but never opened.
 *   2. The kind-flag table of the company-name re-reading is cleared.
 */
int loadCeClassifier(const char *folder) {
    if (folder == nullptr) return ENG_ERR_OPEN;
    std::string base = folder;
    if (base.empty()) base = ".";
    if (base.back() != '/') base += '/';
    const std::string templates = base + "quorv10gold_ce.lin";
    const std::string discriminant = base + "ceNSB.dic";
    const std::string chars = base + "ceCharTbl.dat";
    // The file of the step that failed is named with its status (vkt_data_errors.h).
    const std::string *failedFile = &templates;
    int status = eng::readCeCoarseTable(templates);
    if (status == ENG_OK) status = eng::readCeFineTable(templates);
    if (status == ENG_OK && (status = eng::readCeMqdfModel(discriminant)) != ENG_OK) {
        failedFile = &discriminant;
    }
    if (status == ENG_OK) status = eng::readCeClassDirections(templates);
    if (status == ENG_OK && (status = eng::readCeCharTable(chars)) != ENG_OK) failedFile = &chars;
    if (status == ENG_OK) status = eng::enableAllCeClasses();
    if (status == ENG_OK) status = eng::readCeProjection(templates);
    if (status == ENG_OK) status = eng::buildCeLookupTables();
    if (status != ENG_OK) {
        freeCeClassifier();
        return vktRefuseDataFile(*failedFile, vktStatusReason(status), status);
    }
    for (eng::CeKindFlag &pair : eng::ceKindFlags) pair.flag = 0;
    return ENG_OK;
}

void freeCeClassifier(void) {
    eng::CeModel &m = ceModel;
    for (void *table : {static_cast<void *>(m.coarse), static_cast<void *>(m.fineMeans),
                        static_cast<void *>(m.fineWeights), static_cast<void *>(m.fineBiases),
                        static_cast<void *>(m.directions), static_cast<void *>(m.projection),
                        static_cast<void *>(m.axisBiases), static_cast<void *>(m.axisScales),
                        static_cast<void *>(m.texts), static_cast<void *>(m.codes),
                        static_cast<void *>(m.enabled), static_cast<void *>(m.blockIndex),
                        static_cast<void *>(m.directionTable), static_cast<void *>(m.squares)}) {
        std::free(table);
    }
    /* The discriminant model's tables lie in its mapped file. */
    eng::discriminantFile().close();
    m = eng::CeModel{};
}
