// Fuzz target: the ce classifier's "ceCharTbl.dat" and the section offsets of its template
// file "quorv10gold_ce.lin". The input: 16 bytes, the template file's four little-endian int32
// offsets; a little-endian uint32 n, the zero bytes that follow them in the template file (at
// most 65,536, so every section lies beyond its end); the rest is "ceCharTbl.dat". Every
// template reader must refuse the small file, and the character table must load only with the
// class count 6777 and whole records, leaving no table behind otherwise.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../scratch_folder.h"
#include "ce/ce_classifier.h"
#include "classifiers/classifiers_stage.h"

namespace {

constexpr size_t kHeader = 16 + 4;
constexpr size_t kMaxBody = 65536;

uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < kHeader) return 0;
    std::vector<uint8_t> templates(16 + std::min<size_t>(le32(data + 16), kMaxBody), 0);
    std::memcpy(templates.data(), data, 16);
    const std::string &folder = vqfuzz::scratchFolder("fuzz_ce_model");
    const std::string templateFile = folder + "/quorv10gold_ce.lin";
    const std::string charFile = folder + "/ceCharTbl.dat";
    if (!vqfuzz::writeScratch(templateFile, templates.data(), templates.size()) ||
        !vqfuzz::writeScratch(charFile, data + kHeader, size - kHeader)) {
        return 0;
    }
    const eng::CeModel &m = eng::ceModel;
    if (eng::readCeCoarseTable(templateFile) == 1 || eng::readCeFineTable(templateFile) == 1 ||
        eng::readCeClassDirections(templateFile) == 1 || eng::readCeProjection(templateFile) == 1) {
        __builtin_trap();
    }
    if (m.coarse != nullptr || m.fineMeans != nullptr || m.directions != nullptr ||
        m.projection != nullptr) {
        __builtin_trap();
    }
    const bool whole = size - kHeader >= 4 + 6777 * 5 && le32(data + kHeader) == 6777;
    const int status = eng::readCeCharTable(charFile);
    if ((status == 1) != whole) __builtin_trap();
    if (status == 1) {
        for (int32_t c = 0; c < eng::kCeClasses; ++c) {
            if (m.texts[3 * c + 2] != '\0') __builtin_trap();
        }
    } else if (m.texts != nullptr || m.codes != nullptr) {
        __builtin_trap();
    }
    freeCeClassifier();
    return 0;
}
