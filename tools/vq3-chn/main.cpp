/*
 * vq3-chn: runs the Chinese build of the engine (libeNomenLibCHN1) by hand, through its
 * exports only.
 *
 *   vq3-chn init DATADIR_CHN   starts the build on a Chinese data folder, prints the status,
 *                              the stop's status and a line on the state between
 *   vq3-chn char DATADIR_CHN IMAGE L T R B
 *                              starts the build, loads IMAGE as black and white and reads the
 *                              box (RecognizeOneChar_CHN): one line per candidate with its GB
 *                              code, the character in UTF-8 and its distance
 *   vq3-chn card DATADIR_CHN IMAGE [--lang -1|1] [--big5] [--rotate] [--kinds]
 *                              starts the build, loads IMAGE as black and white and runs the
 *                              card road through the exports (with --rotate first the quarter
 *                              turn, CLAutoRotate90_CHN, its result and angle; layout, lines,
 *                              fields, field recognition in language 1 or -1, post-correction):
 *                              each stage's status, then per field a line "field L T R B dir D"
 *                              and its lines, one a line, in UTF-8, or with --big5 each line's
 *                              codes in hexadecimal after convertRecg2Big5; with --kinds
 *                              each line is followed by its characters, one a line:
 *                              "  C kind K step S repl 0xXXXX R" (the item kind code, the step
 *                              byte, the replacement code and its character, "-" for none)
 *   vq3-chn rotate IN OUT ANGLE [--bicubic | --optimized] [--extend]
 *                              loads IN as stored (1, 8 or 24 bits; grey palette as grey),
 *                              turns it by ANGLE degrees with the Chinese rotation exports
 *                              (AntiAliasRotation_CHN in place, mode 2 with --bicubic;
 *                              --optimized the Optimized form; --extend onto the canvas that
 *                              holds the whole turn, the Extend forms), prints the status and
 *                              the new image's width, height and bytes per line, saves OUT
 *   vq3-chn direction DATADIR_CHN IMAGE
 *                              starts the build, loads IMAGE as black and white and prints
 *                              the result of AutoCorrectFormDirection_CHN: 1 a direction was
 *                              decided, 0 none (the export neither turns the image nor hands
 *                              the direction back)
 *   vq3-chn cards IMAGE [--division]
 *                              the cards on the platen scan IMAGE (loaded as stored) by
 *                              extractNameCardBoxesByTrackingAndDivision_CHN: its status, then
 *                              each card's corners and edge angles
 *
 * Exit status: 0 when every step answered 1 (direction: also 0, undecided), 1 otherwise, 2 for
 * a usage error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_fields.h"
#include "card_page.h"
#include "card_positions.h"
#include "enomen_chn.h"
#include "enomen_kinds.h"
#include "platform/text.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-chn init DATADIR_CHN\n"
                 "       vq3-chn char DATADIR_CHN IMAGE LEFT TOP RIGHT BOTTOM\n"
                 "       vq3-chn card DATADIR_CHN IMAGE [--lang -1|1] [--big5] [--rotate] "
                 "[--kinds]\n"
                 "       vq3-chn rotate IN OUT ANGLE [--bicubic | --optimized] [--extend]\n"
                 "       vq3-chn direction DATADIR_CHN IMAGE\n"
                 "       vq3-chn cards IMAGE [--division]\n");
    return 2;
}

bool parseCoordinate(const char *text, int32_t *value) {
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0') return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The character of a GB code in UTF-8, "?" when the code page has none.
std::string gbCharacter(uint16_t code) {
    return codeCharacter(code, platform::text::CodePage::Gbk);
}

int start(const char *folder) {
    const int status = InitRecgLibrary_CHN(folder);
    std::printf("InitRecgLibrary_CHN(\"%s\"): %d\n", folder, status);
    return status;
}

int runInit(const char *folder) {
    const int started = start(folder);
    const int stopped = TerminateRecgLibrary_CHN();
    std::printf("TerminateRecgLibrary_CHN(): %d\n", stopped);
    return started == 1 && stopped == 1 ? 0 : 1;
}

int runChar(char **argv) {
    int32_t box[4];
    for (int i = 0; i < 4; ++i) {
        if (!parseCoordinate(argv[4 + i], &box[i])) return usage();
    }
    CardPage page("vq3-chn");
    if (!page.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_CHN();
        return 1;
    }
    int16_t count = 0;
    int16_t codes[10] = {};
    int16_t dists[10] = {};
    const int status =
        RecognizeOneChar_CHN(page.get(), box[0], box[1], box[2], box[3], &count, codes, dists);
    std::printf("RecognizeOneChar_CHN: %d, %d candidates\n", status, status == 1 ? count : 0);
    for (int i = 0; status == 1 && i < count && i < 10; ++i) {
        const auto code = static_cast<uint16_t>(codes[i]);
        std::printf("0x%04X %s %d\n", code, gbCharacter(code).c_str(), dists[i]);
    }
    TerminateRecgLibrary_CHN();
    return status == 1 ? 0 : 1;
}

// The stage's status on its own line; true when it is the stage's success value.
bool stage(const char *name, int status, int success = 1) {
    std::printf("%s: %d\n", name, status);
    return status == success;
}

int runCard(int argc, char **argv) {
    int16_t language = 1;
    bool big5 = false;
    bool rotate = false;
    bool showKinds = false;
    for (int a = 4; a < argc; ++a) {
        if (std::strcmp(argv[a], "--lang") == 0 && a + 1 < argc) {
            const std::string value = argv[++a];
            if (value != "1" && value != "-1") return usage();
            language = static_cast<int16_t>(std::atoi(value.c_str()));
        } else if (std::strcmp(argv[a], "--big5") == 0) {
            big5 = true;
        } else if (std::strcmp(argv[a], "--rotate") == 0) {
            rotate = true;
        } else if (std::strcmp(argv[a], "--kinds") == 0) {
            showKinds = true;
        } else {
            return usage();
        }
    }
    CardPage source("vq3-chn");
    if (!source.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_CHN();
        return 1;
    }
    CPict *bw = source.get();
    if (rotate) {
        int16_t angle = 0;
        const int turned = CLAutoRotate90_CHN(bw, &angle);
        std::printf("CLAutoRotate90_CHN: %d, angle %d\n", turned, turned == 2 ? angle : 0);
    }
    ImageInfo page{}, working{};
    CellStruct cells{};
    RuledLinePair *lines = nullptr;
    fmode mode{};
    InitCellStruct_CHN(&cells);
    fmodeInit_CHN(&mode);
    const int16_t xres = bw->xres > 0 ? bw->xres : 600;
    InitImageInfo_CHN(&page, xres);
    InitImageInfo_CHN(&working, xres);
    bool ok =
        stage("copy", VICopyCPictToCPict(bw, &page.pict[0])) &&
        stage("make_shrink_image_all_CHN", make_shrink_image_all_CHN(&page)) &&
        stage("CardLayoutAll_CHN", CardLayoutAll_CHN(&cells.userFld, &page, nullptr, nullptr));
    if (ok) ok = stage("working image", makeBlankPageLike(page.pict[0], &working.pict[0]));
    if (ok) {
        std::printf("ExtractLines_CHN: %d\n", ExtractLines_CHN(&page, &lines));
        ok =
            stage("CLGetLayoutfldFromUserfld_CHN",
                  CLGetLayoutfldFromUserfld_CHN(&cells, &page, &working.pict[0], lines, nullptr)) &&
            stage("Get_layoutfld_recog_CHN",
                  Get_layoutfld_recog_CHN(&cells, &page, &working, &mode, language)) &&
            stage("PostCorrect_CHN", PostCorrect_CHN(cells.layoutFld));
    }
    if (ok && big5) convertRecg2Big5(cells.layoutFld);
    if (ok) {
        const auto lineText = [big5](const RECG *chars) {
            std::string line;
            char code[16];
            eachChar(chars, [&](const RECG *r) {
                if (r->candCount < 1) return;
                const auto c = static_cast<uint16_t>(r->code[0]);
                if (big5) {
                    std::snprintf(code, sizeof code, line.empty() ? "0x%04X" : " 0x%04X", c);
                    line += code;
                } else {
                    line += gbCharacter(c);
                }
            });
            return line;
        };
        printCardFields(cells.layoutFld, lineText, showKinds, platform::text::CodePage::Gbk);
    }
    ClearCellStruct_CHN(&cells);
    for (ImageInfo *pyramid : {&working, &page}) {
        ClearCPictInfo(&pyramid->pict[0]);
        ClearImageInfo_CHN(pyramid);
    }
    TerminateRecgLibrary_CHN();
    return ok ? 0 : 1;
}

// A pict released on leaving scope (the file name is never the pict's own).
struct OwnedImage {
    CPict pict;
    OwnedImage() { InitCPictInfo(&pict); }
    ~OwnedImage() {
        pict.filename = nullptr;
        ClearCPictInfo(&pict);
    }
    OwnedImage(const OwnedImage &) = delete;
    OwnedImage &operator=(const OwnedImage &) = delete;
};

int runRotate(int argc, char **argv) {
    char *end = nullptr;
    const double angle = std::strtod(argv[4], &end);
    if (end == argv[4] || *end != '\0') return usage();
    bool bicubic = false, optimized = false, extend = false;
    for (int a = 5; a < argc; ++a) {
        if (std::strcmp(argv[a], "--bicubic") == 0) {
            bicubic = true;
        } else if (std::strcmp(argv[a], "--optimized") == 0) {
            optimized = true;
        } else if (std::strcmp(argv[a], "--extend") == 0) {
            extend = true;
        } else {
            return usage();
        }
    }
    if (bicubic && optimized) return usage();
    OwnedImage source, turned;
    if (!loadScanAsStored(&source.pict, argv[2], "vq3-chn")) return 1;
    const int16_t mode = bicubic ? 2 : 0;
    int32_t status = 0;
    const char *name = nullptr;
    if (extend && optimized) {
        name = "AntiAliasRotationOptimizedExtend_CHN";
        status = AntiAliasRotationOptimizedExtend_CHN(&source.pict, &turned.pict, angle);
    } else if (extend) {
        name = "AntiAliasRotationExtend_CHN";
        status = AntiAliasRotationExtend_CHN(&source.pict, &turned.pict, mode, angle);
    } else if (optimized) {
        name = "AntiAliasRotationOptimized_CHN";
        status = AntiAliasRotationOptimized_CHN(&source.pict, angle);
    } else {
        name = "AntiAliasRotation_CHN";
        status = AntiAliasRotation_CHN(&source.pict, mode, angle);
    }
    CPict &out = extend ? turned.pict : source.pict;
    std::printf("%s: %d\n", name, status);
    if (status != 1) return 1;
    std::printf("%d x %d, %d bits, %d bytes per line\n", out.width, out.height, out.depth, out.cje);
    std::string path = argv[3];
    out.filename = path.data();
    out.format = imageFormatOfName(path, out.format);
    const int16_t saved = SaveImageFileProc(&out);
    out.filename = nullptr;
    if (saved != VI_OK) {
        std::fprintf(stderr, "vq3-chn: %s: save status %d\n", argv[3], saved);
        return 1;
    }
    return 0;
}

int runDirection(char **argv) {
    CardPage page("vq3-chn");
    if (!page.load(argv[3])) return 1;
    if (start(argv[2]) != 1) {
        TerminateRecgLibrary_CHN();
        return 1;
    }
    const int status = AutoCorrectFormDirection_CHN(page.get());
    std::printf("AutoCorrectFormDirection_CHN: %d\n", status);
    TerminateRecgLibrary_CHN();
    return status == 1 || status == 0 ? 0 : 1;
}

int runCards(int argc, char **argv) {
    bool division = false;
    for (int a = 3; a < argc; ++a) {
        if (std::strcmp(argv[a], "--division") != 0) return usage();
        division = true;
    }
    OwnedImage scan;
    if (!loadScanAsStored(&scan.pict, argv[2], "vq3-chn")) return 1;
    CARD_POSITION positions{};
    const int found =
        extractNameCardBoxesByTrackingAndDivision_CHN(&scan.pict, &positions, division ? 1 : 0);
    std::printf("extractNameCardBoxesByTrackingAndDivision_CHN: %d\n", found);
    if (found < 0) return 1;
    printCardPositions(positions);
    return found == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 4 && std::strcmp(argv[1], "card") == 0) return runCard(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "init") == 0) return runInit(argv[2]);
    if (argc == 8 && std::strcmp(argv[1], "char") == 0) return runChar(argv);
    if (argc >= 5 && std::strcmp(argv[1], "rotate") == 0) return runRotate(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "direction") == 0) return runDirection(argv);
    if (argc >= 3 && std::strcmp(argv[1], "cards") == 0) return runCards(argc, argv);
    return usage();
}
