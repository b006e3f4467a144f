// Fuzz target: the input is a recognition-mode file, read over the default mode record.
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "enomen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_mode_file");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    fmode mode;
    fmodeInit(&mode);
    SetFModeFromFile(path.c_str(), &mode);
    return 0;
}
