// Images saved by the vq3-engine commands.
#include "image_output.h"

#include <cstdio>

int16_t formatOfOutput(const std::string &path, int16_t fallback) {
    // The last dot in the whole path counts: "scan.v2.png" gives "png", while "out.d/page" gives
    // "d/page" and so the fallback. Case matters too, so "PNG" falls back.
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "jpg" || ext == "jpeg") return VI_FORMAT_JPEG;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    if (ext == "ras") return VI_FORMAT_SUNRASTER;
    return fallback;
}

int saveOutput(CPict &pict, const char *path, int16_t fallback) {
    std::string name = path;
    pict.filename = name.data();
    // The caller's record keeps this format afterwards, even when the save fails.
    pict.format = formatOfOutput(name, fallback);
    const int16_t status = SaveImageFileProc(&pict);
    // The pointer is into the local name, so it must not outlive this call.
    pict.filename = nullptr;
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-engine: %s: save status %d\n", path, status);
        return 1;
    }
    std::printf("wrote %s: %d x %d\n", path, pict.width, pict.height);
    return 0;
}
