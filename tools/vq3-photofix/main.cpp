/*
 * vq3-photofix: enhance a camera photo of a card, or estimate how to, with libPhotofix.
 *
 *   vq3-photofix enhance IN OUT [--mode 0-6] [--cells p1,p2,p3,p4]
 *   vq3-photofix quality IN
 *
 * enhance prints the status the enhancement returns and the four cells after the call (written
 * back on success, as given otherwise) and saves the result in IN's format; quality prints the
 * four cells the estimate proposes. Files are loaded and saved with the image library.
 */
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "photofix.h"
#include "vktimgio.h"

namespace {

const char kUsage[] =
    "usage: vq3-photofix enhance IN OUT [--mode 0-6] [--cells p1,p2,p3,p4]\n"
    "       vq3-photofix quality IN\n"
    "modes: 0 copy, 1 level, shading correction and sharpening (default), 2 the same with\n"
    "       edge darkening, 3 contrast stretch, 4 tone curve, 5 the estimate's plan, 6 the\n"
    "       plan of the cells (p1 level 3, 4 or 5; p2 smoothing 0|1; p3 restoration 0|1;\n"
    "       p4 mean brightness 0-255)\n";

int usage(const char *why) {
    if (why != nullptr) std::fprintf(stderr, "vq3-photofix: %s\n", why);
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

private:
    std::string path_;
    CPict pict_;
};

bool parseInt(std::string_view text, int &value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Four comma-separated cells, each 0..65535.
bool parseCells(std::string_view text, uint16_t cells[4]) {
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',');
        if ((i < 3) != (comma != std::string_view::npos)) return false;
        int value = 0;
        if (!parseInt(text.substr(0, comma), value) || value < 0 || value > 65535) return false;
        cells[i] = static_cast<uint16_t>(value);
        if (i < 3) text.remove_prefix(comma + 1);
    }
    return true;
}

int load(Image &image, const std::string &path) {
    const int status = LoadImageFileProc(image.get(), VI_LOAD_AS_STORED, 0);
    if (status != VI_OK) std::fprintf(stderr, "vq3-photofix: %s: load status %d\n", path.c_str(), status);
    return status;
}

int enhance(const std::string &in, const std::string &out, const std::vector<std::string_view> &options) {
    int mode = 1;
    uint16_t cells[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < options.size(); i += 2) {
        if (i + 1 >= options.size()) return usage("an option without its value");
        if (options[i] == "--mode") {
            if (!parseInt(options[i + 1], mode) || mode < 0 || mode > 6) return usage("--mode takes 0-6");
        } else if (options[i] == "--cells") {
            if (!parseCells(options[i + 1], cells)) return usage("--cells takes four numbers p1,p2,p3,p4");
        } else {
            return usage("unknown option");
        }
    }
    Image source(in);
    if (load(source, in) != VI_OK) return 1;
    Image result(out);
    const int16_t status = CameraImageEnhancementForOCRWithCB(
        source.get(), result.get(), nullptr, static_cast<int16_t>(mode), &cells[0], &cells[1],
        &cells[2], &cells[3]);
    std::printf("status: %d\ncells: %u,%u,%u,%u\n", status, cells[0], cells[1], cells[2], cells[3]);
    if (status != 1) return 1;
    CPict *pict = result.get();
    pict->filename = const_cast<char *>(out.c_str());
    pict->format = source.get()->format;
    const int saved = SaveImageFileProc(pict);
    if (saved != VI_OK) {
        std::fprintf(stderr, "vq3-photofix: %s: save status %d\n", out.c_str(), saved);
        return 1;
    }
    std::printf("wrote %s: %d x %d, depth %d\n", out.c_str(), pict->width, pict->height, pict->depth);
    return 0;
}

int quality(const std::string &in) {
    Image source(in);
    if (load(source, in) != VI_OK) return 1;
    uint16_t p1 = 0, p2 = 0, p3 = 0;
    int16_t p4 = 0;
    estimate_image_quality(source.get(), &p1, &p2, &p3, &p4);
    std::printf("cells: %u,%u,%u,%d\n", p1, p2, p3, p4);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "enhance")
        return enhance(std::string(args[1]), std::string(args[2]), {args.begin() + 3, args.end()});
    if (args.size() == 2 && args[0] == "quality") return quality(std::string(args[1]));
    return usage(args.empty() ? nullptr : "unknown command or missing files");
}
