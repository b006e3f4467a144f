// Fuzz target: the input is read as a sequence file (and the code tables are built over it,
// every sequence looked up and sized) and parsed as a character-kind set text, as the build
// linked reads set files (fuzz/code_vocabulary_chn links the Chinese build).
#include <cstdint>
#include <string>
#include <vector>

#include "../scratch_file.h"
#include "code_vocabulary.h"
#include "classifiers/classifiers_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_code_vocabulary");
    if (vqfuzz::writeScratch(path, data, size) &&
        eng::buildCodePropertyTable(path.c_str(), nullptr, 0, nullptr, 0, 1) == 1) {
        uint16_t codes[eng::kSeqMaxCodes + 1];
        uint8_t bytes[2 * eng::kSeqMaxCodes + 1];
        for (int32_t i = 0; i < eng::sequences.count; ++i) {
            const uint16_t code = eng::sequences.records[i].code;
            if (lookupTransCode(code, codes, nullptr, 0) != 1) __builtin_trap();
            if (sizeSequenceCode(code, bytes) != 1) __builtin_trap();
        }
    }
    eng::freeCodeTables();

    std::vector<uint8_t> table(eng::kCodeCount, 0);
    eng::parseCharKindText(reinterpret_cast<const char *>(data), size, table.data(),
                           eng::buildKindTextBytes());
    return 0;
}
