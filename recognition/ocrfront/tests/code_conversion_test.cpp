// The "codeconv" table and the conversion of engine texts to UTF-8.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "vkt_data_errors.h"
#include "code_conversion.h"
#include "datafiles/codeconv_writer.h"
#include "datafiles/dictionary_writers.h"
#include "platform/text.h"

#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
using platform::text::CodePage;

std::string home() {
    return std::getenv("HOME");
}

// A table with a few entries of its own, each unlike the code page's where that shows the rule.
Bytes handTable() {
    Bytes table(ocrfront::kCodeConvBytes, 0);
    const auto set = [&](int plane, uint32_t code, uint16_t point) {
        const size_t at = 2 * (static_cast<size_t>(plane) * 65536 + code);
        table[at] = static_cast<uint8_t>(point & 0xFF);
        table[at + 1] = static_cast<uint8_t>(point >> 8);
    };
    for (int plane = 0; plane < 3; ++plane) {
        for (uint16_t c = 1; c < 0x80; ++c) set(plane, c, c);  // ASCII to itself
    }
    set(0, 0x8260, 0xFF21);  // Ａ
    set(0, 0x82A0, 0x3042);  // あ
    set(0, 0x817C, 0x2212);  // the fixed rule wins: U+FF0D
    set(0, 0x8740, 0x2461);  // the fixed rule wins: U+2460
    set(0, 0x8776, 0x337B);  // row 13 without a rule: through the table (㍻)
    set(0, 0x8261, 0xD800);  // a surrogate is no character
    set(1, 0xD6D0, 0x4E2D);  // 中
    set(2, 0xC7D1, 0xD55C);  // 한
    return table;
}

class CodeConv : public testing::Test {
protected:
    void SetUp() override { std::remove((home() + "/codeconv").c_str()); }
    void TearDown() override { ocrfront::freeCodeConv(); }

    int load(const Bytes &table) {
        EXPECT_TRUE(datafiles::writeDataFile(home() + "/codeconv", table));
        return ocrfront::loadCodeConv(home().c_str());
    }
};

std::string charUtf8(uint16_t code) {
    char out[4];
    std::memset(out, 'x', sizeof out);
    const int n = ocrfront::sjisCharToUtf8(code, out);
    EXPECT_EQ(out[n], '\0') << std::hex << code;
    return std::string(out, static_cast<size_t>(n));
}

std::string utf8Of(const std::string &sjis) {
    char out[64] = {};
    ocrfront::sjisToUtf8(sjis.c_str(), out, sizeof out);
    return out;
}

TEST(EncodeUtf8, OneTwoAndThreeBytes) {
    struct Case {
        uint16_t point;
        std::string bytes;
    };
    const Case cases[] = {{0x41, "A"},
                          {0x7F, "\x7F"},
                          {0x80, "\xC2\x80"},
                          {0x7FF, "\xDF\xBF"},
                          {0x800, "\xE0\xA0\x80"},
                          {0xFF0D, "\xEF\xBC\x8D"},
                          {0xFFFF, "\xEF\xBF\xBF"}};
    for (const Case &c : cases) {
        char out[4];
        std::memset(out, 'x', sizeof out);
        const int n = ocrfront::encodeUtf8(c.point, out);
        EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.bytes) << std::hex << c.point;
        EXPECT_EQ(out[n], '\0');
    }
}

TEST_F(CodeConv, CharactersWithAndWithoutTheTable) {
    struct Case {
        uint16_t code;
        std::string withTable;
        std::string without;
    };
    const Case cases[] = {
        {'A', "A", "A"},
        {0x8260, "Ａ", ""},  // plane 0
        {0x82A0, "あ", ""},
        {0x817C, "\xEF\xBC\x8D", "\xEF\xBC\x8D"},  // U+FF0D whatever the table holds
        {0x8740, "\xE2\x91\xA0", "\xE2\x91\xA0"},  // ①
        {0x8753, "⑳", "⑳"},
        {0x875F, "㍉", "㍉"},
        {0x8775, "㎡", "㎡"},
        {0x8785, "㊤", "㊤"},
        {0x878A, "\xE3\x88\xB1", "\xE3\x88\xB1"},  // ㈱
        {0x878C, "㈹", "㈹"},
        {0xB1, "±", "±"},
        {0xD7, "×", "×"},
        {0x8776, "㍻", ""},  // row 13 through plane 0
        {0x8261, "", ""},    // a surrogate entry is dropped
        {0x82A2, "", ""},    // an entry of 0 is dropped
        {0x0000, "", ""},
    };
    for (const Case &c : cases) EXPECT_EQ(charUtf8(c.code), c.without) << std::hex << c.code;
    ASSERT_EQ(load(handTable()), 1);
    EXPECT_TRUE(ocrfront::codeConvLoaded());
    for (const Case &c : cases) EXPECT_EQ(charUtf8(c.code), c.withTable) << std::hex << c.code;
    EXPECT_EQ(ocrfront::codeConvLookup(0, 0x8260), 0xFF21);
    EXPECT_EQ(ocrfront::codeConvLookup(3, 0x8260), 0);
    EXPECT_EQ(ocrfront::codeConvLookup(-1, 0x8260), 0);
    EXPECT_EQ(ocrfront::codeConvLookup(0, 0x10000), 0);
}

TEST_F(CodeConv, LoadingTheTable) {
    EXPECT_EQ(ocrfront::loadCodeConv(home().c_str()), 0);  // no file
    EXPECT_FALSE(ocrfront::codeConvLoaded());
    Bytes shortTable = handTable();
    shortTable.pop_back();
    EXPECT_EQ(load(shortTable), 0);  // 393,215 bytes: no table at all
    EXPECT_FALSE(ocrfront::codeConvLoaded());
    EXPECT_EQ(charUtf8(0x8260), "");
    ASSERT_EQ(load(handTable()), 1);
    // A second load replaces the first; one that fails leaves none.
    EXPECT_EQ(load(Bytes(100, 0)), 0);
    EXPECT_FALSE(ocrfront::codeConvLoaded());
    Bytes longer = handTable();
    longer.push_back(0);
    EXPECT_EQ(load(longer), 1);  // the first 393,216 bytes are the table
    EXPECT_EQ(charUtf8(0x8260), "Ａ");
    EXPECT_EQ(ocrfront::loadCodeConv(std::string(4087, 'd').c_str()), 0);  // path too long
    EXPECT_FALSE(ocrfront::codeConvLoaded());
    EXPECT_EQ(ocrfront::loadCodeConv(nullptr), 0);
    ocrfront::freeCodeConv();
    ocrfront::freeCodeConv();
}

// A table too short, or whose Shift_JIS plane is all zero (a zeroed file), is no table; its
// refusal names "codeconv" with the reason.
TEST_F(CodeConv, ShortAndZeroedTablesAreRefusedByName) {
    struct Case {
        Bytes table;
        std::string reason;
    };
    Bytes planes12 = Bytes(ocrfront::kCodeConvBytes, 0);
    planes12[2 * 65536 + 2 * 0xD6D0] = 0x2D;  // plane 1 alone maps a character
    const Case cases[] = {
        {Bytes(ocrfront::kCodeConvBytes / 2, 0x41),
         "codeconv: 196608 bytes, the table needs 393216"},
        {Bytes(ocrfront::kCodeConvBytes, 0), "codeconv: its Shift_JIS plane maps no character"},
        {planes12, "codeconv: its Shift_JIS plane maps no character"},
    };
    for (const Case &c : cases) {
        vktClearDataFileError();
        EXPECT_EQ(load(c.table), 0);
        EXPECT_FALSE(ocrfront::codeConvLoaded());
        EXPECT_EQ(std::string(vktDataFileError()), c.reason);
    }
}

#ifdef VQ_FAULT_INJECTION
TEST_F(CodeConv, NoMemoryForTheTable) {
    EXPECT_TRUE(datafiles::writeDataFile(home() + "/codeconv", handTable()));
    vktalloc9FailAfter(0);
    const int status = ocrfront::loadCodeConv(home().c_str());
    vktalloc9FailAfter(-1);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(ocrfront::codeConvLoaded());
}
#endif

TEST_F(CodeConv, ShiftJisTexts) {
    ASSERT_EQ(load(handTable()), 1);
    EXPECT_EQ(utf8Of("A\x82\x60\x82\xA0\x81\x7C"), "AＡあ－");
    EXPECT_EQ(utf8Of("A\x82\xA0\x82"), "Aあ");  // a lead byte before the end is dropped
    EXPECT_EQ(utf8Of("A\x82\xA2"
                     "B"),
              "AB");  // a code without a mapping is dropped
    EXPECT_EQ(ocrfront::sjisToUtf8("A\x82\x60\x82\xA0", nullptr, 0), 7u);  // measured only
    // Appended to what the destination holds, never past its size, never cutting a character.
    char out[8] = "xy";
    EXPECT_EQ(ocrfront::sjisToUtf8("A\x82\xA0", out, sizeof out), 4u);
    EXPECT_STREQ(out, "xyAあ");
    char small[5] = {};
    EXPECT_EQ(ocrfront::sjisToUtf8("A\x82\xA0\x82\xA0", small, 5), 4u);
    EXPECT_STREQ(small, "Aあ");
    char tiny[4] = {};
    EXPECT_EQ(ocrfront::sjisToUtf8("A\x82\xA0", tiny, 4), 1u);
    EXPECT_STREQ(tiny, "A");
    EXPECT_EQ(ocrfront::sjisToUtf8("A", tiny, 0), 0u);
    EXPECT_EQ(ocrfront::sjisToUtf8(nullptr, tiny, 4), 0u);
}

TEST_F(CodeConv, TheWrittenTableConvertsAllThreeSets) {
    ASSERT_EQ(load(datafiles::writeCodeConv()), 1);
    const auto sjis =
        platform::text::encode("名刺の山田太郎　ｶ①㈱～Ａz", CodePage::ShiftJis).value();
    EXPECT_EQ(utf8Of(std::string(sjis.begin(), sjis.end())), "名刺の山田太郎　ｶ①㈱～Ａz");
    EXPECT_EQ(utf8Of("\xB1\xD7"), "±×");  // the fixed rules, not ｱ and ﾗ

    char out[64] = {};
    const auto gbk = platform::text::encode("中文名片A", CodePage::Gbk).value();
    EXPECT_EQ(ocrfront::gbksToUtf8(std::string(gbk.begin(), gbk.end()).c_str(), out, sizeof out,
                                   ocrfront::kChineseSet, 0),
              13u);
    EXPECT_STREQ(out, "中文名片A");
    out[0] = '\0';
    ocrfront::gbksToUtf8("\x80", out, sizeof out, ocrfront::kChineseSet, 0);  // one-byte €
    EXPECT_STREQ(out, "€");
    out[0] = '\0';
    const auto ks = platform::text::encode("한국 명함", CodePage::Uhc).value();
    ocrfront::gbksToUtf8(std::string(ks.begin(), ks.end()).c_str(), out, sizeof out,
                         ocrfront::kKoreanSet, 0);
    EXPECT_STREQ(out, "한국 명함");
    // Only bytes 0xA0-0xFF lead a Korean code: 똠 (0x8C 0x63) is two one-byte codes.
    out[0] = '\0';
    ocrfront::gbksToUtf8("\x8C\x63\xC7\xD1\xB1", out, sizeof out, ocrfront::kKoreanSet, 0);
    EXPECT_STREQ(out, "c한");
    EXPECT_EQ(ocrfront::gbksToUtf8("A", out, sizeof out, 0, 0), 0u);
    EXPECT_EQ(ocrfront::gbksToUtf8("A", out, sizeof out, 3, 0), 0u);
}

TEST_F(CodeConv, ForeignTextsWithoutTheTableKeepAscii) {
    char out[16] = {};
    ocrfront::gbksToUtf8("a\xD6\xD0z", out, sizeof out, ocrfront::kChineseSet, 0);
    EXPECT_STREQ(out, "az");
    ASSERT_EQ(load(handTable()), 1);
    out[0] = '\0';
    ocrfront::gbksToUtf8("a\xD6\xD0", out, sizeof out, ocrfront::kChineseSet, 0);
    EXPECT_STREQ(out, "a中");
    out[0] = '\0';
    ocrfront::gbksToUtf8("\xC7\xD1", out, sizeof out, ocrfront::kKoreanSet, 0);
    EXPECT_STREQ(out, "한");
}

}  // namespace
