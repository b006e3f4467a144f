/*
 * correction/correction_stage.h (stage header): what the frame and the other stages call of
 * post-correction besides its exports (enomen_correct.h).
 *
 *   Postal dictionaries   openPostalDics, closePostalDics (the frame's start and stop)
 *   After recognition     runPostCorrectionSteps (the field recognition)
 *   Candidate edits       removeCandCode, setCandInPlace, insertRecgCopyWithCode
 *   Searches              getCandCodeDistance, isCodeOrLookAlike, isCodeOrLookAlikeChecked,
 *                         findCandCode, matchRecgToCodeTable, indexOfSeparatorCode
 *   Walkers               findRecgOwner, stepToNextTextLine, stepToPrevTextLine,
 *                         stepToNextChar, stepToPrevChar, stepToNextFldWithLines,
 *                         stepToPrevFldWithLines
 *   Whole-list passes     fillRecgKindCodes, resetRecgKindCodes, applyRecgReplacementCodes,
 *                         convertRecgsToSingleByte, keepAsciiMappableCands
 *   Context correction    demoteCompanyUnitRuns, findTableWordInRun, lowercaseKindsByStep,
 *                         upcaseRecgKindCodes, keepLargestNameRun, expandCompanyMarkChar,
 *                         correctDigitLookAlikes, mergeAdjacentDashes, lowercaseLatinCand,
 *                         promoteFirstNonKanaCand
 *   Word matching         matchWordAtPosition, findBestTableWord, findBestTableWordPlain,
 *                         findFirstPerfectTableWord, applyWordAtPosition,
 *                         markWordTableMatches, overwriteRunWithCodes,
 *                         writeTableWordsUnassigned, estimateRunWordGap
 *   Numerals              isFullWidthDigit, numeralCodeToDigitChar, digitToNumeralCodes,
 *                         convertRecgRunToDigits, matchPunctuationTable,
 *                         writePostalCodeDigits, convertFldCandsToEuc, digitsToKanjiNumerals,
 *                         kanjiNumeralsToDigits, applyPunctuationExchange,
 *                         fullWidthCandsToAscii, splitCodeStringAtSpaces
 *   Digit runs            countDigitRun, readAreaCodeDigits, classifyPhoneNumberRun
 *
 * A character code is 16 bits: a two-byte character is its Shift_JIS code read high byte
 * first (０ is 0x824F), a single-byte character its byte in the high half (A is 0x4100), 0 no
 * code. The post-correction fields of a RECG: the kind code and the signed step byte are the
 * low and high byte of attr (enomen_kinds.h), the replacement code is outCode, its distance
 * score. Statuses: 1 success, 0 nothing found or done, -111 out of memory.
 */
#ifndef ENOMEN_CORRECTION_STAGE_H
#define ENOMEN_CORRECTION_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the seven postal and address dictionaries: 1; -121 at the first missing one; 0 when
 * the folder path is longer than 1000 characters. */
int openPostalDics(const char *folder);
void closePostalDics(void);

/* The post steps of correction and field classification over the recognised layout list of
 * cells, in their fixed order: 1 or the status of the first failing step. */
int runPostCorrectionSteps(CellStruct *cells, ImageInfo *page, ImageInfo *images, int16_t language,
                           int32_t addressMode);

/* ---- Candidate edits on one RECG ---- */

/* Drops the last occurrence of code; the vacated last slot becomes 0. When code was the
 * replacement code, the new first candidate (0 for an emptied list) takes its place. */
void removeCandCode(RECG *recg, uint16_t code);

/* Makes code the replacement code without reordering; an absent code is appended (or written
 * into the tenth place) with the first distance. Nothing for an empty list or a first code. */
void setCandInPlace(RECG *recg, uint16_t code);

/* Links a copy of *pos behind it, whose replacement code and first candidate are code, and
 * advances *pos to the copy: 1, or -111 (nothing changed) when no RECG could be had. */
int insertRecgCopyWithCode(RECG **pos, uint16_t code);

/* ---- Searches ---- */

/* The distance of code among the plausible candidates (100 for a distance of 0), or 0. */
int16_t getCandCodeDistance(const RECG *recg, uint16_t code);
/* 1 when the first candidate is code or one of its look-alikes (with the ：/ニ width rules). */
int isCodeOrLookAlike(const RECG *recg, uint16_t code);
/* isCodeOrLookAlike, 0 for a RECG without candidates. */
int isCodeOrLookAlikeChecked(const RECG *recg, uint16_t code);
/* 0 not found, 1 found on recg, 2 found as a two-part split starting at recg, 3 as a
 * three-part split; *dist the distance (0 when not found; untouched for a punctuation code
 * refused at once). The candidate count is the same on return as on entry. */
int findCandCode(RECG *recg, uint16_t code, int16_t *dist);
/* 1 when a table code was found on recg: *index its position, *dist its distance; otherwise
 * *index -1 and *dist 0x7FFF. */
int matchRecgToCodeTable(RECG *recg, const uint16_t *table, int count, int *index, int16_t *dist);
/* The 1-based place of code among the twelve separators (、 。 ， ． ・ ： ； ／ ー － 一 and
 * the full-width space), 0 for any other code. */
int indexOfSeparatorCode(uint16_t code);

/* ---- Walkers over an FLD list (the position by reference) ---- */

/* The field and line of recg (the first line with characters for null): 1, or 0. */
int findRecgOwner(FLD *list, const RECG *recg, FLD **fld, LINE_FLD **line);
/* 2 the next (previous) line of the same field, whatever it holds; 3 the first (last) line with
 * characters of a later (earlier) field; 0 at the end, on the list heads. */
int stepToNextTextLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line);
int stepToPrevTextLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line);
/* 1 the next (previous) character of the line; else the line step's 2 or 3, standing on the
 * first (last) character of the new line; 0 at the end. A RECG without candidates ends its
 * line for the walk. */
int stepToNextChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                   RECG **recg);
int stepToPrevChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                   RECG **recg);
/* 3 the next (previous) field with lines, 0 at the list head. */
int stepToNextFldWithLines(FLD *list, FLD **fld);
int stepToPrevFldWithLines(FLD *list, FLD **fld);

/* ---- Whole-list passes (1, or 0 for a null or empty list) ---- */

/* A kind code of 0 becomes '7'. */
int fillRecgKindCodes(FLD *list);
/* Kind '7', replacement code, its distance and the step byte 0. */
int resetRecgKindCodes(FLD *list);
/* A replacement code is set first (SetCand); without one the first candidate is recorded. */
int applyRecgReplacementCodes(FLD *list);
/* Latin output: single-byte codes only (0x2000 at 1500 for an emptied list). */
int convertRecgsToSingleByte(FLD *list);
/* Full-width Latin output: only codes with a single-byte equivalent stay (0x8140 at 1500 for an
 * emptied list). */
int keepAsciiMappableCands(FLD *list);

/* ---- Context post-correction ---- */

/* Company runs holding 研究所 or カンパニー become department runs when a run holds 株式会社:
 * 1; 0 for an empty list or when its run lists cannot be had (nothing changed). */
int demoteCompanyUnitRuns(FLD *list);
/* The index of the first table word (rows of wordLength codes, zero-padded, an empty row ends
 * the table) that occurs in the first candidates from first to last; -1 when none. */
int findTableWordInRun(const RECG *first, const RECG *last, const uint16_t *table, int wordLength);
/* Address and telephone kinds of a step byte above 1 become lower case: 1. */
int lowercaseKindsByStep(FLD *list);
/* Lower-case address and telephone kinds become upper case: 1. */
int upcaseRecgKindCodes(FLD *list);
/* Keeps the one name run that fits; 1, or 0 when there is no character. */
int keepLargestNameRun(FLD *list);
/* ㈱ becomes 株式会社 and ㈲ 有限会社 in four boxes: 1 or -111. direction is letterDir. */
int expandCompanyMarkChar(RECG **pos, int direction);
/* Look-alikes of digits, parentheses and dashes in postcodes and telephone numbers: 1 or
 * -111. */
int correctDigitLookAlikes(RECG **pos, int direction);
/* Merges a dash with a following dash or dot into one: 1 when merged, else 0. lineBox is the
 * line's rectangle. */
int mergeAdjacentDashes(RECG **pos, int direction, const int32_t *lineBox);
/* A full-width capital (or ０) first candidate gives way to its small letter (or ｏ). */
void lowercaseLatinCand(RECG *recg);
/* The first candidate from the second on with a code at most 0x829D is set first. */
void promoteFirstNonKanaCand(RECG *recg);

/* ---- Word matching and writing ---- */

/*
 * matchWordAtPosition
 *   in:     list; word, its codes up to the first 0 and at most maxLength
 *   in/out: fld, line, the position of recg; moved along with the walk
 *   in:     recg, where the word should start
 *   out:    covered (text characters), score (matched codes over the word length), meanDist
 *   Return: the largest walker step met (1 same line, 2 next line, 3 another field), 0 when
 *           the word is rejected (outputs 0)
 * Notes:
 *   1. Look-alikes, characters split over two boxes, one wrong or missing character per
 *      code, stray separators (half a point once, for words of four codes and more) and up to
 *      three characters before the first match are allowed; at most two codes may be missing.
 */
int matchWordAtPosition(FLD *list, FLD **fld, LINE_FLD **line, RECG *recg, const uint16_t *word,
                        int maxLength, int *covered, double *score, int *meanDist);
/*
 * findBestTableWord
 *   in:  table, count words of wordLength codes; latinMode 1 rejects a Latin word standing
 *        inside a longer Latin word (neighbour closer than the line's word gap)
 *   out: index, dist (0x7FFF when none), covered
 *   Return: the walker result of the chosen word (at least 1), 0 when none
 */
int findBestTableWord(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                      int *index, int16_t *dist, int *covered, int latinMode);
/* findBestTableWord without thresholds, line-end and Latin tests; also gives the score. */
int findBestTableWordPlain(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                           int *index, int16_t *dist, int *covered, double *score);
/* The first table word matched in full (score 1): its walker result, else 0. */
int findFirstPerfectTableWord(FLD *list, RECG *recg, const uint16_t *table, int count,
                              int wordLength, int *index, int16_t *dist, int *covered);
/*
 * applyWordAtPosition
 *   in/out: fld, lineHead, line, recg: the position, moved past the word (lineHead only on
 *           success)
 *   in:     word, maxLength; kind, dist, step: what the covered characters are given;
 *           writeMode 1 writes the word's codes as replacement codes (inserting, merging and
 *           splitting RECGs where the text needs it), 2 writes a code only over a character
 *           that can stand for it (findCandCode) and inserts none, 0 only marks
 *   Return: 1; 0 for an empty list or word, or when the walk ran past the last character
 * Notes:
 *   1. A digit or a letter in the other case keeps the recognised code. An insertion that
 *      finds no free RECG is left out; the neighbours keep their rectangles and candidates.
 */
int applyWordAtPosition(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recg,
                        const uint16_t *word, int maxLength, uint8_t kind, int16_t dist,
                        int8_t step, int writeMode);
/* Marks every table word found in the text with kind (step 1, codes written in writeMode, see
 * applyWordAtPosition): 1, or 0 when there is no text. */
int markWordTableMatches(FLD *list, const uint16_t *table, int count, int wordLength, uint8_t kind,
                         int writeMode = 1);
/*
 * overwriteRunWithCodes
 *   Writes the table words found among characters of kind '7' or kind with kind and step;
 *   of a chain of words the last is written. frontMode 1 also gives the unassigned characters
 *   before a word on its line the word's kind (after a company mark, or more than two from
 *   the line start) or '8' with step 1.
 *   Return: 1 when a word was written, else 0
 */
int overwriteRunWithCodes(FLD *list, const uint16_t *table, int wordLength, int count, uint8_t kind,
                          int8_t step, int frontMode, int writeMode);
/* Writes the table words found among unassigned characters (kind '7', step 0): 1 when one
 * was written. */
int writeTableWordsUnassigned(FLD *list, const uint16_t *table, int wordLength, int count,
                              int writeMode);
/* The word gap of a run of characters (a list head) of character size size: 1; *threshold
 * 100 for a run of at most one character. */
int estimateRunWordGap(RECG *run, int *threshold, int size);

/* ---- Numerals, hyphens and punctuation ---- */

/* 1 for a full-width digit ０..９, else 0. */
int isFullWidthDigit(uint16_t code);
/* '0' plus the value of a digit or kanji numeral (十 the character after '9'), else ' '. */
char numeralCodeToDigitChar(uint16_t code);
/* For '0'..'9': the full-width digit and the kanji numeral (０ for '0'): 1, else 0. */
int digitToNumeralCodes(char c, uint16_t *fullWidth, uint16_t *kanji);
/* Gives the numerals from start up to (not including) end their numeral codes as replacement
 * codes, stopping at the first that is none or that changes between digits and kanji
 * numerals: the count; *kanjiFlag 1 when the run was read in kanji numerals. */
int convertRecgRunToDigits(FLD *list, RECG *end, RECG *start, int *kanjiFlag);
/* 1 when recg stands for one of － ， ． ・ ： ； （ ） ＋ (its replacement code and distance
 * set), else 0. */
int matchPunctuationTable(FLD *list, RECG *recg);
/* Writes a postcode of 3 to 7 digits ("1234567") into the text as １２３－４５６７, else as
 * 一二三－四五六七 (kind 'O', the step byte given): 1 when written, else 0. */
int writePostalCodeDigits(FLD *list, const char *text, int8_t step);
/* Every candidate code of one field's characters: to EUC-JP; ０..９ to 〇一..九 and back;
 * the punctuation exchange of the field's mode (bit 1 ，to 、, 2 、to ，, 4 ．to 。, 8 。to
 * ．); full-width symbols, digits and letters to ASCII (the byte in the low half). */
void convertFldCandsToEuc(FLD *fld);
void digitsToKanjiNumerals(FLD *fld);
void kanjiNumeralsToDigits(FLD *fld);
void applyPunctuationExchange(FLD *fld);
void fullWidthCandsToAscii(FLD *fld);
/* Splits n codes at the full-width spaces: *rows (spaces + 1 rows of n codes, zero-filled,
 * free() them) holds the codes before the first space, then for each space the non-space
 * codes up to it: 1; 0 with *rows null when there is no space or no memory. */
int splitCodeStringAtSpaces(const uint16_t *codes, int n, uint16_t **rows);

/* ---- Digit runs and telephone numbers ---- */

/*
 * countDigitRun
 *   in:     list; stop, the character the run never reaches; start, its first character
 *   Return: the number of characters of the run: unassigned numerals (digits or kanji
 *           numerals, not mixed), hyphens, brackets and punctuation, with single uncertain
 *           characters between them
 * Notes:
 *   1. mode 0 gives the characters numeral and punctuation replacement codes and distances;
 *      mode 1 only measures (and clears the replacement codes of the hyphens it passes).
 */
int countDigitRun(FLD *list, RECG *stop, RECG *start, int mode);
/*
 * readAreaCodeDigits
 *   in:     head, the line's character-list head; direction, letterDir; bracket, 1 when a
 *           bracket is open before the area code
 *   in/out: position, the first character, moved to the one after the area code
 *   out:    buffer, at least 7 bytes: the digits read, '0'..'9' ('9' + 1 for 十)
 *   Return: the area-code digits (0, 2, 3 or 4; 2 to 5 when a １ is taken for ）)
 */
int readAreaCodeDigits(RECG *head, RECG **position, int direction, char *buffer, int bracket);
/*
 * classifyPhoneNumberRun
 *   in:     start, length: a run measured by countDigitRun
 *   in/out: skip, counts the noise characters passed over before the number
 *   out:    type: 0 ordinary, 1 050, 2 toll-free (0120, 0800), 3 mobile (070, 080, 090)
 *   Return: the characters the number covers; 0 when the run holds too few numerals
 * Notes:
 *   1. Separators and brackets are repaired on the way (replacement codes).
 */
int classifyPhoneNumberRun(FLD *list, RECG *start, int length, int *skip, int *type);

#ifdef __cplusplus
}

namespace eng {
/* The base's forward step of stepToNextChar (results as stepToNextChar); a build that varies
 * stepToNextChar runs it inside its own form. */
int stepToNextCharPlain(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                        RECG **recg);
}  // namespace eng
#endif

#endif
