/*
 * ksc_correction.h: the Korean build's word matching and context post-correction, on KS X 1001
 * codes.
 *
 *   Searches       getCandidateDistance_KSC, getCodeDistanceWithLookalikes_KSC,
 *                  indexOfSeparatorCode_KSC
 *   Walkers        nextRecgAcrossLines_KSC, stepToPrevChar_KSC
 *   Words          matchWordAt_KSC, matchKeywordTable_KSC, writeKeywordCodes_KSC,
 *                  markWordTableMatches_KSC, overwriteRunWithCodes_KSC
 *   Numbers        measureNumberRun_KSC
 *   Tables         eng::ksLookAlikeRows, eng::ksSeparators, eng::ksSplitRows,
 *                  eng::ksThreePartRows; the set eng::kscWordCodes (word_match_ksc.cpp)
 *   Correction     PostCorrect_KSC (enomen_ksc.h), lowerCaseLetterCode_KSC,
 *                  fixDigitLikeCode_KSC, fixNumberCode_KSC (post_correct_ksc.cpp)
 *
 * The searches, the matcher and the writer are the base bodies (correction/cand_search.cpp,
 * correction/word_match.cpp) read with this build's codes: eng::wordCodeSet is the KS set here,
 * so every base caller of getCandCodeDistance, findCandCode, indexOfSeparatorCode,
 * matchWordAtPosition, findBestTableWord and applyWordAtPosition (and with them the word tries
 * and matchRecgToCodeTable) reads KS codes. The base name PostCorrect runs PostCorrect_KSC.
 */
#ifndef ENOMEN_KSC_CORRECTION_H
#define ENOMEN_KSC_CORRECTION_H

#include <stddef.h>
#include <stdint.h>

#include "enomen.h"

namespace eng {

struct WordCodeSet;

/* ---- Searches ---- */

/* The distance of code among recg's acceptable candidates (100 for a stored 0), else 0: the
 * walk stops at a candidate above twice the first (outside the symbol rows only when also
 * above 900) and, from the second on, above 1,200. */
int16_t getCandidateDistance_KSC(const RECG *recg, uint16_t code);
/* 0 no match; 1 on recg (directly or through a look-alike); 2 as a split character over recg
 * and the next; 3 as a three-part character over recg and the next two. *dist the distance
 * (0 when none; untouched when a punctuation code is refused at once). */
int getCodeDistanceWithLookalikes_KSC(RECG *recg, uint16_t code, int16_t *dist);
/* The 1-based place of code in the separator table (1 to 11), 0 when absent. */
int indexOfSeparatorCode_KSC(uint16_t code);

/* ---- Walkers (the engine's stepToNextChar and stepToPrevChar) ---- */

int nextRecgAcrossLines_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                            RECG **recgHead, RECG **recg);
int stepToPrevChar_KSC(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                       RECG **recg);

/* ---- Words ---- */

/* Whether the run at *recg reads as word (at most maxLength codes, a zero ends it): 0 no
 * match, else the largest step result of the walk (1 one line, 2 or 3 a line or field
 * changed); covered characters, score (matched codes / codes) and mean distance out; the
 * cursors *fld, *line and *recg follow the walk (*recg behind the word and the separators it
 * took). */
int matchWordAt_KSC(FLD *list, FLD **fld, LINE_FLD **line, RECG **recg, const uint16_t *word,
                    int maxLength, int *covered, double *score, int *meanDist);
/* The best row of a table (count rows of wordLength codes) at recg: the matcher's result for
 * it, 0 when none qualifies; the row, its distance and its covered characters out (0, 0x7FFF,
 * 0 when none). latinMode 1 scores 0 a Latin word glued to a further Latin letter. */
int matchKeywordTable_KSC(FLD *list, RECG *recg, const uint16_t *table, int count, int wordLength,
                          int *index, int16_t *dist, int *covered, int latinMode);
/* Writes word (at most count codes) from the cursors as replacement codes with kind, dist and
 * step; the cursors are left behind the run. 0 when nothing was written or the walk ran past
 * the last character, else 1 (the run ended on its line), 2 (on another line of its field)
 * or 3 (in another field). */
int writeKeywordCodes_KSC(FLD *list, FLD **fld, LINE_FLD **line, RECG **recg, const uint16_t *word,
                          int count, uint8_t kind, int16_t dist, int8_t step);
/* markWordTableMatches and overwriteRunWithCodes with the Korean search and writer. */
int markWordTableMatches_KSC(FLD *list, const uint16_t *table, int count, int wordLength,
                             uint8_t kind, int writeMode);
int overwriteRunWithCodes_KSC(FLD *list, const uint16_t *table, int wordLength, int count,
                              uint8_t kind, int8_t step, int frontMode, int writeMode);

/* ---- Numbers ---- */

/* The number of characters from start, along the line of chain head head, that read as one
 * number (digits or hanja numerals and the marks between them); mode 0 writes their
 * replacement codes and distances, mode 1 only measures. 0 when start or head is missing,
 * when they are the same or when start lies in no line of list. */
int measureNumberRun_KSC(FLD *list, RECG *head, RECG *start, int mode);

/* ---- Context post-correction ---- */

/* A full-width capital becomes its small letter, then ０ becomes ｏ. */
void lowerCaseLetterCode_KSC(RECG *recg);
/* Digit look-alikes of a number item become digits and dashes; in horizontal writing a
 * character standing for １ and a dash (or two ones) is split in two. 1, or -111 when the
 * split's RECG cannot be had (the character keeps its first part's code and its box). */
int fixDigitLikeCode_KSC(RECG **pos, int vertical);
/* The zero, the dashes and the low comma of a telephone number by their shape in the line. */
int fixNumberCode_KSC(RECG *recg, const LINE_FLD *line, int vertical);

/* The tables in KS X 1001 codes: 94 look-alike rows (a code and up to four look-alikes, 0
 * filling), the 11 separators (the fifth repeats the second), 9 split rows (a code and its two
 * parts) and 2 three-part rows. */
extern const uint16_t ksLookAlikeRows[94][5];
extern const uint16_t ksSeparators[11];
extern const uint16_t ksSplitRows[9][3];
extern const uint16_t ksThreePartRows[2][4];

/* The KS set of the searches and the word matcher; wordCodeSet() in this build. */
const WordCodeSet &kscWordCodes();

}  // namespace eng

#endif
