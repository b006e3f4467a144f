// What the vq3-engine tests share: a run of the program, an image loaded as stored, and the
// comparison of two images' pixel bytes.
#ifndef VQ3_ENGINE_TESTS_ENGINE_RUNS_H
#define VQ3_ENGINE_TESTS_ENGINE_RUNS_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "synthetic_images.h"
#include "tool_runs.h"
#include "vktimgio.h"

namespace vqtest {

inline ToolRun runEngine(const std::vector<std::string> &arguments) {
    return runTool(VQ3_ENGINE_PROGRAM, arguments);
}

// Loads the file into the record as stored: the load status.
inline int16_t loadStored(const std::string &path, Pict &pict) {
    std::string name = path;
    pict->filename = name.data();
    const int16_t status = LoadImageFileProc(pict.get(), VI_LOAD_AS_STORED, 0);
    pict->filename = nullptr;
    return status;
}

// True when both records have the same size and depth and the same pixel bytes (padding not
// compared).
inline bool samePixelBytes(const CPict &a, const CPict &b) {
    if (a.width != b.width || a.height != b.height || a.depth != b.depth) return false;
    const size_t row = static_cast<size_t>(a.width) * a.depth / 8;
    for (int32_t y = 0; y < a.height; ++y) {
        if (std::memcmp(a.data + static_cast<size_t>(y) * a.cje,
                        b.data + static_cast<size_t>(y) * b.cje, row) != 0)
            return false;
    }
    return true;
}

}  // namespace vqtest

#endif
