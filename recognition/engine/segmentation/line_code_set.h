/*
 * line_code_set.h: the character codes of a build as the line passes read them.
 *
 *   LineCodeSet, lineCodeSet, kShiftJisLineCodes
 *   Passes in a set's codes   countFitPointsIn, collectFitPointsIn (line_stats.cpp),
 *                             isSmallFormIn, fixLetterCaseIn, fixSmallKanaIn (small_forms.cpp),
 *                             meanKanjiKanaDistIn, lineDistStatsIn, compareRunReadingsIn,
 *                             rerecognizeLatinLineIn (latin_runs.cpp), isLineLatinSuspectIn
 *                             (line_recognition.cpp), repairResultMergesIn,
 *                             fixLookalikesByContextIn, fixMarksAndSmallKanaIn,
 *                             findClosingAngleIn, fixAngleBracketsIn (result_chain_rules.cpp)
 *
 * The passes are written once, against the base build's characters: a rule names a character
 * by its Shift_JIS code and asks the build's set for that character's code (of), and asks the
 * set's class tests where the classes of the build differ in shape (the full-size characters,
 * the kana that enter a line's size fit). A build whose set maps the characters of the
 * Shift_JIS rows 3 to 6 (digits, letters, kana, Greek) cell for cell keeps the base's spans:
 * ０..９, Ａ..Ｚ, ａ..ｚ, ぁ..ん, ァ..ヶ.
 */
#ifndef ENOMEN_LINE_CODE_SET_H
#define ENOMEN_LINE_CODE_SET_H

#include <stdint.h>

#include "enomen_records.h"
#include "vkt_image_record.h"

struct CharPage;

namespace eng {

/* The code a set gives a base character it does not have. */
inline constexpr uint16_t kNoLineCode = 0xFFFF;

/* Class predicates a build gives in place of the spans of `of` (a build whose rules keep the
 * base's key codes while its neighbours come in other codes). */
struct LineClasses {
    bool (*isDigit)(uint16_t c);
    bool (*isUpper)(uint16_t c);
    bool (*isLower)(uint16_t c);
    bool (*isHiragana)(uint16_t c);
    bool (*isKatakana)(uint16_t c);
    /* Katakana with ヵ and ヶ (the look-alike rules). */
    bool (*isKatakanaWide)(uint16_t c);
    /* The kanji numerals with 〇 and the two kanji read as numerals in the look-alike rules. */
    bool (*isNumeralIdeograph)(uint16_t c);
};

struct LineCodeSet {
    /* The build's code of the base character (Shift_JIS code); kNoLineCode when it has none. */
    uint16_t (*of)(uint16_t base);
    /* Kanji, or the build's full-size characters. */
    bool (*isKanji)(uint16_t c);
    /* Kana of full size that enter the size fit of a horizontal (vertical) line. */
    bool (*isFullKanaH)(uint16_t c);
    bool (*isFullKanaV)(uint16_t c);
    /* The digit nine enters the size fit of a horizontal line (the base: no, it may descend). */
    bool nineFitsSize;
    /* The symbols of the Latin-run comparison, the unit signs and the numbered symbols. */
    bool (*isRunSymbol)(uint16_t c);
    bool (*isUnitSign)(uint16_t c);
    bool (*isNumberedSymbol)(uint16_t c);
    /* A Latin run read again keeps its old ｏ under a new ｅ and its old ｌ under a new ｔ. */
    bool runPairExceptions;
    /* The base character of a build code (the inverse of `of` over the characters the passes
     * name); kNoLineCode for a code whose character they never name. */
    uint16_t (*baseOf)(uint16_t c);
    /* The symbol rows (the base's row 1). */
    bool (*isSymbolRow)(uint16_t c);
    /* Rules of the result-chain passes that a build may lack: ｔ touching a following ｚ, ２ or
     * Ｚ joined, read again and made セ; a rule making the degree sign or the semi-voiced mark
     * (a record that would become one stays as it is); ゛ joined as a voicing mark (“ and ”
     * always are); the semi-voiced mark joined; a stroke with a dot above it made ｉ. */
    bool joinsTzAsSe;
    bool makesDegreeOrSemiVoicedMark;
    bool joinsVoicingMarkGlyph;
    bool joinsSemiVoicedMark;
    bool strokeMayBeSmallI;
    /* The classes of the build (null: the spans of `of` below). */
    const LineClasses *classes = nullptr;
    /* The small-kana pass makes a lone ゃ-like bracket look-alike (0x82AD) the opening angle
     * when an angle bracket stands before it too (not only after it). */
    bool bracketBeforeSmallA = true;
    /* The build's own collectors of the line size (null: countFitPointsIn and
     * collectFitPointsIn with this set), which measureLineCharSizes calls. */
    int32_t (*countSizes)(RECG *head, RECG *first) = nullptr;
    void (*collectSizes)(RECG *head, RECG *first, float *xs, float *ys, int32_t n) = nullptr;

    bool is(uint16_t c, uint16_t base) const { return c == of(base); }
    /* c lies in the build's span between the codes of two base characters. */
    bool inSpan(uint16_t c, uint16_t first, uint16_t last) const {
        return c >= of(first) && c <= of(last);
    }
    bool isHiragana(uint16_t c) const {
        return classes != nullptr ? classes->isHiragana(c) : inSpan(c, 0x829F, 0x82F1);
    }
    bool isKatakana(uint16_t c) const {
        return classes != nullptr ? classes->isKatakana(c) : inSpan(c, 0x8340, 0x8394);
    }
    bool isKana(uint16_t c) const { return isHiragana(c) || isKatakana(c); }
    bool isDigit(uint16_t c) const {
        return classes != nullptr ? classes->isDigit(c) : inSpan(c, 0x824F, 0x8258);
    }
    bool isUpper(uint16_t c) const {
        return classes != nullptr ? classes->isUpper(c) : inSpan(c, 0x8260, 0x8279);
    }
    bool isLower(uint16_t c) const {
        return classes != nullptr ? classes->isLower(c) : inSpan(c, 0x8281, 0x829A);
    }
    bool isLatin(uint16_t c) const { return isUpper(c) || isLower(c); }
    /* The full-width capital or small letter of an ASCII letter. */
    uint16_t capital(char a) const { return of(static_cast<uint16_t>(0x8260 + (a - 'A'))); }
    uint16_t small(char a) const { return of(static_cast<uint16_t>(0x8281 + (a - 'a'))); }
};

/* The base build's set: Shift_JIS codes as they are. */
extern const LineCodeSet kShiftJisLineCodes;
/* The set of the build this object is linked into (line_code_set_base.cpp in the base; a
 * foreign build leaves that source out and defines its own). */
const LineCodeSet &lineCodeSet();

/* The two collectors of measureLineCharSizes: the counts and extremes of the boxes from first
 * up to head with the number of fit points, and the centres of the fit points (n of each). */
int32_t countFitPointsIn(const LineCodeSet &k, RECG *head, RECG *first);
void collectFitPointsIn(const LineCodeSet &k, RECG *head, RECG *first, float *xs, float *ys,
                        int32_t n);
/* isSmallForm, fixLetterCase and fixSmallKana (line_rules.h) in the set's codes. */
int isSmallFormIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, const RECG *r);
int fixLetterCaseIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, RECG *r);
int fixSmallKanaIn(const LineCodeSet &k, const LINE_FLD *line, const RECG *head, RECG *r);
/* meanKanjiKanaDist, lineDistStats, compareRunReadings, rerecognizeLatinLine and
 * isLineLatinSuspect (segmentation_stage.h, lattice_stage.h) in the set's codes. */
int meanKanjiKanaDistIn(const LineCodeSet &k, const FLD *fld, int16_t *mean, int16_t *count);
int lineDistStatsIn(const LineCodeSet &k, const LINE_FLD *line, int16_t *mean, int16_t *count);
int compareRunReadingsIn(const LineCodeSet &k, LINE_FLD *line, RECG *fresh, RECG *first,
                         RECG *last);
int rerecognizeLatinLineIn(const LineCodeSet &k, FLD *fld, LINE_FLD *line, CPict *page,
                           int16_t fieldMean);
int isLineLatinSuspectIn(const LineCodeSet &k, const LINE_FLD *line);
/* repairResultMerges, fixLookalikesByContext, fixMarksAndSmallKana and findClosingAngle
 * (segmentation_stage.h) in the set's codes. */
int repairResultMergesIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                         RECG *head, RECG *first);
int fixLookalikesByContextIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                             RECG *head, RECG *first);
int fixMarksAndSmallKanaIn(const LineCodeSet &k, const CharPage *page, FLD *fld, LINE_FLD *line,
                           RECG *head, RECG *first);
int findClosingAngleIn(const LineCodeSet &k, const FLD *fld, const LINE_FLD *line,
                       const RECG *recg);
/* The look-alike pass's bracket row alone over the chain from first up to head: ＜ and ＞
 * become 〈 and 〉 (a learned reading within 669 stays). Return: 1. */
int fixAngleBracketsIn(const LineCodeSet &k, LINE_FLD *line, RECG *head, RECG *first);

}  // namespace eng

#endif
