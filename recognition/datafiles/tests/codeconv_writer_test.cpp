// The "codeconv" writer: three planes from code pages 932, 936 and 949, 0 where a code is no
// character.
#include <gtest/gtest.h>

#include "datafiles/codeconv_writer.h"

namespace {

using platform::text::CodePage;

// Each plane has 65536 entries of two bytes, low byte first, indexed directly by the code. Plane 1
// and code 0xD6D0 (54992) give byte 2 * (65536 + 54992) = 241056. The code must stay below 65536,
// or the lookup runs into the next plane.
uint16_t entry(const std::vector<uint8_t> &table, int plane, uint32_t code) {
    const size_t at = 2 * (static_cast<size_t>(plane) * 65536 + code);
    return static_cast<uint16_t>(table[at] | (table[at + 1] << 8));
}

TEST(CodeConvWriter, CodePointsOfSingleCodes) {
    struct Case {
        CodePage page;
        uint16_t code;
        uint16_t point;
    };
    // Codes up to 0xFF are single bytes; larger ones are a lead byte and a trail byte. 0x4142
    // would decode as the two characters A and B, so it must give 0 and not the first of them.
    const Case cases[] = {
        {CodePage::ShiftJis, 'A', 'A'},       {CodePage::ShiftJis, 0xB1, 0xFF71},  // ｱ
        {CodePage::ShiftJis, 0x8260, 0xFF21},                                      // Ａ
        {CodePage::ShiftJis, 0x817C, 0xFF0D},                                      // －
        {CodePage::ShiftJis, 0x8740, 0x2460},                                      // ①
        {CodePage::ShiftJis, 0x81, 0},    // a lead byte alone
        {CodePage::ShiftJis, 0x8540, 0},  // an empty row
        {CodePage::ShiftJis, 0x4142, 0},  // two characters
        {CodePage::Gbk, 0xD6D0, 0x4E2D},  // 中
        {CodePage::Gbk, 0x80, 0x20AC},    // €
        {CodePage::Uhc, 0xC7D1, 0xD55C},  // 한
        {CodePage::Uhc, 0x8C63, 0xB620},  // 똠
        {CodePage::Uhc, 0xC7FF, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(datafiles::codePointOf(c.page, c.code), c.point) << std::hex << c.code;
    }
}

TEST(CodeConvWriter, TheThreePlanes) {
    const std::vector<uint8_t> table = datafiles::writeCodeConv();
    ASSERT_EQ(table.size(), datafiles::kCodeConvFileBytes);
    // 3 planes * 65536 codes * 2 bytes, written as a number so that a changed constant is noticed.
    ASSERT_EQ(table.size(), 393216u);
    // ASCII maps to itself in all three planes, and that includes the backslash at 0x5C.
    for (uint32_t c = 1; c < 0x80; ++c) {
        for (int plane = 0; plane < 3; ++plane) ASSERT_EQ(entry(table, plane, c), c);
    }
    EXPECT_EQ(entry(table, 0, 0), 0);
    EXPECT_EQ(entry(table, 0, 0x889F), 0x4E9C);  // 亜
    EXPECT_EQ(entry(table, 0, 0x82A0), 0x3042);  // あ
    EXPECT_EQ(entry(table, 1, 0xD6D0), 0x4E2D);
    EXPECT_EQ(entry(table, 2, 0xC7D1), 0xD55C);
    EXPECT_EQ(entry(table, 2, 0xB1B9), 0xAD6D);  // 국
    // 0x01 is no lead byte, so the entry stays 0 although 0x41 alone is a character.
    EXPECT_EQ(entry(table, 0, 0x0141), 0);
    int mapped[3] = {};
    for (int plane = 0; plane < 3; ++plane) {
        for (uint32_t c = 0; c < 65536; ++c) mapped[plane] += entry(table, plane, c) != 0;
    }
    // Code page 932 holds about 9,400 characters (with its user-defined area), 936 about
    // 21,900, 949 about 17,200.
    EXPECT_GT(mapped[0], 7000);
    // This floor lies above the whole of code page 949, so a plane filled from the wrong page
    // fails.
    EXPECT_GT(mapped[1], 20000);
    EXPECT_GT(mapped[2], 17000);
}

}  // namespace
