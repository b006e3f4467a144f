// Fuzz target: the gold classifier's model file "quorv10gold.lin". The input describes the
// file rather than holding it (the file has 3,357,748 bytes): four little-endian int32 header
// offsets, a little-endian uint32 count of bytes cut from the end, then patches, each a
// little-endian uint32 position (taken modulo the file's size), a length byte and that many
// bytes written there. The rest of the file is zero. When the model loads, a small glyph is
// searched with it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "../ring_glyph.h"
#include "../scratch_folder.h"
#include "gold/gold_classifier.h"

namespace {

constexpr size_t kFileBytes = 3357748;

uint32_t le32(const uint8_t *p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    constexpr size_t kHeader = 16 + 4;
    if (size < kHeader) return 0;
    const size_t cut = std::min<size_t>(le32(data + 16), kFileBytes);
    std::vector<uint8_t> file(kFileBytes - cut, 0);
    if (!file.empty()) std::memcpy(file.data(), data, std::min<size_t>(16, file.size()));
    for (size_t at = kHeader; at + 5 <= size && !file.empty();) {
        const size_t position = le32(data + at) % file.size();
        const size_t length = std::min<size_t>(data[at + 4], size - at - 5);
        at += 5;
        const size_t fits = std::min(length, file.size() - position);
        std::memcpy(file.data() + position, data + at, fits);
        at += length;
    }
    const std::string &folder = vqfuzz::scratchFolder("fuzz_gold_model");
    if (!vqfuzz::writeScratch(folder + "/quorv10gold.lin", file.data(), file.size())) return 0;

    eng::resetGoldClassifierForTests();
    setGoldDicFolder(folder.c_str());
    if (initGoldClassifier() == 0) {
        uint16_t codes[50];
        int32_t dists[50];
        const std::vector<uint8_t> &page = vqfuzz::ringGlyphPage();
        const int count =
            recogGoldCandidates(page.data(), 4, 4, 27, 27, 4, codes, dists, nullptr, 3);
        if (count > 50) __builtin_trap();
    }
    return 0;
}
