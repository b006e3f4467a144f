// MD5 digests against the values of RFC 1321's test suite.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto.h"

namespace {

// Compares the digests as hexadecimal text, made by a helper of its own, with known values, and
// checks how a null pointer is treated.
std::string hex(const platform::Md5Digest &digest) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : digest) {
        // 0xd4 gives digits[13], 'd', then digits[4], '4'.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

TEST(Md5, KnownDigests) {
    struct Case {
        std::string input;
        const char *digest;
    };
    // The last input has 80 bytes, more than one 64-byte MD5 block, so the state carried from
    // block to block is tested too.
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex(platform::md5(c.input.data(), c.input.size())), c.digest) << c.input;
    }
}

TEST(Md5, NullPointerIsTheEmptyInputOnlyWithLengthZero) {
    // The same digest as the "" case above, whose pointer is not null.
    EXPECT_EQ(hex(platform::md5(nullptr, 0)), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_THROW(platform::md5(nullptr, 1), std::invalid_argument);
}

}  // namespace
