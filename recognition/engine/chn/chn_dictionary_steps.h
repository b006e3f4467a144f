/*
 * chn/chn_dictionary_steps.h: the Chinese build's address, organisation and postcode steps of
 * the dictionary correction, and their word tables.
 *
 *   Word tables    kProvinceWords ... kHyphenLookalikes (word_tables_chn.cpp), kOpenMarks,
 *                  kCloseMarks
 *   Addresses      correctPrefectureAddresses_CHN, correctCityAddresses_CHN,
 *                  parseAddressAt_CHN, parseAddressLevels_CHN, markBranchOfficeLine_CHN,
 *                  markHeadOfficeLines_CHN, extendAddressWithBuildingWords_CHN
 *                  (address_chn.cpp)
 *   Organisations  matchDepartmentWord_CHN, matchTitleWord_CHN, correctCompanyNames_CHN,
 *                  correctLatinCompanyNames_CHN, correctTitles_CHN, markDepartmentLines_CHN,
 *                  chnword::isDepartmentLikeCompanyForm (org_words_chn.cpp)
 *   Postcodes      checkPostcodes_CHN, countNumberRun_CHN, CheckMiddleCode_CHN,
 *                  markSmallLowMarkAsComma_CHN
 *                  (postcodes_chn.cpp)
 *
 * The tables hold GB codes (code page 936, written by vq3-codetable --code-page 936), one word a
 * row, zero-padded to the row width, the word in a comment; the steps rely on their row order.
 * Words are found with findBestTableWord and written with applyWordAtPosition (write mode 1):
 * in this build those names reach the GB look-alike forms once they exist.
 */
#ifndef ENOMEN_CHN_DICTIONARY_STEPS_H
#define ENOMEN_CHN_DICTIONARY_STEPS_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_records.h"
#include "correction/line_correction_stage.h"

namespace eng::chnword {

/* Provinces: rows 1-17 (1-based) cities governed directly and special regions, 18-97 autonomous
 * regions and provinces, 98-152 counties and cities of Taiwan (152 rows of 8 codes). */
extern const uint16_t kProvinceWords[152][8];
/* Address levels: rows 0-15 'R', 16-40 'S'; rows 22 and 23 (番 号) once per address (41 rows of 3 codes). */
extern const uint16_t kAddressLevelWords[41][3];
/* Building words: the first 21 are the building step's (33 rows of 5 codes). */
extern const uint16_t kBuildingWords[33][5];
/* Office words: the first 7 are the head-office words (15 rows of 5 codes). */
extern const uint16_t kOfficeWords[15][5];
/* Latin department words (5 rows of 10 codes). */
extern const uint16_t kLatinDeptWords[5][10];
/* Department words; row 42 is 部 (73 rows of 4 codes). */
extern const uint16_t kDeptWords[73][4];
/* Latin and katakana titles; row 8 is コンサルタント (class 0) (14 rows of 9 codes). */
extern const uint16_t kLatinTitleWords[14][9];
/* Degrees (4 rows of 7 codes). */
extern const uint16_t kDegreeWords[4][7];
/* Long titles; row 2 is エンジニア (14 rows of 5 codes). */
extern const uint16_t kLongTitleWords[14][5];
/* The one word that voids エンジニア when it matches more than 6 characters (1 rows of 8 codes). */
extern const uint16_t kEngineeringWord[1][8];
/* Titles (156 rows of 3 codes). */
extern const uint16_t kTitleWords[156][3];
/* Company forms; the row number decides the company rules (92 rows of 6 codes). */
extern const uint16_t kCompanyFormWords[92][6];
/* Latin company words; rows 5 and 24 are the department words (31 rows of 12 codes). */
extern const uint16_t kLatinCompanyWords[31][12];
/* Postcode labels (由阣扁 is a frequent misreading of 邮编) (10 rows of 5 codes). */
extern const uint16_t kPostcodeLabels[10][5];
/* Numerals: ０-９, then 一 to 十 (20 codes). */
extern const uint16_t kNumeralCodes[20];
/* Number separators (｛ ｝ read as （ ）) (13 codes). */
extern const uint16_t kNumberSeparators[13];
/* Characters read for a hyphen between digits (6 codes). */
extern const uint16_t kHyphenLookalikes[6];

/* Brackets around a building word: （ ＜ 〈 く and the ideographic space; ） ＞ 〉 and the
 * ideographic space. */
inline constexpr uint16_t kOpenMarks[5] = {0xA3A8, 0xA3BC, 0xA1B4, 0xA4AF, 0xA1A1};
inline constexpr uint16_t kCloseMarks[4] = {0xA3A9, 0xA3BE, 0xA1B5, 0xA1A1};

/* Province rows (1-based numbers): directly governed 1..17, provinces 18..97, Taiwan 98..152. */
constexpr int kDirectProvinceLast = 17;
constexpr int kProvinceLast = 97;
/* Level rows: 0..15 give 'R', the rest 'S'; 22 and 23 (番 号) stand once in an address. */
constexpr int kLevelCityRows = 16;
constexpr int kLevelBanRow = 22;
constexpr int kLevelHaoRow = 23;
/* Building rows the building-line step matches; office rows that are head-office words. */
constexpr int kBuildingLineWords = 21;
constexpr int kHeadOfficeWords = 7;

/* Whether a company-form row (zero-ended, at most 6 codes) is a department word as well (中心,
 * 局, 院): a line ending in one is a company only on a card without a company of a plain form
 * (the company step passes it over, the road's demotion turns it into a department). */
bool isDepartmentLikeCompanyForm(const uint16_t *form);

}  // namespace eng::chnword

/* ---- Addresses (address_chn.cpp); the FILE arguments are not read ---- */

/*
 * correctPrefectureAddresses_CHN
 *   At each unassigned province word followed by an address (parseAddressAt_CHN): the word 'Q',
 *   the address's levels, an office line above it 'M', what precedes the province on its line
 *   '8', all with the address's number.
 *   Return: the next address number (1 when none was found), 0 for a list without text
 */
int correctPrefectureAddresses_CHN(FLD *list, FILE *, FILE *, ImageInfo *image);
/* Addresses that start with a city name of the city tree, numbered from *addressNumber on
 * (which grows per address): 1, 0 for a list without text. */
int correctCityAddresses_CHN(FLD *list, FILE *, FILE *, int16_t *addressNumber, ImageInfo *image);
/*
 * parseAddressAt_CHN
 *   in/out: recg, the first character after the province word (or of the city name), moved
 *           behind the address (null when the text ended there); addressNumber, incremented
 *           per address written
 *   in:     province, the province row number (1..152), 0 when the address must start with a
 *           city name
 *   Return: the level count (1 when only a city name counted), 0 no address (nothing written,
 *           or the city name's write failed after the levels were written)
 */
int parseAddressAt_CHN(FLD *list, RECG **recg, FILE *, FILE *, int province,
                       int16_t *addressNumber, char *, ImageInfo *image);
/*
 * parseAddressLevels_CHN
 *   in/out: position, the first character of the levels, moved behind what was written
 *   in:     number, the address's item number
 *   Return: the number of level and building words written; 1 when fewer than two level
 *           words were found (nothing written)
 */
int parseAddressLevels_CHN(FLD *list, RECG **position, int16_t number, ImageInfo *image);
/* An office word among the first six unassigned characters of the line (lineHead its
 * character-list head): the word and the line's other unassigned characters 'M' with number.
 * 1, 0 for an empty line. */
int markBranchOfficeLine_CHN(FLD *list, RECG *lineHead, int16_t number);
/* A line of one head-office word alone: 'M' with the number of the address that follows. 1, 0
 * for a list without text. */
int markHeadOfficeLines_CHN(FLD *list);
/* A building word after an address: its line 'T' with the address's number, brackets around
 * it '8'. 1, 0 for a list without text. */
int extendAddressWithBuildingWords_CHN(FLD *list);

/* ---- Company, department and title words (org_words_chn.cpp) ---- */

/* The Latin, then the other department words at recg; 部 read on a 郎 is refused. match
 * as matchDeptWord gives it (group 1). Return: the walker status, 0 when none. */
int16_t matchDepartmentWord_CHN(FLD *list, RECG *recg, TableWordMatch *match);
/* Latin and katakana titles (group 1, 0 for コンサルタント), degrees (2), long titles and
 * titles (1), each with the Latin pitch test; then a department word followed by 员, 員, 长
 * or 長 (group 3). language is not read. Return: the walker status, 0 when none. */
int16_t matchTitleWord_CHN(FLD *list, RECG *recg, TableWordMatch *match, int language);
/*
 * correctCompanyNames_CHN
 *   A company-form word makes its line a company line ('C'), or a title line ('D': a form of
 *   rows up to 37 starting a line whose last character, right behind it, is a member or head
 *   character), numbered 1, 2, ... per line; words behind it on the line may veto the line or
 *   give the characters behind it 'E' or 'D'.
 *   Return: 1 after the walk, 0 for a list without text
 */
int correctCompanyNames_CHN(FLD *list);
/* A Latin company word starting or ending its line (or longer than five characters): the
 * line, read again with the word's codes, 'C' (Ｄｅｐａｒｔｍｅｎｔ and Ｄｅｐｔ． after the
 * first line found 'E'), numbered per line. 1, 0 for a list without text. */
int correctLatinCompanyNames_CHN(FLD *list, ImageInfo *image);
/* The title step (markTitleRuns) with the Chinese matchers and the GB codes of its brackets,
 * comma, space, 副 and ＆: a title word starting its line, in brackets, after 副 or ＆, or
 * small before bigger text, gives its run 'D' with number 1 (always written over the
 * characters); one directly followed by a department word is passed over, one followed by a
 * title word taken with it. 1, 0 for a list without text. */
int correctTitles_CHN(FLD *list, ImageInfo *image, int language);
/* A department word starting or ending its line (or standing apart before a title or
 * department): the line 'E' with number 1. 1, 0 for a list without text. */
int markDepartmentLines_CHN(FLD *list, ImageInfo *image);

/* ---- Postcodes and number marks (postcodes_chn.cpp) ---- */

/*
 * checkPostcodes_CHN
 *   Every unassigned postcode label (a one-character one read better than 1300) followed by
 *   digits: the label '8', the digits (and a hyphen between them) 'O', both with the
 *   postcode's number from 1. A run of at most two digits gives the label back ('7').
 *   Return: 1 after the walk, 0 for a list without text; language is not read
 */
int checkPostcodes_CHN(FLD *list, ImageInfo *image, int language);
/*
 * countNumberRun_CHN
 *   The number of consecutive unassigned characters from start (never reaching stop) that
 *   belong to a number: numerals (０..９ or 一..十, not mixed), separators, brackets, with single
 *   unsure characters between them; mode 0 gives them their table codes as replacement codes
 *   (｛ ｝ as （ ）), mode 1 only measures. It stops at 〒; a thin colon read as 二 and a flat
 *   dash read as a numeral other than 一 stay what they are; in horizontal writing く or a
 *   thin Ｃ between numerals is （ and a space after an opened bracket ～; ＜ ＞ (Ａ Ｖ in
 *   vertical writing) are brackets.
 */
int countNumberRun_CHN(FLD *list, RECG *stop, RECG *start, int mode);
/* 1 when recg is a hyphen look-alike of a number's size (at most 0.6 of the line's height,
 * at least half as wide as high; across the line in a vertical field unless re-read
 * vertically, PASS 10): its replacement code becomes － with the match's distance. Else 0. */
int CheckMiddleCode_CHN(FLD *list, RECG *recg);
/* A mark narrower than a tenth and lower than a fifth of the line's height in its lower half
 * becomes ， with PASS 5: 1, else 0. */
int markSmallLowMarkAsComma_CHN(LINE_FLD *line, RECG *recg);

#endif
