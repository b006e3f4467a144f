/*
 * enomen_build_profile.h: the base build's profile (libeNomenLib12).
 *
 *   Limits        kAcceptDistanceLimit, kCharZoomModeLimited, kLatinAbsentBlankCode
 *   Data files    kCodeSequenceFileName, kLatinDictionaryFileName, kLatinLearnedFileName
 *   Code tables   kSmallKanaCodes, kExtraSimilarRowsAfter, kExtraSimilarRows
 *   Set texts     kKindTextSecondByteHigh, kCharKindSetsFromFiles
 *   Sequences     readCodeSequences
 *   Numerals      kNumeralCodes, kHyphenLookalikes, kHyphenMinus
 *   Brackets      kBracketOpeningCodes, kBracketClosingCodes, kBracketBlankCode,
 *                 kBracketMeanByCodes, bracketMeanLeavesOut
 *
 * Every build of the engine supplies this header from its own include folder (chn/profile for
 * the Chinese build), with the same names and its own values; the builds with the CJK
 * classifier add its values (kClassifierSet and its kin). Only sources that read a build
 * difference include it; they are compiled once per build, every other source once for all.
 */
#ifndef ENOMEN_BUILD_PROFILE_H
#define ENOMEN_BUILD_PROFILE_H

#ifndef ENOMEN_BUILD_PROFILED
#error "a source that includes the build profile is listed in BUILD_SOURCES of its stage"
#endif

#include <stdint.h>

#include <array>
#include <span>

namespace eng {
/* The code-sequence reader (classifiers/code_vocabulary.h). */
int readTransTable(const char *path);
/* The glyph list of property value 1 (classifiers/code_glyph_lists.cpp). */
extern const uint16_t kPropSmallKana[74];
}  // namespace eng

namespace eng::profile {

/* The confident-recognition distance limit that the segmentation parameters start with. */
inline constexpr int16_t kAcceptDistanceLimit = 1100;

/* The start's code-sequence file and alphanumeric classifier files. */
inline constexpr const char *kCodeSequenceFileName = "transTbl.lin";
inline constexpr const char *kLatinDictionaryFileName = "quorv10english.lin";
inline constexpr const char *kLatinLearnedFileName = "quorv10englishlrn.lin";

/* Character zoom modes above 2 (as unsigned) are stored as 2. */
inline constexpr bool kCharZoomModeLimited = true;

/* The Latin box reader without its classifier (0: refuse): the Latin classifier is always loaded with the start: a box read without it is refused (-110). */
inline constexpr uint16_t kLatinAbsentBlankCode = 0;

/* Property value 1 of the code property table: the punctuation, the kana with voicing marks
 * and the small kana. */
inline constexpr std::span<const uint16_t> kSmallKanaCodes{kPropSmallKana};

/* Look-alike rows that the similar-character table holds after its row kExtraSimilarRowsAfter
 * besides those of similar_chars.txt: none. */
inline constexpr int32_t kExtraSimilarRowsAfter = 0;
inline constexpr std::array<std::array<uint16_t, 4>, 0> kExtraSimilarRows{};

/* A double-byte character of a "charkind" set text is read with its first byte high. */
inline constexpr bool kKindTextSecondByteHigh = false;
/* The character-kind sets 1 to 999 are read from the "charkind.N" files. */
inline constexpr bool kCharKindSetsFromFiles = true;

/* The code-sequence table the start builds the code properties over: the file's sequences. */
inline int readCodeSequences(const char *path) {
    return readTransTable(path);
}

/* The re-reading of bracketed text: the codes that open and close a bracketed stretch, the
 * blank code that is never a delimiter, and whether the stretch's mean distance leaves out the
 * codes of bracketMeanLeavesOut (and zero distances) instead of the field mean's rule. */
inline constexpr uint16_t kBracketOpeningCodes[] = {0x8161, 0x8162, 0x8169, 0x816B, 0x816D, 0x816F,
                                                    0x8171, 0x8173, 0x8175, 0x8177, 0x8179};
inline constexpr uint16_t kBracketClosingCodes[] = {0x8161, 0x8162, 0x816A, 0x816C, 0x816E, 0x8170,
                                                    0x8172, 0x8174, 0x8176, 0x8178, 0x817A};
inline constexpr uint16_t kBracketBlankCode = 0x8140;
inline constexpr bool kBracketMeanByCodes = false;
inline bool bracketMeanLeavesOut(uint16_t) {
    return false;
}

/* The numerals of the digit runs (kNumeralTable): ０..９, the kanji numerals 一..十, then 〇. */
inline constexpr uint16_t kNumeralCodes[21] = {
    0x824F, 0x8250, 0x8251, 0x8252, 0x8253, 0x8254, 0x8255, 0x8256, 0x8257, 0x8258,  // ０..９
    0x88EA, 0x93F1, 0x8E4F, 0x8E6C, 0x8CDC, 0x985A, 0x8EB5, 0x94AA, 0x8BE3, 0x8F5C,  // 一..十
    0x815A,                                                                          // 〇
};
/* The hyphen look-alikes of CheckMiddleCode (－ ． ・ ｒ ト) and the minus it writes. */
inline constexpr uint16_t kHyphenLookalikes[5] = {0x817C, 0x8144, 0x8145, 0x8292, 0x8367};
inline constexpr uint16_t kHyphenMinus = 0x817C;

}  // namespace eng::profile

#endif
