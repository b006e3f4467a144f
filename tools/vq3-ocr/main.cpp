/*
 * vq3-ocr: recognises a card image with the front end (libocrfront14) and prints its items.
 *
 *   vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--skew] [--rotate] [--reverse] [--spacer N]
 *                         [--ruby-mode N] [--zip N] [--res DPI] [--save FILE] [--save-bw FILE]
 *
 * One line per item that is not empty: number, name, UTF-8 text and box, separated by tabs.
 * The exit status is the front end's code (0 success; a negative code as its value modulo
 * 256, -10 giving 246), 2 for a usage error. --save and --save-bw write the colour and the
 * black-and-white image of the run.
 */
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "item_printer.h"
#include "ocrfront14.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-ocr DATADIR IMAGE [--lang 1-4] [--camera] [--skew] [--rotate] [--reverse]\n"
        "               [--spacer N] [--ruby-mode N] [--zip N] [--res DPI] [--save FILE]\n"
        "               [--save-bw FILE]\n",
        stderr);
    return 2;
}

bool parseInt(std::string_view text, int &value) {
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

int failed(const char *what, int code) {
    std::fprintf(stderr, "vq3-ocr: %s: %d\n", what, code);
    postOCR();
    return code;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 3) return usage();
    struct Setting {
        int (*set)(int);
        int value;
    };
    std::vector<Setting> settings;
    std::string save, saveBW;
    for (int i = 3; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--camera" || name == "--skew" || name == "--rotate" || name == "--reverse") {
            settings.push_back({name == "--camera"   ? setOCRCameraMode
                                : name == "--skew"   ? setOCRSkew
                                : name == "--rotate" ? setOCRAutoRotate
                                                     : setOCRAutoReverseBW,
                                1});
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string_view value = argv[++i];
        if (name == "--save") {
            save = value;
            continue;
        }
        if (name == "--save-bw") {
            saveBW = value;
            continue;
        }
        int (*set)(int) = name == "--lang"        ? setOCRlang
                          : name == "--spacer"    ? setOCRSpacer
                          : name == "--ruby-mode" ? setOCRRubyMode
                          : name == "--zip"       ? setZipCorrection
                          : name == "--res"       ? setOCRResolution
                                                  : nullptr;
        int number = 0;
        if (set == nullptr || !parseInt(value, number)) return usage();
        settings.push_back({set, number});
    }

    int code = initOCR(argv[1], nullptr);
    if (code != 0) return failed("initOCR", code);
    for (const Setting &s : settings) {
        if (s.set(s.value) != 0) {
            postOCR();
            return usage();
        }
    }
    code = doOCR(argv[2]);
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
