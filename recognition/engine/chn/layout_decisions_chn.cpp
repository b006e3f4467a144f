/*
 * layout_decisions_chn.cpp: the Chinese build's layout decisions by shape and by reading sample
 * boxes (layout/layout_decision_form.h), and the names the Chinese steps give them.
 *
 *   Form       eng::layoutDecisionForm, kChnLayoutDecisions
 *   Names      isLatinTextRegion, isSplitRecognitionBetter_CHN,
 *              confirmTextBlockBySampleRecognition, mergeStackedMembersV
 *
 * A layout step reads boxes with the whole classifier (subset 0) while a classifier mode is set
 * and under its kind set with zoom mode 2 on the dictionary path (prepareLayoutBoxReading_CHN);
 * the small-character split sets zoom mode 2 in both. In classifier modes 100 and 200 a box
 * that fails the box classification only by its width passes when it is at most three times
 * the character size wide. The script decision classes GB codes (the full-width zero and the
 * letters O and o counted), the stacked columns of a vertical group are merged in top order,
 * and the number punctuation is GB's.
 */
#include "chn_layout.h"

#include "chn_stage.h"
#include "enomen_chn.h"
#include "gb_code_classes.h"
#include "layout/layout_decision_form.h"

namespace {

using eng::gb::GbClass;
using eng::gb::isGbClass;

int prepareChnBoxReading(int32_t kindSet, bool zoomAlways) {
    const int status = prepareLayoutBoxReading_CHN(kindSet);
    if (status < 1 || !zoomAlways || eng::getClassifierMode() == 0) return status;
    return eng::setCharZoomMode_CHN(2);
}

bool chnWideBoxesPass() {
    const int32_t mode = eng::getClassifierMode();
    return mode == 100 || mode == 200;
}

bool gbLetter(uint16_t c) {
    return isGbClass(GbClass::Latin, c);
}

eng::ScriptClass chnScriptClass(const RECG &r, int pass) {
    const uint16_t c1 = r.code[0];
    if (isGbClass(GbClass::RunSymbol, c1) || c1 == 0xA2AF || c1 == 0xA2DD ||
        (pass == 1 && c1 == 0xA2F7)) {
        return eng::ScriptClass::None;
    }
    if (gbLetter(c1) || (r.candCount > 1 && gbLetter(r.code[1]) && r.dist[1] < 800))
        return eng::ScriptClass::Letter;
    if (isGbClass(GbClass::Digit, c1)) return eng::ScriptClass::Digit;
    if (eng::gb::isGbFullSize(c1) || eng::gb::isGbHiragana(c1) || eng::gb::isGbKatakana(c1))
        return eng::ScriptClass::Native;
    return eng::ScriptClass::None;
}

}  // namespace

const eng::LayoutDecisionForm kChnLayoutDecisions = {
    prepareChnBoxReading,
    chnWideBoxesPass,
    chnScriptClass,
    true,
    {0xA1A2, 0xA1A3, 0xA3AC, 0xA3AE},
    0xA3B0,
    0xA3B9,
    0xA3AC,
    0xA3AE,
};

const eng::LayoutDecisionForm &eng::layoutDecisionForm() {
    return kChnLayoutDecisions;
}

int isLatinTextRegion(LayoutContext *ctx) {
    return eng::detectLatinScriptAs(kChnLayoutDecisions, ctx);
}

int isSplitRecognitionBetter_CHN(const COMP_BOX *lines, CPict *page) {
    return eng::charsRecogniseApartAs(kChnLayoutDecisions, lines, page);
}

int confirmTextBlockBySampleRecognition(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                                        const int32_t *rect) {
    return eng::classifyRegionBySampleRecognitionAs(kChnLayoutDecisions, regionClass, ctx, page,
                                                    rect);
}

int mergeStackedMembersV(COMP_BOX *block) {
    return eng::joinSameRowLinesVAs(kChnLayoutDecisions, block);
}
