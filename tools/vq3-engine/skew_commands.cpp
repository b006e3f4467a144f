/*
 * skew_commands.cpp: vq3-engine deskew and direction.
 *
 *   deskew PAGE OUT [--region L T R B | --book] [--method N] [--dir D]
 *       the page (its four halvings made first) straightened by AutoImageSkewCorrection, the
 *       rectangle by AutoImageRegionSkewCorrection or both pages of an open book by
 *       AutoBookImageSkewCorrection, with the method code N (2 unless given: character centres
 *       first; -1 long contours first; 0 decided by the page) and the writing direction D (0
 *       horizontal unless given, 1 vertical, 4 decided per image); prints the result and the
 *       angles found and saves the page as OUT
 *   direction DATADIR PAGE
 *       starts the engine on the data folder and prints the result and the direction (0, 90,
 *       180 or 270 degrees clockwise) of the form direction by recognition, the page not
 *       turned
 *
 * PAGE loads as the page commands load it (black and white by the card threshold); OUT is
 * saved in the format of its extension (.png .bmp .jpg .tif .ras, else PAGE's).
 */
#include "skew_commands.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "card_page.h"
#include "enomen.h"
#include "image_output.h"
#include "skew_direction.h"
#include "base/bits_stage.h"

namespace {

int skewUsage() {
    std::fprintf(stderr,
                 "usage: vq3-engine deskew PAGE OUT [--region L T R B | --book] [--method N]"
                 " [--dir D]\n"
                 "       vq3-engine direction DATADIR PAGE\n");
    return 2;
}

bool readInt(const char *text, int32_t *value) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < -1000000 || v > 1000000) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The page with its halvings, released at the end.
struct PagePyramid {
    ImageInfo info;
    PagePyramid() { InitImageInfo(&info, 0); }
    ~PagePyramid() { ClearImageInfo(&info); }
    PagePyramid(const PagePyramid &) = delete;
    PagePyramid &operator=(const PagePyramid &) = delete;
};

}  // namespace

int runDeskew(int argc, char **argv) {
    if (argc < 4) return skewUsage();
    bool book = false, region = false;
    int32_t rect[4] = {0, 0, 0, 0}, method = 2, dir = 0;
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--book") == 0 && !region) {
            book = true;
        } else if (std::strcmp(argv[i], "--region") == 0 && !book && i + 4 < argc &&
                   readInt(argv[i + 1], &rect[0]) && readInt(argv[i + 2], &rect[1]) &&
                   readInt(argv[i + 3], &rect[2]) && readInt(argv[i + 4], &rect[3])) {
            region = true;
            i += 4;
        } else if (std::strcmp(argv[i], "--method") == 0 && i + 1 < argc &&
                   readInt(argv[++i], &method)) {
        } else if (std::strcmp(argv[i], "--dir") == 0 && i + 1 < argc && readInt(argv[++i], &dir)) {
        } else {
            return skewUsage();
        }
    }
    CardPage page("vq3-engine");
    if (!page.load(argv[2])) return 1;
    PagePyramid pyramid;
    InitImageInfo(&pyramid.info, page.get()->res);
    if (cloneCPict(page.get(), &pyramid.info.pict[0]) != ENG_OK ||
        make_shrink_image_all(&pyramid.info) != ENG_OK) {
        std::fprintf(stderr, "vq3-engine: no memory for the page's halvings\n");
        return 1;
    }
    initNodePools();
    const auto m = static_cast<int16_t>(method), d = static_cast<int16_t>(dir);
    double first = 0, second = 0;
    int16_t status;
    if (book) {
        status = AutoBookImageSkewCorrection(&first, &second, &pyramid.info, m, d);
        std::printf("AutoBookImageSkewCorrection: %d\nleft angle %.2f\nright angle %.2f\n", status,
                    first, second);
    } else if (region) {
        status = AutoImageRegionSkewCorrection(&first, &pyramid.info, rect, m, d);
        std::printf("AutoImageRegionSkewCorrection: %d\nangle %.2f\nrectangle %d %d %d %d\n",
                    status, first, rect[0], rect[1], rect[2], rect[3]);
    } else {
        status = AutoImageSkewCorrection(&first, &pyramid.info, m, d);
        std::printf("AutoImageSkewCorrection: %d\nangle %.2f\n", status, first);
    }
    freeAllNodePools();
    if (status < 0) return 1;
    const int saved = saveOutput(pyramid.info.pict[0], argv[3], page.get()->format);
    return saved != 0 || status != 1 ? 1 : 0;
}

int runDirection(int argc, char **argv) {
    if (argc != 4) return skewUsage();
    CardPage page("vq3-engine");
    if (!page.load(argv[3])) return 1;
    const int started = InitRecgLibrary(argv[2]);
    if (started != ENG_OK) {
        std::fprintf(stderr, "vq3-engine: %s: InitRecgLibrary status %d\n", argv[2], started);
        TerminateRecgLibrary();
        return 1;
    }
    int16_t direction = 0;
    const int status = eng::formDirectionCore(page.get(), 0, &direction);
    std::printf("formDirectionCore: %d\ndirection %d\n", status, direction);
    TerminateRecgLibrary();
    return status == 1 || status == 2 ? 0 : 1;
}
