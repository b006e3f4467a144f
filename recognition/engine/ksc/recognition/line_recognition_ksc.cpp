/*
 * line_recognition_ksc.cpp: the Korean build's box readers and best-path step.
 *
 *   Best path     relaxCutGraphNode_KSC, relaxCutGraphRun_KSC; relaxCutNode (adapter: the base's
 *                 cut_node.cpp is left out, so bestPathOverRun weighs by distance alone)
 *   Box readers   recogCharBox, recogRecgAlternatives (adapters: the base's
 *                 classifiers/box_reading.cpp is left out)
 *   Classifier    recognizeFieldLinesByClassifier_KSC, correctLatinCaseInChain_KSC,
 *   line path     correctLatinCaseBySize (the syllable join and the candidate fold after
 *                 the best path: syllable_pieces_ksc.cpp, candidate_slots_ksc.cpp)
 *   Line passes   eng::kscLineCodes, eng::lineCodeSet (the base's line_code_set_base.cpp is
 *                 left out), applyRecognitionRules_KSC, applyLinePostRules_KSC,
 *                 compareChainSegmentations_KSC
 *   Line size     accumulateCharSizeStats_KSC, collectSizeSamples_KSC (the collectors that
 *                 measureLineCharSizes calls in this build)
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
#include "profile/ksc_code_classes.h"
#include "base/engine_state.h"
#include "segmentation/build_forms.h"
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

/* The engine's characters as the rules name them, but the space: this build's blank. */
uint16_t ksOf(uint16_t base) {
    return base == 0x8140 ? eng::ks::kBlank : base;
}
uint16_t ksBaseOf(uint16_t c) {
    return c == eng::ks::kBlank ? uint16_t{0x8140} : c;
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
 * as the engine names them (of and baseOf are the identity but for the space, the blank
 * 0xA1A1); the small-kana pass's bracket rule looks at the next character only. */
const eng::LineCodeSet &eng::kscLineCodes() {
    static const LineCodeSet set = [] {
        LineCodeSet k = kShiftJisLineCodes;
        k.of = ksOf;
        k.baseOf = ksBaseOf;
        k.isKanji = ksIdeograph;
        k.isSymbolRow = ksSymbolRow;
        k.isRunSymbol = isKsSymbol;
        k.classes = &kKsLineClasses;
        k.bracketBeforeSmallA = false;
        k.countSizes = accumulateCharSizeStats_KSC;
        k.collectSizes = collectSizeSamples_KSC;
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

/* ---- The classifier line path ---- */

namespace {

/* A record refined by size: a proper rectangle read above 669. */
constexpr int16_t kRefineAbove = 669;

/* One line: every record of the working list (and its ring of alternatives) read by the Korean
 * classifier, the line measured, letter case and small forms settled by size, the result chain
 * built along the best path, a Hangul syllable's pieces on it joined again
 * (joinSyllablePieces_KSC), each list folded to one code per shape (foldTwinCandidates_KSC).
 * 1, -110 when the result chain cannot be built, or a step's
 * status. */
int recognizeLineByClassifier_KSC(CPict *page, FLD *fld, LINE_FLD *line) {
    setLineStatsFromLine(line);
    RECG *head = line->Rp;
    if (head != nullptr) {
        for (RECG *r = head->Np; r != head; r = r->Np) {
            const int status = recognizeRecgChainByClassifier_KSC(head, r);
            if (status != ENG_OK) return status;
        }
        measureLineCharSizes(head, head->Np);
        correctLatinCaseInChain_KSC(line, head, head->Np);
    }
    if (line->Rrp != nullptr) {
        clearLineAltLinks(line);
        freeRecgList(&line->Rrp);
    }
    if (head != nullptr && buildBestPathChain(&fld->mode, line, head, &line->Rrp) != ENG_OK) {
        return LINE_RECG_NO_MEMORY;
    }
    const int status = joinSyllablePieces_KSC(page, fld, line);
    if (status != ENG_OK) return status;
    return foldTwinCandidates_KSC(page, fld, line);
}

}  // namespace

int correctLatinCaseBySize(const LINE_FLD *line, const RECG *head, RECG *recg) {
    if (eng::fixLetterCaseIn(eng::kscLineCodes(), line, head, recg) != 0) return 1;
    return eng::fixSmallKanaIn(eng::kscLineCodes(), line, head, recg);
}

/*
 * correctLatinCaseInChain_KSC
 *   Notes:
 *   1. The walk is the refinement's order (each record's ring of alternatives first, not
 *      followed from a forced cut); it loops along the chain and recurses only into a ring,
 *      so a long line does not deepen the stack.
 *   2. No full-stop check before the case rule.
 */
void correctLatinCaseInChain_KSC(const LINE_FLD *line, RECG *head, RECG *recg) {
    if (line == nullptr) return;
    eng::forEachInRefineOrder(head, recg, [&](RECG *r) {
        if (!(r->box[2] > r->box[0] && r->box[3] > r->box[1]) || r->dist[0] <= kRefineAbove) {
            return;
        }
        correctLatinCaseBySize(line, head, r);
    });
}

int recognizeFieldLinesByClassifier_KSC(CPict *page, FLD *fld) {
    if (page == nullptr || fld == nullptr || fld->Lp == nullptr) return LINE_RECG_BAD_INPUT;
    eng::classifier.page = {page->data, page->cje, page->height};
    int status = eng::loadFieldIntoLineState(fld, fld->mode.kindTag);
    if (status != ENG_OK) return status;
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp && status == ENG_OK; line = line->Np) {
        status = recognizeLineByClassifier_KSC(page, fld, line);
    }
    for (LINE_FLD *line = fld->Lp->Np; line != fld->Lp; line = line->Np) clearLineAltLinks(line);
    return status;
}

/* ---- The line-size collectors ---- */

namespace {

/* The letters and digits the collectors name (the engine's row 3) in KS X 1001 row 3, every
 * other character as the line codes name it. */
uint16_t ksSizeCodeOf(uint16_t base) {
    if (base >= 0x824F && base <= 0x8258) return static_cast<uint16_t>(base - 0x824F + 0xA3B0);
    if (base >= 0x8260 && base <= 0x8279) return static_cast<uint16_t>(base - 0x8260 + 0xA3C1);
    if (base >= 0x8281 && base <= 0x829A) return static_cast<uint16_t>(base - 0x8281 + 0xA3E1);
    return ksOf(base);
}
/* Full-size kana: the KS kana rows, besides the engine's test with its Shift_JIS small-kana
 * exclusions. */
bool ksFullKanaH(uint16_t c) {
    return ksHiragana(c) || ksKatakana(c) || eng::kShiftJisLineCodes.isFullKanaH(c);
}
bool ksFullKanaV(uint16_t c) {
    return ksHiragana(c) || ksKatakana(c) || eng::kShiftJisLineCodes.isFullKanaV(c);
}

const eng::LineCodeSet &kscSizeCodes() {
    static const eng::LineCodeSet set = [] {
        eng::LineCodeSet k = eng::kscLineCodes();
        k.of = ksSizeCodeOf;
        k.isFullKanaH = ksFullKanaH;
        k.isFullKanaV = ksFullKanaV;
        k.countSizes = nullptr;
        k.collectSizes = nullptr;
        return k;
    }();
    return set;
}

}  // namespace

int32_t accumulateCharSizeStats_KSC(RECG *head, RECG *first) {
    return eng::countFitPointsIn(kscSizeCodes(), head, first);
}

void collectSizeSamples_KSC(RECG *head, RECG *first, float *xs, float *ys, int32_t n) {
    eng::collectFitPointsIn(kscSizeCodes(), head, first, xs, ys, n);
}
