/*
 * postal_dics.cpp: opening and closing the seven postal and address dictionaries.
 *
 *   openPostalDics, closePostalDics
 *   Index checks      checkZipIndex, checkCityTreeIndex
 *
 * The engine opens them as the last step of its start and keeps them open, read-only, until
 * its end; the lookups seek and read one node at a time. Each file is mapped into memory and
 * its handle reads the mapping (fmemopen), so that a node costs a copy, not a seek and a read
 * of the file; a file that cannot be mapped is read through a plain handle. A lookup that meets a
 * node the file does not hold finds nothing, so the two dictionaries of the address correction have
 * their index levels read at the start: a file cut short, or zeroed, is refused there (-123, its
 * name and the reason recorded) instead of correcting every address as unknown.
 */
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/mapped_file.h"

#include "postal_dic_reader.h"
#include "engine_state.h"
#include "enomen.h"
#include "correction/correction_stage.h"
#include "vkt_data_errors.h"

namespace {

// The files in the order they are opened, each with its handle.
struct DicFile {
    const char *name;
    FILE *eng::PostalDicFiles::*handle;
};

constexpr DicFile kOpenOrder[] = {{"tesq_zip_b.dic", &eng::PostalDicFiles::zip},
                                  {"tesq_toshi_b.dic", &eng::PostalDicFiles::cityTree},
                                  {"tesq_addr_b.dic", &eng::PostalDicFiles::postal},
                                  {"tesq_toshi_gb.dic", &eng::PostalDicFiles::cityName},
                                  {"tesq_cities.dic", &eng::PostalDicFiles::latinCities},
                                  {"tesq_cities_jp.dic", &eng::PostalDicFiles::jpCities},
                                  {"tesq_towns_jp.dic", &eng::PostalDicFiles::jpTowns}};

constexpr FILE *eng::PostalDicFiles::*kCloseOrder[] = {
    &eng::PostalDicFiles::cityTree,    &eng::PostalDicFiles::zip,
    &eng::PostalDicFiles::postal,      &eng::PostalDicFiles::cityName,
    &eng::PostalDicFiles::latinCities, &eng::PostalDicFiles::jpCities,
    &eng::PostalDicFiles::jpTowns};

constexpr size_t kDicCount = std::size(kOpenOrder);

// The mappings the handles read, by the files' open order; each outlives its handle.
platform::mapping::MappedFile mappedDics[kDicCount];

// A read-only handle on the file at path: over its mapping when it can be mapped (the mapping
// kept in mapped), else a plain one. Null when it cannot be opened.
FILE *openDic(const std::string &path, platform::mapping::MappedFile &mapped) {
    if (mapped.open(path) && mapped.size() > 0) {
        if (FILE *handle = fmemopen(mapped.data(), mapped.size(), "r")) return handle;
    }
    mapped.close();
    return std::fopen(path.c_str(), "rb");
}

// The longest path built: the folder (at most ENG_MAX_FOLDER_LENGTH), "/" and a name.
constexpr size_t kMaxFilePath = 1024;

// A node at offset held whole by the file: empty, or why not.
std::string nodeProblem(FILE *file, uint32_t offset, pdic::DicBlock &node) {
    const int status = node.read(file, offset);
    if (status == PDIC_ERR_MEMORY) return "no memory for a node";
    if (status != PDIC_OK) return "its node at " + std::to_string(offset) + " lies past its end";
    return {};
}

// "tesq_zip_b.dic": the root with its 47 prefectures, each prefecture node, and the root of
// every city's town tree. Empty, or the reason.
std::string checkZipIndex(FILE *file) {
    pdic::DicBlock root;
    std::string why = nodeProblem(file, 0, root);
    if (!why.empty()) return why;
    if (root.length() < 1 || root.data()[0] != PDIC_PREFECTURES ||
        !pdic::entriesFit(root.length(), 1, PDIC_PREFECTURES, 3)) {
        return "its root does not list the 47 prefectures";
    }
    for (int p = 1; p <= PDIC_PREFECTURES; ++p) {
        pdic::DicBlock prefecture;
        why = nodeProblem(file, pdic::be24(root.data() + 1 + 3 * (p - 1)), prefecture);
        if (!why.empty()) return why;
        const uint32_t records = prefecture.length() < 1 ? 0 : prefecture.data()[0];
        if (prefecture.length() < 1 || !pdic::entriesFit(prefecture.length(), 1, records, 12)) {
            return "the node of prefecture " + std::to_string(p) + " is shorter than its count";
        }
        for (uint32_t i = 0; i < records; ++i) {
            const uint32_t town = pdic::be24(prefecture.data() + 1 + 12 * i + 9);
            if (town == 0) continue;
            pdic::DicBlock node;
            why = nodeProblem(file, town, node);
            if (!why.empty()) return why;
        }
    }
    return {};
}

// "tesq_toshi_b.dic": the tree's root, the group index and every group's root. Empty, or the
// reason.
std::string checkCityTreeIndex(FILE *file) {
    uint8_t head[3];
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(head, 1, 3, file) != 3) {
        return "shorter than its header";
    }
    pdic::DicBlock node;
    std::string why = nodeProblem(file, 3, node);
    if (!why.empty()) return why;
    // The index follows the header and the root: at an offset below 3 it is no index (the
    // header of a zeroed file points at itself).
    const uint32_t at = pdic::be24(head);
    if (at < 3) return "its group index offset " + std::to_string(at) + " lies in its header";
    pdic::DicBlock index;
    why = nodeProblem(file, at, index);
    if (!why.empty()) return why;
    const uint32_t groups = index.length() < 1 ? 0 : index.data()[0];
    if (index.length() < 1 || !pdic::entriesFit(index.length(), 1, groups, 3)) {
        return "its group index is shorter than its count";
    }
    for (uint32_t g = 1; g <= groups; ++g) {
        why = nodeProblem(file, pdic::be24(index.data() + 1 + 3 * (g - 1)), node);
        if (!why.empty()) return why;
    }
    return {};
}

// The index check of the file, when it has one: empty, or the reason.
std::string indexProblem(FILE *eng::PostalDicFiles::*handle, FILE *file) {
    std::string why;
    if (handle == &eng::PostalDicFiles::zip) why = checkZipIndex(file);
    if (handle == &eng::PostalDicFiles::cityTree) why = checkCityTreeIndex(file);
    std::clearerr(file);
    if (why.empty()) return why;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::clearerr(file);
    return std::to_string(size) + " bytes: " + why;
}

}  // namespace

/*
 * openPostalDics
 *   in: folder, the engine's data folder
 *   Return: 1 all seven open; 0 folder longer than 1000 characters (nothing opened); -121 a
 *           file that cannot be opened (or no folder); -123 "tesq_zip_b.dic" or
 *           "tesq_toshi_b.dic" whose index levels name a node past the file's end, whose root
 *           does not list the 47 prefectures (zip) or whose group index lies in its header
 *           (city tree): a file cut short or zeroed
 * Notes:
 *   1. "/" is put between folder and name when the folder does not end in one.
 *   2. On a failure the files opened before stay open until closePostalDics; the refused
 *      file is closed.
 */
int openPostalDics(const char *folder) {
    if (folder == nullptr) return ENG_ERR_OPEN;
    if (std::strlen(folder) > ENG_MAX_FOLDER_LENGTH) return ENG_NOTHING;
    std::string base = folder;
    if (base.empty() || base.back() != '/') base += '/';
    for (size_t i = 0; i < kDicCount; ++i) {
        const DicFile &file = kOpenOrder[i];
        const std::string path = base + file.name;
        if (path.size() > kMaxFilePath) return ENG_ERR_OPEN;
        platform::mapping::MappedFile mapped;
        FILE *handle = openDic(path, mapped);
        if (handle == nullptr) return vktRefuseDataFile(path, "cannot be opened", ENG_ERR_OPEN);
        const std::string why = indexProblem(file.handle, handle);
        if (!why.empty()) {
            std::fclose(handle);
            return vktRefuseDataFile(path, why, ENG_ERR_READ);
        }
        FILE *&slot = eng::postalDics.*file.handle;
        if (slot != nullptr) std::fclose(slot);
        slot = handle;
        mappedDics[i] = std::move(mapped);
    }
    return ENG_OK;
}

/*
 * closePostalDics
 *   Closes the open dictionaries (city tree, zip, postal, city name, Latin city, Japanese
 *   city and town files); a handle not open is passed over.
 */
void closePostalDics(void) {
    for (FILE *eng::PostalDicFiles::*handle : kCloseOrder) {
        FILE *&slot = eng::postalDics.*handle;
        if (slot != nullptr) std::fclose(slot);
        slot = nullptr;
    }
    for (platform::mapping::MappedFile &mapped : mappedDics) mapped.close();
}
