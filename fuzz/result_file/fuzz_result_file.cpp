// Fuzz target: the input is a result file, read header only and whole, then written again.
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "enomen.h"
#include "result_file.h"

// The node pools are set up once for the process and kept, so whatever an input allocates must be
// given back before the next one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool pools = [] {
        initNodePools();
        return true;
    }();
    (void)pools;
    const std::string &path = vqfuzz::scratchFile("fuzz_result_file");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    for (int whole : {0, 1}) {
        FLD *users = nullptr;
        CellStruct cells{};
        char title[64];
        int16_t value = 0;
        if (readResultFile(&users, title, sizeof title, &value, &cells, path.c_str(), whole) ==
                ENG_OK &&
            whole != 0) {
            // Overwrites the file just read, which does no harm because the whole read is the last
            // pass.
            writeResultFile(users, title, value, &cells, path.c_str());
        }
        // Runs after a failed read too, to release lists filled only in part.
        freeFldList(&users);
        freeCellStructLists(&cells);
        clearResultHistory();
    }
    return 0;
}
