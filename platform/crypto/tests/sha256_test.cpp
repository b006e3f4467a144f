// SHA-256 digests against the values of FIPS 180-4's examples, whole and given in parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/crypto.h"

namespace {

// Checks the one-call digest and the digest in parts against the same known values, both turned
// into text by hexText, so a mistake in hexText fails these tests too.
std::string hex(const platform::Sha256Digest &digest) {
    return platform::hexText(digest.data(), digest.size());
}

TEST(Sha256, KnownDigestsWholeAndInParts) {
    struct Case {
        std::string input;
        const char *digest;
    };
    // The 56-byte input leaves no room for the padding in its 64-byte block, so a second block is
    // needed.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(hex(platform::sha256(c.input.data(), c.input.size())), c.digest);
        // The same bytes in parts of 7 give the same digest.
        platform::Sha256 parts;
        // The last part is cut to what is left: 1,000,000 bytes end with a part of 1. The empty
        // input gets no update at all.
        for (size_t at = 0; at < c.input.size(); at += 7) {
            parts.update(c.input.data() + at, std::min<size_t>(7, c.input.size() - at));
        }
        EXPECT_EQ(hex(parts.finish()), c.digest);
    }
    EXPECT_THROW(platform::sha256(nullptr, 1), std::invalid_argument);
    EXPECT_EQ(platform::hexText(nullptr, 0), "");
}

}  // namespace
