/*
 * vq3-ocr: recognises a card image with the front end (libocrfront14) and prints its items.
 *
 *   vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--skew] [--rotate] [--reverse] [--spacer N]
 *                         [--ruby-mode N] [--zip N] [--res DPI] [--save FILE] [--save-bw FILE]
 *   vq3-ocr score DATADIR CARDDIR [--misses] [--camera] [--skew] [--rotate] [--reverse]
 *                         [--spacer N] [--ruby-mode N] [--zip N]
 *
 * One line per item that is not empty: number, name, UTF-8 text and box, separated by tabs.
 * The exit status is the front end's code (0 success; a negative code as its value modulo
 * 256, -10 giving 246), 2 for a usage error; a failure is printed with the code and, when a
 * data file was refused, the file and the reason ("vq3-ocr: initOCR: -4: quorv10green.lin:
 * ..."). --save and --save-bw write the colour and the
 * black-and-white image of the run.
 *
 * score starts the front end once and recognises every card of CARDDIR with the language its
 * truth file names and the resolution of its image, the other options as given; it prints the
 * share of expected items read verbatim per item and overall, the cards whose doOCR did not
 * return 0 and the seconds per card (card_score.h), --misses also each missed item. Its exit
 * status is 0 when every doOCR returned 0, 1 when one did not or the folder cannot be scored,
 * initOCR's code when the start fails, 2 for a usage error.
 */
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "card_score.h"
#include "item_printer.h"
#include "ocrfront14.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--skew] [--rotate] [--reverse]\n"
        "               [--spacer N] [--ruby-mode N] [--zip N] [--res DPI] [--save FILE]\n"
        "               [--save-bw FILE]\n"
        "       vq3-ocr score DATADIR CARDDIR [--misses] [--camera] [--skew] [--rotate]\n"
        "               [--reverse] [--spacer N] [--ruby-mode N] [--zip N]\n",
        stderr);
    return 2;
}

bool parseInt(std::string_view text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

int failed(const char *what, int code) {
    // The data file the front end refused, when one was, is named after the code.
    const char *file = getOCRErrorText();
    if (file != nullptr && file[0] != '\0') {
        std::fprintf(stderr, "vq3-ocr: %s: %d: %s\n", what, code, file);
    } else {
        std::fprintf(stderr, "vq3-ocr: %s: %d\n", what, code);
    }
    postOCR();
    return code;
}

struct Setting {
    int (*set)(int);
    int value;
};

/* The options of a card run from argv[first] on; false for a usage error. score: only the
 * options that hold for every card of a set (and --misses). */
bool parseOptions(int argc, char **argv, int first, bool score, std::vector<Setting> &settings,
                  std::string &save, std::string &saveBW, bool &misses) {
    for (int i = first; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (score && name == "--misses") {
            misses = true;
            continue;
        }
        if (name == "--camera" || name == "--skew" || name == "--rotate" || name == "--reverse") {
            settings.push_back({name == "--camera"   ? setOCRCameraMode
                                : name == "--skew"   ? setOCRSkew
                                : name == "--rotate" ? setOCRAutoRotate
                                                     : setOCRAutoReverseBW,
                                1});
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string_view value = argv[++i];
        if (!score && name == "--save") {
            save = value;
            continue;
        }
        if (!score && name == "--save-bw") {
            saveBW = value;
            continue;
        }
        int (*set)(int) = name == "--spacer"           ? setOCRSpacer
                          : name == "--ruby-mode"      ? setOCRRubyMode
                          : name == "--zip"            ? setZipCorrection
                          : !score && name == "--lang" ? setOCRlang
                          : !score && name == "--res"  ? setOCRResolution
                                                       : nullptr;
        int number = 0;
        if (set == nullptr || !parseInt(value, number)) return false;
        settings.push_back({set, number});
    }
    return true;
}

/* Starts the front end on folder with the settings: 0, or the code to exit with. */
int start(const char *folder, const std::vector<Setting> &settings) {
    const int code = initOCR(folder, nullptr);
    if (code != 0) return failed("initOCR", code);
    for (const Setting &s : settings) {
        if (s.set(s.value) != 0) {
            postOCR();
            return usage();
        }
    }
    return 0;
}

int score(int argc, char **argv) {
    std::vector<Setting> settings;
    std::string save, saveBW;
    bool misses = false;
    if (argc < 4 || !parseOptions(argc, argv, 4, true, settings, save, saveBW, misses)) {
        return usage();
    }
    if (const int code = start(argv[2], settings); code != 0) return code;
    const vq3ocr::CardScore s = vq3ocr::scoreCards(argv[3], {misses});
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
    std::vector<Setting> settings;
    std::string save, saveBW;
    bool misses = false;
    if (argc < 3 || !parseOptions(argc, argv, 3, false, settings, save, saveBW, misses)) {
        return usage();
    }
    if (const int code = start(argv[1], settings); code != 0) return code;
    int code = doOCR(argv[2]);
    if (code != 0) return failed("doOCR", code);
    std::fputs(vq3ocr::printItems().c_str(), stdout);
    if (!save.empty() && (code = saveOCRImage(save.c_str())) != 0) {
        return failed("saveOCRImage", code);
    }
    if (!saveBW.empty() && (code = saveOCRImageBW(saveBW.c_str())) != 0) {
        return failed("saveOCRImageBW", code);
    }
    postOCR();
    return 0;
}
