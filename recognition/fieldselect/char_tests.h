/*
 * char_tests.h: the small operations every classification rule uses on characters and their
 * candidates.
 *
 *   Classes       isFullDigit, isFullDigitCode, isHiragana, isKatakanaLike, isKanjiLike,
 *                 isLatinLetterOrAnd, isUpperLetterOrAnd, isLowerLetterOrAnd,
 *                 isConsonantLetter, isVowelLetter, isSymbolBytes, isSymbolCode,
 *                 isDecorationSymbol, isKeywordSeparator
 *   Digits        digitClassOfCode, digitClassOfChar, digitClassOfCandidates
 *   Candidates    nearCandidates, hasCandidateCode, hasAnyCandidateCode, hasCandidate,
 *                 hasLookAlikeCandidate, lookAlikeRow, hasLatinCandidate, setFirstCode,
 *                 promoteCharCandidate, hasSymbolCandidateRun
 *   Codes         putCodeBytes, codeFromBytes, codeFromBytesEuc, copyCode, codeDiffers,
 *                 compareBytes, sjisToEucCode, sjisToEucCodes, sjisToEucBytes, eucToSjisCode,
 *                 eucToSjisCodes, eucToSjisBytes, katakanaToHiragana, halfToFullKana,
 *                 halfToFullKana2, letterCaseKey
 *   Readings      nextCandidateReading
 *
 * Codes are 16-bit Shift_JIS values, lead byte high; "bytes" are the two bytes of a code, lead
 * first in memory. The candidate tests look at a character's near candidates only: the first
 * nearCount, those within 1.4 times the best distance.
 */
#ifndef WQS_CHAR_TESTS_H
#define WQS_CHAR_TESTS_H

#include <cstdint>

#include "jis_codes.h"
#include "sel_records.h"

namespace wqs {

/* ---- Character classes (1 true, 0 false) ---- */

int isFullDigit(const char *s);     /* ０-９ */
int isFullDigitCode(uint16_t code); /* ０-９ */
int isHiragana(const char *s);      /* 0x829F-0x82F1 */
/* Katakana 0x8340-0x8396, "ー", or "・" or "＆" followed by katakana (reads s[2], s[3]). */
int isKatakanaLike(const char *s);
/* Kanji from 0x889F on, and ヾ ゝ ゞ 〃 仝 々 〆 (0x8153-0x8159). */
int isKanjiLike(const char *s);
/* Ａ-Ｚ, ａ-ｚ (or only the capitals, or only the small letters), or "＆" followed by one. */
int isLatinLetterOrAnd(const char *s);
int isUpperLetterOrAnd(const char *s);
int isLowerLetterOrAnd(const char *s);
/* ｋ ｓ ｔ ｎ ｈ ｍ ｙ ｒ ｗ ｇ ｚ ｄ ｂ ｐ ｃ ｌ ｆ ｊ and their capitals. */
int isConsonantLetter(const char *s);
/* ａ ｅ ｉ ｏ ｕ and their capitals. */
int isVowelLetter(const char *s);
/* Lead 0x81 with trail 0x41-0x51 or above 0x5D. */
int isSymbolBytes(const char *s);
/* 0x8141-0x8151 or 0x815E-0x81FF. */
int isSymbolCode(uint16_t code);
/* One of the 38 bracket and decoration symbols (／ ＼ ～ （ ） 〔 〕 ... ※). */
int isDecorationSymbol(uint16_t code);
/* 、 。 ， ． ・ ： ； ／ ー － 一 */
int isKeywordSeparator(const char *s);

/* ---- Digit classes: 1 ０-９, 2 〇 一 二 三 四 五 六 七 八 九 十 百 千 Ｏ, else 0 ---- */

int digitClassOfCode(uint16_t code);
/* Of the character's first code. */
int digitClassOfChar(const SEL_CHAR *c);
/* Of the first digit-table code, in the table's order, among the near candidates. */
int digitClassOfCandidates(const SEL_CHAR *c);

/* ---- Candidates ---- */

/* The number of near candidates (nearCount, at most the candidate count and 10). */
int nearCandidates(const SEL_CHAR *c);

/*
 * hasCandidateCode: 1 when the code of the two bytes (EUC-JP with euc set, converted first) is
 * among the near candidates. A code whose first byte is below 0x20 never matches, candidates
 * below 0x0100 are passed over, and for a code below 0x889E (not a kanji) a candidate after
 * the fifth whose distance is above 1800 ends the search.
 */
int hasCandidateCode(int euc, const char *bytes, const SEL_CHAR *c);
/* The same over all candidates, without the distance limit. */
int hasAnyCandidateCode(int euc, const char *bytes, const SEL_CHAR *c);
/* 1 when the code, or one of its look-alikes, is among the near candidates before the first
 * one whose distance is above 1800. */
int hasCandidate(const SEL_CHAR *c, uint16_t code);
/* The look-alike half of hasCandidate. */
int hasLookAlikeCandidate(const SEL_CHAR *c, uint16_t code);
/* The look-alike row of a code (the code and up to four codes, zero-filled), or null. */
const uint16_t *lookAlikeRow(uint16_t code);
/* 1 when a near candidate lies in 0x825F-0x829E (full-width Latin letters). */
int hasLatinCandidate(const SEL_CHAR *c);
/* The first candidate of character index of the line becomes the code of the two bytes. */
void setFirstCode(int euc, SEL_LINE *line, int index, const char *bytes);
/*
 * promoteCharCandidate: the candidate with the code (text, code, replacement and distance)
 * moves to the front, the ones before it down one. A code none of the ten candidates holds is
 * put in front with the former first candidate's distance and no replacement, the others
 * moving down one; the count grows by one up to 9, a tenth candidate falls off.
 */
void promoteCharCandidate(SEL_CHAR *c, uint16_t code);
/* 1 when one of n codes is a decoration symbol. */
int hasSymbolCandidateRun(const uint16_t *codes, int n);

/* ---- Codes and strings ---- */

/* The code's two bytes, lead first. */
void putCodeBytes(uint16_t code, char *out);
/* The code of two bytes; with euc 1 the bytes are EUC-JP and come back as Shift_JIS. */
uint16_t codeFromBytes(int euc, const char *bytes);
/* The EUC-JP code of two bytes: converted from Shift_JIS with flag 0, as they are with 1. */
uint16_t codeFromBytesEuc(int flag, const char *bytes);
/* Copies length bytes; with euc 1 the source is EUC-JP and is converted. Always 1. */
int copyCode(int euc, char *dst, const char *src, int length);
/* 1 when the two bytes (EUC-JP with euc 1) are not the code. */
int codeDiffers(int euc, uint16_t code, const char *bytes);
/* *result = strncmp(a, b, length); returns 0. */
int compareBytes(int *result, const char *a, const char *b, int length);

using wqdic::eucToSjisCode;
using wqdic::sjisToEucCode;
/* Every code of a zero-terminated array, in place. */
void sjisToEucCodes(uint16_t *codes);
void eucToSjisCodes(uint16_t *codes);
/* length bytes: every two-byte character converted, other bytes copied. */
void sjisToEucBytes(const char *src, char *dst, int length);
void eucToSjisBytes(const char *src, char *dst, int length);

/* Katakana ァ to ン (0x8340-0x8393) to the hiragana of the same sound: 1, else 0. */
int katakanaToHiragana(const char *in, char *out);
/* Half-width katakana to full width, a voiced or semi-voiced mark joined to its kana where
 * the pair has one character; other bytes are copied. NUL-terminated; 1. */
int halfToFullKana(const char *in, char *out);
/* The same without joining the marks (each half-width byte alone). */
int halfToFullKana2(const char *in, char *out);
/* A capital's code plus one, a small letter's capital, else 0. */
uint16_t letterCaseKey(uint16_t code);

/* ---- Readings ---- */

/*
 * nextCandidateReading: reading r of characters start to start + c - 1 of the line.
 *   out: codes, c two-byte characters and a NUL (width bytes must hold 2c + 1); marks, the
 *        candidate index each character reads with
 *   Return: 1 with a reading; 0 when none is left (or the range or width does not fit)
 * Notes:
 *   1. Reading 0 is the first codes; it restarts the readings.
 *   2. Then one near candidate of one character at a time, character by character.
 *   3. Then, when reading 0 holds two or more katakana or "ー" in a row, the characters that
 *      read as katakana or "＝" with a later katakana candidate, one at a time, then two at a
 *      time.
 *   4. The 200th call after reading 0 and every later one give 0.
 */
int nextCandidateReading(const SEL_LINE *line, int start, int r, int c, int width, char *out,
                         uint8_t *marks);

}  // namespace wqs

#endif
