/*
 * zq_string_bytes.cpp: texts measured and cut in Shift_JIS-style bytes, and the hex dump.
 *
 *   Byte counts       byteCount, substring (by byte budget), substring (by offset and length)
 *   Dump              dump
 *
 * The fields of the older devices and of the export formats hold Shift_JIS bytes: a text is
 * measured by what each character would take there, one byte for ASCII and half-width
 * katakana, two for the rest, and cut only between whole characters.
 */
#include <algorithm>

#include "hex_text.h"
#include "zq_string_units.h"

namespace vq {
namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The surrogate pair starts at the index.
bool pairAt(std::u16string_view units, size_t index) {
    return index + 1 < units.size() && isHighSurrogate(units[index]) &&
           isLowSurrogate(units[index + 1]);
}

// The byte weight of the character at the index and the units it spans (2 for a pair).
int64_t weightAt(std::u16string_view units, size_t index, size_t &span) {
    span = 1;
    if (pairAt(units, index)) {
        span = 2;
        return 4;
    }
    char16_t c = units[index];
    return c <= 0x7E || zqstring::isHalfWidthKatakana(c) ? 1 : 2;
}

constexpr size_t kDumpBytesPerLine = 16;

}  // namespace

int64_t ZQString::byteCount(Text text) {
    if (!text) return 0;
    std::u16string units = zqstring::units(*text);
    int64_t count = 0;
    size_t span = 1;
    for (size_t i = 0; i < units.size(); i += span) count += weightAt(units, i, span);
    return count;
}

std::string ZQString::substring(Text text, int64_t byteCount) {
    if (!text || text->empty() || byteCount <= 0) return std::string();
    std::u16string units = zqstring::units(*text);
    size_t taken = 0;
    size_t span = 1;
    while (byteCount > 0 && taken < units.size()) {
        int64_t weight = weightAt(units, taken, span);
        if (weight > byteCount) break;
        byteCount -= weight;
        taken += span;
    }
    return zqstring::utf8(std::u16string_view(units).substr(0, taken));
}

std::string ZQString::substring(Text text, int64_t offset, int64_t length) {
    if (!text || text->empty()) return std::string();
    std::u16string units = zqstring::units(*text);
    const int64_t size = static_cast<int64_t>(units.size());
    if (size < length) return zqstring::utf8(units);
    size_t start = static_cast<size_t>(std::clamp<int64_t>(offset, 0, size));
    size_t end = start + static_cast<size_t>(
                             std::clamp<int64_t>(length, 0, size - static_cast<int64_t>(start)));
    // A pair cut by either end is left out.
    if (start > 0 && pairAt(units, start - 1)) ++start;
    if (end > 0 && pairAt(units, end - 1)) --end;
    if (end <= start) return std::string();
    return zqstring::utf8(std::u16string_view(units).substr(start, end - start));
}

std::string ZQString::dump(const uint8_t *bytes, size_t length, int64_t limit) {
    std::string out = "\n\t--- dump ---\n\t";
    if (bytes == nullptr) length = 0;
    const bool cut = limit >= 0 && static_cast<uint64_t>(limit) < length;
    const size_t shown = limit < 0 ? 0 : cut ? static_cast<size_t>(limit) : length;
    std::string line;
    for (size_t i = 0; i < shown; ++i) {
        appendHex(out, bytes[i], true);
        line += bytes[i] >= 0x20 && bytes[i] <= 0x7E ? static_cast<char>(bytes[i]) : '.';
        if (i % kDumpBytesPerLine == kDumpBytesPerLine - 1) {
            out += " | " + line + "\n\t";
            line.clear();
        } else {
            out += ' ';
        }
    }
    if (!line.empty()) {
        for (size_t n = line.size(); n < kDumpBytesPerLine; ++n) out += "   ";
        out += "| " + line + "\n\t";
    }
    if (cut) out += "\t...\n";
    out += "--- dump ---";
    return out;
}

std::string ZQString::dump(const std::vector<uint8_t> &bytes, int64_t limit) {
    return dump(bytes.data(), bytes.size(), limit);
}

}  // namespace vq
