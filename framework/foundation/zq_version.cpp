/*
 * zq_version.cpp: versions of the suite and of the operating system, and their comparison.
 *
 *   Versions          currentVersion, osxVersionNumber
 *   The system file   systemVersionFile, setSystemVersionFile
 *   Comparing         compareX, splitVersion, leadingNumber
 */
#include <limits>
#include <vector>

#include "platform/app.h"
#include "platform/guarded.h"
#include "platform/plist.h"
#include "vq/zq_version.h"

namespace vq {
namespace {

// Compares dotted version texts number by number and turns the system's version into one integer.
// Both jobs cut the text with splitVersion and read the parts with leadingNumber, so they treat
// odd input alike. The system's version comes from a property list whose path is held in one
// guarded string shared by the whole process; while that string is empty, the default path
// applies.
platform::Guarded<std::string> &chosenFile() {
    static platform::Guarded<std::string> path;
    return path;
}

// Yields at least one part, an empty one for an empty text, so callers may read parts[0]
// unchecked. The parts are views into the text, which must outlive them.
std::vector<std::string_view> splitVersion(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// The value of the leading decimal digits; 0 when there are none; saturated at the top.
int64_t leadingNumber(std::string_view part) {
    int64_t value = 0;
    for (char c : part) {
        if (c < '0' || c > '9') break;
        // Tested before the multiplication, because signed overflow is undefined. At
        // 922337203685477580 a further 7 still fits, while an 8 saturates.
        if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) {
            return std::numeric_limits<int64_t>::max();
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::string ZQVersion::currentVersion() {
    return platform::app::programVersion();
}

int64_t ZQVersion::compareX(std::string_view x, std::string_view y) {
    std::vector<std::string_view> xs = splitVersion(x);
    std::vector<std::string_view> ys = splitVersion(y);
    for (size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        int64_t a = leadingNumber(xs[i]);
        int64_t b = leadingNumber(ys[i]);
        if (a != b) return a < b ? -1 : 1;
    }
    // When the shared parts are equal, the text with more parts is the later: "10.4" sorts before
    // "10.4.0".
    if (xs.size() == ys.size()) return 0;
    return xs.size() < ys.size() ? -1 : 1;
}

int64_t ZQVersion::osxVersionNumber() {
    std::optional<plist::Value> list = plist::readFile(systemVersionFile());
    if (!list) return 0;
    const plist::Value *entry = list->get("ProductVersion");
    if (entry == nullptr || entry->string() == nullptr) return 0;
    std::vector<std::string_view> parts = splitVersion(*entry->string());
    int64_t major = leadingNumber(parts[0]);
    int64_t minor = parts.size() > 1 ? leadingNumber(parts[1]) : 0;
    int64_t number = 0;
    // "10.15.7" gives 10 * 100 + 15 = 1015; parts after the second are ignored.
    if (__builtin_mul_overflow(major, int64_t{100}, &number) ||
        __builtin_add_overflow(number, minor, &number)) {
        return std::numeric_limits<int64_t>::max();
    }
    return number;
}

std::string ZQVersion::systemVersionFile() {
    std::string chosen = chosenFile().get();
    return chosen.empty() ? std::string(kDefaultSystemVersionFile) : chosen;
}

void ZQVersion::setSystemVersionFile(std::string path) {
    chosenFile().set(std::move(path));
}

}  // namespace vq
