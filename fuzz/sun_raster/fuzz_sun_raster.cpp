// Fuzz target: the input is a Sun raster file, probed, loaded in every mode, loaded band by
// band (cut and halved) and written again.
#include <cstdint>
#include <string>

#include "../scratch_file.h"
#include "vktimgio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &path = vqfuzz::scratchFile("fuzz_sun_raster");
    if (!vqfuzz::writeScratch(path, data, size)) return 0;
    std::string name = path;
    for (int16_t mode : {0, 1, 3}) {
        CPict pict;
        InitCPictInfo(&pict);
        pict.filename = name.data();
        if (LookImageInfo(&pict) == VI_FORMAT_SUNRASTER &&
            LoadImageFileProc(&pict, mode, 0) == VI_OK) {
            pict.format = VI_FORMAT_SUNRASTER;
            SaveImageFileProc(&pict);
        }
        ClearCPictInfo(&pict);
    }
    CPict pict;
    InitCPictInfo(&pict);
    pict.filename = name.data();
    ImageOperateSet set;
    InitImageOperateSet(&set);
    set.left = 1;
    set.top = 1;
    set.hScale = set.vScale = 0.5;
    LoadImageFileWithOperate(&pict, &set);
    ClearCPictInfo(&pict);
    return 0;
}
