/*
 * chn_line_passes.h: the Chinese build's forms of the line passes, on GB codes (the classes:
 * profile/gb_code_classes.h).
 *
 *   Best path          scoreBestPathStep_CHN, charShapeFactor_CHN (best_path_chn.cpp)
 *   Pair context       applyPairContext_CHN, countKatakanaRun_CHN (pair_context_chn.cpp)
 *   Classifier path    getBoxPosClass, fixPunctBySize, fixLatinSymbolsByContext
 *                      (classifier_line_fixes.cpp)
 */
#ifndef ENOMEN_CHN_LINE_PASSES_H
#define ENOMEN_CHN_LINE_PASSES_H

#include <stdint.h>

#include "enomen.h"
#include "segmentation/segmentation_stage.h"

/*
 * scoreBestPathStep_CHN
 *   The base step of the best path (relaxCutNode, whose arguments it takes) with the factor
 *   charShapeFactor_CHN while the GB classifier set (100) is loaded, and 1 otherwise. Every
 *   base caller of relaxCutNode in the Chinese build reaches it (bindings.list).
 *   Return: 1.
 */
int scoreBestPathStep_CHN(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                          CutPathNode *nodes, int32_t i);
/*
 *   The shape factor of node p (a box, or a merged alternative of PASS -2) starting at the
 *   piece q (p itself, or the first box p covers), on line's working list (its head is the
 *   line's end node): the radical factor 2 for a single piece read as one of 47 radicals; on
 *   horizontal lines the rules of merged alternatives (digits kept apart, Ｕ over Ｌｔ, unit
 *   signs) and of single boxes (narrow readings with digit alternatives, low symbols touching a
 *   neighbour, letters beside a dot or dash) on top.
 */
float charShapeFactor_CHN(const LINE_FLD *line, const RECG *p, const RECG *q);

/* The base pair-context step (applyPairContext's arguments and result) with katakana runs of GB
 * codes (0xA5A1..0xA5F6, 0xA960, 0xA3AD) and no test of the first reading's sequence flag. */
int applyPairContext_CHN(CPict *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
/* The length of the GB katakana run around recg, continuing once into next's (prev's) chain. */
int32_t countKatakanaRun_CHN(const RECG *head, const RECG *recg, const LINE_FLD *next,
                             const LINE_FLD *prev);

/* The position class of recg in line: 11 above the line's middle, 12 below it, 13 across it on
 * a horizontal line (height at most three times the width); 21, 22, 23 left of, right of and
 * across the middle column on a vertical one. */
int getBoxPosClass(const LINE_FLD *line, const RECG *recg);
/*
 * fixPunctBySize
 *   in:     page, the 1-bit page (the colon test labels its ink); fld, not read
 *   in/out: line, each record of its result chain (Rrp) relabelled by its size and position
 *           against the line's expected character size: dots, circles, commas, dashes,
 *           equals signs, boxes and enclosures, ∫ beside digits, narrow readings made of two
 *           stacked dots
 *   Return: 1 (also for an empty chain)
 */
int fixPunctBySize(CPict *page, FLD *fld, LINE_FLD *line);
/* Symbols beside Latin letters or digits become the letters or digits they resemble (∪ Ｕ,
 * ∩ ｎ, ∈ε Ｅ, ∥‖ Ｉ ｌ １, ○ ０ Ｏ); only the line's result chain is read. Return: 1. */
int fixLatinSymbolsByContext(CPict *page, FLD *fld, LINE_FLD *line);

/* ---- The size passes in GB codes (gb_line_codes.cpp) ---- */

namespace eng {
struct LineCodeSet;
/* The GB code of a base (Shift_JIS) character the line passes name: the same cell in rows 3 to
 * 7 (digits, letters, kana, Greek, Cyrillic), a listed code for the symbols and kanji they name,
 * else kNoLineCode. */
uint16_t gbOfShiftJis(uint16_t code);
/* The inverse: the base (Shift_JIS) character of a GB code, over the digits and letters of row
 * 3, rows 4 to 7 and the listed characters; 0 for 0, else kNoLineCode. */
uint16_t shiftJisOfGb(uint16_t code);
/* The Chinese build's LineCodeSet (also what lineCodeSet() gives in this build). */
const LineCodeSet &gbLineCodes();
}  // namespace eng

/* The size fit's collectors of measureLineCharSizes in GB codes: the counts and extremes of the
 * boxes from first up to head with the number of fit points (...2_CHN), and the fit points'
 * centres, n of each (full-size characters, kana but those of the excluded lists of the
 * writing direction, on horizontal lines the digits and the letters of full height). */
int32_t collectSizeFitPoints2_CHN(RECG *head, RECG *first);
void collectSizeFitPoints_CHN(RECG *head, RECG *first, float *xs, float *ys, int32_t n);
/* The small-form test of a box by its size and place in the line, in GB codes. */
int isSmallFormBySize_CHN(const LINE_FLD *line, const RECG *head, const RECG *recg);
/* The letter case and small kana by size (fixLetterCase, then fixSmallKana) in GB codes: 1 when
 * one of them settled the box, else 0. */
int correctLatinCaseBySize(const LINE_FLD *line, const RECG *head, RECG *recg);

/* ---- The dictionary line recogniser's passes in GB codes (gb_line_codes.cpp) ---- */

/* The mean first distance (at most 1950) and count of the full-size characters and kana of the
 * field's working lists (none when 2 or fewer average above 1500): meanKanjiKanaDist. */
int getFldKanjiMeanDistance_CHN(const FLD *fld, int16_t *mean, int16_t *count);
/* The line's full-size characters and kana folded into the running mean and count:
 * lineDistStats (the run thresholds stay the base's T1 and T2). */
int getLineKanjiStats_CHN(const LINE_FLD *line, int16_t *mean, int16_t *count);
/* 1 when the line reads too little as full-size characters and kana, or reads it poorly:
 * isLineLatinSuspect. */
int isLineMostlyNonKanji_CHN(const LINE_FLD *line);
/* The Latin and digit runs read poorly, read again through the lattice path and kept when the
 * new reading wins (rerecognizeLatinLine): letters, digits, Greek, ∫ and unit signs by GB
 * codes, GB row 2 where the base tests its numbered symbols. */
int rerecogAlnumRunsOfLine_CHN(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean);
/* compareRunReadings with the GB symbols (row 1, row 3 but letters and digits, 0xA6D9..0xA6FF,
 * row 9) for both readings' codes and no kept ｅ/ｏ, ｔ/ｌ pairs. */
int scoreAlnumRunCut_CHN(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last);
/* The bracket row of the look-alike pass on the line's chain from first up to head: ＜ (0xA3BC)
 * becomes 〈 (0xA1B4) and ＞ (0xA3BE) 〉 (0xA1B5); a learned reading within 669 stays. Return: 1.
 */
int fixBracketPairs_CHN(FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
/*
 * applyLineSymbolRules_CHN, applyLineCharRules_CHN, applyLineKanaRules_CHN
 *   The second pass's three rule passes over the line's result chain from first (the base
 *   build's repairResultMerges, fixLookalikesByContext, fixMarksAndSmallKana, whose arguments
 *   and results they take) in GB codes; the base names reach the same bodies in this build.
 *   Without the base's rules of ｔ + ｚ, ２ or Ｚ made セ (and its reading again), of ゛ and the
 *   semi-voiced mark joined to a kana, of a stroke with a dot above made ｉ; a record that a rule
 *   would make the degree sign or the semi-voiced mark stays as it is.
 */
int applyLineSymbolRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                             RECG *first);
int applyLineCharRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);
int applyLineKanaRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head, RECG *first);

#endif
