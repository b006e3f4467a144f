/*
 * provisional_hex_dump.cpp: the log's hex dump of bytes (stands in for ZQString::dump).
 *
 *   Hex dump          provisionalHexDump
 */
#include "provisional_hex_dump.h"

#include <algorithm>

namespace vq {

// Builds the dump in one pass, writing hex digits straight to the text while the printable form of
// the row collects in line until the row ends.
std::string provisionalHexDump(std::span<const uint8_t> bytes, int64_t limit) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "\n\t--- dump ---\n\t";
    // The sign is tested before the cast, since -1 as size_t would be huge and let every byte
    // through.
    size_t count = limit < 0 ? 0 : std::min(bytes.size(), static_cast<size_t>(limit));
    std::string line;
    for (size_t i = 0; i < count; ++i) {
        uint8_t byte = bytes[i];
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
        line += byte >= 0x20 && byte <= 0x7E ? static_cast<char>(byte) : '.';
        if (i % 16 == 15) {
            text += " | " + line + "\n\t";
            line.clear();
        } else {
            text += ' ';
        }
    }
    if (!line.empty()) {
        // Each missing byte takes three columns: a 5-byte row has 15 characters and gets 33
        // blanks, reaching column 48 like a full row.
        text.append(3 * (16 - line.size()), ' ');
        text += "| " + line + "\n\t";
    }
    if (limit >= 0 && static_cast<uint64_t>(limit) < bytes.size()) text += "\t...\n";
    text += "--- dump ---";
    return text;
}

}  // namespace vq
