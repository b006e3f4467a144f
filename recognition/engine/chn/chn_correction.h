/*
 * chn_correction.h: the Chinese build's context post-correction and word matching, on GB codes.
 *
 *   Post-correction   PostCorrect_CHN (enomen_chn.h), lowercaseSmallLetter_CHN
 *                     (post_correct_chn.cpp); promoteSymbolCandidate_CHN, mergeDashPair,
 *                     mergeUnderscorePair_CHN (dash_marks_chn.cpp, which the Korean build
 *                     compiles too)
 *   Word matching     stepToNextChar_CHN, candDistanceOfCode_CHN, matchesCodeOrLookalike_CHN,
 *                     getCodeDistanceWithLookalikes_CHN, fuzzyMatchWord_CHN,
 *                     fuzzyMatchWordTable_CHN, writeMatchedWord_CHN; the tables
 *                     eng::gbLookAlikeRows, eng::gbSeparators, eng::gbSplitRows,
 *                     eng::gbThreePartRows; the set eng::gbWordCodes (word_match_chn.cpp)
 *
 * In this build the base names reach these forms: PostCorrect (the step records' two-argument
 * entry) is an adapter over PostCorrect_CHN, stepToNextChar runs stepToNextChar_CHN, and the
 * searches, matchers and writer of correction/ read the GB set (eng::wordCodeSet is
 * eng::gbWordCodes; bindings.list): getCandCodeDistance is candDistanceOfCode_CHN,
 * isCodeOrLookAlike matchesCodeOrLookalike_CHN, findCandCode (and with it the word tries)
 * getCodeDistanceWithLookalikes_CHN, mergeAdjacentDashes mergeDashPair,
 * matchWordAtPosition fuzzyMatchWord_CHN, findBestTableWord fuzzyMatchWordTable_CHN,
 * applyWordAtPosition writeMatchedWord_CHN.
 */
#ifndef ENOMEN_CHN_CORRECTION_H
#define ENOMEN_CHN_CORRECTION_H

#include <stddef.h>
#include <stdint.h>

#include "enomen.h"

namespace eng {
struct WordCodeSet;
}

/* ---- Context post-correction ---- */

/* A full-width capital that looks the same in lower case (C M O P S U V W X Z) becomes its small
 * letter, then ０ becomes ｏ; other capitals stay. */
void lowercaseSmallLetter_CHN(RECG *recg);
/* A first code outside the promotable set (0xA1A1..0xA3FE, 0xA6A1..0xA9FE) gives way to the
 * first later candidate inside it. */
void promoteSymbolCandidate_CHN(RECG *recg);
/* Two dashes close together along the line merge into *pos (ー after kana, － otherwise); the
 * second is freed with its alternatives: 1 when merged, else 0. direction is letterDir, line
 * the LINE_FLD's rectangle. */
int mergeDashPair(RECG **pos, int direction, const int32_t *line);
/* A ＿ and any following character merge as mergeDashPair does (ー after kana, ＿ otherwise):
 * 1 when merged, else 0. */
int mergeUnderscorePair_CHN(RECG **pos, int direction, const int32_t *line);

/* ---- Word matching ---- */

/* stepToNextChar with a duplicate removed first: a next character of the same rectangle is
 * unlinked and freed with its alternatives. */
int stepToNextChar_CHN(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                       RECG **recg);
/* The distance of code among recg's plausible candidates (100 for 0), else 0. */
int16_t candDistanceOfCode_CHN(const RECG *recg, uint16_t code);
/* 1 when recg's first code is code or one of its look-alikes (the ：/ニ shape rules), else 0. */
int matchesCodeOrLookalike_CHN(const RECG *recg, uint16_t code);
/* 0 no match, 1 on recg, 2 on recg and the next RECG (two-character entry), 3 on recg and the
 * next two (三-part entry: 川, 日); *dist the distance (0 when none; untouched when a
 * punctuation code is refused at once). */
int getCodeDistanceWithLookalikes_CHN(RECG *recg, uint16_t code, int16_t *dist);
/* matchWordAtPosition, findBestTableWord and applyWordAtPosition (correction_stage.h) with the
 * GB set: arguments and results of those. */
int fuzzyMatchWord_CHN(FLD *list, FLD **fld, LINE_FLD **line, RECG *recg, const uint16_t *word,
                       int maxLength, int *covered, double *score, int *meanDist);
int fuzzyMatchWordTable_CHN(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                            int *index, int16_t *dist, int *covered, int latinMode);
int writeMatchedWord_CHN(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recg,
                         const uint16_t *word, int maxLength, uint8_t kind, int16_t dist,
                         int8_t step, int writeMode);

namespace eng {

/* The tables in GB codes: 218 look-alike rows (a code and up to four look-alikes, 0 filling),
 * the 17 separators, 15 two-character rows (a code and its two parts) and 2 three-character
 * rows. */
extern const uint16_t gbLookAlikeRows[218][5];
extern const uint16_t gbSeparators[17];
extern const uint16_t gbSplitRows[15][3];
extern const uint16_t gbThreePartRows[2][4];

/* The GB set of the searches and the word matcher; wordCodeSet() in this build. */
const WordCodeSet &gbWordCodes();

}  // namespace eng

#endif
