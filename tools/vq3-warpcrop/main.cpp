/*
 * vq3-warpcrop: cut a card out of a photo by its corners, or a scanned card out of its dark
 * margin, with libwarpcrop_smart.
 *
 *   vq3-warpcrop corners IN [--mode 0|1] [--crop OUT]
 *   vq3-warpcrop crop IN OUT --corners x0,y0,x1,y1,x2,y2,x3,y3 [--type N]
 *   vq3-warpcrop margins IN OUT
 *
 * corners prints the corner search's result and the four corners, and with --crop cuts the card
 * out by them (type 5) into OUT. The others print the status the library returns; on success the
 * result is saved in the format of OUT's extension (.jpg, .png, .bmp, .tif, .ras), else of IN, and
 * its size is printed. Files are loaded and saved with the image library.
 */
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "vktimgio.h"
#include "warpcrop_smart.h"

namespace {

const char kUsage[] =
    "usage: vq3-warpcrop corners IN [--mode 0|1] [--crop OUT]\n"
    "       vq3-warpcrop crop IN OUT --corners x0,y0,x1,y1,x2,y2,x3,y3 [--type N]\n"
    "       vq3-warpcrop margins IN OUT\n"
    "corners: top left, top right, bottom right, bottom left, in IN's pixels\n"
    "types:   1 bounding rectangle, 2 box of the mapped corners, 3 card proportions (whole\n"
    "         canvas), 4 card proportions (bounding rectangle), 5 the card alone (default);\n"
    "         0 or below: the whole canvas of IN's size; 6 or above: as 3\n"
    "modes:   0 the search from the card's long straight edges (default), 1 the faster\n"
    "         search that fits one line per image side\n";

int usage(const char *why) {
    if (why != nullptr) std::fprintf(stderr, "vq3-warpcrop: %s\n", why);
    std::fputs(kUsage, stderr);
    return 2;
}

// A record loaded from or saved to a path; released at the end of the scope.
class Image {
public:
    explicit Image(std::string path) : path_(std::move(path)) {
        InitCPictInfo(&pict_);
        pict_.filename = path_.data();
    }
    ~Image() {
        pict_.filename = nullptr;
        ClearCPictInfo(&pict_);
    }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
    CPict *get() { return &pict_; }
    char *path() { return path_.data(); }

private:
    std::string path_;
    CPict pict_;
};

bool parseInt(std::string_view text, int &value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Eight comma-separated 32-bit numbers: x0,y0,...,x3,y3.
bool parseCorners(std::string_view text, int32_t x[4], int32_t y[4]) {
    for (int i = 0; i < 8; ++i) {
        const size_t comma = text.find(',');
        if ((i < 7) != (comma != std::string_view::npos)) return false;
        int value = 0;
        if (!parseInt(text.substr(0, comma), value)) return false;
        (i % 2 == 0 ? x : y)[i / 2] = value;
        if (i < 7) text.remove_prefix(comma + 1);
    }
    return true;
}

// The format of a file name's extension, or fallback.
int16_t formatOf(const std::string &path, int16_t fallback) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return fallback;
    std::string ext = path.substr(dot + 1);
    for (char &c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "jpg" || ext == "jpeg") return VI_FORMAT_JPEG;
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    if (ext == "ras") return VI_FORMAT_SUNRASTER;
    return fallback;
}

int load(Image &image, const std::string &path) {
    const int status = LoadImageFileProc(image.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-warpcrop: %s: load status %d\n", path.c_str(), status);
    }
    return status;
}

// Prints the status and, on success, saves result to out.
int finish(int status, Image &source, Image &result, const std::string &out) {
    std::printf("status: %d\n", status);
    if (status != WC_OK) return 1;
    CPict *pict = result.get();
    pict->filename = result.path();
    pict->format = formatOf(out, source.get()->format);
    const int saved = SaveImageFileProc(pict);
    if (saved != VI_OK) {
        std::fprintf(stderr, "vq3-warpcrop: %s: save status %d\n", out.c_str(), saved);
        return 1;
    }
    std::printf("wrote %s: %d x %d, depth %d\n", out.c_str(), pict->width, pict->height,
                pict->depth);
    return 0;
}

int cropCommand(const std::string &in, const std::string &out,
                const std::vector<std::string_view> &options) {
    int32_t x[4], y[4];
    bool haveCorners = false;
    int type = WC_CROP_CARD;
    for (size_t i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size()) return usage("an option without its value");
        if (options[i] == "--corners") {
            if (!parseCorners(options[i + 1], x, y)) return usage("--corners takes eight numbers");
            haveCorners = true;
        } else if (options[i] == "--type") {
            if (!parseInt(options[i + 1], type) || type < -32768 || type > 32767) {
                return usage("--type takes a number");
            }
        } else {
            return usage("unknown option");
        }
    }
    if (!haveCorners) return usage("crop needs --corners");
    Image source(in);
    if (load(source, in) != VI_OK) return 1;
    Image result(out);
    const int status = perspectiveDistortionCorrectionAndCrop(source.get(), result.get(), x, y,
                                                              static_cast<short>(type), nullptr);
    return finish(status, source, result, out);
}

int cornersCommand(const std::string &in, const std::vector<std::string_view> &options) {
    int mode = 0;
    std::string out;
    for (size_t i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size()) return usage("an option without its value");
        if (options[i] == "--mode") {
            if (!parseInt(options[i + 1], mode)) return usage("--mode takes a number");
        } else if (options[i] == "--crop") {
            out = std::string(options[i + 1]);
        } else {
            return usage("unknown option");
        }
    }
    Image source(in);
    if (load(source, in) != VI_OK) return 1;
    int32_t x[4], y[4];
    const int result = searchTransformCoordinatesSmart(source.get(), x, y, nullptr, double(mode));
    std::printf("result: %d\n", result);
    if (result < 0) return 1;
    std::printf("corners: %d,%d,%d,%d,%d,%d,%d,%d\n", x[0], y[0], x[1], y[1], x[2], y[2], x[3],
                y[3]);
    if (out.empty()) return 0;
    Image cropped(out);
    const int status = perspectiveDistortionCorrectionAndCrop(source.get(), cropped.get(), x, y,
                                                              WC_CROP_CARD, nullptr);
    return finish(status, source, cropped, out);
}

int marginsCommand(const std::string &in, const std::string &out) {
    Image source(in);
    if (load(source, in) != VI_OK) return 1;
    Image result(out);
    return finish(eliminateBlackMargin(source.get(), result.get()), source, result, out);
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() >= 2 && args[0] == "corners") {
        return cornersCommand(std::string(args[1]), {args.begin() + 2, args.end()});
    }
    if (args.size() >= 3 && args[0] == "crop") {
        return cropCommand(std::string(args[1]), std::string(args[2]),
                           {args.begin() + 3, args.end()});
    }
    if (args.size() == 3 && args[0] == "margins") {
        return marginsCommand(std::string(args[1]), std::string(args[2]));
    }
    return usage(args.empty() ? nullptr : "unknown command or missing files");
}
