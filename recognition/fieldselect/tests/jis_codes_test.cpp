// Shift_JIS and EUC-JP codes of JIS X 0208, against the text layer's code pages.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "char_tests.h"
#include "platform/text.h"

namespace {

using platform::text::CodePage;

uint16_t eucOf(int row, int cell) {
    return static_cast<uint16_t>(((row + 0xA0) << 8) | (cell + 0xA0));
}

// The code of a character in a code page, or 0 when it has no two-byte code there.
uint16_t codeIn(const std::string &utf8, CodePage page) {
    const auto bytes = platform::text::encode(utf8, page);
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>(((*bytes)[0] << 8) | (*bytes)[1]);
}

std::string decoded(uint16_t code, CodePage page) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    return platform::text::decode(bytes, 2, page).value_or("");
}

// JIS X 0208 rows: symbols, digits, kana, Greek, Cyrillic, box drawing, then the kanji.
bool isJisX0208Row(int row) {
    return (row >= 1 && row <= 8) || (row >= 16 && row <= 84);
}

// The characters whose Unicode forms differ between code page 932 and EUC-JP, by row and cell,
// with their Shift_JIS codes: ～ －, ∥, ￠, ￡, ￢.
const std::map<std::pair<int, int>, uint16_t> kDifferent = {{{1, 33}, 0x8160}, {{1, 34}, 0x8161},
                                                            {{1, 61}, 0x817C}, {{1, 81}, 0x8191},
                                                            {{1, 82}, 0x8192}, {{2, 44}, 0x81CA}};

TEST(JisCodes, AgreeWithTheCodePagesOverJisX0208) {
    int checked = 0;
    std::map<std::pair<int, int>, uint16_t> different;
    for (int row = 1; row <= 94; ++row) {
        if (!isJisX0208Row(row)) continue;
        for (int cell = 1; cell <= 94; ++cell) {
            const uint16_t euc = eucOf(row, cell);
            const uint16_t sjis = wqs::eucToSjisCode(euc);
            ASSERT_EQ(wqs::sjisToEucCode(sjis), euc) << row << "-" << cell;
            const std::string fromEuc = decoded(euc, CodePage::EucJp);
            const std::string fromSjis = decoded(sjis, CodePage::ShiftJis);
            if (fromEuc.empty() && fromSjis.empty()) continue;  // unassigned in both
            ++checked;
            if (codeIn(fromEuc, CodePage::ShiftJis) != sjis ||
                codeIn(fromSjis, CodePage::EucJp) != euc) {
                different[{row, cell}] = sjis;
            }
        }
    }
    EXPECT_GT(checked, 6800);
    // Where the code pages disagree, it is on those characters only.
    for (const auto &[rowCell, sjis] : different) {
        EXPECT_EQ(kDifferent.count(rowCell), 1u) << rowCell.first << "-" << rowCell.second;
    }
}

TEST(JisCodes, TheDifferentCharactersByRowAndCell) {
    for (const auto &[rowCell, sjis] : kDifferent) {
        const uint16_t euc = eucOf(rowCell.first, rowCell.second);
        EXPECT_EQ(wqs::eucToSjisCode(euc), sjis);
        EXPECT_EQ(wqs::sjisToEucCode(sjis), euc);
    }
    // ～ is row 1 cell 33 in both: code page 932 reads it as U+FF5E, EUC-JP as U+FF5E or
    // U+301C by the table.
    EXPECT_EQ(codeIn("～", CodePage::ShiftJis), 0x8160);
    const std::string wave = decoded(0xA1C1, CodePage::EucJp);
    EXPECT_TRUE(wave == "～" || wave == "〜") << wave;
}

TEST(JisCodes, OtherCodesPassUnchanged) {
    for (uint16_t code :
         {0x0000, 0x4100, 0xB100, 0x007F, 0x8100, 0x813F, 0x817F, 0x81FD, 0xF040, 0xFC40, 0xA0A0}) {
        EXPECT_EQ(wqs::sjisToEucCode(code), code) << std::hex << code;
    }
    for (uint16_t code : {0x0000, 0x4100, 0x8EB1, 0xA1A0, 0xFFA1, 0xA1FF}) {
        EXPECT_EQ(wqs::eucToSjisCode(code), code) << std::hex << code;
    }
    // The two ends of the table.
    EXPECT_EQ(wqs::sjisToEucCode(0x8140), 0xA1A1);
    EXPECT_EQ(wqs::sjisToEucCode(0xEFFC), 0xFEFE);
    EXPECT_EQ(wqs::eucToSjisCode(0xFEFE), 0xEFFC);
}

TEST(JisCodes, ArraysAndBytes) {
    uint16_t codes[] = {0x8341, 0x93FA, 0x4100, 0};
    wqs::sjisToEucCodes(codes);
    EXPECT_EQ(codes[0], 0xA5A2);  // ア
    EXPECT_EQ(codes[1], 0xC6FC);  // 日
    EXPECT_EQ(codes[2], 0x4100);
    wqs::eucToSjisCodes(codes);
    EXPECT_EQ(codes[0], 0x8341);
    EXPECT_EQ(codes[1], 0x93FA);

    const char sjis[] =
        "A\x83\x41"
        "B\x93\xFA";  // A ア B 日
    char euc[7] = {};
    wqs::sjisToEucBytes(sjis, euc, 6);
    EXPECT_EQ(std::string(euc, 6), std::string("A\xA5\xA2"
                                               "B\xC6\xFC"));
    char back[7] = {};
    wqs::eucToSjisBytes(euc, back, 6);
    EXPECT_EQ(std::string(back, 6), std::string(sjis, 6));
    // A half-width katakana byte, and a lead byte without its trail, are copied.
    char half[3] = {};
    wqs::sjisToEucBytes("\xB1\x83", half, 2);
    EXPECT_EQ(std::string(half, 2), std::string("\xB1\x83"));
}

}  // namespace
