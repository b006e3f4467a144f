// The GB code classes of the Chinese build: the size of every class, and the members that
// border on a neighbouring class.
#include <gtest/gtest.h>

#include "profile/gb_code_classes.h"

namespace {

using eng::gb::GbClass;
using eng::gb::isGbClass;

// Tries all 65536 two-byte values, unassigned ones included, so a class that wrongly takes in
// codes between the real characters gets too high a count.
int32_t memberCount(GbClass k) {
    int32_t n = 0;
    // The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0 and the loop
    // would never end.
    for (uint32_t c = 0; c <= 0xFFFF; ++c) n += isGbClass(k, static_cast<uint16_t>(c)) ? 1 : 0;
    return n;
}

// A size shows that a class has gained or lost codes, but not that one was swapped for another;
// the border cases below pin single codes. ShapeSymbol, WordSpacePunct, ParagraphCloser and
// DigitLookalike are checked only there.
TEST(GbCodeClasses, EveryClassHasItsSize) {
    const struct {
        GbClass cls;
        // Written as a sum where the class is built from parts. RunSymbol is 96 + 34 + 39 + 96 =
        // 265: row 3 gives up its 10 digits and 52 letters, and 0xA6D9 to 0xA6FF adds 39.
        int32_t size;
        const char *what;
    } cases[] = {
        {GbClass::Space, 1, "full-width space"},
        {GbClass::FullSize, 65536 - (0xA9FF - 0xA1A0 + 1), "outside the symbol rows"},
        {GbClass::Hiragana, 83, "ぁ..ん"},
        {GbClass::Katakana, 84, "ァ..ヴ"},
        {GbClass::Latin, 52, "both cases"},
        {GbClass::UpperLatin, 26, "Ａ..Ｚ"},
        {GbClass::LowerLatin, 26, "ａ..ｚ"},
        {GbClass::Digit, 10, "０..９"},
        {GbClass::Greek, 56, "both cases"},
        {GbClass::Integral, 1, "∫"},
        {GbClass::UnitSign, 7, "㎎㎏㎜㎝㎞㎡㏄"},
        {GbClass::NumberedSymbol, 96, "row 2"},
        {GbClass::FullHeightLetter, 21, "ＡＢＤＥＦＧＨＪＫＬＭＮＱＲＴＹｂｄｆｈｋ"},
        {GbClass::CaseAlikeLetter, 16, "ＣＯＰＳＶＷＸＺｃｏｐｓｖｗｘｚ"},
        {GbClass::SmallPunct, 7, "，．・：；‘’"},
        {GbClass::Thin, 13, "・ー■一→←↑↓－．１Ｉｌ"},
        // 10 small or vowel kana, 27 voiced, semi-voiced or tsu kana, 6 ya yu yo in each
        // script, and ヵヶ.
        {GbClass::SizeFitSkippedH, 43 + 45, "horizontal size-fit exclusions"},
        {GbClass::SizeFitSkippedV, 30 + 25, "vertical size-fit exclusions"},
        {GbClass::PairRunKatakana, 86 + 2, "ァ..ヶ with ー and －"},
        {GbClass::ShapeMark, 3, "・ー－"},
        {GbClass::DigitLike, 14, "digits, Ｏ, ｌ, ｏ, ロ"},
        {GbClass::Radical, 47, "radicals"},
        {GbClass::RunSymbol, 96 + (96 - 62) + 39 + 96, "rows 1 and 3, 0xA6D9.., row 9"},
    };
    for (const auto &c : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports each wrong class, named
        // by its text.
        EXPECT_EQ(memberCount(c.cls), c.size) << c.what;
    }
}

// Many rows probe both sides of an edge, as 0xA4F3 in and 0xA4F4 out for Hiragana. Others ask two
// classes about one code: 0xA4D0 is in SizeFitSkippedH but not in SizeFitSkippedV, and 0xA4AF the
// reverse.
TEST(GbCodeClasses, BordersOfTheClasses) {
    const struct {
        GbClass cls;
        uint16_t code;
        bool member;
        const char *what;
    } cases[] = {
        {GbClass::FullSize, 0xA19F, true, "below the symbol rows"},
        {GbClass::FullSize, 0xA1A0, false, "first symbol code"},
        {GbClass::FullSize, 0xA9FF, false, "last symbol code"},
        {GbClass::FullSize, 0xB0A1, true, "啊"},
        {GbClass::FullSize, 0x0041, true, "a single-byte code"},
        {GbClass::Latin, 0xA3C0, false, "＠"},
        {GbClass::Latin, 0xA3DB, false, "［"},
        {GbClass::Latin, 0xA3E0, false, "｀"},
        {GbClass::Latin, 0xA3FA, true, "ｚ"},
        {GbClass::Digit, 0xA3AF, false, "／"},
        {GbClass::Digit, 0xA3BA, false, "："},
        {GbClass::Hiragana, 0xA4F3, true, "ん"},
        {GbClass::Hiragana, 0xA4F4, false, "after ん"},
        {GbClass::Katakana, 0xA5F4, true, "ヴ"},
        {GbClass::Katakana, 0xA5F5, false, "ヵ"},
        {GbClass::PairRunKatakana, 0xA5F6, true, "ヶ"},
        {GbClass::PairRunKatakana, 0xA960, true, "ー"},
        {GbClass::PairRunKatakana, 0xA3AD, true, "－"},
        {GbClass::SizeFitSkippedH, 0xA4D0, true, "ば"},
        {GbClass::SizeFitSkippedH, 0xA4CF, false, "は"},
        {GbClass::SizeFitSkippedH, 0xA4C3, true, "っ"},
        {GbClass::SizeFitSkippedH, 0xA4AF, false, "く"},
        {GbClass::SizeFitSkippedV, 0xA4AF, true, "く"},
        {GbClass::SizeFitSkippedV, 0xA4D0, false, "ば"},
        {GbClass::SizeFitSkippedV, 0xA5F2, true, "ヲ"},
        {GbClass::ShapeSymbol, 0xA3B0, true, "０ lies in row 3"},
        {GbClass::ShapeSymbol, 0xA2A1, false, "row 2"},
        {GbClass::ShapeSymbol, 0xA6D8, false, "ω"},
        {GbClass::ShapeSymbol, 0xA6D9, true, "after the Greek letters"},
        {GbClass::RunSymbol, 0xA3B5, false, "５"},
        {GbClass::RunSymbol, 0xA3BC, true, "＜"},
        {GbClass::RunSymbol, 0xA3DE, true, "＾"},
        {GbClass::RunSymbol, 0xA3E5, false, "ｅ"},
        {GbClass::Radical, 0xD8BC, true, "丶"},
        {GbClass::Radical, 0xE0ED, true, "囗"},
        {GbClass::Radical, 0xBFDA, false, "口"},
        {GbClass::Thin, 0xA1F6, true, "■"},
        {GbClass::Thin, 0xA1F5, false, "□"},
        {GbClass::DigitLike, 0xA5D5, true, "ロ"},
        {GbClass::WordSpacePunct, 0xA1A4, false, "・"},
        {GbClass::ParagraphCloser, 0xA1B9, true, "」"},
        {GbClass::DigitLookalike, 0xA3C9, true, "Ｉ"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isGbClass(c.cls, c.code), c.member) << c.what;
    }
}

TEST(GbCodeClasses, FullWidthAndKanjiOrKana) {
    // The three converted characters lie 0xA380 above their ASCII codes: 0x30 + 0xA380 = 0xA3B0.
    EXPECT_EQ(eng::gb::gbFullWidth('0'), 0xA3B0);
    EXPECT_EQ(eng::gb::gbFullWidth('Z'), 0xA3DA);
    EXPECT_EQ(eng::gb::gbFullWidth('a'), 0xA3E1);
    // Zero stands for no conversion; the same offset would have given 0xA3A3.
    EXPECT_EQ(eng::gb::gbFullWidth('#'), 0);
    // The kana rows lie inside the symbol rows: no kana is full-size, every kana is kanji or
    // kana.
    for (uint32_t c = 0xA4A1; c <= 0xA5F4; ++c) {
        EXPECT_FALSE(eng::gb::isGbFullSize(static_cast<uint16_t>(c)));
        // Asked for each code, not taken as true, because the range also crosses the gap between
        // the two kana rows, such as 0xA4F4. There both answers must be false.
        const bool kana = eng::gb::isGbKana(static_cast<uint16_t>(c));
        EXPECT_EQ(eng::gb::isGbKanjiOrKana(static_cast<uint16_t>(c)), kana);
    }
    // This code lies outside the symbol rows, so it must pass as kanji.
    EXPECT_TRUE(eng::gb::isGbKanjiOrKana(0xB0A1));
    // Full-width Ａ is in the symbol rows and is not kana, so both grounds fail.
    EXPECT_FALSE(eng::gb::isGbKanjiOrKana(0xA3C1));
}

}  // namespace
