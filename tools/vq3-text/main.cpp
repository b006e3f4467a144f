/*
 * vq3-text: the Japanese text layer (ZQString) and the input formatters by hand.
 *
 *   vq3-text reading TEXT      the proposed reading of a name (katakana, Korean romanisation
 *                              or pinyin)
 *   vq3-text index TEXT        the index letter of a reading and the row it is filed under
 *                              ("？" for the others)
 *   vq3-text sjis-bytes TEXT   the Shift_JIS-style byte count, and whether code page 932 holds
 *                              the text
 *   vq3-text check FORMATTER DEVICE NEW [OLD]
 *                              the answer of the formatter class FORMATTER (ZQNameFormatter, ...)
 *                              for DEVICE to the edit that turns the field's text OLD (empty when
 *                              not given) into NEW: "accept", "refuse", or "replace " and the
 *                              text the field shows instead
 *
 * DEVICE is a device kind: unknown, olmera, olmera2, tarvik, brisko, olmera3, femuro or its
 * number, "none" for no kind, or "-" for the kind the formatter is created with. Classes
 * without a device kind ignore it.
 *
 * TEXT is UTF-8. Exit status 0 on success, 2 for a wrong command line.
 */
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "vq/widgets.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_string.h"

namespace {

using vq::ZQDeviceIds;

int usage() {
    std::fputs(
        "usage: vq3-text reading TEXT\n"
        "       vq3-text index TEXT\n"
        "       vq3-text sjis-bytes TEXT\n"
        "       vq3-text check FORMATTER DEVICE NEW [OLD]\n"
        "  DEVICE: unknown, olmera, olmera2, tarvik, brisko, olmera3, femuro, a number,\n"
        "          none (no kind) or - (as the formatter is created)\n",
        stderr);
    return 2;
}

// The device kind named on the command line: nothing for none; false when it is no kind.
bool parseDevice(const std::string &text, std::optional<int64_t> &kind) {
    const std::pair<const char *, int64_t> names[] = {
        {"unknown", ZQDeviceIds::unknown()}, {"olmera", ZQDeviceIds::olmera()},
        {"olmera2", ZQDeviceIds::olmera2()}, {"tarvik", ZQDeviceIds::tarvik()},
        {"brisko", ZQDeviceIds::brisko()},   {"olmera3", ZQDeviceIds::olmera3()},
        {"femuro", ZQDeviceIds::femuro()},
    };
    if (text == "none") {
        kind = std::nullopt;
        return true;
    }
    for (const auto &[name, id] : names) {
        if (text == name) {
            kind = id;
            return true;
        }
    }
    char *end = nullptr;
    errno = 0;
    long long number = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0) return false;
    kind = number;
    return true;
}

int check(int argc, char **argv) {
    if (argc != 5 && argc != 6) return usage();
    const std::string className = argv[2];
    const std::string device = argv[3];
    std::unique_ptr<vq::FieldFormatter> formatter;
    if (device == "-") {
        formatter = vq::makeFormatter(className);
    } else {
        std::optional<int64_t> kind;
        if (!parseDevice(device, kind)) {
            std::fprintf(stderr, "vq3-text: no device kind %s\n", device.c_str());
            return usage();
        }
        formatter = vq::makeFormatter(className, kind);
    }
    if (!formatter) {
        std::fprintf(stderr, "vq3-text: no formatter %s\n", className.c_str());
        return usage();
    }
    platform::ui::EditAnswer answer =
        formatter->isPartialStringValid(argv[4], argc == 6 ? argv[5] : "");
    switch (answer.kind) {
        case platform::ui::EditAnswer::Kind::accept:
            std::puts("accept");
            break;
        case platform::ui::EditAnswer::Kind::refuse:
            std::puts("refuse");
            break;
        case platform::ui::EditAnswer::Kind::replace:
            std::printf("replace %s\n", answer.replacement.c_str());
            break;
    }
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], "check") == 0) return check(argc, argv);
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
