// The covered code set: its size, order, row boundaries and a few known characters.
#include <gtest/gtest.h>

#include <map>

#include "code_set.h"

namespace {

TEST(DicgenCodeSet, JisX0208AndNecRow13) {
    const auto codes = dicgen::codeSet();
    ASSERT_EQ(codes.size(), 6962u);
    std::map<uint16_t, char32_t> byCode;
    for (size_t i = 0; i < codes.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(codes[i - 1].sjis, codes[i].sjis);
        }
        byCode[codes[i].sjis] = codes[i].character;
    }
    const std::pair<uint16_t, char32_t> known[] = {
        {0x8140, U'\u3000'}, /* ideographic space, the first cell */
        {0x824F, U'０'},     {0x8260, U'Ａ'}, {0x829F, U'ぁ'},
        {0x8340, U'ァ'},     {0x815B, U'ー'}, {0x8740, U'①'}, /* NEC row 13 */
        {0x889F, U'亜'},     {0x9872, U'腕'},                 /* the last level-1 kanji */
        {0x989F, U'弌'},     {0xEAA4, U'熙'},                 /* the last cell of row 84 */
    };
    for (const auto &[code, character] : known) {
        ASSERT_TRUE(byCode.count(code)) << std::hex << code;
        EXPECT_EQ(byCode[code], character) << std::hex << code;
    }
    /* Nothing from the empty rows 9 to 12 and 14 to 15, nor beyond row 84. */
    for (const auto &e : codes) {
        EXPECT_FALSE(e.sjis >= 0x8540 && e.sjis < 0x8740) << std::hex << e.sjis;
        EXPECT_FALSE(e.sjis >= 0x8840 && e.sjis < 0x889F) << std::hex << e.sjis;
        EXPECT_LE(e.sjis, 0xEAA4);
    }
    EXPECT_EQ(codes.back().sjis, 0xEAA4);
}

}  // namespace
