/*
 * enomen_build_profile.h: the Korean build's profile (libeNomenLibKSC1).
 *
 *   Limits        kAcceptDistanceLimit, kCharZoomModeLimited, kLatinAbsentBlankCode
 *   Data files    kCodeSequenceFileName, kLatinDictionaryFileName, kLatinLearnedFileName
 *   Code tables   kSmallKanaCodes, kExtraSimilarRowsAfter, kExtraSimilarRows
 *   Set texts     kKindTextSecondByteHigh, kCharKindSetsFromFiles
 *   Sequences     readCodeSequences
 *   Numerals      kNumeralCodes, kHyphenLookalikes, kHyphenMinus
 *   Dash merge    kLongVowelMark
 *   Brackets      kBracketOpeningCodes, kBracketClosingCodes, kBracketBlankCode,
 *                 kBracketMeanByCodes, bracketMeanLeavesOut
 *   CJK set       kClassifierSet, kClassifierBlankCode, kNameFileSuffix
 *
 * The base build's header (recognition/engine/profile) has the same names with the base
 * values; this folder (ksc/profile) comes first in the Korean build's include path. Codes are
 * KS X 1001 codes (ksc_code_classes.h). The Korean build keeps the base's confident limit
 * (1,100) and data-file names, stores the zoom mode as given (it runs the Chinese build's
 * setter), starts with an empty code-sequence table (it reads no "transTbl.lin") and loads the
 * CJK classifier's Korean set, 300.
 */
#ifndef ENOMEN_KSC_BUILD_PROFILE_H
#define ENOMEN_KSC_BUILD_PROFILE_H

#ifndef ENOMEN_BUILD_PROFILED
#error "a source that includes the build profile is listed in BUILD_SOURCES of its stage"
#endif

#include <stdint.h>

#include <array>
#include <span>

#include "ksc_code_classes.h"

namespace eng {
/* The Korean code-sequence reader (ksc/recognition/ksc_classifier.cpp). */
int readTransTable_KSC(const char *path);
}  // namespace eng

namespace eng::profile {

/* The confident-recognition distance limit that the segmentation parameters start with. */
inline constexpr int16_t kAcceptDistanceLimit = 1100;

/* The start's code-sequence file and alphanumeric classifier files (the base's names). */
inline constexpr const char *kCodeSequenceFileName = "transTbl.lin";
inline constexpr const char *kLatinDictionaryFileName = "quorv10english.lin";
inline constexpr const char *kLatinLearnedFileName = "quorv10englishlrn.lin";

/* The character zoom mode is stored as given. */
inline constexpr bool kCharZoomModeLimited = false;

/* The Latin box reader without its classifier (0: refuse): the start never loads the Latin classifier: a box read without it gets the blank list
 * (this code in every slot, distances 1800, 1900, ..., count 1) and reads as done. */
inline constexpr uint16_t kLatinAbsentBlankCode = ks::kBlank;

/* Property value 1 of the code property table: the KS X 1001 codes of the kana with voicing
 * marks and of the small kana. */
inline constexpr std::span<const uint16_t> kSmallKanaCodes{ks::kSmallKana};

/* No look-alike rows besides those of the similar-character table. */
inline constexpr int32_t kExtraSimilarRowsAfter = 0;
inline constexpr std::array<std::array<uint16_t, 4>, 0> kExtraSimilarRows{};

/* The build reads no "charkind" set text; the base's reading stands. */
inline constexpr bool kKindTextSecondByteHigh = false;
/* No "charkind.N" file is read: every selection makes the default set 0 the active one. */
inline constexpr bool kCharKindSetsFromFiles = false;

/* The code-sequence table the start builds the code properties over: an empty one (the path
 * kept for appends, no file read). */
inline int readCodeSequences(const char *path) {
    return readTransTable_KSC(path);
}

/* The CJK classifier's set that every accepted classifier mode loads, the blank code of its
 * box readers, and the suffix of the name files of the start. */
inline constexpr int32_t kClassifierSet = 300;
inline constexpr uint16_t kClassifierBlankCode = ks::kBlank;
inline constexpr const char *kNameFileSuffix = "_KRN";

/* The re-reading of bracketed text: the codes that open and close a bracketed stretch, the
 * blank code that is never a delimiter, and whether the stretch's mean distance leaves out the
 * codes of bracketMeanLeavesOut (and zero distances) instead of the field mean's rule. */
inline constexpr uint16_t kBracketOpeningCodes[] = {0x8161, 0x8162, 0x8169, 0x816B, 0x816D, 0x816F,
                                                    0x8171, 0x8173, 0x8175, 0x8177, 0x8179};
inline constexpr uint16_t kBracketClosingCodes[] = {0x8161, 0x8162, 0x816A, 0x816C, 0x816E, 0x8170,
                                                    0x8172, 0x8174, 0x8176, 0x8178, 0x817A};
inline constexpr uint16_t kBracketBlankCode = ks::kBlank;
inline constexpr bool kBracketMeanByCodes = false;
inline bool bracketMeanLeavesOut(uint16_t) {
    return false;
}

/* The numerals of the digit runs (kNumeralTable): ０..９ (0xA3B0..0xA3B9), the hanja numerals
 * 一 二 三 四 五 六 七 八 九 十, then the count 20 (no code). */
inline constexpr uint16_t kNumeralCodes[21] = {
    0xA3B0, 0xA3B1, 0xA3B2, 0xA3B3, 0xA3B4, 0xA3B5, 0xA3B6, 0xA3B7, 0xA3B8, 0xA3B9,  // ０..９
    0xECE9, 0xECA3, 0xDFB2, 0xDECC, 0xE7E9, 0xD7BF, 0xF6D2, 0xF8A2, 0xCEFA, 0xE4A8,  // 一..十
    20,
};
/* The hyphen look-alikes of CheckMiddleCode, － ． · ｒ 卜, then the other level strokes a
 * dash is read as (― ㅡ ─ ━ 一: the candidate fold leaves one of them first, the minus often
 * past the distance the search allows), and the minus － it writes. */
inline constexpr uint16_t kHyphenLookalikes[10] = {0xA3AD, 0xA3AE, 0xA1A4, 0xA3F2, 0xDCD4,
                                                   0xA1AA, 0xA4D1, 0xA6A1, 0xA6AC, 0xECE9};
inline constexpr uint16_t kHyphenMinus = 0xA3AD;

/* No long-vowel mark (0: page 949 has none, and 0xA4A1..0xA5FE are jamo, Roman numerals and
 * Greek here): a merged dash pair is always the hyphen-minus －, an underscore pair ＿. */
inline constexpr uint16_t kLongVowelMark = 0;

}  // namespace eng::profile

#endif
