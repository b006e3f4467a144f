/*
 * rerecog_chn.cpp: the Chinese build's form of the local re-recognition passes.
 *
 *   eng::rerecogForm (the base name in this build), rerecognizeAroundRecg_CHN
 *
 * The passes of layout/ run here with the CJK classifier: a re-read by kind selects the
 * classifier subset of the kind (and the dictionary path's kind set) before it reads and the
 * default state (subset 0, kind set 20) after it, whatever the reading gave; the re-read around
 * one character selects the subset of the caller's kind set; a lattice re-read answers with the
 * alphanumeric classifier's Shift_JIS codes, which are brought over into GB
 * (convertFldListSjisToGb); the kind pass 36 reads the fields alone, and a rotated line's two
 * touching minus signs are not joined. The merges of the re-read characters judge GB codes: a
 * dash is kept unless read again as － or ＿, ﹗ counts as ！, the number kinds keep — – ー in
 * the kind-'Y' merge, the alphanumeric merge keeps an old ｌ read as １ and any old colon of a
 * label or web address, and drops the base's ｏ/ｅ and ｌ/ｔ pairs and its rule on dash runs of
 * equal ends.
 */
#include "chn_rerecog.h"
#include "chn_stage.h"
#include "enomen_kinds.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"

namespace {

constexpr int32_t kDefaultKindSet = 20;

// Kind sets 33 to 36 go with subsets 1 to 4, kind set 5 with subset 5; 0 for any other.
int32_t subsetOfKindSet(int32_t kindSet) {
    if (kindSet >= 33 && kindSet <= 36) return kindSet - 32;
    return kindSet == 5 ? 5 : 0;
}

// Before a rotated line or a kind pass is read: 33 and 34 select their subset and kind set,
// the pass 36 its subset alone.
void beforeKindRead(int32_t kindSet) {
    if (kindSet == 33 || kindSet == 34) {
        eng::selectClassifierSubset(subsetOfKindSet(kindSet));
        eng::selectCharKindSet_CHN(kindSet);
    } else if (kindSet == 36) {
        eng::selectClassifierSubset(subsetOfKindSet(kindSet));
    }
}

void afterKindRead(int32_t kindSet) {
    eng::selectClassifierSubset(0);
    if (kindSet != 36) eng::selectCharKindSet_CHN(kDefaultKindSet);
}

void beforeAroundRead(int32_t kindSet) {
    if (const int32_t subset = subsetOfKindSet(kindSet); subset != 0) {
        eng::selectClassifierSubset(subset);
    }
}

void afterAroundRead(int32_t) {
    eng::selectClassifierSubset(0);
}

bool kindPassReadsLines(int32_t kindSet) {
    return kindSet != 36;
}

// The merge rules in GB codes.
bool isBlank(uint16_t c) {
    return c < 0xA1A2;
}
bool isDash(uint16_t c) {
    return c == 0xA3AD || c == 0xA1AA || c == 0xA843 || c == 0xA960 || c == 0xD2BB;
}
bool replacesDash(uint16_t c) {
    return c == 0xA3AD || c == 0xA3DF;
}
bool isCapital(uint16_t c) {
    return c >= 0xA3C1 && c <= 0xA3DA;
}
bool isExclamation(uint16_t c) {
    return c == 0xA3A1 || c == 0xA975;
}
bool isDigit(uint16_t c) {
    return c >= 0xA3B0 && c <= 0xA3B9;
}
// （ ） － and the dashes — – ー.
bool isNumberMark(uint16_t c) {
    return c == 0xA3A8 || c == 0xA3A9 || c == 0xA3AD || c == 0xA1AA || c == 0xA843 || c == 0xA960;
}
// An old ｌ read again as １; an old colon (： ﹕ ∶) of a label or web address, whatever comes.
bool keepsAlnumPair(const RECG *old, const RECG *fresh) {
    const uint16_t i = old->code[0];
    if (i == 0xA3EC && fresh->code[0] == 0xA3B1) return true;
    const uint8_t k = kindByte(old);
    return (k == 'Z' || k == '5') && (i == 0xA3BA || i == 0xA973 || i == 0xA1C3);
}
// A hanzi (or kana): a two-byte code outside 0xA1A1..0xA3FE and 0xA6A1..0xA9FE.
bool isHanzi(uint16_t c) {
    return c >= 0x8140 && !(c >= 0xA1A1 && c <= 0xA3FE) && !(c >= 0xA6A1 && c <= 0xA9FE);
}

const eng::MergeRules kChnMergeRules = {
    isBlank, 0xA1F9, isDash,        replacesDash, false,        isCapital,
    0x20,    0xA3C0, isExclamation, isDigit,      isNumberMark, keepsAlnumPair,
    isHanzi, 0xA3CC, 0xA3EC,        0xA3AE,       0xA3DF,
};

const eng::RerecogForm kChnRerecogForm = {
    beforeKindRead,         afterKindRead, beforeAroundRead, afterAroundRead, kindPassReadsLines,
    convertFldListSjisToGb, false,         0xA1A1,           &kChnMergeRules,
    nullptr,                nullptr,
};

}  // namespace

const eng::RerecogForm &eng::rerecogForm() {
    return kChnRerecogForm;
}

int rerecognizeAroundRecg_CHN(FLD *list, RECG *recg, CPict *page, int32_t kindSet, int32_t limit) {
    return rerecognizeAroundRecg(list, recg, page, kindSet, limit);
}
