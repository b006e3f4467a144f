/*
 * telegram_fields.cpp: the field encoders and decoders of telegram bodies.
 *
 *   Texts             setString, getString
 *   Integers          setInt32, getInt32
 *   IPv4 addresses    setIpAddress, getIpAddress
 *
 * Every codec checks that its field lies inside the buffer it was given; the telegram classes
 * check received lengths before they read, so a range error here is a fault of the caller.
 */
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/text.h"
#include "telegram_text.h"
#include "vq/zq_base_tarvik_telegram.h"
#include "vq/zq_exception.h"

namespace vq {
namespace {

// Converts between C++ values and fixed-width fields at a byte offset of a telegram. The codecs
// keep no state, and each one checks its field before it touches the buffer, so a refused write
// leaves the bytes as they were. Integers travel low byte first, texts are padded with zero bytes,
// and an IPv4 address takes one byte per part in text order.
void checkField(size_t size, size_t offset, size_t width) {
    // Subtracting avoids offset + width, which could wrap; the first test keeps size - offset from
    // wrapping too. In 4 bytes, offset 2 with width 3 fails (3 > 2).
    if (offset > size || width > size - offset) {
        throw std::out_of_range("telegram field outside its buffer");
    }
}

// At most 4 bytes keeps the shifts in getInt32 inside its 32-bit accumulator.
void checkIntegerWidth(size_t width) {
    if (width < 1 || width > 4) throw std::out_of_range("telegram integer width not 1 to 4");
}

}  // namespace

void ZQBaseTarvikTelegram::setString(std::string_view text, std::span<uint8_t> buf, size_t offset,
                                     size_t width) {
    checkField(buf.size(), offset, width);
    size_t length = std::min(text.size(), width);
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (length > 0) std::memcpy(buf.data() + offset, text.data(), length);
    // A text that fills the field leaves nothing to pad, so it has no terminating zero; getString
    // allows for that.
    std::memset(buf.data() + offset + length, 0, width - length);
}

std::optional<std::string> ZQBaseTarvikTelegram::getString(std::span<const uint8_t> bytes,
                                                           size_t offset, size_t width) {
    checkField(bytes.size(), offset, width);
    const uint8_t *field = bytes.data() + offset;
    const void *zero = std::memchr(field, 0, width);
    size_t length = zero ? static_cast<size_t>(static_cast<const uint8_t *>(zero) - field) : width;
    std::string text(reinterpret_cast<const char *>(field), length);
    // The UTF-16 result is dropped; the conversion serves only as the test for valid UTF-8.
    if (!platform::text::toUtf16(text)) return std::nullopt;
    return text;
}

void ZQBaseTarvikTelegram::setInt32(int64_t value, std::span<uint8_t> buf, size_t offset,
                                    size_t width) {
    checkIntegerWidth(width);
    checkField(buf.size(), offset, width);
    uint64_t bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < width; ++i) buf[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

int64_t ZQBaseTarvikTelegram::getInt32(std::span<const uint8_t> bytes, size_t offset,
                                       size_t width) {
    checkIntegerWidth(width);
    checkField(bytes.size(), offset, width);
    uint32_t bits = 0;
    for (size_t i = 0; i < width; ++i) bits |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    // Only the full width carries a sign: ff ff ff ff gives -1, while ff ff in two bytes gives
    // 65535.
    if (width == 4) return static_cast<int32_t>(bits);
    return bits;
}

void ZQBaseTarvikTelegram::setIpAddress(std::string_view text, std::span<uint8_t> buf,
                                        size_t offset) {
    std::vector<std::string_view> parts = telegramtext::splitAt(text, '.');
    if (parts.size() != 4) {
        ZQException::raise(kErrorParameter, "パラメータ不正", std::string(text), "");
    }
    checkField(buf.size(), offset, 4);
    for (size_t i = 0; i < 4; ++i) {
        // Parts are reduced, not refused: "300" is stored as 44, "-1" as 255 and "x" as 0.
        buf[offset + i] = static_cast<uint8_t>(telegramtext::leadingInt32(parts[i]) & 0xFF);
    }
}

std::string ZQBaseTarvikTelegram::getIpAddress(std::span<const uint8_t> bytes, size_t offset) {
    checkField(bytes.size(), offset, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", bytes[offset], bytes[offset + 1],
                  bytes[offset + 2], bytes[offset + 3]);
    return text;
}

}  // namespace vq
