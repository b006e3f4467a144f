// Fuzz target: the input is the spelling dictionary file. It is loaded; when it loads, a field
// of one line reading "YRM DADA" (a second candidate on each box) is corrected against it, its
// words looked up in the trie and matched through the pair tables; then it is released.
#include <cstdint>
#include <cstring>

#include "../scratch_file.h"
#include "enomen.h"
#include "classifiers/spelling_stage.h"

namespace {

// A field of one line whose result records read the word, each with a second candidate.
void correctOnce() {
    initNodePools();
    FLD *list = nullptr;
    FLD *fld = appendFld(&list);
    LINE_FLD *line = fld != nullptr ? appendLineFld(&fld->Lp) : nullptr;
    const char *word = "YRM DADA";
    for (int i = 0; line != nullptr && word[i] != 0; ++i) {
        RECG *r = appendRecg(&line->Rrp);
        if (r == nullptr) break;
        r->box[0] = 10 * i;
        r->box[2] = 10 * i + 8;
        r->candCount = 2;
        if (word[i] == ' ') {
            r->code[0] = 0x8140;
            r->dist[0] = 0;
            continue;
        }
        r->code[0] = static_cast<uint16_t>(0x8260 + (word[i] - 'A'));
        r->code[1] = static_cast<uint16_t>(0x8281 + ((word[i] - 'A' + 1) % 26));
        r->dist[0] = 300;
        r->dist[1] = 320;
    }
    spellCorrectFld(fld);
    freeFldList(&list);
    freeAllNodePools();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_spell_dic");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    if (loadSpellDic(path.c_str()) == 1) correctOnce();
    freeSpellDic();
    return 0;
}
