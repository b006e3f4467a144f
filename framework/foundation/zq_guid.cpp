/*
 * zq_guid.cpp: record identifiers as GUID text.
 *
 *   Identifiers       createNewId, guidFromBytes, dataFromGuid
 */
#include "hex_text.h"
#include "platform/random.h"
#include "vq/zq_guid.h"

namespace vq {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string guidText(const uint8_t *bytes) {
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36
        // characters in all.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        appendHex(text, bytes[i]);
    }
    return text;
}

}  // namespace

std::string ZQGuid::createNewId() {
    uint8_t bytes[16];
    platform::randomBytes(bytes, sizeof bytes);
    // The masks keep the random low bits and fix only the high ones: 0xA7 in byte 6 becomes 0x47,
    // and 0xFF in byte 8 becomes 0xBF. Both must be set before the text is made.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guidText(bytes);
}

// The caller must supply at least 16 readable bytes, as no length is passed. Sixteen zero bytes
// count as no identifier.
std::optional<std::string> ZQGuid::guidFromBytes(const uint8_t *bytes) {
    if (bytes == nullptr) return std::nullopt;
    bool allZero = true;
    for (int i = 0; i < 16; ++i) allZero = allZero && bytes[i] == 0;
    if (allZero) return std::nullopt;
    return guidText(bytes);
}

std::optional<std::vector<uint8_t>> ZQGuid::dataFromGuid(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(16);
    int high = -1;
    for (char c : text) {
        // Dashes are skipped wherever they stand, so 32 bare digits read the same as the grouped
        // form.
        if (c == '-') continue;
        int value = hexValue(c);
        // Once 16 bytes are full, a 33rd digit is refused.
        if (value < 0 || bytes.size() == 16) return std::nullopt;
        // high holds the first digit of a pair, with -1 for none: "47" gives 4 * 16 + 7 = 71.
        if (high < 0) {
            high = value;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + value));
            high = -1;
        }
    }
    // Too few digits end here; 31 digits leave 15 bytes and one digit waiting.
    if (bytes.size() != 16 || high >= 0) return std::nullopt;
    return bytes;
}

}  // namespace vq
