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
 *
 * Exit status: 0 when every step answered 1, 1 otherwise, 2 for a usage error.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "card_page.h"
#include "enomen_chn.h"
#include "platform/text.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vq3-chn init DATADIR_CHN\n"
                 "       vq3-chn char DATADIR_CHN IMAGE LEFT TOP RIGHT BOTTOM\n");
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
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code)};
    const auto text = code >= 0x8000
                          ? platform::text::decode(bytes, 2, platform::text::CodePage::Gbk)
                          : platform::text::decode(bytes + 1, 1, platform::text::CodePage::Gbk);
    return text ? *text : "?";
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

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "init") == 0) return runInit(argv[2]);
    if (argc == 8 && std::strcmp(argv[1], "char") == 0) return runChar(argv);
    return usage();
}
