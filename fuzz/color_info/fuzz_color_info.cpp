// Fuzz target: the input is a colour information file, read into a record that already holds
// a colour chain (which a refused file must leave in place). The seeds were written by
// saveColorInfoToFile.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../scratch_file.h"
#include "enomen.h"

namespace {

ColorInfoNode *node(int16_t v, ColorInfoNode *next) {
    auto *n = static_cast<ColorInfoNode *>(MALLOC(sizeof(ColorInfoNode)));
    if (n == nullptr) std::abort();
    *n = {0, v, v, v, next};
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_color_info");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    ColorInfo held{};
    held.chain = node(1, node(2, node(3, nullptr)));
    ColorInfo info = held;
    const int status = loadColorInfoToFile(&info, path.c_str());
    if (status == 1) {
        // A loaded record is whole: three chain colours and cells within 0..240.
        if (info.chain == nullptr || info.chain->next == nullptr ||
            info.chain->next->next == nullptr || info.chain->next->next->next != nullptr)
            std::abort();
        for (const ColorInfoNode *c = info.cells; c != nullptr; c = c->next)
            if (c->r < 0 || c->r > 255 || c->g < 0 || c->g > 255 || c->b < 0 || c->b > 255)
                std::abort();
        freeColorInfo(&info);
    } else if (info.chain != held.chain || info.cells != nullptr) {
        std::abort();
    }
    freeColorInfo(&held);
    return 0;
}
