/*
 * correction/line_correction_stage.h (stage header): the post-correction steps that work on whole
 * lines of Latin and mixed text (recognition/engine/correction).
 *
 *   Organisation words  TableWordMatch, matchDeptWord, matchLatinDeptWord, matchTitleWord,
 *                       lineHasLatinDeptWord
 *   Company names       markCompanyWords, markLatinOrgWords, markLatinCompanyForms,
 *                       splitMisreadLi, markTallestUnassignedLine, splitLatinName
 *   Titles              markTitleRuns, markTitleLinesLatin
 *   Romanised addresses correctRomanJapaneseAddress, correctRomanTownNames,
 *                       correctRomanAddressFromPrefecture,
 *                       markJapanCountryWord, mailDomainsNotJapanese,
 *                       phoneHasJapanCountryCode, hasAddressKindChars, resetAddressMarks,
 *                       mergeBracketOneIntoLetterD, lineHasContactLabel, hasKuSuffixAt,
 *                       cutBinaryRect, splitRecgAtColumn, splitRecgAtEmptyColumn
 *   Departments         markDepartmentRuns, splitMisreadIvi, splitTrailingPeriod
 *   Latin line repairs  isLetterOfCase, isCaseAmbiguousLetter, fixLetterCaseInLine,
 *                       capitaliseWordStart, meanLineCharWidth, removeNarrowSpaces,
 *                       restoreMatchedWordCodes, insertGapSpaces
 *   Mail and web        markLabelledMailUrls, markUnlabelledMails, promoteAlnumCand,
 *                       hasAlnumFirstCand
 *   Noise lines         matchKeywordWordsStep
 *   Western addresses   correctLatinCityFields, matchLatinCityAt, findLatinCityEnd,
 *                       markSmallLowMarkAsComma
 *   Region tables       lookupRegionName, makeFullWidthStateName, expandStateBitSet,
 *                       getRegionAbbrevCodes, makeStateBitSet
 *   Small code tests    isOneLikeCode, isILikeCode, isOLikeCode, isOpenBracketCode,
 *                       isCloseBracketCode, anyNonZero3, hasLatinLetterInRun,
 *                       lineHasDigitCand, resetRunIfSameKind, lineHasExactDicWord
 *
 * None of these is exported. The steps that read characters again take the text image, the
 * second ImageInfo of the recognition stage, and read its first record. Kind codes are those
 * of enomen_kinds.h; a character is "unassigned" while its kind code is '7'. Statuses: 1 done,
 * 0 nothing found or an empty list, -111 out of memory, or the failing status of a
 * recognition.
 */
#ifndef ENOMEN_LINES_CORRECT_H
#define ENOMEN_LINES_CORRECT_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Company, title and department words ---- */

/* What a word matcher found: the word (a table row, or a longer word the caller frees when
 * the matcher says so), its distance (0x7FFF when none), the characters it covers (0 when
 * none), the word's slot count and its group (0 none, 1 a plain word, 2 a degree, 3 a
 * department word followed by 員 or 長). */
typedef struct TableWordMatch {
    const uint16_t *word;
    int16_t dist;
    int16_t covered;
    int16_t slots;
    int16_t group;
} TableWordMatch;

/* The five Latin, then the 38 Japanese department words at recg; 部 read on a 郎 is refused.
 * Return: the table match's walker status, 0 when none. */
int16_t matchDeptWord(FLD *list, RECG *recg, TableWordMatch *match);
/*
 * matchLatinDeptWord
 *   out: match; row, the table row; extended, 1 when match->word is a new array to engineFree
 *   Return: the walker status, 0 when none (also when the longer word cannot be had)
 * Notes:
 *   1. The first 8 of the 46 long Latin department words, all of them with the romanised
 *      Japanese address flag set; then a digit or Roman numeral after the word on its line
 *      joins it (Ｄｉｖｉｓｉｏｎ２ is one word).
 */
int16_t matchLatinDeptWord(FLD *list, RECG *recg, TableWordMatch *match, int *row, int *extended);
/* Latin titles, degrees, short titles, Japanese titles, then a department word followed by
 * 員 or 長 (group 3), by language (1 Japanese, 2 Latin). Return: the walker status or 0. */
int16_t matchTitleWord(FLD *list, RECG *recg, TableWordMatch *match, int language);
/* 1 when a long Latin department word starts at a character of the line, else 0. */
int lineHasLatinDeptWord(FLD *list, LINE_FLD *line);

/* ---- Company names and titles ---- */

/*
 * markCompanyWords
 *   in/out: list
 *   in:     language, for the title words after a company word (1 Japanese, 2 Latin)
 *   Return: 1, 0 for an empty list or one whose first text line has no characters
 * Notes:
 *   1. A Japanese company form (株式会社, ㈱ at a line start, 社 ending a line) makes the
 *      unassigned characters of its line kind 'C', numbered 1, 2, ... per company line; a
 *      department or title right behind the word gives the rest of the line 'E' or 'D', and
 *      a title word ending a line that starts with the form (会社員) makes it a title line.
 */
int markCompanyWords(FLD *list, int language);
/* Latin organisation words (Ｃｏｒｐｏｒａｔｉｏｎ, Ｕｎｉｖｅｒｓｉｔｙ) make their line 'C',
 * Ｄｅｐａｒｔｍｅｎｔ and Ｄｅｐｔ． on a later organisation line 'E'; the line is read again
 * with the word as its expected reading. 1, 0 for an empty list. */
int markLatinOrgWords(FLD *list, ImageInfo *image, int language);
/* The same for the Latin company forms (wordSet 1) or the university words (2); *found
 * becomes 1 when a word of the set was found. 1, 0 for an empty list. */
int markLatinCompanyForms(FLD *list, ImageInfo *image, int wordSet, unsigned char *found,
                          int language);
/* The U of Ｕｍｉｔｅｄ cut into Ｌ and ｉ (Ｉ when capitals outnumber small letters among the
 * five characters after it); *recg becomes the Ｌ. 1 (also when a part read too badly and
 * nothing changed), -111, -110 when the page holds no 1-bit pixels for the box, or the
 * recognition's failing status. */
int splitMisreadLi(RECG **recg, ImageInfo *image);
/* When no character has kind 'B': the tallest line with more than 10 unassigned characters,
 * or whose unassigned characters read as a Latin name of two words, gets 'B' on them. 1 when
 * marked or a 'B' existed, else 0. */
int markTallestUnassignedLine(FLD *list, ImageInfo *image);
/*
 * splitLatinName
 *   in/out: list, a Latin card's recognised fields
 *   Return: 1 when the name was divided, 0 when it was left as it was
 * Notes:
 *   1. The name is the first run of 'B' characters of a horizontal line, on a card without
 *      'A'. Its widest gap divides it when that gap stands out as a word gap (at least half
 *      the mean width and a third of the mean height of its characters, no other gap above
 *      0.8 of it); a name with more than one space stays whole.
 *   2. The first word keeps 'B' (given name) and the second becomes 'A' (family name), unless
 *      the first is in capitals (over 80 % of two or more letters) and the second is not
 *      (under 50 % of two or more): then the first is the family name. A space between them
 *      becomes 'L'.
 */
int splitLatinName(FLD *list);
/*
 * markTitleRuns
 *   in/out: list; image, the text image
 *   in:     language, 1 Japanese, 2 Latin
 *   Return: 1 when the list had characters, 0 for an empty list
 * Notes:
 *   1. A title word (部長, Ｍａｎａｇｅｒ, Ｐｈ．Ｄ．) that starts its line, stands in brackets,
 *      or is small print before bigger text marks its run 'D'; the department before it
 *      'E', a name before a degree or above a Latin title 'B', brackets and a comma '8'.
 */
int markTitleRuns(FLD *list, ImageInfo *image, int language);
/* On a card without titles, every line holding a Latin title word becomes 'D': 1 when a
 * line was marked, 0 otherwise. */
int markTitleLinesLatin(FLD *list);
/* Whether the characters from first up to (not including) stop, on the line of head, are one
 * Latin word: letters only, two or more, no gap as wide as half a letter's height. */
int isOneLatinWord(RECG *first, const RECG *stop, const RECG *head);

/* ---- Romanised Japanese addresses ---- */

/*
 * correctRomanJapaneseAddress
 *   in/out: list; addressNumber, incremented per address whose town part was marked
 *   in:     cityFile, "tesq_cities_jp.dic"; image, the text image
 *   out:    cityPosition, the first character of the last municipality confirmed
 *   Return: 1 when a municipality was confirmed by its prefecture, a postal code or the
 *           country word, else 0
 * Notes:
 *   1. The municipality 'R', prefecture 'Q' (table spelling, Ｔｂｋｙｏ read as Tokyo),
 *      postal code 'O', Ｊａｐａｎ 'I', the street line before it 'S', a building word 'T'
 *      and the town part of the street line 'R', numbered with the address number.
 *   2. A bracket and a one-like letter after it are first read again as one ｄ.
 */
int correctRomanJapaneseAddress(FLD *list, FILE *cityFile, int16_t *addressNumber, ImageInfo *image,
                                RECG **cityPosition);
/* The town name of "tesq_towns_jp.dic" that ends right before the municipality at
 * cityPosition is written 'R'. 1, 0 for an empty list or no city position. */
int correctRomanTownNames(FLD *list, FILE *townFile, ImageInfo *image, RECG *cityPosition);
/* The older romanised step: at a prefecture name (Ｈｏｋｋａｉｄｏ .. Ｏｋｉｎａｗａ) whose line
 * holds a municipality of the word tree right before it, the municipality 'R', what precedes
 * it on the line 'S' (a building word 'T'), the prefecture 'Q', a postal code behind it 'O'
 * and Ｊａｐａｎ, Ｊｐｎ or Ｊｐ 'I', numbered from *addressNumber on: 1 when an address was
 * written, else 0. */
int correctRomanAddressFromPrefecture(FLD *list, FILE *wordTree, int16_t *addressNumber);
/* The first Ｊａｐａｎ among unassigned characters written 'I': 1, else 0. */
int markJapanCountryWord(FLD *list);
/* 0 when the mail characters end only in Japanese domains, 1 when one ends in ．ｃｏｍ ．ｎｅｔ
 * ．ｏｒｇ ．ｅｄｕ ．ｃａ or none is found. */
int mailDomainsNotJapanese(FLD *list);
/* 1 when a telephone or fax run starts with 81 (not bracketed as （81 without its ）). */
int phoneHasJapanCountryCode(FLD *list);
/* 1 when a character has an address kind (I M O P Q R S T, either block). */
int hasAddressKindChars(FLD *list);
/* Every mark but logos and drops reset, full-width spaces removed, one bubble pass over each
 * candidate list: 1. */
int resetAddressMarks(FLD *list);
/* An opening bracket set low and a one-like letter after it read again as ｄ: 1, 0 for an
 * empty list, -111. */
int mergeBracketOneIntoLetterD(FLD *list, ImageInfo *image);
/* 1 when the line holds ＠, or a contact label (ＴＥＬ, ｗｗｗ ...) before recg. */
int lineHasContactLabel(LINE_FLD *line, RECG *recg);
/* 3 when the n-th character after recg on its line starts ‐ｋｕ, else 0. */
int hasKuSuffixAt(RECG *recg, const RECG *head, int n);
/* The pixels of a rectangle of a 1-bit page, one byte (0 or 1) each, in a new array to
 * free(): 1, -110 outside the page or for another depth, -111. */
int cutBinaryRect(const CPict *page, const int32_t *rect, uint8_t **pixels, int32_t *width,
                  int32_t *height);
/* *recg cut at a column into two characters read again: 1 (also when a part read too badly
 * and nothing changed), -111. */
int splitRecgAtColumn(RECG **recg, int32_t column, ImageInfo *image);
/* *recg cut at its last empty column other than the first: 1, 0 without ink or such a
 * column, -111. */
int splitRecgAtEmptyColumn(RECG **recg, ImageInfo *image);

/* ---- Departments and Latin line repairs ---- */

/*
 * markDepartmentRuns
 *   in/out: list; image, the text image
 *   in:     language, 2 for Latin cards (the department line is also repaired)
 *   Return: 1, 0 for an empty list or one whose first text line has no characters
 * Notes:
 *   1. A department word that starts or ends its line, or stands well apart before a title
 *      or department, makes the unassigned characters of its line kind 'E' (step 1).
 *   2. A failure inside a repair leaves the line as it then is; the walk goes on.
 */
int markDepartmentRuns(FLD *list, ImageInfo *image, int language);
/* The M of ＤＭｓｉｏｎ cut into three letters, ｉｖｉ or ＩＶＩ by the case of the four
 * characters after it; *recg becomes the first. 1 (also when a part read too badly and
 * nothing changed), -111, or the recognition's failing status. */
int splitMisreadIvi(RECG **recg, ImageInfo *image);
/* The last column of *recg split off as a full stop ．; *recg stays the first part. 1, -111,
 * or the recognition's failing status. */
int splitTrailingPeriod(RECG **recg, ImageInfo *image);
/* 1 when code is a full-width capital (selector 'c') or small letter ('s'), 0 when not, -1
 * for another selector. */
int isLetterOfCase(uint16_t code, char selector);
/* 1 for Ｃ Ｉ Ｊ Ｋ Ｏ Ｐ Ｓ Ｕ Ｖ Ｗ Ｘ Ｙ Ｚ and their small letters, else 0. */
int isCaseAmbiguousLetter(uint16_t code);
/* Letters inside a word take the case of the majority of its letters (by height and top). */
void fixLetterCaseInLine(LINE_FLD *line);
/* A small letter starting a word of the line (its first character, or after a full-width
 * space) as a capital: ｌ before ｓ ｔ becomes １, another ｌ Ｉ, a case-ambiguous letter whose top
 * lies within the line's top tenth its capital (first candidate only). */
void capitaliseWordStart(LINE_FLD *line, RECG *recg);
/* The mean width of the line's characters that are not separators, 0 when none. */
int meanLineCharWidth(LINE_FLD *line);
/* Full-width spaces narrower than 1.5 mean gaps, or after a digit, leave the line: 1; 0 when
 * the line has fewer than two characters or no gap to measure. */
int removeNarrowSpaces(LINE_FLD *line);
/* A word written across a full-width space gets its recognised codes back (kind '7'). */
void restoreMatchedWordCodes(LINE_FLD *line, const uint16_t *word, int length);
/* A recognised character with distance 0 enters every gap wider than twice the mean gap: 1;
 * 0 when nothing was measured or the line already holds such a space; -111; or the
 * recognition's failing status. */
int insertGapSpaces(LINE_FLD *line, ImageInfo *image);

/* ---- Mail and web addresses ---- */

/*
 * markLabelledMailUrls
 *   in/out: list; image, the text image (characters are read again on its first record)
 *   out:    mailNumber, the next free e-mail number
 *   in:     language, 2 leaves the bulletin-board words out
 *   Return: 1 (also when nothing was found), 0 for an empty list, or the failing status of a
 *           character recognition (the marks made so far stay)
 * Notes:
 *   1. Label words give their address the kind 'X' (mail), 'Z' (web), 'Y' (bulletin board)
 *      or 'y' (Skype), the label itself '5'; each category's addresses are numbered from 1
 *      in reading order in the step byte.
 */
int markLabelledMailUrls(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
/* Mail addresses found by an at-sign and a domain ending, numbered on from *mailNumber. 1,
 * 0 for an empty list, or the failing status of a character recognition. */
int markUnlabelledMails(FLD *list, ImageInfo *image, int16_t *mailNumber);
/* The first later candidate that is a full-width digit or letter moves to the front: 1, or 0
 * when the list has fewer than two candidates or none qualifies. */
int promoteAlnumCand(RECG *recg);
/* 1 when the first candidate is a full-width digit or letter, else promoteAlnumCand. */
int hasAlnumFirstCand(RECG *recg);

/* ---- Noise lines and Western addresses ---- */

/* Lines with printing notes or registration numbers get kind '8': 1, 0 for an empty list. */
int matchKeywordWordsStep(FLD *list);
/*
 * correctLatinCityFields
 *   in/out: list; addressNumber, incremented per address found
 *   in:     cityFile, "tesq_cities.dic"; image, the text image
 *   Return: 1, 0 for an empty list
 * Notes:
 *   1. A city of the file, a US state or Canadian province that has a city of that name, and
 *      a ZIP or postal code give kinds 'R', 'Q' and 'O'; the street line before them 'S'.
 */
int correctLatinCityFields(FLD *list, FILE *cityFile, int16_t *addressNumber, ImageInfo *image);
/* The address at *recg: 1 when written (*recg behind it, the number incremented), 0 when
 * none, 4 when a write failed (*recg moved), -111. */
int matchLatinCityAt(FLD *list, RECG **recg, FILE *cityFile, int16_t *addressNumber,
                     ImageInfo *image);
/* 6 when a Canadian postal code (letter, digit, ... six, spaces between ignored) starts at a
 * character from start up to end, else 0. */
int findLatinCityEnd(FLD *list, RECG *end, RECG *start);
/* A small low mark in the lower half of its line becomes a comma (PASS 5): 1, else 0. */
int markSmallLowMarkAsComma(LINE_FLD *line, RECG *recg);

/* The US states (table 0), Canadian provinces (1) and prefectures (2) by their two-character
 * key, searched in that order: 1 with *table, *name (a new zero-terminated full-width array
 * to engineFree) and *length; 0 when no table has the key; -111. */
int lookupRegionName(const char *key, int *table, uint16_t **name, int *length);
/* The full-width name of entry index of a table (width its entry width): 1 or -111 (also for
 * an index outside the table). */
int makeFullWidthStateName(int index, int table, int width, uint16_t **name, int *length);
/* For every bit of an 8-byte region set (US states, then provinces): one name of 21 codes in
 * *names and its two key codes in *keys (new arrays to engineFree); *width 21. 1 (nothing
 * allocated for an empty set) or -111. */
int expandStateBitSet(const uint8_t *set, uint16_t **names, int *width, uint16_t **keys,
                      int *count);
/* The two full-width key letters of an entry: 1, 0 for an index outside the table. */
int getRegionAbbrevCodes(int index, int table, uint16_t *codes);
/* An 8-byte set with byte 0 0x80 and the bit of index n: 1, 0 for n outside 0..63. */
int makeStateBitSet(int index, uint8_t *set);
/* １ Ｉ ｉ ｌ */
int isOneLikeCode(uint16_t code);
/* Ｉ ｆ ｉ ｌ */
int isILikeCode(uint16_t code);
/* Ｏ ｏ */
int isOLikeCode(uint16_t code);
/* （ and the odd codes 〔 to 【; ） and the even codes 〕 to 】. */
int isOpenBracketCode(uint16_t code);
int isCloseBracketCode(uint16_t code);
/* 1 when any of the three values is nonzero. */
int anyNonZero3(int a, int b, int c);
/* 1 when one of count characters from recg on its line (a list head ends the run) has a
 * full-width Latin letter as first candidate. */
int hasLatinLetterInRun(const RECG *recg, const RECG *head, int count);
/* 1 when a character of the line has a full-width digit among its candidates. */
int lineHasDigitCand(const LINE_FLD *line);
/* count characters from recg (full-width spaces skipped) that share one kind code are reset
 * to '7': 1, else 0 (nothing changed). */
int resetRunIfSameKind(RECG *recg, const RECG *head, int count);
/* 1 when a word of the tree file whose payload does not start in 0x80..0xBF is spelled
 * exactly by the first candidates at a character of the line; 0; -111; -123. */
int lineHasExactDicWord(FLD *list, LINE_FLD *line, FILE *file);

#ifdef __cplusplus
}
#endif

#endif
