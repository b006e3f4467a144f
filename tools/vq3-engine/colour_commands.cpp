/*
 * colour_commands.cpp: vq3-engine colours and colourbin.
 *
 *   colours IMAGE [--rect L T R B] [--k N]
 *       the representative colours of the rectangle (the whole image without one), by k-means
 *       into N colours (RepresentativeColorExtranction) or, without --k, from the peaks of the
 *       colour histogram (RepresentativeColorExtranctionAuto): one line a colour, heaviest
 *       first, with its kind, R G B, Y I Q and weight; the first colour's radius after them
 *   colourbin IMAGE OUT [--rect L T R B]
 *       the rectangle binarised by its two representative colours
 *       (ColorImageLocalBinarization) into a white page, saved as OUT (format by OUT's
 *       extension .png .bmp .tif .ras, else IMAGE's)
 *
 * IMAGE is loaded as stored; a 24-bit image is first reduced to an 8-bit palette image (median
 * cut) where the operation needs one (--k and colourbin).
 */
#include "colour_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enomen.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-engine colours IMAGE [--rect L T R B] [--k N]\n"
                 "       vq3-engine colourbin IMAGE OUT [--rect L T R B]\n");
    return 2;
}

bool number(const char *text, long low, long high, long &value) {
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// The options after the fixed arguments: --rect and, where allowed, --k.
bool parseOptions(int argc, char **argv, int first, int32_t rect[4], long *k) {
    for (int i = first; i < argc; ++i) {
        if (std::strcmp(argv[i], "--rect") == 0 && i + 4 < argc) {
            for (int c = 0; c < 4; ++c) {
                long v = 0;
                if (!number(argv[i + 1 + c], -32768, 32767, v)) return false;
                rect[c] = static_cast<int32_t>(v);
            }
            i += 4;
        } else if (k != nullptr && std::strcmp(argv[i], "--k") == 0 && i + 1 < argc) {
            if (!number(argv[i + 1], 1, 256, *k)) return false;
            i += 1;
        } else {
            return false;
        }
    }
    return true;
}

// An image loaded as stored, released with the object.
struct Loaded {
    CPict pict;
    Loaded() { InitCPictInfo(&pict); }
    ~Loaded() { ClearCPictInfo(&pict); }
    Loaded(const Loaded &) = delete;
    Loaded &operator=(const Loaded &) = delete;

    bool load(const char *path) {
        std::string name = path;
        pict.filename = name.data();
        const int16_t status = LoadImageFileProc(&pict, VI_LOAD_AS_STORED, 0);
        pict.filename = nullptr;
        if (status != VI_OK) std::fprintf(stderr, "vq3-engine: %s: load status %d\n", path, status);
        return status == VI_OK;
    }
    // A 24-bit image becomes its 8-bit palette form.
    bool toPalette() {
        if (pict.depth != 24) return true;
        CPict reduced;
        InitCPictInfo(&reduced);
        const int16_t status = Convert24BitColorImageTo8BitColorImage(&pict, &reduced);
        if (status != VI_OK) {
            std::fprintf(stderr, "vq3-engine: palette reduction status %d\n", status);
            ClearCPictInfo(&reduced);
            return false;
        }
        ClearCPictInfo(&pict);
        pict = reduced;
        return true;
    }
};

int16_t formatOfOutput(const std::string &path, int16_t fallback) {
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "png") return VI_FORMAT_PNG;
    if (ext == "bmp") return VI_FORMAT_BMP;
    if (ext == "tif" || ext == "tiff") return VI_FORMAT_TIFF;
    if (ext == "ras") return VI_FORMAT_SUNRASTER;
    return fallback;
}

}  // namespace

int runColours(int argc, char **argv) {
    if (argc < 3) return usage();
    int32_t rect[4] = {0, 0, 0, 0};
    long k = 0;
    if (!parseOptions(argc, argv, 3, rect, &k)) return usage();
    Loaded image;
    if (!image.load(argv[2])) return 1;
    repre_info *list = nullptr;
    int status = 0;
    if (k != 0) {
        if (!image.toPalette()) return 1;
        status = RepresentativeColorExtranction(&image.pict, rect, static_cast<int16_t>(k), &list);
        std::printf("RepresentativeColorExtranction: %d\n", status);
    } else {
        int16_t count = 0;
        status = RepresentativeColorExtranctionAuto(&image.pict, rect, &count, nullptr, &list);
        std::printf("RepresentativeColorExtranctionAuto: %d\n", status);
    }
    std::printf("rectangle %d %d %d %d\n", rect[0], rect[1], rect[2], rect[3]);
    int n = 0;
    if (list != nullptr) {
        std::printf("colour kind R G B Y I Q weight\n");
        for (const repre_color *c = list->next; c != list; c = c->next, ++n) {
            std::printf("%d %d %d %d %d %d %d %d %.0f\n", n, c->kind, c->r, c->g, c->b, c->y, c->i,
                        c->q, c->weight);
        }
        if (n > 0) std::printf("radius %.1f\n", list->next->radius);
    }
    std::printf("colours: %d\n", n);
    free_repre_info(&list);
    // 0 (fewer colours than asked) is an answer, not a failure.
    return status == ENG_OK || status == 0 ? 0 : 1;
}

int runColourBin(int argc, char **argv) {
    if (argc < 4) return usage();
    int32_t rect[4] = {0, 0, 0, 0};
    if (!parseOptions(argc, argv, 4, rect, nullptr)) return usage();
    Loaded image;
    if (!image.load(argv[2]) || !image.toPalette()) return 1;
    CPict page;
    InitCPictInfo(&page);
    int status = ColorImageLocalBinarization(&image.pict, rect, &page);
    std::printf("ColorImageLocalBinarization: %d\n", status);
    std::printf("rectangle %d %d %d %d\n", rect[0], rect[1], rect[2], rect[3]);
    // Fewer than two colours leave the page white.
    if (status == 0) status = createBinImageLike(&image.pict, &page) == ENG_OK ? ENG_OK : -111;
    int result = 1;
    if (status == ENG_OK) {
        std::string name = argv[3];
        page.filename = name.data();
        page.format = formatOfOutput(name, image.pict.format);
        const int16_t saved = SaveImageFileProc(&page);
        page.filename = nullptr;
        if (saved == VI_OK) {
            std::printf("wrote %s: %d x %d\n", argv[3], page.width, page.height);
            result = 0;
        } else {
            std::fprintf(stderr, "vq3-engine: %s: save status %d\n", argv[3], saved);
        }
    }
    ClearCPictInfo(&page);
    return result;
}
