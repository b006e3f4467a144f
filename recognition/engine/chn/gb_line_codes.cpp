/*
 * gb_line_codes.cpp: the GB codes of the line passes in the Chinese build, and the Chinese
 * names of the passes that differ from the base in codes only.
 *
 *   gbOfShiftJis, shiftJisOfGb, gbLineCodes; lineCodeSet (the base name, this build's set)
 *   collectSizeFitPoints_CHN, collectSizeFitPoints2_CHN, isSmallFormBySize_CHN,
 *   correctLatinCaseBySize; the dictionary line recogniser's getFldKanjiMeanDistance_CHN,
 *   getLineKanjiStats_CHN, isLineMostlyNonKanji_CHN, rerecogAlnumRunsOfLine_CHN,
 *   scoreAlnumRunCut_CHN, fixBracketPairs_CHN (the bracket row of the look-alike pass),
 *   applyLineSymbolRules_CHN, applyLineCharRules_CHN, applyLineKanaRules_CHN
 *
 * A base character keeps its cell in GB where the two code sets share a row's layout: the
 * digits and letters (row 3), hiragana (row 4), katakana (row 5), Greek (row 6) and Cyrillic
 * (row 7). The other characters the passes name (symbols of row 1, kanji) have their GB codes
 * listed; the base's middle dot ・, which GB lacks, is GB's ·.
 *
 * The result-chain passes run without the rules the Chinese line passes lack: ｔ with a
 * following ｚ, ２ or Ｚ is not joined into セ (nor read again), ゛ is not joined as a voicing
 * mark (“ and ” are), the semi-voiced mark is never joined, a stroke with a dot above it never
 * becomes ｉ, and no rule makes the degree sign or the semi-voiced mark.
 */
#include "chn_line_passes.h"

#include <iterator>

#include "line_rules.h"
#include "profile/gb_code_classes.h"
#include "segmentation/line_code_set.h"

namespace eng {

namespace {

struct CodePair {
    uint16_t shiftJis, gb;
};

/* The characters outside rows 3 to 7 that the passes name, with their GB codes. */
constexpr CodePair kNamedCodes[] = {
    {0x8140, 0xA1A1},  // space
    {0x8141, 0xA1A2},  // 、
    {0x8142, 0xA1A3},  // 。
    {0x8143, 0xA3AC},  // ，
    {0x8144, 0xA3AE},  // ．
    {0x8145, 0xA1A4},  // ・ (GB ·)
    {0x8146, 0xA3BA},  // ：
    {0x8149, 0xA3A1},  // ！
    {0x814A, 0xA961},  // ゛
    {0x814B, 0xA962},  // ゜
    {0x815A, 0xA996},  // 〇
    {0x815B, 0xA960},  // ー
    {0x815E, 0xA3AF},  // ／
    {0x8163, 0xA1AD},  // …
    {0x8166, 0xA1AF},  // ’
    {0x8167, 0xA1B0},  // “
    {0x8168, 0xA1B1},  // ”
    {0x8169, 0xA3A8},  // （
    {0x816A, 0xA3A9},  // ）
    {0x8171, 0xA1B4},  // 〈
    {0x8172, 0xA1B5},  // 〉
    {0x8175, 0xA1B8},  // 「
    {0x8176, 0xA1B9},  // 」
    {0x817B, 0xA3AB},  // ＋
    {0x817C, 0xA3AD},  // －
    {0x817E, 0xA1C1},  // ×
    {0x8181, 0xA3BD},  // ＝
    {0x8183, 0xA3BC},  // ＜
    {0x8184, 0xA3BE},  // ＞
    {0x8187, 0xA1DE},  // ∞
    {0x818B, 0xA1E3},  // °
    {0x81A8, 0xA1FA},  // →
    {0x81A9, 0xA1FB},  // ←
    {0x81E7, 0xA1D2},  // ∫
    {0x88EA, 0xD2BB},  // 一
    {0x8BE3, 0xBEC5},  // 九
    {0x8C8E, 0xD4C2},  // 月
    {0x8CDC, 0xCEE5},  // 五
    {0x8CFB, 0xBFDA},  // 口
    {0x8D48, 0xB9A4},  // 工
    {0x8DCB, 0xB2C5},  // 才
    {0x8E4F, 0xC8FD},  // 三
    {0x8E6C, 0xCBC4},  // 四
    {0x8EB5, 0xC6DF},  // 七
    {0x8F5C, 0xCAAE},  // 十
    {0x8F8A, 0xCBF9},  // 所
    {0x91E6, 0xB5DA},  // 第
    {0x929A, 0xB6A1},  // 丁
    {0x93F1, 0xB6FE},  // 二
    {0x93FA, 0xC8D5},  // 日
    {0x94AA, 0xB0CB},  // 八
    {0x966D, 0xB2B7},  // 卜
    {0x97CD, 0xC1A6},  // 力
    {0x985A, 0xC1F9},  // 六
    {0x9E48, 0xD4BB},  // 曰
};

/* Rows 3 to 7 share their layout: the Shift_JIS code of a row and cell. */
uint16_t shiftJisOfRowCell(uint32_t row, uint32_t cell) {
    const uint32_t lead = 0x81 + (row - 1) / 2;
    uint32_t trail;
    if (row % 2 == 0) {
        trail = cell + 0x9E;
    } else {
        trail = cell + 0x3F;
        if (trail >= 0x7F) ++trail;
    }
    return static_cast<uint16_t>((lead << 8) | trail);
}

bool isGbFullKanaH(uint16_t c) {
    return gb::isGbKana(c) && !gb::isGbClass(gb::GbClass::SizeFitSkippedH, c);
}
bool isGbFullKanaV(uint16_t c) {
    return gb::isGbKana(c) && !gb::isGbClass(gb::GbClass::SizeFitSkippedV, c);
}

bool isGbRunSymbol(uint16_t c) {
    return gb::isGbClass(gb::GbClass::RunSymbol, c);
}

bool isGbSymbolRow(uint16_t c) {
    return gb::isGbClass(gb::GbClass::SymbolRow, c);
}

const LineCodeSet kGbLineCodes{.of = gbOfShiftJis,
                               .isKanji = gb::isGbFullSize,
                               .isFullKanaH = isGbFullKanaH,
                               .isFullKanaV = isGbFullKanaV,
                               .nineFitsSize = true,
                               .isRunSymbol = isGbRunSymbol,
                               .isUnitSign = gb::isGbUnitSign,
                               .isNumberedSymbol = gb::isGbNumberedSymbol,
                               .runPairExceptions = false,
                               .baseOf = shiftJisOfGb,
                               .isSymbolRow = isGbSymbolRow,
                               .joinsTzAsSe = false,
                               .makesDegreeOrSemiVoicedMark = false,
                               .joinsVoicingMarkGlyph = false,
                               .joinsSemiVoicedMark = false,
                               .strokeMayBeSmallI = false};

}  // namespace

uint16_t gbOfShiftJis(uint16_t code) {
    const uint32_t lead = code >> 8, trail = code & 0xFF;
    const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
    if (leadOk && trail >= 0x40 && trail <= 0xFC && trail != 0x7F) {
        uint32_t row = (lead - (lead >= 0xE0 ? 0xC1 : 0x81)) * 2 + 1;
        uint32_t cell;
        if (trail >= 0x9F) {
            ++row;
            cell = trail - 0x9E;
        } else {
            cell = trail - (trail >= 0x80 ? 0x40 : 0x3F);
        }
        if (row >= 3 && row <= 7) return static_cast<uint16_t>(((0xA0 + row) << 8) | (0xA0 + cell));
    }
    for (const CodePair &p : kNamedCodes) {
        if (p.shiftJis == code) return p.gb;
    }
    return kNoLineCode;
}

uint16_t shiftJisOfGb(uint16_t code) {
    if (code == 0) return 0;
    for (const CodePair &p : kNamedCodes) {
        if (p.gb == code) return p.shiftJis;
    }
    const uint32_t row = (code >> 8) - 0xA0u, cell = (code & 0xFFu) - 0xA0u;
    if (row < 3 || row > 7 || cell < 1 || cell > 94) return kNoLineCode;
    // Row 3 names only its digits and letters here; its other GB symbols are listed above
    // where a pass names them.
    if (row == 3 && !(gb::isGbDigit(code) || gb::isGbLatin(code))) return kNoLineCode;
    return shiftJisOfRowCell(row, cell);
}

const LineCodeSet &gbLineCodes() {
    return kGbLineCodes;
}

const LineCodeSet &lineCodeSet() {
    return kGbLineCodes;
}

}  // namespace eng

int32_t collectSizeFitPoints2_CHN(RECG *head, RECG *first) {
    return eng::countFitPointsIn(eng::kGbLineCodes, head, first);
}

void collectSizeFitPoints_CHN(RECG *head, RECG *first, float *xs, float *ys, int32_t n) {
    eng::collectFitPointsIn(eng::kGbLineCodes, head, first, xs, ys, n);
}

int isSmallFormBySize_CHN(const LINE_FLD *line, const RECG *head, const RECG *recg) {
    return eng::isSmallFormIn(eng::kGbLineCodes, line, head, recg);
}

int correctLatinCaseBySize(const LINE_FLD *line, const RECG *head, RECG *recg) {
    if (eng::fixLetterCaseIn(eng::kGbLineCodes, line, head, recg) != 0) return 1;
    return eng::fixSmallKanaIn(eng::kGbLineCodes, line, head, recg);
}

int getFldKanjiMeanDistance_CHN(const FLD *fld, int16_t *mean, int16_t *count) {
    return eng::meanKanjiKanaDistIn(eng::kGbLineCodes, fld, mean, count);
}

int getLineKanjiStats_CHN(const LINE_FLD *line, int16_t *mean, int16_t *count) {
    return eng::lineDistStatsIn(eng::kGbLineCodes, line, mean, count);
}

int isLineMostlyNonKanji_CHN(const LINE_FLD *line) {
    return eng::isLineLatinSuspectIn(eng::kGbLineCodes, line);
}

int rerecogAlnumRunsOfLine_CHN(FLD *fld, LINE_FLD *line, CPict *page, int16_t fieldMean) {
    return eng::rerecognizeLatinLineIn(eng::kGbLineCodes, fld, line, page, fieldMean);
}

int scoreAlnumRunCut_CHN(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last) {
    return eng::compareRunReadingsIn(eng::kGbLineCodes, line, fresh, first, last);
}

int fixBracketPairs_CHN(FLD *, LINE_FLD *line, RECG *head, RECG *first) {
    return eng::fixAngleBracketsIn(eng::kGbLineCodes, line, head, first);
}

int applyLineSymbolRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                             RECG *first) {
    return eng::repairResultMergesIn(eng::kGbLineCodes, page, fld, line, head, first);
}

int applyLineCharRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                           RECG *first) {
    return eng::fixLookalikesByContextIn(eng::kGbLineCodes, page, fld, line, head, first);
}

int applyLineKanaRules_CHN(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                           RECG *first) {
    return eng::fixMarksAndSmallKanaIn(eng::kGbLineCodes, page, fld, line, head, first);
}
