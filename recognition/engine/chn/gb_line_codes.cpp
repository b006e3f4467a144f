/*
 * gb_line_codes.cpp: the GB codes of the line passes in the Chinese build, and the Chinese
 * names of the passes that differ from the base in codes only.
 *
 *   gbOfShiftJis, gbLineCodes; lineCodeSet (the base name, this build's set)
 *   collectSizeFitPoints_CHN, collectSizeFitPoints2_CHN, isSmallFormBySize_CHN,
 *   correctLatinCaseBySize; the dictionary line recogniser's getFldKanjiMeanDistance_CHN,
 *   getLineKanjiStats_CHN, isLineMostlyNonKanji_CHN, rerecogAlnumRunsOfLine_CHN,
 *   scoreAlnumRunCut_CHN, fixBracketPairs_CHN (the bracket row of the look-alike pass)
 *
 * A base character keeps its cell in GB where the two code sets share a row's layout: the
 * digits and letters (row 3), hiragana (row 4), katakana (row 5) and Greek (row 6). The few
 * other characters the passes name (symbols of row 1, kanji) have their GB codes listed.
 */
#include "chn_line_passes.h"

#include <iterator>

#include "classifiers/classifiers_stage.h"
#include "line_rules.h"
#include "profile/gb_code_classes.h"
#include "segmentation/line_code_set.h"

namespace eng {

namespace {

struct CodePair {
    uint16_t shiftJis, gb;
};

/* The characters outside rows 3 to 6 that the passes name, with their GB codes. */
constexpr CodePair kNamedCodes[] = {
    {0x8140, 0xA1A1},  // space
    {0x8141, 0xA1A2},  // 、
    {0x8142, 0xA1A3},  // 。
    {0x8143, 0xA3AC},  // ，
    {0x8144, 0xA3AE},  // ．
    {0x8145, 0xA1A4},  // ・ (GB ·)
    {0x815B, 0xA960},  // ー
    {0x8176, 0xA1B9},  // 」
    {0x817C, 0xA3AD},  // －
    {0x81E7, 0xA1D2},  // ∫
    {0x8CFB, 0xBFDA},  // 口
    {0x8D48, 0xB9A4},  // 工
    {0x8DCB, 0xB2C5},  // 才
    {0x93FA, 0xC8D5},  // 日
    {0x97CD, 0xC1A6},  // 力
    {0x9E48, 0xD4BB},  // 曰
};

bool isGbFullKanaH(uint16_t c) {
    return gb::isGbKana(c) && !gb::isGbClass(gb::GbClass::SizeFitSkippedH, c);
}
bool isGbFullKanaV(uint16_t c) {
    return gb::isGbKana(c) && !gb::isGbClass(gb::GbClass::SizeFitSkippedV, c);
}

bool isGbRunSymbol(uint16_t c) {
    return gb::isGbClass(gb::GbClass::RunSymbol, c);
}

const LineCodeSet kGbLineCodes{
    gbOfShiftJis,  gb::isGbFullSize, isGbFullKanaH,          isGbFullKanaV, true,
    isGbRunSymbol, gb::isGbUnitSign, gb::isGbNumberedSymbol, false};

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
        if (row >= 3 && row <= 6) return static_cast<uint16_t>(((0xA0 + row) << 8) | (0xA0 + cell));
    }
    for (const CodePair &p : kNamedCodes) {
        if (p.shiftJis == code) return p.gb;
    }
    return kNoLineCode;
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
    if (line == nullptr || head == nullptr) return ENG_OK;
    for (RECG *r = first; r != nullptr && r != head; r = r->Np) {
        // A reading from a learned template within 669 is left as it is, as by the base's
        // look-alike pass whose bracket row this is.
        if ((r->recgWordB & 1) != 0 && r->dist[0] <= 669) continue;
        if (r->code[0] == 0xA3BC)
            promoteCandCode(r, 0xA1B4);  // ＜ to 〈
        else if (r->code[0] == 0xA3BE)
            promoteCandCode(r, 0xA1B5);  // ＞ to 〉
    }
    return ENG_OK;
}
