/*
 * fuzz_image_loaders.cpp: the input is an image file of any format, probed and loaded whole in
 * each mode through LoadImageFileProc.
 *
 *   Entry point       LLVMFuzzerTestOneInput
 *
 * Images the probe finds larger than kMostPixels are only probed: the loaders accept honest
 * large images, and decoding one per input would only slow the fuzzer down. Lying sizes are
 * still met by the probe and by headers the probe reads differently from the loader.
 */
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "vktimgio.h"

namespace {

constexpr int64_t kMostPixels = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_image_loaders");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    std::string name = path;
    CPict probe;
    InitCPictInfo(&probe);
    probe.filename = name.data();
    const int16_t format = LookImageInfo(&probe);
    const int64_t pixels = int64_t{probe.width} * probe.height;
    probe.filename = nullptr;
    ClearCPictInfo(&probe);
    if (format <= 0 || pixels > kMostPixels) return 0;
    for (int16_t mode : {0, 1, 3}) {
        CPict pict;
        InitCPictInfo(&pict);
        pict.filename = name.data();
        LoadImageFileProc(&pict, mode, 0);
        pict.filename = nullptr;
        ClearCPictInfo(&pict);
    }
    return 0;
}
