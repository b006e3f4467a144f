/*
 * word_code_set.h: the character codes of a build as the candidate searches and the word
 * matcher read them.
 *
 *   CandSearchForm, candDistanceIn, isCodeOrLookAlikeIn, findCandCodeIn
 *   WordCodeSet, wordCodeSet, kShiftJisCandSearch, matchWordFrom
 *
 * The searches (cand_search.cpp) and the word matcher and writer (word_match.cpp) are written
 * once; a build gives them its codes, tables and the few rules where its characters differ.
 * wordCodeSet() is the set of the build: word_code_set_base.cpp defines it for the base
 * (Shift_JIS) and a foreign build that reads other codes leaves that source out and defines it
 * with its own set. The base names (getCandCodeDistance, isCodeOrLookAlike, findCandCode,
 * indexOfSeparatorCode, mergeAdjacentDashes, matchWordAtPosition, applyWordAtPosition and the
 * table matchers) read the build's set.
 */
#ifndef ENOMEN_WORD_CODE_SET_H
#define ENOMEN_WORD_CODE_SET_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

/* What a candidate search reads of a build's codes. */
struct CandSearchForm {
    /* The candidate walk stops at a distance above twice the first; for a wanted code outside
     * this class only when the distance is also above doublingBound. */
    bool (*stopsOnDoublingAlone)(uint16_t code);
    int32_t doublingBound;
    /* From the second candidate on, a distance above laterCap ends the walk. */
    int32_t laterCap;
    /* The look-alikes of a code (up to four, 0 filling), the parts of a character cut in two
     * and in three boxes; null when the code has none. */
    const uint16_t *(*lookAlikeRow)(uint16_t code);
    const uint16_t *(*splitRow)(uint16_t code);
    const uint16_t *(*threePartRow)(uint16_t code);
    /* The colon-like and the ニ-like codes whose look-alike relation depends on the shape: a
     * narrow character may be a colon, a wide one a ニ. */
    bool (*isColonLike)(uint16_t code);
    bool (*isNiLike)(uint16_t code);
    /* Punctuation a character stands for only as its first code, after a low-mark pass (PASS
     * 5) or when it reads as the middle dot. */
    bool (*isPunctuation)(uint16_t code);
    uint16_t middleDot;
    /* The number of candidates examined for code (examined on entry); null: all. */
    int (*limitExamined)(const RECG *recg, uint16_t code, int examined);
};

/* The distance of code among recg's plausible candidates (100 for a distance of 0), or 0. */
int16_t candDistanceIn(const CandSearchForm &form, const RECG *recg, uint16_t code);
/* 1 when recg's first code is code or, by the shape rules, one of its look-alikes; else 0. */
int isCodeOrLookAlikeIn(const CandSearchForm &form, const RECG *recg, uint16_t code);
/* 0 not found, 1 found on recg, 2 as a two-part split from recg, 3 as a three-part split;
 * *dist the distance (see findCandCode). */
int findCandCodeIn(const CandSearchForm &form, RECG *recg, uint16_t code, int16_t *dist);

/* The base build's search (Shift_JIS tables, the stroke and Japanese limits). */
extern const CandSearchForm kShiftJisCandSearch;

/* What the word matcher, the table matchers and the word writer read of a build's codes. */
struct WordCodeSet {
    const CandSearchForm *search;
    uint16_t space;     /* the full-width space */
    uint16_t period;    /* ． */
    uint16_t middleDot; /* the middle dot */
    uint16_t slash;     /* ／ */
    uint16_t longVowel; /* the prolonged sound mark */
    uint16_t minus;     /* － */
    uint16_t rParen;    /* ） */
    uint16_t smallW;    /* ｗ */
    uint16_t colon;     /* ： */
    uint16_t digit0;    /* ０: one-code words of a digit or above want a close later candidate */
    uint16_t ichi;      /* 一: no separator in vertical lines, and before a kanji a word start */
    /* The 1-based place of code in the separator table, 0 for other codes. */
    int (*separatorIndex)(uint16_t code);
    bool (*isKanji)(uint16_t code);
    bool (*isFullDigit)(uint16_t code);
    /* A full-width letter of either case (the Latin-word neighbour test). */
    bool (*isLatinLetter)(uint16_t code);
    /* A code of a Latin table word (letters and the full stop). */
    bool (*isLatinWordCode)(uint16_t code);
    /* The same full-width letter in the other case. */
    bool (*otherCase)(uint16_t a, uint16_t b);
    /* A code that ends the characters passed over before a word's first match. */
    bool (*endsLead)(uint16_t code, bool vertical);
    /* A digit read with a colon as second candidate, made a colon before the separators after
     * a word in a horizontal field (the matcher; the writer too when colonInWriter). */
    bool (*isColonReadAsDigit)(const RECG *recg);
    bool colonInWriter;
    /* The building-word first readings the writer passes over (a Japanese address rule). */
    bool buildingWordCases;
    /* Codes the writer never writes over a character (the enclosed marks). */
    bool (*keepsMark)(uint16_t code);
    /* The company marks before a written word. */
    bool (*isCompanyMark)(uint16_t code);
    /* Two dashes (a dash and a dot) joined into one: 1 when merged. */
    int (*mergeDashes)(RECG **pos, int direction, const int32_t *lineBox);
    /* The department suffix グループ (four codes). */
    const uint16_t *groupSuffix;
    /* What the matcher adds to a misread character's first distance. */
    int32_t misreadPenalty;
    /* A one-code word read on a character whose first code is another stands without the
     * later-candidate test when this holds for its code (null: a code below digit0). */
    bool (*oneCodeWordFree)(uint16_t code);
    /* The Latin-gap mode of the table search: true when the matched Latin word of covered
     * characters from recg is glued to a further Latin letter (null: the line's word gap). */
    bool (*latinWordGlued)(LINE_FLD *line, RECG *recg, int covered);
    /* The table search passes over a word whose continuation lies on the next line. */
    bool skipsWordsContinuedBelow;
};

/* Members of the base set defined beside the operations they vary: the twelve Shift_JIS
 * separators and the base's dash merge. */
int shiftJisSeparatorIndex(uint16_t code);
int mergeAdjacentDashesShiftJis(RECG **pos, int direction, const int32_t *lineBox);
extern const WordCodeSet kShiftJisWordCodes;

/* The set of the build. */
const WordCodeSet &wordCodeSet();

/* matchWordAtPosition with the character cursor moved too: *at is left where the walk ended
 * (the character behind the word and the separators it took). */
int matchWordFrom(FLD *list, FLD **fld, LINE_FLD **line, RECG **at, const uint16_t *word,
                  int maxLength, int *covered, double *score, int *meanDist);

}  // namespace eng

#endif
