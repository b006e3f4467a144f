/*
 * rerecog_form_ksc.cpp: the Korean build's form of the local re-recognition passes (the
 * kind passes of rerecognizeWithCharKinds, the turned vertical lines and the line re-reads).
 *
 *   eng::rerecogForm (the base name in this build), eng::rerecognizeLineWithCodes_KSC,
 *   eng::isKscRereadDigit
 *
 * - Every tiny card (a line, a character's area, a turned vertical line) is laid out by the
 *   Korean user-field layout, CLGetLayoutfldFromUserfld_KSC, with the Korean chains.
 * - A kind pass selects the Korean classifier's subset of its kind (33: 1, 34: 2, 36: 4) before
 *   the lines are laid out again and subset 0 after the reading, whatever it gave; a turned line
 *   selects its subset after its layout and subset 0 after its reading. No dictionary kind set
 *   is selected: the subset alone restricts the Korean classifier.
 * - The merges judge KS X 1001 codes with the Chinese build's rules where the two code pages
 *   hold the same characters (row 1 and row 3): a dash (－ ― 一) is kept unless read again as
 *   － or ＿, a capital over its own small letter keeps the old run, ＠ and ！ keep it too, the
 *   number kinds keep their digits and （ ） － ―. The digit test of the number kinds is the
 *   Korean one: ０ to ９ and the letters Ａ Ｇ Ｈ Ｉ ａ ｇ ｈ (look-alikes of digits in phone
 *   numbers). No old/new pair is kept for itself (no ｌ read as １, no colon of a label).
 * - The re-read lines are cut with the KS blank 0xA1A1, so that is the blank the merges pass
 *   over and leave out of the mean distances (with the engine's blank, a re-read that found
 *   only gaps had the best mean and replaced a whole read line by blanks). The space test of
 *   the results is true for the KS blank, the full-width space 0x8140 and ※ 0x81A6.
 * - The re-read around one character (rerecognizeAroundRecg, which the Korean passes reach
 *   through the correction services: the digit neighbours of postal codes and addresses, the
 *   digits of numbers, the mail and web characters) reads with the classifier subset of the
 *   caller's kind set, as the Chinese build's re-read does: digits (5) subset 5, mail (33) 1, web
 *   and address (34) 2, telephone numbers (35) 3; any other kind set leaves the subset as it is.
 *   Subset 0 is selected after the reading, whatever it gave. Without the subset a digit re-read
 *   answered with the whole Korean set, Hangul included.
 */
#include "enomen_ksc.h"
#include "ksc_stage.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"
#include "profile/ksc_code_classes.h"
#include "rerecog_ksc.h"

namespace {

// Kind sets 33, 34 and 36 go with subsets 1, 2 and 4; 0 for any other.
int32_t subsetOfKindSet(int32_t kindSet) {
    return kindSet == 33 || kindSet == 34 || kindSet == 36 ? kindSet - 32 : 0;
}

void beforeKindRead(int32_t kindSet) {
    if (const int32_t subset = subsetOfKindSet(kindSet); subset != 0) {
        eng::selectClassifierSubset_KSC(subset);
    }
}

void afterKindRead(int32_t) {
    eng::selectClassifierSubset_KSC(0);
}

// The classifier subset of a kind set of the re-read around one character; 0 for none.
int32_t subsetOfAroundKindSet(int32_t kindSet) {
    switch (kindSet) {
        case 5:
            return 5;
        case 33:
            return 1;
        case 34:
            return 2;
        case 35:
            return 3;
        default:
            return 0;
    }
}

void beforeAroundRead(int32_t kindSet) {
    if (const int32_t subset = subsetOfAroundKindSet(kindSet); subset != 0) {
        eng::selectClassifierSubset_KSC(subset);
    }
}

void afterAroundRead(int32_t) {
    eng::selectClassifierSubset_KSC(0);
}

bool kindPassReadsLines(int32_t) {
    return true;
}

int16_t layOutUserFields(CellStruct *cells, ImageInfo *info, CPict *textPict,
                         RuledLinePair *ruledLines, FLD *exclude) {
    return CLGetLayoutfldFromUserfld_KSC(cells, info, textPict, ruledLines, exclude);
}

// The blank of the merges: the KS blank and every code below it (one-byte codes and the
// engine's full-width space).
bool isBlank(uint16_t c) {
    return c <= eng::ks::kBlank;
}
bool isSpace(uint16_t c) {
    return c == eng::ks::kBlank || c == 0x8140 || c == 0x81A6;
}
// － ― 一
bool isDash(uint16_t c) {
    return c == 0xA3AD || c == 0xA1AA || c == 0xECE9;
}
// － ＿
bool replacesDash(uint16_t c) {
    return c == 0xA3AD || c == 0xA3DF;
}
bool isCapital(uint16_t c) {
    return c >= 0xA3C1 && c <= 0xA3DA;
}
bool isExclamation(uint16_t c) {
    return c == 0xA3A1;
}
// （ ） － ―
bool isNumberMark(uint16_t c) {
    return c == 0xA3A8 || c == 0xA3A9 || c == 0xA3AD || c == 0xA1AA;
}
bool keepsNoPair(const RECG *, const RECG *) {
    return false;
}
// A full-size character: a two-byte code outside the symbol rows 0xA1A1..0xA3FE and
// 0xA6A1..0xA9FE (Hangul, hanja, kana).
bool isFullSize(uint16_t c) {
    return c >= 0x8140 && !(c >= 0xA1A1 && c <= 0xA3FE) && !(c >= 0xA6A1 && c <= 0xA9FE);
}

const eng::MergeRules kKscMergeRules = {
    isBlank,
    0xA1D8,  // ※
    isDash,        replacesDash,          false,        isCapital,   0x20,
    0xA3C0,  // ＠
    isExclamation, eng::isKscRereadDigit, isNumberMark, keepsNoPair, isFullSize,
    0xA3CC,  // Ｌ
    0xA3EC,  // ｌ
    0xA3AE,  // ．
    0xA3DF,  // ＿
};

const eng::RerecogForm kKscRerecogForm = {
    beforeKindRead,  afterKindRead,   beforeAroundRead, afterAroundRead, kindPassReadsLines, nullptr,
    false,
    eng::ks::kBlank, &kKscMergeRules, layOutUserFields, isSpace,
};

}  // namespace

/* ０ to ９ (0xA3B0..0xA3B9), and the letters from 0xA3C1 whose bit is set in 0xC1000001C1: bit i
 * stands for 0xA3C1 + i, so Ａ Ｇ Ｈ Ｉ (bits 0, 6, 7, 8) and ａ ｇ ｈ (bits 32, 38, 39). */
bool eng::isKscRereadDigit(uint16_t c) {
    if (c >= 0xA3B0 && c <= 0xA3B9) return true;
    constexpr uint64_t kLetters = 0xC1000001C1ULL;
    const int32_t bit = static_cast<int32_t>(c) - 0xA3C1;
    return bit >= 0 && bit < 64 && ((kLetters >> bit) & 1U) != 0;
}

const eng::RerecogForm &eng::rerecogForm() {
    return kKscRerecogForm;
}

/*
 * rerecognizeLineWithCodes_KSC
 *   The engine's rerecognizeLineWithCodes as this build runs it: the line's box laid out by
 *   CLGetLayoutfldFromUserfld_KSC (through the form), its lines read, the ※ runs of the result
 *   spliced into the card whatever else the tiny card holds (its list of restored pieces
 *   included), the words of the tables marked. Arguments and statuses those of the engine's.
 */
int eng::rerecognizeLineWithCodes_KSC(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                                      int32_t count, const uint16_t *codes2, int32_t count2,
                                      uint8_t kind, int32_t writeMode) {
    return rerecognizeLineWithCodes(list, line, page, codes, count, codes2, count2, kind,
                                    writeMode);
}
