// Strict conversions between UTF-8 and the code pages 932, 936, 949 and 950.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text.h"

namespace {

using platform::text::CodePage;
using Bytes = std::vector<uint8_t>;

// One row serves both directions, so its bytes must be exactly what the text encodes to and its
// text exactly what those bytes decode to. A character that maps only one way cannot be a row
// here.
struct RoundTrip {
    CodePage page;
    std::string text;
    Bytes bytes;
};

TEST(CodePage, EncodesAndDecodesTheCodePagesOwnCharacters) {
    const RoundTrip cases[] = {
        {CodePage::ShiftJis, "日本語", {0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA}},
        {CodePage::ShiftJis, "ｱ", {0xB1}},
        // The code page's own choices: the wave dash and the extensions (row 13, IBM kanji).
        {CodePage::ShiftJis, "～①髙", {0x81, 0x60, 0x87, 0x40, 0xFB, 0xFC}},
        {CodePage::ShiftJis, "a\\~", {0x61, 0x5C, 0x7E}},
        {CodePage::Gbk, "中文€简", {0xD6, 0xD0, 0xCE, 0xC4, 0x80, 0xBC, 0xF2}},
        {CodePage::Big5, "中文", {0xA4, 0xA4, 0xA4, 0xE5}},
        {CodePage::Uhc, "한국똠", {0xC7, 0xD1, 0xB1, 0xB9, 0x8C, 0x63}},  // 똠: the extension
        {CodePage::ShiftJis, "", {}},
        {CodePage::EucJp, "日本ｱ", {0xC6, 0xFC, 0xCB, 0xDC, 0x8E, 0xB1}},
        {CodePage::EucJp, "丂", {0x8F, 0xB0, 0xA1}},  // JIS X 0212: three bytes
        {CodePage::MacRoman, "é™", {0x8E, 0xAA}},
        {CodePage::Windows1250, "ł", {0xB3}},
        {CodePage::Windows1251, "Жя", {0xC6, 0xFF}},
        {CodePage::Windows1252, "€é", {0x80, 0xE9}},
        {CodePage::Windows1253, "Ω", {0xD9}},
        {CodePage::Windows1254, "ş", {0xFE}},
        {CodePage::Latin1, "ÿ", {0xFF}},
    };
    for (const RoundTrip &c : cases) {
        // Both calls return an optional, and an absent result equals no value. The row with empty
        // text therefore demands a present but empty result, not a failure.
        EXPECT_EQ(platform::text::encode(c.text, c.page), c.bytes) << c.text;
        EXPECT_EQ(platform::text::decode(c.bytes, c.page), c.text) << c.text;
    }
}

TEST(CodePage, CharactersWithoutACodeFailTheWholeText) {
    const std::pair<CodePage, std::string> cases[] = {
        {CodePage::ShiftJis, "名刺한"},        // Hangul
        {CodePage::ShiftJis, "\xE2\x80\x94"},  // U+2014 em dash: not in 932
        {CodePage::Gbk, "😀"},
        {CodePage::Big5, "简体"},  // simplified forms
        {CodePage::Uhc, "ｱ"},
        {CodePage::Windows1252, "ł"},
        {CodePage::Latin1, "€"},
        {CodePage::Windows1253, "Ж"},
    };
    for (const auto &[page, text] : cases) {
        // In "名刺한" the first two characters do have codes in 932, so the row also shows that the
        // part already converted is not returned.
        EXPECT_EQ(platform::text::encode(text, page), std::nullopt) << text;
    }
}

TEST(CodePage, EncodesUtf16Units) {
    // Two units give three bytes, two for the kanji and one for the half-width katakana. encode
    // reserves the longest size for each unit, so this also checks that the result is cut to the
    // bytes written.
    EXPECT_EQ(platform::text::encode(std::u16string_view(u"日ｱ"), CodePage::ShiftJis),
              (Bytes{0x93, 0xFA, 0xB1}));
    std::u16string lone(1, char16_t(0xD800));
    EXPECT_EQ(platform::text::encode(std::u16string_view(lone), CodePage::ShiftJis), std::nullopt);
    EXPECT_EQ(platform::text::encode(std::u16string_view(u"한"), CodePage::ShiftJis), std::nullopt);
}

TEST(CodePage, InvalidInputFails) {
    // Not UTF-8.
    EXPECT_EQ(platform::text::encode("\xFF\xFE", CodePage::ShiftJis), std::nullopt);
    // An overlong form: the payload bits of C0 AF give 0x2F, the slash, which UTF-8 allows only as
    // the single byte 2F.
    EXPECT_EQ(platform::text::encode("\xC0\xAF", CodePage::ShiftJis), std::nullopt);
    // Not Shift_JIS: a lead byte at the end, an unassigned pair, single bytes without a code.
    const Bytes bad[] = {{0x93}, {0x61, 0x81}, {0x85, 0x40}, {0xA0}, {0x80}, {0xFD}};
    // The pair 61 81 starts with a valid "a", so a decoder that kept the good beginning would be
    // caught here.
    for (const Bytes &bytes : bad) {
        EXPECT_EQ(platform::text::decode(bytes, CodePage::ShiftJis), std::nullopt);
    }
    // The length must be nonzero here: with length 0 decode returns the empty text before it looks
    // at the pointer.
    EXPECT_EQ(platform::text::decode(nullptr, 3, CodePage::ShiftJis), std::nullopt);
    // Byte sequences other code pages leave unassigned.
    EXPECT_EQ(platform::text::decode(Bytes{0xA9, 0xA1}, CodePage::EucJp), std::nullopt);
    // C6 is a lead byte, as in C6 FC for 日 in the round trips, and here its trail byte is absent.
    EXPECT_EQ(platform::text::decode(Bytes{0xC6}, CodePage::EucJp), std::nullopt);
    EXPECT_EQ(platform::text::decode(Bytes{0xD2}, CodePage::Windows1253), std::nullopt);
}

TEST(CodePage, NulBytesAreCharacters) {
    Bytes bytes{0x41, 0x00, 0x42};
    // The length 3 is spelled out because a std::string built from the literal alone would end at
    // the NUL.
    EXPECT_EQ(platform::text::decode(bytes, CodePage::ShiftJis), std::string("A\0B", 3));
}

TEST(CodePage, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    // One counter for each thread, all created before the first thread starts. Each thread writes
    // only its own element, so the counts need no lock.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop goes on changing t while the threads
        // run.
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                auto bytes = platform::text::encode("名刺管理", CodePage::ShiftJis);
                if (!bytes || platform::text::decode(*bytes, CodePage::ShiftJis) != "名刺管理") {
                    ++failures[static_cast<size_t>(t)];
                }
            }
        });
    }
    // Joining first makes the counts complete and visible to this thread; destroying a std::thread
    // that is still joinable would end the program.
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
