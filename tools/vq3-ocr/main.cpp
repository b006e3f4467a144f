/*
 * vq3-ocr: recognises a card image with the front end (libocrfront14) and prints its items.
 *
 *   vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--no-skew] [--no-rotate] [--reverse]
 *                         [--spacer N] [--ruby-mode N] [--zip N] [--res DPI] [--save FILE]
 *                         [--save-bw FILE]
 *   vq3-ocr score DATADIR CARDDIR [--misses] [--json] [--camera] [--no-skew] [--no-rotate]
 *                         [--reverse] [--spacer N] [--ruby-mode N] [--zip N]
 *
 * One line per item that is not empty: number, name, UTF-8 text and box, separated by tabs.
 * With no options the card is read as a user expects: at the resolution its file gives (PNG
 * pHYs, JPEG density, TIFF resolution tags; 600 dpi when it gives none in 300 to 1200),
 * turned upright by its detected orientation and straightened by its detected skew.
 * --no-rotate and --no-skew switch those off (--rotate and --skew, the front end's own
 * switches, are taken and already on), --res sets the resolution. A missing or unreadable
 * image or data folder is named with the reason. The exit status is the front end's code (0
 * success; a negative code as its value modulo 256, -10 giving 246; -1 for an image that is
 * missing or not an image), 2 for a usage error; a failure is printed with the call and the
 * code, then the data file and the reason when the front end refused one ("vq3-ocr: initOCR:
 * -4: quorv10green.lin: ..."), else what failed and why. --save and --save-bw write the colour and
 * the black-and-white image of the run.
 *
 * score starts the front end once and recognises every card of CARDDIR with the language its
 * truth file names and the resolution of its image, the other options as given (orientation
 * and skew detected unless switched off); it prints per item, per language and overall the
 * share read verbatim, the share found anywhere in the card's items and the misses by cause
 * (card_score.h), the cards whose doOCR did not return 0 and the seconds per card; --misses
 * also each missed item with its cause, --json the same as JSON. The causes are told from the
 * lines the engine read, which the program takes from the front end's state: it links the
 * front end's static build. Its exit status is 0 when every doOCR returned 0, 1 when one did
 * not or the folder cannot be scored, initOCR's code when the start fails, 2 for a usage
 * error.
 */
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "card_score.h"
#include "engine_lines.h"
#include "item_printer.h"
#include "ocrfront14.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--no-skew] [--no-rotate]\n"
        "               [--reverse] [--spacer N] [--ruby-mode N] [--zip N] [--res DPI]\n"
        "               [--save FILE] [--save-bw FILE]\n"
        "       vq3-ocr score DATADIR CARDDIR [--misses] [--json] [--camera] [--no-skew]\n"
        "               [--no-rotate] [--reverse] [--spacer N] [--ruby-mode N] [--zip N]\n"
        "(score reads the engine's lines through the front end's static build)\n",
        stderr);
    return 2;
}

bool parseInt(std::string_view text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

/* What a front-end code means for the file or folder it names. */
std::string reason(int code) {
    switch (code) {
        case OCR_ERR_PARAM:
            return "missing, or an option is out of range";
        case OCR_ERR_MEMORY:
            return "out of memory";
        case OCR_ERR_DATA_MISSING:
            return "the data folder is missing or lacks a file the engine needs (vq3-dicgen build "
                   "makes one)";
        case OCR_ERR_DATA_DAMAGED:
            return "a dictionary of the data folder is damaged";
        case OCR_ERR_OPEN:
            return "cannot be opened";
        case OCR_ERR_READ:
            return "cannot be read";
        default:
            break;
    }
    if (code == -7) return "not an image file the front end reads";
    if (code == -300) return "the image is too large";
    return "failed";
}

/* Prints "vq3-ocr: CALL: CODE: " and then the data file the front end refused with its
 * reason when it refused one, else what failed and what the code means. */
int failed(const std::string &what, const char *call, int code) {
    const char *file = getOCRErrorText();
    if (file != nullptr && file[0] != '\0') {
        std::fprintf(stderr, "vq3-ocr: %s: %d: %s\n", call, code, file);
    } else {
        std::fprintf(stderr, "vq3-ocr: %s: %d: %s: %s\n", call, code, what.c_str(),
                     reason(code).c_str());
    }
    postOCR();
    return code;
}

struct Setting {
    int (*set)(int);
    int value;
};

struct Options {
    std::vector<Setting> settings;
    std::string save, saveBW;
    bool misses = false, json = false;
    int resolution = 0; /* --res, else 0: the file's */
};

/* The options of a card run from argv[first] on; false for a usage error. score: only the
 * options that hold for every card of a set (and --misses, --json). Orientation and skew
 * detection come first, on, so a later switch turns them off. */
bool parseOptions(int argc, char **argv, int first, bool score, Options &o) {
    o.settings = {{setOCRAutoRotate, 1}, {setOCRSkew, 1}};
    for (int i = first; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (score && (name == "--misses" || name == "--json")) {
            (name == "--misses" ? o.misses : o.json) = true;
            continue;
        }
        if (name == "--camera" || name == "--skew" || name == "--rotate" || name == "--reverse" ||
            name == "--no-skew" || name == "--no-rotate") {
            const bool off = name.substr(0, 5) == "--no-";
            o.settings.push_back({name == "--camera"                        ? setOCRCameraMode
                                  : name == "--skew" || name == "--no-skew" ? setOCRSkew
                                  : name == "--rotate" || name == "--no-rotate"
                                      ? setOCRAutoRotate
                                      : setOCRAutoReverseBW,
                                  off ? 0 : 1});
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[++i];
        if (!score && name == "--save") {
            o.save = value;
            continue;
        }
        if (!score && name == "--save-bw") {
            o.saveBW = value;
            continue;
        }
        int number = 0;
        if (!parseInt(value, number)) return false;
        if (!score && name == "--res") {
            if (number < 300 || number > 1200) return false;
            o.resolution = number;
            continue;
        }
        int (*set)(int) = name == "--spacer"           ? setOCRSpacer
                          : name == "--ruby-mode"      ? setOCRRubyMode
                          : name == "--zip"            ? setZipCorrection
                          : !score && name == "--lang" ? setOCRlang
                                                       : nullptr;
        if (set == nullptr) return false;
        o.settings.push_back({set, number});
    }
    return true;
}

/* Starts the front end on folder with the settings: 0, or the code to exit with. */
int start(const char *folder, const std::vector<Setting> &settings) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::fprintf(stderr, "vq3-ocr: %s: %s\n", folder,
                     std::filesystem::exists(folder, ec)
                         ? "not a folder (the data folder vq3-dicgen build makes)"
                         : "no such data folder (vq3-dicgen build makes one)");
        return OCR_ERR_DATA_MISSING;
    }
    const int code = initOCR(folder, nullptr);
    if (code != 0) return failed(folder, "initOCR", code);
    for (const Setting &s : settings) {
        if (s.set(s.value) != 0) {
            postOCR();
            return usage();
        }
    }
    return 0;
}

int score(int argc, char **argv) {
    Options o;
    if (argc < 4 || !parseOptions(argc, argv, 4, true, o)) return usage();
    if (const int code = start(argv[2], o.settings); code != 0) return code;
    const vq3ocr::CardScore s =
        vq3ocr::scoreCards(argv[3], {o.misses, o.json, &vq3ocr::engineLines});
    postOCR();
    if (!s.error.empty()) {
        std::fprintf(stderr, "vq3-ocr: %s\n", s.error.c_str());
        return 1;
    }
    std::fputs(s.report.c_str(), stdout);
    return s.failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "score") return score(argc, argv);
    Options o;
    if (argc < 3 || !parseOptions(argc, argv, 3, false, o)) return usage();
    const std::string image = argv[2];
    std::string why;
    const int fileResolution = vq3ocr::imageResolution(image, &why);
    if (fileResolution == 0) {
        std::fprintf(stderr, "vq3-ocr: %s\n", why.c_str());
        return 256 + OCR_ERR_PARAM;
    }
    o.settings.push_back({setOCRResolution, o.resolution != 0 ? o.resolution : fileResolution});
    if (const int code = start(argv[1], o.settings); code != 0) return code;
    int code = doOCR(image.c_str());
    if (code == OCR_ERR_DATA_MISSING || code == OCR_ERR_DATA_DAMAGED) {
        /* The language's engine build starts on its own data folder. */
        return failed(std::string(argv[1]) + " (or its _CHN / _KRN sibling)", "doOCR", code);
    }
    if (code != 0) return failed(image, "doOCR", code);
    std::fputs(vq3ocr::printItems().c_str(), stdout);
    if (!o.save.empty() && (code = saveOCRImage(o.save.c_str())) != 0) {
        return failed(o.save, "saveOCRImage", code);
    }
    if (!o.saveBW.empty() && (code = saveOCRImageBW(o.saveBW.c_str())) != 0) {
        return failed(o.saveBW, "saveOCRImageBW", code);
    }
    postOCR();
    return 0;
}
