// Fuzz target: the input is a TIFF file read by the light reader, whole and band by band.
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "light_tiff.h"
#include "vktimgio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_light_tiff");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    std::string name = path;
    CPict pict;
    InitCPictInfo(&pict);
    pict.filename = name.data();
    vi::lightTiffLoadPage(&pict);
    ClearCPictInfo(&pict);
    ImageOperateSet set;
    InitImageOperateSet(&set);
    set.bandHeight = 3;
    set.top = 1;
    pict.format = VI_FORMAT_LIGHTTIFF;
    LoadImageFileWithOperate(&pict, &set);
    ClearCPictInfo(&pict);
    return 0;
}
