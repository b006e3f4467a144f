// The scrambler of stored card texts and images.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "vq/zq_cipher.h"

namespace {

using vq::ZQCipher;

// Key texts whose UTF-8 byte sums are 65, 65 + 1024 and 65 + 256.
const std::string kKey65 = "A";
// Eight z of 122 plus q of 113 make 976 + 113 = 1089, which is 65 modulo 1024 and also modulo 256.
const std::string kKey1089 = "zzzzzzzzq";
// 122 + 122 + 77 = 321, which is 65 modulo 256 but stays 321 modulo 1024.
const std::string kKey321 = "zzM";

// Since 7 is odd, the pattern takes 256 different values before it repeats, so a byte moved or
// left out shows up in a comparison.
std::vector<uint8_t> bytesOf(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 7 + 3);
    return bytes;
}

TEST(Cipher, KeysComeFromTheByteSum) {
    struct Case {
        std::string key;
        uint8_t image;
        int text;
    };
    // The image key is the byte sum modulo 256, the text key the sum modulo 1024. 1089 wraps to 65
    // in both, 321 only in the image key. For 山 the sum is 229 + 177 + 177 = 583, and 583 - 512 =
    // 71 is left for images.
    const Case cases[] = {
        {"", 0, 0},         {kKey65, 65, 65},       {kKey1089, 65, 65},
        {kKey321, 65, 321}, {"山", 583 % 256, 583},  // E5 B1 B1: the bytes count unsigned
    };
    for (const Case &c : cases) {
        ZQCipher cipher(c.key);
        EXPECT_EQ(cipher.imageEncryptKey(), c.image) << c.key;
        EXPECT_EQ(cipher.makeImageEncryptKey(), c.image) << c.key;
        EXPECT_EQ(cipher.textEncryptKey(), c.text) << c.key;
        EXPECT_EQ(cipher.makeTextEncryptKey(), c.text) << c.key;
        EXPECT_EQ(cipher.serialNumber(), c.key);
        // The count of scrambled image bytes starts at 567 whatever the key is.
        EXPECT_EQ(cipher.imageEncryptLength(), 567);
    }
}

TEST(Cipher, TextsRoundTrip) {
    // The samples cover one- to four-byte UTF-8 characters, control characters, a trailing blank,
    // the byte 7F and a longer run, since the cipher works on bytes and not on characters.
    const std::string texts[] = {"a",
                                 "abc",
                                 "山田太郎",
                                 "ｶﾀｶﾅ",
                                 "Ünïcödé ",
                                 "😀 emoji",
                                 "tab\tnew\nline",
                                 "\x7f~",
                                 std::string(300, 'x')};
    for (const char *key : {"", "A", "f47ac10b-58cc-4372-a567-0e02b2c3d479", "山田"}) {
        ZQCipher cipher(key);
        for (const std::string &text : texts) {
            std::string scrambled = cipher.encryptText(text);
            // Each byte turns into two characters, so the three bytes of 山 take six.
            EXPECT_EQ(scrambled.size(), text.size() * 2) << text;
            for (char c : scrambled) EXPECT_TRUE(c > 0x20 && c < 0x7f) << text;
            EXPECT_NE(scrambled.find_first_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnop"
                                              "qrstuvwxyz-_"),
                      std::string::npos);
            EXPECT_EQ(cipher.decryptText(scrambled), text) << key << " / " << text;
        }
    }
}

// Decryption looks a pair up to find its byte, so two bytes sharing a pair could not be told
// apart. The set would then hold fewer than 256 entries.
TEST(Cipher, EveryByteHasItsOwnPairMadeOfTheTwoFields) {
    for (const char *key : {"", "A", "zzM", "stock"}) {
        ZQCipher cipher(key);
        std::set<std::string> pairs;
        for (int b = 0; b < 256; ++b) pairs.insert(std::string(cipher.textPair(uint8_t(b))));
        EXPECT_EQ(pairs.size(), 256u) << key;
    }
    // With the empty key the first character is entry b >> 3, the second entry b & 31.
    ZQCipher plain("");
    // Bytes 0 to 31 have themselves as second field, so their second characters spell out the
    // alphabet and serve as the reference. Byte 200 has the fields 25 and 8: its first character
    // must equal the second one of byte 25, its second that of byte 8.
    for (int b = 0; b < 256; ++b) {
        std::string_view pair = plain.textPair(uint8_t(b));
        EXPECT_EQ(pair[0], plain.textPair(uint8_t((b >> 3) & 31))[1]) << b;
        EXPECT_EQ(pair[1], plain.textPair(uint8_t(b & 31))[1]) << b;
        // Clearing the low three bits leaves b >> 3 alone, so 200 to 207 share their first
        // character.
        EXPECT_EQ(pair[0], plain.textPair(uint8_t(b & ~7))[0]) << b;
    }
    // Key sum 65: L = 1, H = 2 shift both fields along the alphabet.
    ZQCipher shifted(kKey65);
    // 65 is 2 * 32 + 1, so the first field moves by 2 and the second by 1: byte 8 goes from 1 and
    // 8 to 3 and 9. Fields pushed to 32 or beyond are not compared. Byte 255 would reach 33 and
    // 32, so ending the loop before it drops no check.
    for (int b = 0; b < 255; ++b) {
        const int first = (b >> 3) + 2, second = (b & 31) + 1;
        if (first < 32) {
            EXPECT_EQ(shifted.textPair(uint8_t(b))[0], plain.textPair(uint8_t(first))[1]) << b;
        }
        if (second < 32) {
            EXPECT_EQ(shifted.textPair(uint8_t(b))[1], plain.textPair(uint8_t(second))[1]) << b;
        }
    }
}

TEST(Cipher, KeysThatAgreeModuloScrambleAlike) {
    const std::string text = "株式会社サンプル 03-1234-5678";
    ZQCipher a(kKey65), b(kKey1089), c(kKey321);
    EXPECT_EQ(a.encryptText(text), b.encryptText(text));
    EXPECT_NE(a.encryptText(text), c.encryptText(text));
    // 800 bytes exceed the default length of 567, so the untouched tail is compared as well.
    const std::vector<uint8_t> image = bytesOf(800);
    EXPECT_EQ(a.encryptImage(image), c.encryptImage(image));
    EXPECT_EQ(a.encryptImage(image), b.encryptImage(image));
    EXPECT_NE(ZQCipher("B").encryptImage(image), a.encryptImage(image));
}

TEST(Cipher, BadScrambledTextsGiveEmptyShortOrNoText) {
    ZQCipher cipher("stock");
    EXPECT_EQ(cipher.encryptText(""), "");
    EXPECT_EQ(cipher.decryptText(""), "");
    std::string abc = cipher.encryptText("abc");
    // Five characters hold two whole pairs, yet the result is empty and not "ab": an odd length
    // rejects the whole text.
    EXPECT_EQ(cipher.decryptText(abc.substr(0, 5)), "");  // odd length
    // A pair outside the map (here characters outside the alphabet) ends the text.
    EXPECT_EQ(cipher.decryptText(abc.substr(0, 4) + "##" + abc.substr(4)), "ab");
    // Six bytes pass the length check, and the very first pair fails, which leaves no text.
    EXPECT_EQ(cipher.decryptText("ああ"), "");
    // A pair of alphabet characters that no byte makes: first entry of byte 0, second entry
    // of byte 8 (b < 8 never has a second field of 8).
    ZQCipher plain("");
    // A first field of 0 means b < 8, and then the second field is b itself, at most 7. Entry 8
    // can therefore not follow entry 0.
    std::string unmapped{plain.textPair(0)[0], plain.textPair(8)[1]};
    EXPECT_EQ(plain.decryptText(plain.encryptText("ok") + unmapped), "ok");
    // Byte 0 itself ends the text too.
    EXPECT_EQ(cipher.decryptText(cipher.encryptText(std::string("a\0b", 3))), "a");
    // Bytes that are not UTF-8.
    EXPECT_EQ(cipher.decryptText(cipher.encryptText("\xff")), std::nullopt);
    EXPECT_EQ(cipher.decryptText(cipher.encryptText("a\xe3\x81")), std::nullopt);
}

TEST(Cipher, ImagesHaveTheirLeadingBytesXored) {
    ZQCipher cipher(kKey65);
    struct Case {
        size_t size;
        int64_t length;
        size_t scrambled;
    };
    // The scrambled count is the length held between 0 and the image size: -5 gives 0, and the
    // largest int64 gives 1000 without overflowing.
    const Case cases[] = {
        {0, 567, 0},     {100, 567, 100},
        {567, 567, 567}, {1000, 567, 567},
        {1000, 0, 0},    {1000, -5, 0},
        {1000, 1, 1},    {1000, std::numeric_limits<int64_t>::max(), 1000},
    };
    for (const Case &c : cases) {
        cipher.setImageEncryptLength(c.length);
        const std::vector<uint8_t> image = bytesOf(c.size);
        const std::vector<uint8_t> scrambled = cipher.encryptImage(image);
        // The loop below indexes both vectors by the image size, so a different size has to stop
        // the test here.
        ASSERT_EQ(scrambled.size(), image.size());
        for (size_t i = 0; i < image.size(); ++i) {
            // With key 65 the first byte, 3, becomes 3 ^ 65 = 66.
            EXPECT_EQ(scrambled[i], i < c.scrambled ? image[i] ^ 65 : image[i])
                << c.size << "/" << c.length << " at " << i;
        }
        // XOR undoes itself, but only over the same bytes, so the length must not change between
        // scrambling and restoring.
        EXPECT_EQ(cipher.decryptImage(scrambled), image);
    }
    // The empty key leaves images as they are.
    EXPECT_EQ(ZQCipher("").encryptImage(bytesOf(700)), bytesOf(700));
}

}  // namespace
