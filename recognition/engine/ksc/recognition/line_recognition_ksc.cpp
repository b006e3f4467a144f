/*
 * line_recognition_ksc.cpp: the Korean build's box readers and best-path step.
 *
 *   Best path     relaxCutGraphNode_KSC, relaxCutGraphRun_KSC; relaxCutNode (adapter: the base's
 *                 cut_node.cpp is left out, so bestPathOverRun weighs by distance alone)
 *   Box readers   recogCharBox, recogRecgAlternatives (adapters: the base's
 *                 classifiers/box_reading.cpp is left out)
 *   Line passes   eng::kscLineCodes, eng::lineCodeSet (the base's line_code_set_base.cpp is
 *                 left out), applyRecognitionRules_KSC, applyLinePostRules_KSC,
 *                 compareChainSegmentations_KSC
 *
 * A box is read by the Korean classifier while a classifier mode is set, by the dictionary
 * path otherwise; the segmentation's cache is the Chinese build's (recognition_cache.cpp,
 * recognizeBoxCached_CHN), compiled here, whose classifier reader reaches
 * recognizeBoxByClassifier_KSC.
 */
#include "enomen.h"
#include "ksc_segmentation.h"
#include "ksc_stage.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/line_code_set.h"

namespace {

/* The neighbour classes of the line rules in KS X 1001 codes. The kana rows and the numerals
 * are the codes the rules name, compared as they stand. */
bool inRange(uint16_t c, uint16_t first, uint16_t last) {
    return c >= first && c <= last;
}
bool ksDigit(uint16_t c) {
    return inRange(c, 0xA3B0, 0xA3B9);
}
bool ksUpper(uint16_t c) {
    return inRange(c, 0xA3C1, 0xA3DA);
}
bool ksLower(uint16_t c) {
    return inRange(c, 0xA3E1, 0xA3FA);
}
bool ksHiragana(uint16_t c) {
    return inRange(c, 0xA4A1, 0xA4F3);
}
bool ksKatakana(uint16_t c) {
    return inRange(c, 0xA5A1, 0xA5F4);
}
bool ksKatakanaWide(uint16_t c) {
    return inRange(c, 0xA5A1, 0xA5F6);
}
/* 一 二 三 四 五 六 (six codes), the pair 0xB0CB and 0xBEC5, and 0xCAAE. */
bool ksNumeralIdeograph(uint16_t c) {
    switch (c) {
        case 0xD2BB: case 0xB6FE: case 0xC8FD: case 0xCBC4: case 0xCEE5: case 0xC6DF:
        case 0xB0CB: case 0xBEC5: case 0xCAAE:
            return true;
        default:
            return false;
    }
}
/* The symbol rows: 0xA1A0-0xA1FF, 0xA3A0-0xA3FF, 0xA6D9-0xA6FF, 0xA9A0-0xA9FF. */
bool ksSymbolRow(uint16_t c) {
    return inRange(c, 0xA1A0, 0xA1FF) || inRange(c, 0xA3A0, 0xA3FF) ||
           inRange(c, 0xA6D9, 0xA6FF) || inRange(c, 0xA9A0, 0xA9FF);
}
/* An ideograph: any code outside 0xA1A0-0xA9FF (Hangul syllables and hanja). */
bool ksIdeograph(uint16_t c) {
    return !inRange(c, 0xA1A0, 0xA9FF);
}

constexpr eng::LineClasses kKsLineClasses = {
    .isDigit = ksDigit,
    .isUpper = ksUpper,
    .isLower = ksLower,
    .isHiragana = ksHiragana,
    .isKatakana = ksKatakana,
    .isKatakanaWide = ksKatakanaWide,
    .isNumeralIdeograph = ksNumeralIdeograph,
};

/* No context factor: every node weighs its distance alone. */
float unitFactor(const fmode *, const LINE_FLD *, const RECG *, const RECG *) {
    return 1.0f;
}

}  // namespace

int relaxCutGraphNode_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                          CutPathNode *nodes, int32_t i) {
    return eng::relaxCutNodeBy(unitFactor, mode, line, head, p, after, nodes, i);
}

int relaxCutGraphRun_KSC(const fmode *mode, LINE_FLD *line, RECG *head, RECG *first, RECG *after) {
    return bestPathOverRun(mode, line, head, first, after);
}

/* ---- The base names (bindings.list adapters) ---- */

int relaxCutNode(const fmode *mode, LINE_FLD *line, RECG *head, RECG *p, RECG *after,
                 CutPathNode *nodes, int32_t i) {
    return relaxCutGraphNode_KSC(mode, line, head, p, after, nodes, i);
}

int recogCharBox(CPict *page, RECG *recg, LINE_FLD *line, int16_t) {
    if (page == nullptr || recg == nullptr) return ENG_ERR_DIC_MEMORY;
    if (eng::getClassifierMode() != 0) return recognizeBoxByClassifier_KSC(page, recg);
    return recognizeBoxByDictionary(page, recg, line);
}

int recogRecgAlternatives(RECG *head, RECG *recg, LINE_FLD *line, int16_t) {
    if (eng::getClassifierMode() != 0) return recognizeRecgChainByClassifier_KSC(head, recg);
    return recognizeChainByDictionary(head, recg, line);
}

/* ---- Line passes ---- */

/* The base's set with the Korean classes: the rules' key codes and the codes they write stay
 * as the engine names them (of and baseOf are the identity); the small-kana pass's bracket rule
 * looks at the next character only. */
const eng::LineCodeSet &eng::kscLineCodes() {
    static const LineCodeSet set = [] {
        LineCodeSet k = kShiftJisLineCodes;
        k.isKanji = ksIdeograph;
        k.isSymbolRow = ksSymbolRow;
        k.isRunSymbol = isKsSymbol;
        k.classes = &kKsLineClasses;
        k.bracketBeforeSmallA = false;
        return k;
    }();
    return set;
}

const eng::LineCodeSet &eng::lineCodeSet() {
    return kscLineCodes();
}

int applyRecognitionRules_KSC(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                              RECG *first) {
    return eng::fixLookalikesByContextIn(eng::kscLineCodes(), page, fld, line, head, first);
}

int applyLinePostRules_KSC(const CharPage *page, FLD *fld, LINE_FLD *line, RECG *head,
                           RECG *first) {
    return eng::fixMarksAndSmallKanaIn(eng::kscLineCodes(), page, fld, line, head, first);
}

int compareChainSegmentations_KSC(LINE_FLD *line, RECG *fresh, RECG *first, RECG *last) {
    return eng::compareRunReadingsIn(eng::kscLineCodes(), line, fresh, first, last);
}
