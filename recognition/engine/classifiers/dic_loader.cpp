/*
 * dic_loader.cpp: loading and releasing the main classifier's dictionaries.
 *
 *   Entries     loadTemplateDics, freeTemplateDics
 *   Steps       the prototype tree, the pair table, the coarse and fine dictionaries, the
 *               learned templates, the code tables, the gold classifier, the second-opinion
 *               table
 *
 * Files are little-endian records without header (the fine dictionary and the pair table have
 * the field order below). Every read is checked, every count is checked against what the file
 * can still hold before anything is allocated for it, and every failure releases what was
 * loaded, so that a failed start leaves nothing behind and a later start begins clean.
 *
 * The tree files declare no counts, so a file cut to a whole number of records, or zeroed,
 * is found by what the files say of each other: every link names a prototype that exists,
 * every prototype above has a link and every one below is reached, a level's prototypes do not
 * all hold zero features, no coarse template has the code 0, and every green prototype has
 * leaves naming blue templates. A refusal records the file and the reason
 * (vkt_data_errors.h); a sub-loader that gives none has its file named with its status.
 */
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "code_vocabulary.h"
#include "classifier_dic_reader.h"
#include "engine_state.h"
#include "gold/gold_classifier.h"
#include "learned_store.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"
#include "template_dics.h"
#include "platform/mapped_file.h"
#include "vkt_data_errors.h"
#include "base/char_records_stage.h"

namespace eng {

namespace {

constexpr int32_t kMaxFineDimension = 456;
/* Bytes "KwCharTbl.dat" supplies: every code but 0xFFFF. */
constexpr int32_t kSecondOpinionBytes = 65535;

/* The small kana measured at half the character size (っ is lower still). */
constexpr uint16_t kSmallKana[] = {0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3,
                                   0x82E5, 0x82EC, 0x8340, 0x8342, 0x8344, 0x8346, 0x8348,
                                   0x8362, 0x8383, 0x8385, 0x8387, 0x838E, 0x8395, 0x8396};
constexpr uint16_t kSmallTsu = 0x82C1;

template <class T>
T *allocRecords(int64_t count) {
    return static_cast<T *>(
        CALLOC(static_cast<unsigned long>(std::max<int64_t>(count, 1)), sizeof(T)));
}

using Reader = DicReader;

/* A file of fixed records read whole into a new block with extra spare records. */
template <class T>
int loadRecordFile(const char *path, T **out, int32_t *count, int32_t extra) {
    int32_t fileSize = 0, n = 0;
    const int status = getFileRecordCount(path, sizeof(T), &fileSize, &n);
    if (status != ENG_OK) return status;
    T *block = allocRecords<T>(static_cast<int64_t>(n) + extra);
    if (block == nullptr) return ENG_ERR_DIC_MEMORY;
    *out = block;
    Reader file(path);
    if (!file.opened()) return ENG_ERR_OPEN;
    if (!file.read(block, static_cast<size_t>(n) * sizeof(T))) return ENG_ERR_READ;
    *count = n;
    return ENG_OK;
}

/* A level of prototypes and its links to the next level, sorted, with their first index. */
int loadTreeLevel(const char *protoPath, const char *linkPath, ProtoRecord **protos,
                  int32_t *protoCount, LinkRecord **links, int32_t *linkCount, LinkRecord ***first,
                  const char **current) {
    *current = protoPath;
    int status = loadRecordFile(protoPath, protos, protoCount, 0);
    if (status != ENG_OK) return status;
    *current = linkPath;
    status = loadRecordFile(linkPath, links, linkCount, 1);
    if (status != ENG_OK) return status;
    return buildLinkIndex(*links, *linkCount, *protoCount, first);
}

/* ---- The tree's agreement ---- */

bool allZero(const uint8_t (&vec)[COARSE_FEATURE_SIZE]) {
    return std::all_of(std::begin(vec), std::end(vec), [](uint8_t b) { return b == 0; });
}

std::string recordsText(int32_t count, size_t recordBytes) {
    return std::to_string(static_cast<int64_t>(count) * static_cast<int64_t>(recordBytes)) +
           " bytes (" + std::to_string(count) + " records)";
}

/* A level whose every prototype holds only zero features (a zeroed file; one such prototype
 * among others is a prototype at the origin): 1, or -128 naming the file. */
int checkPrototypes(const char *path, const ProtoRecord *protos, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (!allZero(protos[i].vec)) return ENG_OK;
    }
    if (count == 0) return ENG_OK;
    return vktRefuseDataFile(path, "all " + std::to_string(count) + " prototypes hold no features",
                             ENG_ERR_DIC_CONTENT);
}

/*
 * One level of links between two levels of prototypes: every link names an upper and a lower
 * prototype that exist (else the file that holds too few is named), every upper prototype has
 * a link and, below a level that is not empty, every lower one is reached (else the link file
 * is named). 1 or -128.
 */
int checkLinks(const char *upperPath, int32_t upperCount, const char *linkPath,
               const LinkRecord *links, int32_t linkCount, const char *lowerPath,
               int32_t lowerCount) {
    std::vector<uint8_t> linked(static_cast<size_t>(upperCount), 0);
    std::vector<uint8_t> reached(static_cast<size_t>(lowerCount), 0);
    const std::string linkName = vktFileNameOf(linkPath);
    for (int32_t k = 0; k < linkCount; ++k) {
        const LinkRecord &l = links[k];
        if (l.parent >= static_cast<uint32_t>(upperCount)) {
            return vktRefuseDataFile(upperPath,
                                     recordsText(upperCount, sizeof(ProtoRecord)) + ", but " +
                                         linkName + " links record " + std::to_string(l.parent),
                                     ENG_ERR_DIC_CONTENT);
        }
        if (l.child >= static_cast<uint32_t>(lowerCount)) {
            return vktRefuseDataFile(lowerPath,
                                     recordsText(lowerCount, sizeof(ProtoRecord)) + ", but " +
                                         linkName + " links record " + std::to_string(l.child),
                                     ENG_ERR_DIC_CONTENT);
        }
        linked[l.parent] = 1;
        reached[l.child] = 1;
    }
    // Prototypes the links leave out: the link file is named.
    const auto leftOut = [&](const std::vector<uint8_t> &seen, const char *path,
                             const char *how) -> int {
        const auto missing = std::count(seen.begin(), seen.end(), 0);
        if (missing == 0) return ENG_OK;
        return vktRefuseDataFile(linkPath,
                                 recordsText(linkCount, sizeof(LinkRecord)) + ": " +
                                     std::to_string(missing) + " of the " +
                                     std::to_string(seen.size()) + " prototypes of " +
                                     vktFileNameOf(path) + how,
                                 ENG_ERR_DIC_CONTENT);
    };
    int status = leftOut(linked, upperPath, " have no link");
    // An empty upper level (no tree at all) reaches nothing and is no damage.
    if (status == ENG_OK && upperCount > 0)
        status = leftOut(reached, lowerPath, " are reached by no link");
    return status;
}

/*
 * Every green prototype's leaf group has a leaf, and every coarse leaf names a template of the
 * blue dictionary: 1, or -128 naming the leaf file (cut or zeroed, it leaves groups empty).
 */
int checkLeaves(const char *greenspl) {
    for (int32_t i = 0; i < dics.leafCount; ++i) {
        const LeafRecord &leaf = dics.leaves[i];
        if (leaf.kind >= 0 && leaf.templ >= static_cast<uint32_t>(dics.blueCount)) {
            return vktRefuseDataFile(greenspl,
                                     "a leaf names template " + std::to_string(leaf.templ) +
                                         " of the " + std::to_string(dics.blueCount) +
                                         " of quorv10blue.lin",
                                     ENG_ERR_DIC_CONTENT);
        }
    }
    int32_t empty = 0;
    for (int32_t i = 0; i < dics.greenCount; ++i) {
        const uint32_t group = dics.green[i].group;
        if (group > static_cast<uint32_t>(dics.greenCount) || dics.firstLeaf == nullptr ||
            dics.firstLeaf[group] == nullptr) {
            ++empty;
        }
    }
    if (empty == 0) return ENG_OK;
    return vktRefuseDataFile(greenspl,
                             std::to_string(empty) + " of the " + std::to_string(dics.greenCount) +
                                 " prototypes of quorv10green.lin have no leaf",
                             ENG_ERR_DIC_CONTENT);
}

/* The three levels and their two link files agree: 1 or -128. */
int checkTree(const char *red, const char *yellow, const char *green, const char *redspl,
              const char *yellowspl) {
    int status = checkPrototypes(red, dics.red, dics.redCount);
    if (status == ENG_OK) status = checkPrototypes(yellow, dics.yellow, dics.yellowCount);
    if (status == ENG_OK) status = checkPrototypes(green, dics.green, dics.greenCount);
    if (status == ENG_OK) {
        status = checkLinks(red, dics.redCount, redspl, dics.redLinks, dics.redLinkCount, yellow,
                            dics.yellowCount);
    }
    if (status == ENG_OK) {
        status = checkLinks(yellow, dics.yellowCount, yellowspl, dics.yellowLinks,
                            dics.yellowLinkCount, green, dics.greenCount);
    }
    return status;
}

/* ---- The pair table ---- */

bool rangeInside(int64_t start, int64_t count, int64_t size) {
    return start >= 0 && count >= 0 && start + count <= size;
}

/* Every range of the table inside what it names: 1 or -128. */
int checkPairTable(const PairTable &p) {
    for (int32_t i = 0; i < p.indexCount; ++i) {
        const PairIndexRecord &r = p.index[i];
        const int32_t counts[2] = {r.forwardCount, r.backwardCount};
        const int32_t starts[2] = {r.forwardStart, r.backwardStart};
        for (int d = 0; d < 2; ++d) {
            if (counts[d] <= 0) continue;
            if (p.levelCount[d] < 1 || !rangeInside(starts[d], counts[d], p.entryCount[d][0])) {
                return ENG_ERR_DIC_CONTENT;
            }
        }
    }
    for (int d = 0; d < 2; ++d) {
        for (int32_t level = 0; level < p.levelCount[d]; ++level) {
            for (int32_t k = 0; k < p.entryCount[d][level]; ++k) {
                const PairTrieEntry &e = p.levels[d][level][k];
                if (e.code == 0) {
                    if (!rangeInside(e.start, -static_cast<int64_t>(e.count), p.resultCount)) {
                        return ENG_ERR_DIC_CONTENT;
                    }
                    continue;
                }
                if (e.count <= 0) continue;
                if (level + 1 >= p.levelCount[d] ||
                    !rangeInside(e.start, e.count, p.entryCount[d][level + 1])) {
                    return ENG_ERR_DIC_CONTENT;
                }
            }
        }
    }
    for (int32_t k = 0; k < p.resultCount; ++k) {
        if (p.results[k] < 0 || p.results[k] >= p.sequenceCount) return ENG_ERR_DIC_CONTENT;
    }
    return ENG_OK;
}

/* Reads an int32 count and that many records of T: 1, -111, -123 or -128. */
template <class T>
int readCountedBlock(Reader &file, T **out, int32_t *count) {
    int32_t n = 0;
    if (!file.get(n)) return ENG_ERR_READ;
    if (n < 0) return ENG_ERR_DIC_CONTENT;
    if (!file.holds(n, sizeof(T))) return ENG_ERR_READ;
    *out = allocRecords<T>(n);
    if (*out == nullptr) return ENG_ERR_MEMORY;
    if (!file.read(*out, static_cast<size_t>(n) * sizeof(T))) return ENG_ERR_READ;
    *count = n;
    return ENG_OK;
}

int loadPairTable(const char *path) {
    PairTable &p = dics.pairs;
    Reader file(path);
    if (!file.opened()) return ENG_ERR_OPEN;
    int status = readCountedBlock(file, &p.index, &p.indexCount);
    if (status != ENG_OK) return status;
    int16_t levels[2];
    if (!file.get(levels[0]) || !file.get(levels[1])) return ENG_ERR_READ;
    for (int d = 0; d < 2; ++d) {
        if (levels[d] < 0 || levels[d] > kPairMaxLevels) return ENG_ERR_DIC_CONTENT;
    }
    for (int d = 0; d < 2; ++d) {
        for (int32_t level = 0; level < levels[d]; ++level) {
            status = readCountedBlock(file, &p.levels[d][level], &p.entryCount[d][level]);
            if (status != ENG_OK) return status;
            p.levelCount[d] = static_cast<int16_t>(level + 1);
        }
    }
    status = readCountedBlock(file, &p.results, &p.resultCount);
    if (status != ENG_OK) return status;
    status = readCountedBlock(file, &p.sequences, &p.sequenceCount);
    if (status != ENG_OK) return status;
    return checkPairTable(p);
}

/* ---- The coarse and fine dictionaries ---- */

int loadBlueDic(const char *path) {
    const int status = loadRecordFile(path, &dics.blue, &dics.blueCount, 0);
    if (status != ENG_OK) return status;
    for (int32_t i = 0; i < dics.blueCount; ++i) {
        const TemplateRecord &t = dics.blue[i];
        if (t.code == 0) {
            return vktRefuseDataFile(path, "template " + std::to_string(i) + " has the code 0",
                                     ENG_ERR_DIC_CONTENT);
        }
    }
    for (int32_t i = 0; i < dics.blueCount; ++i) {
        TemplateRecord &t = dics.blue[i];
        if (t.sizeClass == 0) t.sizeClass = 15;
        if (t.norm == 0) {
            t.norm = std::sqrt(static_cast<float>(dotBytes(COARSE_FEATURE_SIZE, t.vec, t.vec)));
        }
    }
    return ENG_OK;
}

/* The fine dictionary read field by field from its mapping, with the same checks as Reader. */
class MappedReader {
public:
    explicit MappedReader(const platform::mapping::MappedFile &file)
        : start_(file.data()), at_(file.data()), left_(file.size()) {}
    /* Bytes read or passed so far. */
    size_t offset() const { return static_cast<size_t>(at_ - start_); }
    bool holds(int64_t count, int64_t size) const {
        return count >= 0 && count * size <= static_cast<int64_t>(left_);
    }
    bool read(void *out, size_t bytes) {
        if (bytes > left_) return false;
        if (bytes > 0) std::memcpy(out, at_, bytes);
        return skip(bytes) != nullptr;
    }
    template <class T>
    bool get(T &value) {
        return read(&value, sizeof value);
    }
    /* The next bytes in place, passed over; null when fewer are left. */
    const uint8_t *skip(size_t bytes) {
        if (bytes > left_) return nullptr;
        const uint8_t *start = at_;
        at_ += bytes;
        left_ -= bytes;
        return start;
    }

private:
    const uint8_t *start_;
    const uint8_t *at_;
    size_t left_;
};

/* Bytes of templates read before their pages are let go again. */
constexpr size_t kFineDropBytes = size_t{4} << 20;

/* The templates, their vectors left in the mapping (read-only pages, so a stored norm of 0 is
 * computed into the record, not the file). Reading the records' heads touches every page of
 * the file; the pages are let go every few megabytes, so that only those of the codes a card
 * compares come back into memory, and the start's peak holds a few of them. */
int readFineTemplates(MappedReader &file) {
    int32_t n = 0;
    if (!file.get(n)) return ENG_ERR_READ;
    if (n < 0) return ENG_ERR_DIC_CONTENT;
    float a = 0, b = 0;
    if (!file.get(a) || !file.get(b)) return ENG_ERR_READ;
    dics.A = a;
    dics.B = b;
    const int64_t D = dics.D;
    if (!file.holds(n, 15 + 4 * D)) return ENG_ERR_READ;
    dics.fine = allocRecords<FineTemplate>(n);
    if (dics.fine == nullptr) return ENG_ERR_MEMORY;
    dics.fineCount = n;
    dics.fineMapped = true;
    const size_t vecBytes = static_cast<size_t>(D) * sizeof(float);
    size_t dropFrom = file.offset();
    for (int32_t j = 0; j < n; ++j) {
        if (file.offset() - dropFrom >= kFineDropBytes) {
            fineDicFile().dropPages(dropFrom, file.offset());
            dropFrom = file.offset();
        }
        FineTemplate &f = dics.fine[j];
        if (!file.get(f.code) || !file.get(f.sizeClass) || !file.get(f.keptA) ||
            !file.get(f.keptB) || !file.get(f.norm)) {
            return ENG_ERR_READ;
        }
        const uint8_t *values = file.skip(vecBytes);
        if (values == nullptr) return ENG_ERR_READ;
        f.vec = reinterpret_cast<float *>(const_cast<uint8_t *>(values));
        if (f.norm == 0) {
            float sq = 0;
            for (int64_t k = 0; k < D; ++k) {
                float v;
                std::memcpy(&v, values + k * sizeof(float), sizeof v);
                sq += v * v;
            }
            f.norm = std::sqrt(sq);
        }
    }
    fineDicFile().dropPages(dropFrom, file.offset());
    return ENG_OK;
}

/* The calibration, the ambiguity values and the typical sizes that follow the templates. */
int readFineTail(MappedReader &file) {
    float g1 = 0, g2 = 0;
    if (!file.get(g1) || !file.get(g2)) return ENG_ERR_READ;
    dics.G1 = static_cast<float>(g1 * 0.9);
    dics.G2 = static_cast<float>(g2 * 0.9);
    float amb[8];
    if (!file.read(amb, sizeof amb)) return ENG_ERR_READ;
    dics.amb = {amb[0], amb[1], amb[2], amb[3], amb[4], amb[5], amb[6], amb[7]};
    uint8_t *widths = codeWidthTable();
    uint8_t *heights = codeHeightTable();
    std::memset(widths, 100, kCodeCount);
    std::memset(heights, 100, kCodeCount);
    int32_t c = 0;
    if (!file.get(c)) return ENG_ERR_READ;
    if (c < 0) return ENG_ERR_DIC_CONTENT;
    if (!file.holds(c, 6)) return ENG_ERR_READ;
    for (int32_t i = 0; i < c; ++i) {
        uint16_t entry[3];
        if (!file.read(entry, sizeof entry)) return ENG_ERR_READ;
        if (entry[0] <= 0x813F) return ENG_ERR_READ;
        widths[entry[0]] = static_cast<uint8_t>(entry[1]);
        heights[entry[0]] = static_cast<uint8_t>(entry[2]);
    }
    return ENG_OK;
}

/* The fine dictionary: 1, -111, -121, -123 or -128. */
int loadFineDic(const char *path) {
    platform::mapping::MappedFile &mapped = fineDicFile();
    if (!mapped.open(path, platform::mapping::Access::ReadOnly)) {
        return errno == ENOMEM ? ENG_ERR_MEMORY : ENG_ERR_OPEN;
    }
    MappedReader file(mapped);
    float h0 = 0, h1 = 0;
    uint16_t dims[3];
    if (!file.get(h0) || !file.get(h1) || !file.read(dims, sizeof dims)) return ENG_ERR_READ;
    const int32_t D = dims[0], S = dims[1], F = dims[2];
    /* The projection reads directional values S .. S + F - 1. */
    if (D > kMaxFineDimension || S > kMaxFineDimension || F > kMaxFineDimension ||
        S + F > kMaxFineDimension) {
        return ENG_ERR_DIC_CONTENT;
    }
    dics.h0 = h0;
    dics.h1 = h1;
    if (!file.holds(D, 4 * static_cast<int64_t>(F))) return ENG_ERR_READ;
    dics.projection = allocRecords<float *>(D);
    if (dics.projection == nullptr) return ENG_ERR_MEMORY;
    dics.D = static_cast<int16_t>(D);
    dics.S = static_cast<int16_t>(S);
    dics.F = static_cast<int16_t>(F);
    for (int32_t k = 0; k < D; ++k) {
        dics.projection[k] = allocRecords<float>(F);
        if (dics.projection[k] == nullptr) return ENG_ERR_MEMORY;
        if (!file.read(dics.projection[k], static_cast<size_t>(F) * sizeof(float))) {
            return ENG_ERR_READ;
        }
    }
    dics.interleaved = allocRecords<float>(interleavedRowsSize(D, F));
    if (dics.interleaved == nullptr) return ENG_ERR_MEMORY;
    interleaveRows(dics.projection, D, F, dics.interleaved);
    int status = readFineTemplates(file);
    if (status != ENG_OK) return status;
    status = readFineTail(file);
    if (status != ENG_OK) return status;
    for (uint16_t code : kSmallKana) {
        codeWidthTable()[code] = 50;
        codeHeightTable()[code] = 50;
    }
    codeWidthTable()[kSmallTsu] = 50;
    codeHeightTable()[kSmallTsu] = 40;
    makePowerTables(dics.h0, dics.h1, dics.t0, dics.t1);
    status = buildCodeIndex();
    if (status != ENG_OK) return status;
    dics.fineFlags = allocRecords<uint8_t>(dics.fineCount);
    return dics.fineFlags != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

int loadBlueAndPurpleDics(const char *blue, const char *purple, const char **current) {
    int status = prepareTemplateDics(DICT_SPACE_MAX);
    if (status != ENG_OK) return status;
    *current = blue;
    status = loadBlueDic(blue);
    if (status != ENG_OK) return status;
    *current = purple;
    return loadFineDic(purple);
}

int loadSecondOpinionTable(const std::string &path) {
    dics.secondOpinion = allocRecords<uint8_t>(kCodeCount);
    if (dics.secondOpinion == nullptr) return ENG_ERR_DIC_MEMORY;
    Reader file(path);
    if (!file.opened()) return ENG_ERR_OPEN;
    return file.read(dics.secondOpinion, kSecondOpinionBytes) ? ENG_OK : ENG_ERR_READ;
}

/* The folder of the dictionaries: the red path less its file name. */
std::string folderOfRedPath(const char *red) {
    const std::string path = red;
    const size_t name = std::strlen("quorv10red.lin");
    return path.size() >= name ? path.substr(0, path.size() - name) : std::string();
}

int loadAll(const char *red, const char *yellow, const char *green, const char *blue,
            const char *purple, const char *deepblue, const char *redspl, const char *yellowspl,
            const char *greenspl, const char *const *systemTemplates,
            const char *const *systemLeaves, int systemCount, const char *learned,
            const char *learnedLeaves, const char *sequenceFile, int level) {
    // The file a failure belongs to, for the reason when the step records none.
    const char *current = red;
    const auto failed = [&](int status) {
        if (vktDataFileError()[0] == '\0') {
            vktRefuseDataFile(current, vktStatusReason(status), status);
        }
        return status;
    };
    int status = loadTreeLevel(red, redspl, &dics.red, &dics.redCount, &dics.redLinks,
                               &dics.redLinkCount, &dics.redFirst, &current);
    if (status != ENG_OK) return failed(status);
    status = loadTreeLevel(yellow, yellowspl, &dics.yellow, &dics.yellowCount, &dics.yellowLinks,
                           &dics.yellowLinkCount, &dics.yellowFirst, &current);
    if (status != ENG_OK) return failed(status);
    current = green;
    status = loadRecordFile(green, &dics.green, &dics.greenCount, 0);
    if (status != ENG_OK) return failed(status);
    status = checkTree(red, yellow, green, redspl, yellowspl);
    if (status != ENG_OK) return status;
    current = deepblue;
    status = loadPairTable(deepblue);
    if (status != ENG_OK) return failed(status);
    status = loadBlueAndPurpleDics(blue, purple, &current);
    if (status != ENG_OK) return failed(status);
    // The leaves of the green prototypes are read with the learned templates: a leaf file that
    // does not open or is no whole number of records is named as such, the rest as learned.
    current = greenspl;
    status = getFileRecordCount(greenspl, sizeof(LeafRecord), nullptr, nullptr);
    if (status != ENG_OK) return failed(status);
    current = learned;
    status =
        loadLearnedTemplates(systemTemplates, systemLeaves, systemCount, learned, learnedLeaves);
    if (status != ENG_OK) return failed(status);
    status = checkLeaves(greenspl);
    if (status != ENG_OK) return status;

    dics.visited = allocRecords<uint8_t>(dics.blueCount);
    dics.candidates = allocRecords<TemplateRecord *>(static_cast<int64_t>(dics.blueCount) + 1);
    if (dics.visited == nullptr || dics.candidates == nullptr) return ENG_ERR_DIC_MEMORY;

    const int16_t tableState = isCodeTableLoaded();
    if (tableState != 1) {
        if (tableState == 2) freeCodeTables();
        current = sequenceFile;
        status = buildCodePropertyTable(sequenceFile, dics.blue, dics.blueCount, dics.fine,
                                        dics.fineCount, 1);
        if (status != ENG_OK) return failed(status);
    }
    status = sortSimilarCharTable();
    if (status != ENG_OK) return status;

    const std::string folder = folderOfRedPath(red);
    const std::string gold = folder + "quorv10gold.lin";
    current = gold.c_str();
    setGoldDicFolder(folder.c_str());
    status = initGoldClassifier();
    if (status < 0) return failed(status);

    const std::string secondOpinion = folder + "KwCharTbl.dat";
    current = secondOpinion.c_str();
    status = loadSecondOpinionTable(secondOpinion);
    if (status != ENG_OK) return failed(status);
    setRecgLevel(static_cast<int16_t>(level));
    return ENG_OK;
}

}  // namespace

}  // namespace eng

/*
 * loadTemplateDics
 *   in:     the nine dictionary paths, the system learned sets (none from the engine's
 *           start), the user's learned template and leaf paths, the sequence file, the folder
 *           (not read: files beside the red dictionary are found from its path), the level
 *   Return: 1; -110 no memory (-111 inside the fine dictionary or the pair table); -121 a file
 *           not opened or examined; -123 a short read; -128 a size or range out of bounds; a
 *           sub-loader's status
 * Notes:
 *   1. Anything loaded before is released first; every failure releases what was loaded.
 */
int loadTemplateDics(const char *red, const char *yellow, const char *green, const char *blue,
                     const char *purple, const char *deepblue, const char *redspl,
                     const char *yellowspl, const char *greenspl,
                     const char *const *systemLearnedTemplates,
                     const char *const *systemLearnedLeaves, int systemLearnedCount,
                     const char *learnedTemplates, const char *learnedLeaves,
                     const char *sequenceFile, const char *, int level) {
    for (const char *p :
         {red, yellow, green, blue, purple, deepblue, redspl, yellowspl, greenspl, sequenceFile}) {
        if (p == nullptr) return ENG_ERR_OPEN;
    }
    eng::releaseLearnedTemplates();
    eng::releaseTemplateDics();
    vktClearDataFileError();
    eng::setLearnedStorePaths(greenspl, learnedTemplates, learnedLeaves);
    const int status =
        eng::loadAll(red, yellow, green, blue, purple, deepblue, redspl, yellowspl, greenspl,
                     systemLearnedTemplates, systemLearnedLeaves, systemLearnedCount,
                     learnedTemplates, learnedLeaves, sequenceFile, level);
    if (status != ENG_OK) freeTemplateDics();
    return status;
}

/*
 * freeTemplateDics: releases the learned-template store, every dictionary structure, the
 * work area and, when built, the code tables. Safe when nothing or part is loaded.
 *   Return: 1
 */
int freeTemplateDics(void) {
    eng::releaseLearnedTemplates();
    eng::releaseTemplateDics();
    if (isCodeTableLoaded() != 0) eng::freeCodeTables();
    return ENG_OK;
}
