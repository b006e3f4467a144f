// UTF-16 bytes of either order and escaped 7-bit ASCII.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/text.h"

namespace {

using platform::text::Utf16Order;
using Bytes = std::vector<uint8_t>;

std::optional<std::string> utf16(const Bytes &bytes, Utf16Order order) {
    return platform::text::decodeUtf16(bytes.data(), bytes.size(), order);
}

std::optional<std::string> escaped(const std::string &text) {
    return platform::text::decodeNonLossyAscii(reinterpret_cast<const uint8_t *>(text.data()),
                                               text.size());
}

struct Utf16Case {
    Bytes bytes;
    Utf16Order order;
    std::optional<std::string> text;
};

TEST(ByteForms, Utf16InEitherOrder) {
    const Utf16Case cases[] = {
        // The mark sets the order and is dropped.
        {{0xFF, 0xFE, 0x0D, 0x54, 0x3A, 0x52}, Utf16Order::ByteOrderMark, "名刺"},
        {{0xFE, 0xFF, 0x54, 0x0D, 0x52, 0x3A}, Utf16Order::ByteOrderMark, "名刺"},
        {{0xFF, 0xFE}, Utf16Order::ByteOrderMark, ""},
        // No mark: refused when the mark is asked for.
        {{0x41, 0x00}, Utf16Order::ByteOrderMark, std::nullopt},
        {{}, Utf16Order::ByteOrderMark, std::nullopt},
        // Fixed orders read every unit, a mark included, and a pair as one character.
        {{0x41, 0x00, 0x3D, 0xD8, 0x00, 0xDE}, Utf16Order::LittleEndian, "A😀"},
        {{0x00, 0x41, 0xD8, 0x3D, 0xDE, 0x00}, Utf16Order::BigEndian, "A😀"},
        {{0xFF, 0xFE, 0x41, 0x00}, Utf16Order::LittleEndian, "\uFEFFA"},
        {{0x00, 0x00}, Utf16Order::LittleEndian, std::string(1, '\0')},
        {{}, Utf16Order::LittleEndian, ""},
        // An odd byte and unpaired surrogates fail the whole text.
        {{0x41, 0x00, 0x42}, Utf16Order::LittleEndian, std::nullopt},
        {{0xFF, 0xFE, 0x41}, Utf16Order::ByteOrderMark, std::nullopt},
        {{0x3D, 0xD8, 0x41, 0x00}, Utf16Order::LittleEndian, std::nullopt},
        {{0x00, 0xDE}, Utf16Order::LittleEndian, std::nullopt},
    };
    for (const Utf16Case &c : cases) {
        EXPECT_EQ(utf16(c.bytes, c.order), c.text) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(platform::text::decodeUtf16(nullptr, 2, Utf16Order::LittleEndian), std::nullopt);
}

TEST(ByteForms, EscapedAscii) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"plain, text", "plain, text"},
        {"", ""},
        {"\\u540d\\u523A", "名刺"},
        {"caf\\351", "café"},
        {"\\000\\377", std::string("\0ÿ", 3)},
        {"a\\\\b", "a\\b"},
        {"\\ud83d\\ude00", "😀"},
        // Refused: bytes above 7 bits, stray or short escapes, octal beyond 377, a lone half.
        {"caf\xC3\xA9", std::nullopt},
        {"a\\b", std::nullopt},
        {"\\u12", std::nullopt},
        {"\\u12g4", std::nullopt},
        {"\\400", std::nullopt},
        {"\\38", std::nullopt},
        {"end\\", std::nullopt},
        {"\\ud83d", std::nullopt},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(escaped(text), expected) << text;
    }
    EXPECT_EQ(platform::text::decodeNonLossyAscii(nullptr, 1), std::nullopt);
}

}  // namespace
