/*
 * byte_forms.cpp: text files in UTF-16 bytes of either order and in escaped 7-bit ASCII.
 *
 *   UTF-16 bytes      decodeUtf16
 *   Escaped ASCII     decodeNonLossyAscii
 *
 * Both gather UTF-16 code units and leave the check of surrogate pairs to fromUtf16, so an
 * unpaired surrogate fails here exactly as it does in every other conversion of the layer.
 */
#include "platform/text.h"

namespace platform::text {
namespace {

// Gives the digit's value, 0 to 15, or -1 for any other byte, so the caller can tell a bad digit
// from the digit 0.
int hexDigit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isOctal(uint8_t c) {
    return c >= '0' && c <= '7';
}

}  // namespace

std::optional<std::string> decodeUtf16(const uint8_t *bytes, size_t length, Utf16Order order) {
    // Tested before the pointer, so a null pointer with length 0 is still an empty text. Under
    // ByteOrderMark empty input fails, because the required mark is absent.
    if (length == 0)
        return order == Utf16Order::ByteOrderMark ? std::nullopt : std::optional(std::string());
    // From here the length is even and at least 2, which keeps the reads of bytes[0], bytes[1]
    // and, in the loop, bytes[i + 1] inside the input.
    if (bytes == nullptr || length % 2 != 0) return std::nullopt;
    size_t start = 0;
    bool bigEndian = order == Utf16Order::BigEndian;
    if (order == Utf16Order::ByteOrderMark) {
        if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
            bigEndian = true;
        } else if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
            bigEndian = false;
        } else {
            return std::nullopt;
        }
        start = 2;
    }
    std::u16string units;
    units.reserve((length - start) / 2);
    for (size_t i = start; i < length; i += 2) {
        // The bytes 0D 54 in little-endian order give high 0x54 and low 0x0D, so the unit is
        // 0x540D.
        const uint8_t high = bigEndian ? bytes[i] : bytes[i + 1];
        const uint8_t low = bigEndian ? bytes[i + 1] : bytes[i];
        units.push_back(static_cast<char16_t>(high << 8 | low));
    }
    return fromUtf16(units);
}

std::optional<std::string> decodeNonLossyAscii(const uint8_t *bytes, size_t length) {
    if (length == 0) return std::string();
    if (bytes == nullptr) return std::nullopt;
    std::u16string units;
    // An upper bound: each unit uses up at least one input byte.
    units.reserve(length);
    for (size_t i = 0; i < length;) {
        const uint8_t c = bytes[i];
        if (c >= 0x80) return std::nullopt;
        if (c != '\\') {
            units.push_back(c);
            ++i;
            continue;
        }
        // Counts the bytes after the backslash. Each branch tests it before it looks ahead, so an
        // escape cut short by the end of the input falls through to the refusal.
        const size_t left = length - i - 1;
        if (left >= 1 && bytes[i + 1] == '\\') {
            units.push_back(u'\\');
            i += 2;
        } else if (left >= 5 && bytes[i + 1] == 'u') {
            int unit = 0;
            for (size_t k = 2; k < 6; ++k) {
                const int digit = hexDigit(bytes[i + k]);
                if (digit < 0) return std::nullopt;
                // For "540d" the value grows 0x5, 0x54, 0x540, 0x540D; four digits always fit one
                // unit.
                unit = unit << 4 | digit;
            }
            units.push_back(static_cast<char16_t>(unit));
            i += 6;
        } else if (left >= 3 && bytes[i + 1] >= '0' && bytes[i + 1] <= '3' &&
                   isOctal(bytes[i + 2]) && isOctal(bytes[i + 3])) {
            // "\351" gives 3 * 64 + 5 * 8 + 1 = 233, U+00E9. A first digit of at most 3 keeps the
            // value within 255.
            units.push_back(static_cast<char16_t>(
                (bytes[i + 1] - '0') << 6 | (bytes[i + 2] - '0') << 3 | (bytes[i + 3] - '0')));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return fromUtf16(units);
}

}  // namespace platform::text
