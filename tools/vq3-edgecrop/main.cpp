/*
 * vq3-edgecrop: turn a card image file into a clean card image with libedgecrop3.
 *
 *   vq3-edgecrop IN OUT [--device 1|2] [--process 0|1|2] [--form 0|1]
 *                [--corners x0,y0,x1,y1,x2,y2,x3,y3]
 *   vq3-edgecrop detect IN [--form 0|1]
 *
 * The first form crops and/or enhances IN and saves the result to OUT in the format of OUT's
 * extension; it prints "status N" (the crop's status, or the save's when the crop succeeded).
 * detect prints "status N" and, on success, "corners x0,y0,...,x3,y3". The exit code is 0 when
 * the status is 0, 1 otherwise, 2 for a usage error.
 */
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "edgecrop3.h"

namespace {

const char kUsage[] =
    "usage: vq3-edgecrop IN OUT [--device 1|2] [--process 0|1|2] [--form 0|1]\n"
    "                   [--corners x0,y0,x1,y1,x2,y2,x3,y3]\n"
    "       vq3-edgecrop detect IN [--form 0|1]\n"
    "device:  1 camera photo (default), 2 scanned card\n"
    "process: 0 crop and enhance (default), 1 enhance only, 2 crop only\n"
    "form:    0 the search from the card's long straight edges (default), 1 the faster search\n"
    "corners: top left, top right, bottom right, bottom left; replace the search of a photo\n"
    "OUT:     .png, .jpg, .jpeg, .tif, .tiff or .bmp (all lower or all upper case)\n";

int usage(const char *why) {
    if (why != nullptr) std::fprintf(stderr, "vq3-edgecrop: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

bool parseInt(std::string_view text, int32_t &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool parseCorners(std::string_view text, int32_t x[4], int32_t y[4]) {
    int32_t values[8];
    for (int i = 0; i < 8; ++i) {
        const size_t comma = text.find(',');
        if ((comma == std::string_view::npos) != (i == 7)) return false;
        if (!parseInt(text.substr(0, comma), values[i])) return false;
        if (i < 7) text.remove_prefix(comma + 1);
    }
    for (int i = 0; i < 4; ++i) {
        x[i] = values[2 * i];
        y[i] = values[2 * i + 1];
    }
    return true;
}

struct Options {
    std::vector<std::string> positional;
    int32_t device = 1, process = 0, form = 0;
    bool haveCorners = false;
    int32_t x[4] = {}, y[4] = {};
};

// Reads the options; a message on failure, null on success.
const char *parseOptions(int argc, char **argv, int first, Options &o) {
    for (int i = first; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind("--", 0) != 0) {
            o.positional.emplace_back(arg);
            continue;
        }
        if (i + 1 >= argc) return "an option needs a value";
        const std::string_view value = argv[++i];
        if (arg == "--device") {
            if (!parseInt(value, o.device)) return "bad --device";
        } else if (arg == "--process") {
            if (!parseInt(value, o.process)) return "bad --process";
        } else if (arg == "--form") {
            if (!parseInt(value, o.form)) return "bad --form";
        } else if (arg == "--corners") {
            if (!parseCorners(value, o.x, o.y)) return "bad --corners";
            o.haveCorners = true;
        } else {
            return "unknown option";
        }
    }
    return nullptr;
}

// Applies the settings; the first refused one's status, else 0.
int32_t applySettings(EdgeCropContext *context, const Options &o) {
    int32_t status = VkEC_SetCardImageDeviceType(context, o.device);
    if (status == EC_OK) status = VkEC_SetCardImageProcess(context, o.process);
    if (status == EC_OK) status = VkEC_SetCameraCardImageCorrectForm(context, o.form);
    return status;
}

int run(int argc, char **argv) {
    if (argc < 2) return usage(nullptr);
    const bool detect = std::strcmp(argv[1], "detect") == 0;
    Options o;
    if (const char *why = parseOptions(argc, argv, detect ? 2 : 1, o)) return usage(why);
    if (o.positional.size() != (detect ? 1u : 2u)) return usage("wrong number of files");
    if (detect && (o.haveCorners || o.device != 1 || o.process != 0))
        return usage("detect takes only --form");

    EdgeCropContext *context = nullptr;
    int32_t status = VkEC_InitEdgeCrop(&context);
    if (status == EC_OK) status = applySettings(context, o);
    if (status == EC_OK && detect) {
        int32_t x[4], y[4];
        status = VkEC_DetectionCropPoint(context, o.positional[0].c_str(), x, y);
        std::printf("status %d\n", status);
        if (status == EC_OK)
            std::printf("corners %d,%d,%d,%d,%d,%d,%d,%d\n", x[0], y[0], x[1], y[1], x[2], y[2],
                        x[3], y[3]);
    } else {
        if (status == EC_OK)
            status = VkEC_DoEdgeCropEx(context, o.positional[0].c_str(),
                                       o.haveCorners ? o.x : nullptr,
                                       o.haveCorners ? o.y : nullptr);
        if (status == EC_OK) status = VkEC_SaveImageFile(context, o.positional[1].c_str());
        std::printf("status %d\n", status);
    }
    VkEC_FreeImage(&context);
    return status == EC_OK ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) { return run(argc, argv); }
