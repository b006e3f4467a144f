/*
 * card_commands.cpp: vq3-engine cards.
 *
 *   cards SCAN [--division] [--save BASE.EXT] [--optimized | --mode N] [--mark OUT]
 *       loads SCAN as stored (1, 8 or 24 bits; a grey palette as grey levels), finds its cards
 *       (extractNameCardBoxesByTrackingAndDivision, division on with --division) and prints the
 *       status and each card's corners and edge angles; --save cuts every card out upright and
 *       saves it as BASE_01.EXT, BASE_02.EXT ... (rotateAndSegmentAndSaveByCARD_POSITION with
 *       rotation mode N, 0 unless given, or with --optimized the Optimized form), in the format
 *       of EXT (.jpg .jpeg .png .tif .tiff .bmp, else SCAN's); --mark saves a 24-bit copy of
 *       the scan with the card outlines drawn (drawNameCardRectangle) as OUT (format by OUT's
 *       extension .png .bmp .jpg .tif, else SCAN's)
 */
#include "card_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_positions.h"
#include "enomen.h"

namespace {

int cardUsage() {
    std::fprintf(stderr,
                 "usage: vq3-engine cards SCAN [--division] [--save BASE.EXT]"
                 " [--optimized | --mode N] [--mark OUT]\n");
    return 2;
}

struct Image {
    CPict pict;
    Image() { InitCPictInfo(&pict); }
    ~Image() { ClearCPictInfo(&pict); }
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;
};

int16_t formatOfExtension(const std::string &path, int16_t fallback) {
    const size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    if (ext == "png" || ext == "PNG") return VI_FORMAT_PNG;
    if (ext == "bmp" || ext == "BMP") return VI_FORMAT_BMP;
    if (ext == "jpg" || ext == "jpeg" || ext == "JPG" || ext == "JPEG") return VI_FORMAT_JPEG;
    if (ext == "tif" || ext == "tiff" || ext == "TIF" || ext == "TIFF") return VI_FORMAT_TIFF;
    return fallback;
}

// A 24-bit copy of the scan with the card outlines, saved as out.
int markCards(const CPict &scan, const CARD_POSITION &p, const char *out) {
    Image colour;
    int16_t status = VI_OK;
    if (scan.depth == 24) {
        status = VICopyCPictToCPict(&scan, &colour.pict);
    } else {
        Image grey;
        const CPict *from = &scan;
        if (scan.depth == 8 && scan.palette != nullptr && scan.palnum > 0) {
            status = Convert8BitColorImageTo8BitGrayscaleImage(&scan, &grey.pict);
            from = &grey.pict;
        } else if (scan.depth == 1) {
            status = MakeGrayScaleDataFromBinData(&scan, &grey.pict);
            from = &grey.pict;
        }
        if (status == VI_OK) status = Convert8BitImageTo24BitImage(from, &colour.pict);
    }
    if (status != VI_OK) {
        std::fprintf(stderr, "vq3-engine: colour copy status %d\n", status);
        return 1;
    }
    const int drawn = drawNameCardRectangle(&colour.pict, &p, 2);
    std::printf("drawNameCardRectangle: %d\n", drawn);
    if (drawn != 1) return 1;
    std::string name = out;
    colour.pict.filename = name.data();
    colour.pict.format = formatOfExtension(name, scan.format);
    const int16_t saved = SaveImageFileProc(&colour.pict);
    colour.pict.filename = nullptr;
    if (saved != VI_OK) {
        std::fprintf(stderr, "vq3-engine: %s: save status %d\n", out, saved);
        return 1;
    }
    std::printf("wrote %s: %d x %d\n", out, colour.pict.width, colour.pict.height);
    return 0;
}

}  // namespace

int runCards(int argc, char **argv) {
    const char *in = argv[2];
    const char *save = nullptr, *mark = nullptr;
    bool division = false, optimized = false, moded = false;
    long mode = 0;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--division") == 0) {
            division = true;
        } else if (std::strcmp(argv[i], "--optimized") == 0) {
            optimized = true;
        } else if (std::strcmp(argv[i], "--save") == 0 && i + 1 < argc) {
            save = argv[++i];
        } else if (std::strcmp(argv[i], "--mark") == 0 && i + 1 < argc) {
            mark = argv[++i];
        } else if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
            char *end = nullptr;
            mode = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || mode < -32768 || mode > 32767) return cardUsage();
            moded = true;
        } else {
            return cardUsage();
        }
    }
    if (optimized && moded) return cardUsage();

    Image scan;
    if (!loadScanAsStored(&scan.pict, in, "vq3-engine")) return 1;
    CARD_POSITION positions{};
    const int found =
        extractNameCardBoxesByTrackingAndDivision(&scan.pict, &positions, division ? 1 : 0);
    std::printf("extractNameCardBoxesByTrackingAndDivision: %d\n", found);
    if (found < 0) return 1;
    printCardPositions(positions);
    int result = 0;
    if (save != nullptr) {
        std::string base = save;
        CPict source = scan.pict;  // the header with the output name; the pixels stay the scan's
        source.filename = base.data();
        source.format = formatOfExtension(base, scan.pict.format);
        const int status =
            optimized ? rotateOptimizedAndSegmentAndSaveByCARD_POSITION(&positions, &source)
                      : rotateAndSegmentAndSaveByCARD_POSITION(&positions, &source,
                                                               static_cast<short>(mode));
        std::printf("%s: %d\n",
                    optimized ? "rotateOptimizedAndSegmentAndSaveByCARD_POSITION"
                              : "rotateAndSegmentAndSaveByCARD_POSITION",
                    status);
        if (status != 1) result = 1;
    }
    if (mark != nullptr && markCards(scan.pict, positions, mark) != 0) result = 1;
    return result;
}
