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
 *       extension .png .bmp .jpg .tif .ras, else IMAGE's)
 *   colourform IMAGE OUT [--rect L T R B] [--offset N]
 *       the colour form binarised against its ground (ColorFormBinarization): every pixel of
 *       the rectangle with a channel below the ground's + N - 30 black; saved as OUT
 *   foreground IMAGE MASK INFOFILE [--rect L T R B]
 *       the colours of IMAGE under the black pixels of the 1-bit MASK
 *       (VIGetForegroundColorInfoFromCPICT): prints the letter colour, the colour box and the
 *       cells, and saves the record as INFOFILE
 *   removecolours IMAGE BIN INFOFILE OUT
 *       the black pixels of the 1-bit page BIN whose colour in IMAGE is one of INFOFILE's made
 *       white (RemoveColorInfoFromBinPICT); saved as OUT
 *
 * IMAGE is loaded as stored; a 24-bit image is first reduced to an 8-bit palette image (median
 * cut) where the operation needs one (--k and colourbin); the colour-form commands take it as
 * it is.
 */
#include "colour_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "enomen.h"
#include "image_output.h"
#include "base/bits_stage.h"

namespace {

int colourUsage() {
    std::fprintf(stderr,
                 "usage: vq3-engine colours IMAGE [--rect L T R B] [--k N]\n"
                 "       vq3-engine colourbin IMAGE OUT [--rect L T R B]\n"
                 "       vq3-engine colourform IMAGE OUT [--rect L T R B] [--offset N]\n"
                 "       vq3-engine foreground IMAGE MASK INFOFILE [--rect L T R B]\n"
                 "       vq3-engine removecolours IMAGE BIN INFOFILE OUT\n");
    return 2;
}

bool number(const char *text, long low, long high, long &value) {
    char *end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// The options after the fixed arguments: --rect and, where allowed, --k and --offset.
bool parseOptions(int argc, char **argv, int first, int32_t rect[4], long *k,
                  long *offset = nullptr) {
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
        } else if (offset != nullptr && std::strcmp(argv[i], "--offset") == 0 && i + 1 < argc) {
            if (!number(argv[i + 1], -255, 255, *offset)) return false;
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

// A ColorInfo released with the object.
struct InfoRecord {
    ColorInfo info{};
    ~InfoRecord() { freeColorInfo(&info); }
};

}  // namespace

int runColours(int argc, char **argv) {
    if (argc < 3) return colourUsage();
    int32_t rect[4] = {0, 0, 0, 0};
    long k = 0;
    if (!parseOptions(argc, argv, 3, rect, &k)) return colourUsage();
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
    if (argc < 4) return colourUsage();
    int32_t rect[4] = {0, 0, 0, 0};
    if (!parseOptions(argc, argv, 4, rect, nullptr)) return colourUsage();
    Loaded image;
    if (!image.load(argv[2]) || !image.toPalette()) return 1;
    CPict page;
    InitCPictInfo(&page);
    int status = ColorImageLocalBinarization(&image.pict, rect, &page);
    std::printf("ColorImageLocalBinarization: %d\n", status);
    std::printf("rectangle %d %d %d %d\n", rect[0], rect[1], rect[2], rect[3]);
    // Fewer than two colours leave the page white.
    if (status == 0) status = createBinImageLike(&image.pict, &page) == ENG_OK ? ENG_OK : -111;
    const int result = status == ENG_OK ? saveOutput(page, argv[3], image.pict.format) : 1;
    ClearCPictInfo(&page);
    return result;
}

int runColourForm(int argc, char **argv) {
    if (argc < 4) return colourUsage();
    int32_t rect[4] = {0, 0, 0, 0};
    long offset = 0;
    if (!parseOptions(argc, argv, 4, rect, nullptr, &offset)) return colourUsage();
    Loaded image;
    if (!image.load(argv[2])) return 1;
    CPict page;
    InitCPictInfo(&page);
    const int status =
        ColorFormBinarization(&image.pict, rect, static_cast<int16_t>(offset), &page);
    std::printf("ColorFormBinarization: %d\n", status);
    std::printf("rectangle %d %d %d %d\n", rect[0], rect[1], rect[2], rect[3]);
    const int result = status == ENG_OK ? saveOutput(page, argv[3], image.pict.format) : 1;
    ClearCPictInfo(&page);
    return result;
}

int runForeground(int argc, char **argv) {
    if (argc < 5) return colourUsage();
    int32_t rect[4] = {0, 0, 0, 0};
    if (!parseOptions(argc, argv, 5, rect, nullptr)) return colourUsage();
    Loaded image, mask;
    if (!image.load(argv[2]) || !mask.load(argv[3])) return 1;
    InfoRecord record;
    const int status =
        VIGetForegroundColorInfoFromCPICT(&image.pict, &mask.pict, rect, &record.info);
    std::printf("VIGetForegroundColorInfoFromCPICT: %d\n", status);
    if (status != ENG_OK) return 1;
    const ColorInfoNode *mean = record.info.chain;
    std::printf("letter colour %d %d %d\n", mean->r, mean->g, mean->b);
    std::printf("colour box %d %d %d - %d %d %d\n", mean->next->r, mean->next->g, mean->next->b,
                mean->next->next->r, mean->next->next->g, mean->next->next->b);
    int cells = 0;
    for (const ColorInfoNode *c = record.info.cells; c != nullptr; c = c->next) ++cells;
    std::printf("cells %d\n", cells);
    const int saved = saveColorInfoToFile(&record.info, argv[4]);
    std::printf("saveColorInfoToFile: %d\n", saved);
    return saved == ENG_OK ? 0 : 1;
}

int runRemoveColours(int argc, char **argv) {
    if (argc != 6) return colourUsage();
    Loaded image, bin;
    if (!image.load(argv[2]) || !bin.load(argv[3])) return 1;
    InfoRecord record;
    const int loaded = loadColorInfoToFile(&record.info, argv[4]);
    std::printf("loadColorInfoToFile: %d\n", loaded);
    if (loaded != ENG_OK) return 1;
    CPict page;
    InitCPictInfo(&page);
    int32_t rect[4] = {0, 0, image.pict.width - 1, image.pict.height - 1};
    const int status =
        RemoveColorInfoFromBinPICT(&image.pict, &bin.pict, rect, &record.info, &page);
    std::printf("RemoveColorInfoFromBinPICT: %d\n", status);
    const int result = status == ENG_OK ? saveOutput(page, argv[5], bin.pict.format) : 1;
    ClearCPictInfo(&page);
    return result;
}
