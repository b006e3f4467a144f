/*
 * chn_folder.h: the Chinese data folder ("OUTDIR_CHN") that `vq3-dicgen build OUTDIR --chn`
 * writes beside the base folder.
 *
 *   Folder       chineseFolderPath, writeChineseFiles
 *   Lists        splitWords, chineseCityNames, chineseSurnames, withTraditionalForms,
 *                chineseSamplesText
 *   Kind sets    kGbKindSetNumbers, gbKindSetCodes
 *   GB codes     gbCharacter, gbCodeOf, big5CodeOf, inGb2312Area, gbClassifierCodes
 *   Code tables  gbToBig5Pairs, big5ToGbPairs
 *   Fonts        chineseLatinFonts, chineseClassifierFonts
 *
 * What the folder holds: the empty code-sequence file, the Latin classifier of the base folder
 * with the Latin glyphs of Noto Sans CJK SC and TC added, the city and surname lists
 * (simplified and traditional, code page 936), the character-kind sets in GB codes, and in
 * "GBKDic/" the GB classifier set (gb_set.h; without one, the inert set: every file at its
 * size, no class ever a candidate, no ratio), its subset files (the kind sets 33 to 36 and 5)
 * and the GB-Big5 code tables.
 */
#ifndef VQ3_DICGEN_CHN_FOLDER_H
#define VQ3_DICGEN_CHN_FOLDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/chn_writers.h"
#include "samples.h"

namespace dicgen {

/* OUTDIR without its trailing "/", then "_CHN". */
std::string chineseFolderPath(const std::string &outDir);

/* The hand lists, simplified, UTF-8: the prefecture-level divisions (cities with 市, 地区,
 * 自治州, 盟) and the county-level cities; the commonest surnames, the compound ones among them. */
/* The words of a text separated by white space (the hand lists' form). */
std::vector<std::string> splitWords(const char *text);
const std::vector<std::string> &chineseCityNames();
const std::vector<std::string> &chineseSurnames();

/* Each word, then its traditional form when that differs and code page 936 holds it; every
 * word once, in first-seen order. */
std::vector<std::string> withTraditionalForms(const std::vector<std::string> &words);

/* The character-kind sets of the Chinese folder. */
constexpr int kGbKindSetNumbers[] = {1, 5, 10, 20, 21, 31, 32, 33, 34, 35, 36, 38};
/*
 * gbKindSetCodes: the GB codes of one set, ascending.
 *   Notes:
 *   1. 1, 5, 10 and 33 to 36 are the Japanese sets (other_files.h) with each character in its
 *      GB code (a character GB lacks is left out); 20, 21, 31 and 32 the GB2312 area of code
 *      page 936 (rows 0xA1-0xA9 and 0xB0-0xF7) with the GBK additions the Chinese build tests
 *      (㈱, ー, 〒, the unit signs, the small punctuation forms, –, 員 長 電 郵 網 頁); 38 the
 *      letters, digits and Latin punctuation of 33 and 34.
 */
std::vector<uint16_t> gbKindSetCodes(int number);

/* The character of a two-byte code of code page 936; 0 when it has none there or only a
 * private-use one. */
char32_t gbCharacter(uint16_t code);
/* The code page 936 code of a character; 0 when it has no two-byte code. */
uint16_t gbCodeOf(char32_t character);
/* The Big5 code (code page 950) of a character; 0 when it has no two-byte code. */
uint16_t big5CodeOf(char32_t character);
/* Whether the code lies in the GB2312 area (rows 0xA1-0xA9 and 0xB0-0xF7, trail 0xA1-0xFE). */
bool inGb2312Area(uint16_t code);
/*
 * gbClassifierCodes: the codes the GB classifier set learns, ascending: the GB2312 area and the
 * GBK additions of kind set 20, every traditional character of the city and surname lists, and
 * the code page 936 codes of the Big5 level-1 characters (0xA440-0xC67E through code pages 950
 * and 936).
 */
std::vector<uint16_t> gbClassifierCodes();

/* "MC1.dic": each two-byte code of code page 936 whose character, made traditional, code page
 * 950 holds, to that Big5 code. "MC2.dic": each Big5 code to the code page 936 code of the same
 * character. Pairs without an equivalent are left out. */
std::vector<datafiles::CodePair> gbToBig5Pairs();
std::vector<datafiles::CodePair> big5ToGbPairs();

/* Noto Sans CJK SC and TC (their faces in the collection), found at the Debian path or, when
 * dir is given, below dir; those not found are left out. */
std::vector<FontSource> chineseLatinFonts(const std::string &dir = {});
/* The faces the GB classifier set learns from: Noto Sans CJK SC, Noto Serif CJK SC, Noto Sans
 * CJK TC and Noto Serif CJK TC, in that order (their faces in the collections by family name),
 * at the Debian paths or below dir; those not found are left out. */
std::vector<FontSource> chineseClassifierFonts(const std::string &dir = {});

/* The text of the folder's "samples.txt": the words of test cards (chn_samples.cpp). */
std::string chineseSamplesText();

/*
 * writeChineseFiles: every file of the Chinese folder into dir (which exists), the Latin
 * classifier learned from fonts and the Chinese Latin faces, "GBKDic/" with gbSet (null: the
 * inert set), the subset files of the kind sets 33 to 36 and 5 and "samples.txt".
 *   Return: "" or why a file could not be made
 */
std::string writeChineseFiles(const std::string &dir, const std::vector<FontSource> &fonts,
                              Profile profile, const std::string &fontsDir = {},
                              const datafiles::GbClassifierFolder *gbSet = nullptr);

}  // namespace dicgen

#endif
