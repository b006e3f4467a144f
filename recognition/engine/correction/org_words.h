/*
 * org_words.h: the built-in word tables of the company, title and department rules.
 *
 * Rows of fixed width of Shift_JIS codes, zero-padded (a word that fills its row has no
 * terminator), in the order the rules rely on: several steps use only the first rows and the
 * matchers report the row index. Some rows are misread forms matched like any other
 * (ＤＭｓｉｏｎ, Ｕｍｉｔｅｄ) or words cut short so that a prefix covers two spellings.
 */
#ifndef ENOMEN_ORG_WORDS_H
#define ENOMEN_ORG_WORDS_H

#include <stdint.h>

namespace eng {

extern const uint16_t kLatinDeptWords[5][10];
extern const uint16_t kJapaneseDeptWords[38][4];
constexpr int kLongLatinDeptRows = 53;
extern const uint16_t kLongLatinDeptWords[kLongLatinDeptRows][12];
constexpr int kLatinTitleRows = 41;
extern const uint16_t kLatinTitleWords[kLatinTitleRows][11];
extern const uint16_t kPlanningWord[1][8];
extern const uint16_t kEngineeringWord[1][11];
extern const uint16_t kEngineeringKanaWord[1][8];
extern const uint16_t kDegreeWords[4][7];
extern const uint16_t kShortTitleWords[10][5];
extern const uint16_t kJapaneseTitleWords[48][3];
extern const uint16_t kJapaneseCompanyForms[58][6];
extern const uint16_t kLatinOrgWords[28][12];
extern const uint16_t kLatinCompanyForms[14][12];
extern const uint16_t kUniversityWords[4][10];
extern const uint16_t kMergedLetterWords[2][6];
/* The one company name the rules know by spelling, 株式会社光陽 (株式会社 then 光陽). */
extern const uint16_t kFixedCompanyName[6];

/* Rows of the tables that the rules name. */
constexpr int kDeptRowBu = 22;            /* 部 of kJapaneseDeptWords */
constexpr int kDeptRowCenter = 7;         /* センタ of kJapaneseDeptWords */
constexpr int kTitleRowEngineer = 7;      /* Ｅｎｇｉｎｅｅｒ of kLatinTitleWords */
constexpr int kTitleRowConsultant = 8;    /* コンサルタント */
constexpr int kTitleRowPlanner = 37;      /* Ｐｌａｎｎｅｒ */
constexpr int kShortTitleRowEngineer = 2; /* エンジニア of kShortTitleWords */
constexpr int kLongDeptRowHQ = 30;        /* ＨＱ of kLongLatinDeptWords */

}  // namespace eng

#endif
