/*
 * enomen_build_profile.h: the Chinese build's profile (libeNomenLibCHN1).
 *
 *   Limits        kAcceptDistanceLimit, kCharZoomModeLimited, kLatinAbsentBlankCode
 *   Data files    kCodeSequenceFileName, kLatinDictionaryFileName, kLatinLearnedFileName
 *   Code tables   kSmallKanaCodes, kExtraSimilarRowsAfter, kExtraSimilarRows
 *   Set texts     kKindTextSecondByteHigh, kCharKindSetsFromFiles
 *   Sequences     readCodeSequences
 *   CJK set       kClassifierSet, kClassifierBlankCode, kNameFileSuffix
 *   Numerals      kNumeralCodes, kHyphenLookalikes, kHyphenMinus
 *   Dash merge    kLongVowelMark
 *   Brackets      kBracketOpeningCodes, kBracketClosingCodes, kBracketBlankCode,
 *                 kBracketMeanByCodes, bracketMeanLeavesOut
 *
 * The base build's header (recognition/engine/profile) has the same names with the base
 * values; this folder (chn/profile) comes first in the Chinese build's include path. Only
 * sources that read a build difference include it. The limit is the Chinese build's
 * confident-recognition limit (800 where the base holds 1,100).
 */
#ifndef ENOMEN_CHN_BUILD_PROFILE_H
#define ENOMEN_CHN_BUILD_PROFILE_H

#ifndef ENOMEN_BUILD_PROFILED
#error "a source that includes the build profile is listed in BUILD_SOURCES of its stage"
#endif

#include <stdint.h>

#include <array>
#include <span>

#include "gb_code_classes.h"

namespace eng {
/* The code-sequence reader (classifiers/code_vocabulary.h). */
int readTransTable(const char *path);
}  // namespace eng

namespace eng::profile {

/* The confident-recognition distance limit that the segmentation parameters start with. */
inline constexpr int16_t kAcceptDistanceLimit = 800;

/* The start's code-sequence file and alphanumeric classifier files. */
inline constexpr const char *kCodeSequenceFileName = "transTbl_chn.lin";
inline constexpr const char *kLatinDictionaryFileName = "quorv10english_chn.lin";
inline constexpr const char *kLatinLearnedFileName = "quorv10englishlrn_chn.lin";

/* The character zoom mode is stored as given (the base limits it to 2). */
inline constexpr bool kCharZoomModeLimited = false;

/* The Latin box reader without its classifier (0: refuse): a box read without the Latin classifier is refused (-110), as in the base. */
inline constexpr uint16_t kLatinAbsentBlankCode = 0;

/* Property value 1 of the code property table: the GB codes of the kana with voicing marks and
 * of the small kana (written from the glyphs by vq3-codetable --code-page 936). */
inline constexpr uint16_t kGbSmallKana[] = {
    0xA4AC, 0xA4AE, 0xA4B0, 0xA4B2, 0xA4B4, 0xA4B6, 0xA4B8, 0xA4BA, /* がぎぐげござじず */
    0xA4BC, 0xA4BE, 0xA4C0, 0xA4C2, 0xA4C3, 0xA4C5, 0xA4C7, 0xA4C9, /* ぜぞだぢっづでど */
    0xA4D0, 0xA4D1, 0xA4D3, 0xA4D4, 0xA4D6, 0xA4D7, 0xA4D9, 0xA4DA, /* ばぱびぴぶぷべぺ */
    0xA4DC, 0xA4DD, 0xA4E3, 0xA4E5, 0xA4E7, 0xA5A1, 0xA5A3, 0xA5A5, /* ぼぽゃゅょァィゥ */
    0xA5A7, 0xA5A9, 0xA5AC, 0xA5AE, 0xA5B0, 0xA5B2, 0xA5B4, 0xA5B6, /* ェォガギグゲゴザ */
    0xA5B8, 0xA5BA, 0xA5BC, 0xA5BE, 0xA5C0, 0xA5C2, 0xA5C3, 0xA5C5, /* ジズゼゾダヂッヅ */
    0xA5C7, 0xA5C9, 0xA5D0, 0xA5D1, 0xA5D3, 0xA5D4, 0xA5D6, 0xA5D7, /* デドバパビピブプ */
    0xA5D9, 0xA5DA, 0xA5DC, 0xA5DD, 0xA5E3, 0xA5E5, 0xA5E7, 0xA5F5, /* ベペボポャュョヵ */
    0xA5F6,                                                         /* ヶ */
};
inline constexpr std::span<const uint16_t> kSmallKanaCodes{kGbSmallKana};

/* Look-alike rows that the similar-character table (Shift_JIS codes, as the rest of it) holds
 * after its 17th row: a key, then up to three look-alikes (0 none). */
inline constexpr int32_t kExtraSimilarRowsAfter = 17;
inline constexpr std::array<std::array<uint16_t, 4>, 2> kExtraSimilarRows{{
    {0x817B, 0x8F5C, 0, 0}, /* ＋:十 */
    {0x8F5C, 0x817B, 0, 0}, /* 十:＋ */
}};

/* A double-byte character of a "charkind" set text is read with its second byte high. */
inline constexpr bool kKindTextSecondByteHigh = true;
/* The character-kind sets 1 to 999 are read from the "charkind.N" files. */
inline constexpr bool kCharKindSetsFromFiles = true;

/* The code-sequence table the start builds the code properties over: the file's sequences. */
inline int readCodeSequences(const char *path) {
    return readTransTable(path);
}

/* The CJK classifier's set that every accepted classifier mode loads, the blank code of its
 * box readers (0: by the loaded set), and the suffix of the name files of the start. */
inline constexpr int32_t kClassifierSet = 100;
inline constexpr uint16_t kClassifierBlankCode = 0;
inline constexpr const char *kNameFileSuffix = "_CHN";

/* The re-reading of bracketed text: ↑ and ↓ open and close, and the codes 0xA15D .. 0xA17A
 * (brackets in Big5, kept as given; no GB text holds them); the blank is never a delimiter.
 * The stretch's mean distance leaves out zero distances, the symbols of the Latin-run cuts
 * (row 1, row 3 without letters and digits, 0xA6D9..0xA6FF, row 9), 0xA2B0, 0xA2D7, 0xA2F4,
 * 一 and ー. */
inline constexpr uint16_t kBracketOpeningCodes[] = {0xA1FC, 0xA1FD, 0xA15D, 0xA161, 0xA165,
                                                    0xA169, 0xA16D, 0xA171, 0xA175, 0xA179};
inline constexpr uint16_t kBracketClosingCodes[] = {0xA1FC, 0xA1FD, 0xA15E, 0xA162, 0xA166,
                                                    0xA16A, 0xA16E, 0xA172, 0xA176, 0xA17A};
inline constexpr uint16_t kBracketBlankCode = 0xA1A1;
inline constexpr bool kBracketMeanByCodes = true;
inline bool bracketMeanLeavesOut(uint16_t code) {
    return gb::isGbClass(gb::GbClass::RunSymbol, code) || code == 0xA2B0 || code == 0xA2D7 ||
           code == 0xA2F4 || code == 0xD2BB || code == 0xA960;
}

/* The numerals of the engine's digit runs (kNumeralTable): the base's Shift_JIS ０..９, 一..十
 * and 〇, as before (the Chinese passes read their GB numerals from chn_dictionary_steps.h). */
inline constexpr uint16_t kNumeralCodes[21] = {
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,  // ０..９
    0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8F5C,  // 一..十
    0x815A,                                                                          // 〇
};
/* The hyphen look-alikes of CheckMiddleCode (－ ． ・ ｒ ト) and the minus it writes. */
inline constexpr uint16_t kHyphenLookalikes[5] = {0x817C, 0x8144, 0x8145, 0x8292, 0x8367};
inline constexpr uint16_t kHyphenMinus = 0x817C;

/* The code a merged dash pair (or underscore pair) takes behind a kana: the long-vowel mark
 * ー (0xA960). */
inline constexpr uint16_t kLongVowelMark = 0xA960;

}  // namespace eng::profile

#endif
