/*
 * vq3-text: the Japanese text layer (ZQString) by hand.
 *
 *   vq3-text reading TEXT      the proposed reading of a name (katakana, Korean romanisation
 *                              or pinyin)
 *   vq3-text index TEXT        the index letter of a reading and the row it is filed under
 *                              ("？" for the others)
 *   vq3-text sjis-bytes TEXT   the Shift_JIS-style byte count, and whether code page 932 holds
 *                              the text
 *
 * TEXT is UTF-8. Exit status 0 on success, 2 for a wrong command line.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "vq/zq_string.h"

namespace {

int usage() {
    std::fputs(
        "usage: vq3-text reading TEXT\n"
        "       vq3-text index TEXT\n"
        "       vq3-text sjis-bytes TEXT\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) return usage();
    const std::string command = argv[1];
    const std::string text = argv[2];
    if (command == "reading") {
        std::printf("%s\n", vq::ZQString::getFurigana(text).c_str());
    } else if (command == "index") {
        std::string letter = vq::ZQString::convertToConsonant(text);
        std::printf("%s %s\n", letter.c_str(), vq::ZQString::convertToKanaIndex(letter).c_str());
    } else if (command == "sjis-bytes") {
        std::printf("%lld%s\n", static_cast<long long>(vq::ZQString::byteCount(text)),
                    vq::ZQString::isShiftJISText(text) ? "" : " (not all Shift_JIS)");
    } else {
        return usage();
    }
    return 0;
}
