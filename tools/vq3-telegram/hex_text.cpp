/*
 * hex_text.cpp: bytes given and shown as hexadecimal text.
 *
 *   Reading           bytesFromHex
 *   Writing           hexFromBytes
 */
#include "hex_text.h"

namespace {

// The result is 0 to 15, or -1 for a character that is no hexadecimal digit.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::vector<uint8_t>> bytesFromHex(std::string_view text) {
    std::vector<uint8_t> bytes;
    // The first digit of an open pair, or -1 when the next digit starts a new one.
    int high = -1;
    for (char c : text) {
        // Separators pass only between pairs: "0A:1B" gives two bytes, but in "0 A" the blank
        // reaches digitValue and the text is refused.
        if (high < 0 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ':' || c == '-')) {
            continue;
        }
        int value = digitValue(c);
        if (value < 0) return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    // A digit still waiting for its partner means an odd count.
    if (high >= 0) return std::nullopt;
    return bytes;
}

std::string hexFromBytes(const std::vector<uint8_t> &bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    // Two digits and a blank for each byte, one more than the text needs.
    text.reserve(bytes.size() * 3);
    for (uint8_t byte : bytes) {
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}
