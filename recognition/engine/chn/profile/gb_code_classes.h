/*
 * gb_code_classes.h: the GB code classes of the Chinese build, one table that every Chinese
 * pass asks.
 *
 *   Table       GbClass, GbClassRow, kGbClassRows
 *   Questions   isGbClass, and one short name per class (isGbFullSize, isGbDigit, ...)
 *
 * Codes are 16-bit GB codes, first byte in the high half (GB2312 with the GBK additions of row
 * 0xA9). A class is the union of its rows; a row is a closed span of codes, or with `outside`
 * set every code outside the span (the full-size characters: every code outside the symbol
 * rows 0xA1A0..0xA9FF, single-byte codes included). The classes stand for the Shift_JIS classes
 * of the same characters in the base build; where a base pass tests a contiguous span of
 * digits and letters, the GB span between the same two characters also holds the row-3
 * symbols between them (：；＜＝＞？＠ and ［＼］＾＿｀).
 *
 * Header only and free of the build profile's guard, so that the build's own sources, its tests
 * and its tools can include it ("profile/gb_code_classes.h").
 */
#ifndef ENOMEN_CHN_GB_CODE_CLASSES_H
#define ENOMEN_CHN_GB_CODE_CLASSES_H

#include <stdint.h>

#include <iterator>

namespace eng::gb {

enum class GbClass : uint8_t {
    Space,            /* full-width space */
    FullSize,         /* the base's kanji test: any code outside the symbol rows */
    Hiragana,         /* ぁ..ん */
    Katakana,         /* ァ..ヴ */
    Latin,            /* Ａ..Ｚ, ａ..ｚ: (code AND 0xFFDF) in 0xA3C1..0xA3DA */
    UpperLatin,       /* Ａ..Ｚ */
    LowerLatin,       /* ａ..ｚ */
    Digit,            /* ０..９ */
    Greek,            /* Α..ω */
    Integral,         /* ∫ */
    UnitSign,         /* ㎎㎏㎜㎝㎞㎡㏄ */
    NumberedSymbol,   /* GB row 2 (the base's numbered symbols) */
    SymbolRow,        /* the symbol rows 0xA1A0..0xA9FF */
    FullHeightLetter, /* ＡＢＤＥＦＧＨＪＫＬＭＮＱＲＴＹｂｄｆｈｋ */
    CaseAlikeLetter,  /* ＣＯＰＳＶＷＸＺｃｏｐｓｖｗｘｚ */
    SmallPunct,       /* ，．・：；‘’ */
    Thin,             /* ・ー■一 the four arrows －．１Ｉｌ */
    SizeFitSkippedH,  /* kana that never enter the size fit of a horizontal line */
    SizeFitSkippedV,  /* kana that never enter the size fit of a vertical line */
    PairRunKatakana,  /* the katakana of the pair context's run count, with ー and － */
    ShapeSymbol,      /* symbols of the best-path shape factor: rows 1 and 3, 0xA6D9.., row 9 */
    ShapeMark,        /* ・ ー － */
    DigitLike,        /* digits, Ｏ, ｌ, ｏ, ロ */
    Radical,          /* the 47 radicals that a single piece reads poorly as */
    RunSymbol,        /* symbols of the Latin-run cut comparison: row 1, row 3 without letters
                       * and digits, 0xA6D9..0xA6FF, row 9 */
    WordSpacePunct,   /* 、。，． before a word space */
    ParagraphCloser,  /* 。」 */
    DigitLookalike,   /* Ｉ ｌ */
    Count
};

struct GbClassRow {
    GbClass cls;
    uint16_t first;
    uint16_t last;
    bool outside = false;
};

/* Rows of one class are adjacent; a single code is a row with first == last. */
inline constexpr GbClassRow kGbClassRows[] = {
    {GbClass::Space, 0xA1A1, 0xA1A1},
    {GbClass::FullSize, 0xA1A0, 0xA9FF, true},
    {GbClass::Hiragana, 0xA4A1, 0xA4F3},
    {GbClass::Katakana, 0xA5A1, 0xA5F4},
    {GbClass::Latin, 0xA3C1, 0xA3DA},
    {GbClass::Latin, 0xA3E1, 0xA3FA},
    {GbClass::UpperLatin, 0xA3C1, 0xA3DA},
    {GbClass::LowerLatin, 0xA3E1, 0xA3FA},
    {GbClass::Digit, 0xA3B0, 0xA3B9},
    {GbClass::Greek, 0xA6A1, 0xA6D8},
    {GbClass::Integral, 0xA1D2, 0xA1D2},
    {GbClass::UnitSign, 0xA94A, 0xA950},
    {GbClass::NumberedSymbol, 0xA2A0, 0xA2FF},
    {GbClass::SymbolRow, 0xA1A0, 0xA9FF},
    /* ＡＢ ＤＥＦＧＨ ＪＫＬＭＮ ＱＲ Ｔ Ｙ ｂ ｄ ｆ ｈ ｋ */
    {GbClass::FullHeightLetter, 0xA3C1, 0xA3C2},
    {GbClass::FullHeightLetter, 0xA3C4, 0xA3C8},
    {GbClass::FullHeightLetter, 0xA3CA, 0xA3CE},
    {GbClass::FullHeightLetter, 0xA3D1, 0xA3D2},
    {GbClass::FullHeightLetter, 0xA3D4, 0xA3D4},
    {GbClass::FullHeightLetter, 0xA3D9, 0xA3D9},
    {GbClass::FullHeightLetter, 0xA3E2, 0xA3E2},
    {GbClass::FullHeightLetter, 0xA3E4, 0xA3E4},
    {GbClass::FullHeightLetter, 0xA3E6, 0xA3E6},
    {GbClass::FullHeightLetter, 0xA3E8, 0xA3E8},
    {GbClass::FullHeightLetter, 0xA3EB, 0xA3EB},
    /* Ｃ ＯＰ Ｓ ＶＷＸ Ｚ ｃ ｏｐ ｓ ｖｗｘ ｚ */
    {GbClass::CaseAlikeLetter, 0xA3C3, 0xA3C3},
    {GbClass::CaseAlikeLetter, 0xA3CF, 0xA3D0},
    {GbClass::CaseAlikeLetter, 0xA3D3, 0xA3D3},
    {GbClass::CaseAlikeLetter, 0xA3D6, 0xA3D8},
    {GbClass::CaseAlikeLetter, 0xA3DA, 0xA3DA},
    {GbClass::CaseAlikeLetter, 0xA3E3, 0xA3E3},
    {GbClass::CaseAlikeLetter, 0xA3EF, 0xA3F0},
    {GbClass::CaseAlikeLetter, 0xA3F3, 0xA3F3},
    {GbClass::CaseAlikeLetter, 0xA3F6, 0xA3F8},
    {GbClass::CaseAlikeLetter, 0xA3FA, 0xA3FA},
    /* ， ． ・ ： ； ‘ ’ */
    {GbClass::SmallPunct, 0xA3AC, 0xA3AC},
    {GbClass::SmallPunct, 0xA3AE, 0xA3AE},
    {GbClass::SmallPunct, 0xA1A4, 0xA1A4},
    {GbClass::SmallPunct, 0xA3BA, 0xA3BB},
    {GbClass::SmallPunct, 0xA1AE, 0xA1AF},
    /* ・ ー ■ 一 →←↑↓ － ． １ Ｉ ｌ */
    {GbClass::Thin, 0xA1A4, 0xA1A4},
    {GbClass::Thin, 0xA960, 0xA960},
    {GbClass::Thin, 0xA1F6, 0xA1F6},
    {GbClass::Thin, 0xD2BB, 0xD2BB},
    {GbClass::Thin, 0xA1FA, 0xA1FD},
    {GbClass::Thin, 0xA3AD, 0xA3AD},
    {GbClass::Thin, 0xA3AE, 0xA3AE},
    {GbClass::Thin, 0xA3B1, 0xA3B1},
    {GbClass::Thin, 0xA3C9, 0xA3C9},
    {GbClass::Thin, 0xA3EC, 0xA3EC},
    /* Horizontal: ぁあぃいぅうぇえぉお, the voiced and semi-voiced kana, っ, ゃやゅゆょよ, the
     * same katakana, ヵヶ. */
    {GbClass::SizeFitSkippedH, 0xA4A1, 0xA4AA},
    {GbClass::SizeFitSkippedH, 0xA4AC, 0xA4AC},
    {GbClass::SizeFitSkippedH, 0xA4AE, 0xA4AE},
    {GbClass::SizeFitSkippedH, 0xA4B0, 0xA4B0},
    {GbClass::SizeFitSkippedH, 0xA4B2, 0xA4B2},
    {GbClass::SizeFitSkippedH, 0xA4B4, 0xA4B4},
    {GbClass::SizeFitSkippedH, 0xA4B6, 0xA4B6},
    {GbClass::SizeFitSkippedH, 0xA4B8, 0xA4B8},
    {GbClass::SizeFitSkippedH, 0xA4BA, 0xA4BA},
    {GbClass::SizeFitSkippedH, 0xA4BC, 0xA4BC},
    {GbClass::SizeFitSkippedH, 0xA4BE, 0xA4BE},
    {GbClass::SizeFitSkippedH, 0xA4C0, 0xA4C0},
    {GbClass::SizeFitSkippedH, 0xA4C2, 0xA4C5},
    {GbClass::SizeFitSkippedH, 0xA4C7, 0xA4C7},
    {GbClass::SizeFitSkippedH, 0xA4C9, 0xA4C9},
    {GbClass::SizeFitSkippedH, 0xA4D0, 0xA4D1},
    {GbClass::SizeFitSkippedH, 0xA4D3, 0xA4D4},
    {GbClass::SizeFitSkippedH, 0xA4D6, 0xA4D7},
    {GbClass::SizeFitSkippedH, 0xA4D9, 0xA4DA},
    {GbClass::SizeFitSkippedH, 0xA4DC, 0xA4DD},
    {GbClass::SizeFitSkippedH, 0xA4E3, 0xA4E8},
    {GbClass::SizeFitSkippedH, 0xA5A1, 0xA5AA},
    {GbClass::SizeFitSkippedH, 0xA5AC, 0xA5AC},
    {GbClass::SizeFitSkippedH, 0xA5AE, 0xA5AE},
    {GbClass::SizeFitSkippedH, 0xA5B0, 0xA5B0},
    {GbClass::SizeFitSkippedH, 0xA5B2, 0xA5B2},
    {GbClass::SizeFitSkippedH, 0xA5B4, 0xA5B4},
    {GbClass::SizeFitSkippedH, 0xA5B6, 0xA5B6},
    {GbClass::SizeFitSkippedH, 0xA5B8, 0xA5B8},
    {GbClass::SizeFitSkippedH, 0xA5BA, 0xA5BA},
    {GbClass::SizeFitSkippedH, 0xA5BC, 0xA5BC},
    {GbClass::SizeFitSkippedH, 0xA5BE, 0xA5BE},
    {GbClass::SizeFitSkippedH, 0xA5C0, 0xA5C0},
    {GbClass::SizeFitSkippedH, 0xA5C2, 0xA5C5},
    {GbClass::SizeFitSkippedH, 0xA5C7, 0xA5C7},
    {GbClass::SizeFitSkippedH, 0xA5C9, 0xA5C9},
    {GbClass::SizeFitSkippedH, 0xA5D0, 0xA5D1},
    {GbClass::SizeFitSkippedH, 0xA5D3, 0xA5D4},
    {GbClass::SizeFitSkippedH, 0xA5D6, 0xA5D7},
    {GbClass::SizeFitSkippedH, 0xA5D9, 0xA5DA},
    {GbClass::SizeFitSkippedH, 0xA5DC, 0xA5DD},
    {GbClass::SizeFitSkippedH, 0xA5E3, 0xA5E8},
    {GbClass::SizeFitSkippedH, 0xA5F5, 0xA5F6},
    /* Vertical: ぁあぃいぅうぇえぉお, くぐこごしじっつまもゃやゅゆょよらりるを,
     * ァアィイゥウェエォオ, ッツトドミャヤュユョヨリヲ, ヵヶ. */
    {GbClass::SizeFitSkippedV, 0xA4A1, 0xA4AA},
    {GbClass::SizeFitSkippedV, 0xA4AF, 0xA4B0},
    {GbClass::SizeFitSkippedV, 0xA4B3, 0xA4B4},
    {GbClass::SizeFitSkippedV, 0xA4B7, 0xA4B8},
    {GbClass::SizeFitSkippedV, 0xA4C3, 0xA4C4},
    {GbClass::SizeFitSkippedV, 0xA4DE, 0xA4DE},
    {GbClass::SizeFitSkippedV, 0xA4E2, 0xA4EB},
    {GbClass::SizeFitSkippedV, 0xA4F2, 0xA4F2},
    {GbClass::SizeFitSkippedV, 0xA5A1, 0xA5AA},
    {GbClass::SizeFitSkippedV, 0xA5C3, 0xA5C4},
    {GbClass::SizeFitSkippedV, 0xA5C8, 0xA5C9},
    {GbClass::SizeFitSkippedV, 0xA5DF, 0xA5DF},
    {GbClass::SizeFitSkippedV, 0xA5E3, 0xA5E8},
    {GbClass::SizeFitSkippedV, 0xA5EA, 0xA5EA},
    {GbClass::SizeFitSkippedV, 0xA5F2, 0xA5F2},
    {GbClass::SizeFitSkippedV, 0xA5F5, 0xA5F6},
    {GbClass::PairRunKatakana, 0xA5A1, 0xA5F6},
    {GbClass::PairRunKatakana, 0xA960, 0xA960},
    {GbClass::PairRunKatakana, 0xA3AD, 0xA3AD},
    {GbClass::ShapeSymbol, 0xA1A0, 0xA1FF},
    {GbClass::ShapeSymbol, 0xA3A0, 0xA3FF},
    {GbClass::ShapeSymbol, 0xA6D9, 0xA6FF},
    {GbClass::ShapeSymbol, 0xA9A0, 0xA9FF},
    {GbClass::ShapeMark, 0xA1A4, 0xA1A4},
    {GbClass::ShapeMark, 0xA960, 0xA960},
    {GbClass::ShapeMark, 0xA3AD, 0xA3AD},
    {GbClass::DigitLike, 0xA3B0, 0xA3B9},
    {GbClass::DigitLike, 0xA3CF, 0xA3CF},
    {GbClass::DigitLike, 0xA3EC, 0xA3EC},
    {GbClass::DigitLike, 0xA3EF, 0xA3EF},
    {GbClass::DigitLike, 0xA5D5, 0xA5D5},
    {GbClass::Radical, 0xD8A1, 0xD8A1},
    {GbClass::Radical, 0xD8AD, 0xD8AD},
    {GbClass::Radical, 0xD8AF, 0xD8AF},
    {GbClass::Radical, 0xD8BC, 0xD8BC},
    {GbClass::Radical, 0xD8CE, 0xD8CE},
    {GbClass::Radical, 0xD8D6, 0xD8D6},
    {GbClass::Radical, 0xD8E7, 0xD8E7},
    {GbClass::Radical, 0xD8E9, 0xD8E9},
    {GbClass::Radical, 0xD9E8, 0xD9E8},
    {GbClass::Radical, 0xD9EF, 0xD9EF},
    {GbClass::Radical, 0xD9FB, 0xD9FB},
    {GbClass::Radical, 0xDAA2, 0xDAA2},
    {GbClass::Radical, 0xDAA5, 0xDAA5},
    {GbClass::Radical, 0xDAE0, 0xDAE0},
    {GbClass::Radical, 0xDAE2, 0xDAE2},
    {GbClass::Radical, 0xDBC8, 0xDBC9},
    {GbClass::Radical, 0xDBCC, 0xDBCC},
    {GbClass::Radical, 0xDCB3, 0xDCB3},
    {GbClass::Radical, 0xDEC3, 0xDEC3},
    {GbClass::Radical, 0xDECC, 0xDECC},
    {GbClass::Radical, 0xDED0, 0xDED0},
    {GbClass::Radical, 0xE0ED, 0xE0ED},
    {GbClass::Radical, 0xE1DC, 0xE1DC},
    {GbClass::Radical, 0xE1EA, 0xE1EB},
    {GbClass::Radical, 0xE2BA, 0xE2BB},
    {GbClass::Radical, 0xE2E0, 0xE2E0},
    {GbClass::Radical, 0xE3DC, 0xE3DC},
    {GbClass::Radical, 0xE3DF, 0xE3DF},
    {GbClass::Radical, 0xE5B2, 0xE5B2},
    {GbClass::Radical, 0xE5C1, 0xE5C1},
    {GbClass::Radical, 0xE5E6, 0xE5E6},
    {GbClass::Radical, 0xE5F8, 0xE5F8},
    {GbClass::Radical, 0xE6F9, 0xE6F9},
    {GbClass::Radical, 0xE7DD, 0xE7DD},
    {GbClass::Radical, 0xEAB7, 0xEAB7},
    {GbClass::Radical, 0xEBB6, 0xEBB6},
    {GbClass::Radical, 0xECE1, 0xECE1},
    {GbClass::Radical, 0xECEA, 0xECEA},
    {GbClass::Radical, 0xEDB1, 0xEDB1},
    {GbClass::Radical, 0xEEC4, 0xEEC4},
    {GbClass::Radical, 0xF0DA, 0xF0DA},
    {GbClass::Radical, 0xF1C2, 0xF1C2},
    {GbClass::Radical, 0xF1E2, 0xF1E2},
    {GbClass::Radical, 0xF2AE, 0xF2AE},
    /* Row 1; row 3 without ０..９, Ａ..Ｚ, ａ..ｚ; 0xA6D9..0xA6FF; row 9. */
    {GbClass::RunSymbol, 0xA1A0, 0xA1FF},
    {GbClass::RunSymbol, 0xA3A0, 0xA3AF},
    {GbClass::RunSymbol, 0xA3BA, 0xA3C0},
    {GbClass::RunSymbol, 0xA3DB, 0xA3E0},
    {GbClass::RunSymbol, 0xA3FB, 0xA3FF},
    {GbClass::RunSymbol, 0xA6D9, 0xA6FF},
    {GbClass::RunSymbol, 0xA9A0, 0xA9FF},
    {GbClass::WordSpacePunct, 0xA1A2, 0xA1A3},
    {GbClass::WordSpacePunct, 0xA3AC, 0xA3AC},
    {GbClass::WordSpacePunct, 0xA3AE, 0xA3AE},
    {GbClass::ParagraphCloser, 0xA1A3, 0xA1A3},
    {GbClass::ParagraphCloser, 0xA1B9, 0xA1B9},
    {GbClass::DigitLookalike, 0xA3C9, 0xA3C9},
    {GbClass::DigitLookalike, 0xA3EC, 0xA3EC},
};

/* True when code c belongs to class k. */
constexpr bool isGbClass(GbClass k, uint16_t c) {
    for (const GbClassRow &row : kGbClassRows) {
        if (row.cls != k) continue;
        const bool in = c >= row.first && c <= row.last;
        if (in != row.outside) return true;
    }
    return false;
}

constexpr bool isGbSpace(uint16_t c) {
    return isGbClass(GbClass::Space, c);
}
constexpr bool isGbFullSize(uint16_t c) {
    return isGbClass(GbClass::FullSize, c);
}
constexpr bool isGbHiragana(uint16_t c) {
    return isGbClass(GbClass::Hiragana, c);
}
constexpr bool isGbKatakana(uint16_t c) {
    return isGbClass(GbClass::Katakana, c);
}
constexpr bool isGbKana(uint16_t c) {
    return isGbHiragana(c) || isGbKatakana(c);
}
/* The base's "kanji or kana": a full-size character, hiragana or katakana. */
constexpr bool isGbKanjiOrKana(uint16_t c) {
    return isGbFullSize(c) || isGbKana(c);
}
constexpr bool isGbLatin(uint16_t c) {
    return isGbClass(GbClass::Latin, c);
}
constexpr bool isGbUpperLatin(uint16_t c) {
    return isGbClass(GbClass::UpperLatin, c);
}
constexpr bool isGbLowerLatin(uint16_t c) {
    return isGbClass(GbClass::LowerLatin, c);
}
constexpr bool isGbDigit(uint16_t c) {
    return isGbClass(GbClass::Digit, c);
}
constexpr bool isGbAlnum(uint16_t c) {
    return isGbDigit(c) || isGbLatin(c);
}
constexpr bool isGbGreek(uint16_t c) {
    return isGbClass(GbClass::Greek, c);
}
constexpr bool isGbUnitSign(uint16_t c) {
    return isGbClass(GbClass::UnitSign, c);
}
constexpr bool isGbNumberedSymbol(uint16_t c) {
    return isGbClass(GbClass::NumberedSymbol, c);
}
constexpr bool isGbSymbolRow(uint16_t c) {
    return isGbClass(GbClass::SymbolRow, c);
}
constexpr bool isGbSmallPunct(uint16_t c) {
    return isGbClass(GbClass::SmallPunct, c);
}
constexpr bool isGbThin(uint16_t c) {
    return isGbClass(GbClass::Thin, c);
}

/* Codes the Chinese passes name. */
inline constexpr uint16_t kGbSpace = 0xA1A1;
inline constexpr uint16_t kGbDigitZero = 0xA3B0;
inline constexpr uint16_t kGbCapitalA = 0xA3C1;
inline constexpr uint16_t kGbSmallA = 0xA3E1;

/* The full-width digit, capital and small letter of an ASCII character (0 for others). */
constexpr uint16_t gbFullWidth(char a) {
    if (a >= '0' && a <= '9') return static_cast<uint16_t>(kGbDigitZero + (a - '0'));
    if (a >= 'A' && a <= 'Z') return static_cast<uint16_t>(kGbCapitalA + (a - 'A'));
    if (a >= 'a' && a <= 'z') return static_cast<uint16_t>(kGbSmallA + (a - 'a'));
    return 0;
}

}  // namespace eng::gb

#endif
