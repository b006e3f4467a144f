// The Chinese build's text readers over a fuzzed file: the name-list reader (a word tree, then a
// surname walk over it) and the GB-Big5 code-table reader (the file as both tables).
#include <cstddef>
#include <cstdint>

#include "../scratch_file.h"
#include "chn_stage.h"
#include "enomen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_chn_names");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;

    WordTrieNode root{};
    if (eng::loadWordTreeFile(path.c_str(), &root) == ENG_OK && root.child != nullptr) {
        // Walk the first word back through the tree.
        RECG chars[4] = {};
        const WordTrieNode *node = root.child;
        for (int i = 0; i < 4 && node != nullptr; ++i, node = node->child) {
            chars[i].candCount = 1;
            chars[i].code[0] = node->code;
            if (i > 0) chars[i - 1].Np = &chars[i];
        }
        int32_t count = 0;
        eng::lookupSurname_CHN(&chars[0], 4, &count, &root);
    }
    freeWordTreeDic(&root);

    eng::CodeTables tables;
    if (eng::loadCodeTables(&tables, path.c_str(), path.c_str()) == 0) {
        volatile uint16_t sum = 0;
        for (int32_t i = 0; i < tables.entryCount; i += 97)
            sum = static_cast<uint16_t>(sum + (tables.first[i] ^ tables.second[i]));
    }
    engineFree(tables.first);
    engineFree(tables.second);
    return 0;
}
