/*
 * line_rules.h: the context and rule passes of line recognition, as their sources share them
 * and their tests reach them.
 *
 *   Pair context   PairMatch, PAIR_*, findPairEntries, findPairTrieEntry,
 *                  descendPairTrieForward, descendPairTrieBackward, mergePairMatch,
 *                  scorePairContextForward, scorePairContextBackward, combinePairScores,
 *                  countKatakanaRun, PairContextForm, kShiftJisPairContext,
 *                  countKatakanaRunIn, applyPairContextIn (pair_context.cpp)
 *   Small forms    fixLetterCase, fixSmallKana, isSmallForm, isLowInLine (small_forms.cpp)
 *   Shape rules    RuleBox, fixRaisedMarks, fixPunctuationBySize, fixStrokeShapes,
 *                  fixBracketShapes (shape_rules.cpp)
 *   Neighbours     listPrev, listNext
 *
 * The rules of a box read the line-recognition state (lineRecgState) of the line it stands in
 * and relabel it with promoteCandCode; each returns 1 when the box is settled, else 0.
 */
#ifndef ENOMEN_LINE_RULES_H
#define ENOMEN_LINE_RULES_H

#include "line_recg_internal.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace eng {

/* ---- Character-pair context ---- */

/* A sequence of the pair table that the text around a centre matches. */
struct PairMatch {
    int32_t sequence; /* index of the sequence record */
    int16_t length;   /* the sequence's length in characters */
    int16_t matched;  /* characters matched around the centre, the centre counted once */
};

constexpr int32_t PAIR_MATCH_CAPACITY = 1000;
constexpr int PAIR_FORWARD = 0;
constexpr int PAIR_BACKWARD = 1;
constexpr uint16_t PAIR_END_OF_TEXT = 0xFFFF;

/* The start of the centre code's level-0 range of the direction (its entry count in *count);
 * -1 when the code has no index record or an empty range there. */
int32_t findPairEntries(uint16_t code, int direction, int32_t *count);
/* The index of code inside [start, start + count - 1] of the level, or -1: halving while the
 * range holds more than 5 entries, else a linear scan. */
int32_t findPairTrieEntry(uint16_t code, int direction, int32_t level, int32_t start,
                          int32_t count);
/* When the code is found in the range, start and count become its child range: 1; else 0. */
int descendPairTrieForward(uint16_t code, int32_t level, int32_t *start, int32_t *count);
int descendPairTrieBackward(uint16_t code, int32_t level, int32_t *start, int32_t *count);
/* Grows the matched length of the sequence by depth - 1 when it stands among the first
 * `before` entries; else appends (sequence, its length, depth) while fewer than 1000 are held. */
void mergePairMatch(int32_t sequence, PairMatch *matches, int32_t before, int32_t *count,
                    int32_t depth);
/* The sequences the text after (before) recg completes with its first and second codes as the
 * centre, into the two arrays; the walk crosses into the next (previous) line once. */
void scorePairContextForward(const LINE_FLD *next, const RECG *head, const RECG *recg,
                             PairMatch *first, int32_t *firstCount, PairMatch *second,
                             int32_t *secondCount);
void scorePairContextBackward(const LINE_FLD *prev, const RECG *head, const RECG *recg,
                              PairMatch *first, int32_t *firstCount, PairMatch *second,
                              int32_t *secondCount);
/* The index of the best match (score, then matched length); an empty array first gets a
 * placeholder entry of length 1000 and matched length 0, and 0 is returned. */
int32_t combinePairScores(PairMatch *matches, int32_t count);
/* The length of the run of katakana, long-vowel marks and minus signs around recg. */
int32_t countKatakanaRun(const RECG *head, const RECG *recg, const LINE_FLD *next,
                         const LINE_FLD *prev);

/* What the pair context of a build reads in its own codes: the characters of a katakana run,
 * and whether a first reading's complete sequence with flag 2 lets the run length decide (the
 * base; without it, the run length always decides). */
struct PairContextForm {
    bool (*isRunCode)(uint16_t code);
    bool readsSequenceFlag;
};
/* The base build's form: Shift_JIS katakana 0x8340..0x8396 with 0x815B and 0x817C. */
extern const PairContextForm kShiftJisPairContext;
/* countKatakanaRun and applyPairContext in the given form (one body for every build). */
int32_t countKatakanaRunIn(const PairContextForm &form, const RECG *head, const RECG *recg,
                           const LINE_FLD *next, const LINE_FLD *prev);
int applyPairContextIn(const PairContextForm &form, FLD *fld, LINE_FLD *line, RECG *head,
                       RECG *first);

/* ---- Neighbours in a list ---- */

/* The record before (after) r in the list of head; null at the head or without a link (an
 * alternative has no Bp). */
inline RECG *listPrev(const RECG *head, const RECG *r) {
    return r == nullptr || r->Bp == nullptr || r->Bp == head ? nullptr : r->Bp;
}
inline RECG *listNext(const RECG *head, const RECG *r) {
    return r == nullptr || r->Np == nullptr || r->Np == head ? nullptr : r->Np;
}

/* ---- Small forms ---- */

int fixLetterCase(const LINE_FLD *line, const RECG *head, RECG *recg);
int fixSmallKana(const LINE_FLD *line, const RECG *head, RECG *recg);
int isSmallForm(const LINE_FLD *line, const RECG *head, const RECG *recg);
int isLowInLine(const RECG *head, const RECG *recg, int smallForm, float cx, float cy);

/* ---- Shape and position rules ---- */

/* What the shape rules read of one box. */
struct RuleBox {
    const CharPage *page;
    const LINE_FLD *line;
    const RECG *head;
    RECG *r;
    int32_t w, h;
    float a;         /* w / h */
    uint16_t c;      /* first code */
    int position;    /* judgeBoxAgainstLineFit: 0 above, 1 on, 2 below */
    bool horizontal; /* the state's letterDir is 0 */
};

RuleBox makeRuleBox(const CharPage *page, const LINE_FLD *line, const RECG *head, RECG *r);
int fixRaisedMarks(const RuleBox &b);
int fixPunctuationBySize(const RuleBox &b);
int fixStrokeShapes(const RuleBox &b);
int fixBracketShapes(const RuleBox &b);

/* Ink of a box on the page record: per cent of black pixels; whether a row has a closed white
 * gap; the black pixels of the upper and lower halves. An absent page gives 0. */
float boxInkPercent(const CharPage *page, const RECG *r);
bool boxHasClosedGap(const CharPage *page, const RECG *r);
void boxInkHalves(const CharPage *page, const RECG *r, int32_t *upper, int32_t *lower);

/* Promotes code: true when it now stands first. */
inline bool promote(RECG *r, uint16_t code) {
    return promoteCandCode(r, code) == 0;
}

}  // namespace eng

#endif
