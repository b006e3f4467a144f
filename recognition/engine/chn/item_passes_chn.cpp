/*
 * item_passes_chn.cpp: base item passes of the classification in the Chinese build's form.
 *
 *   Company forms   markLogoBesideCompanyForm_CHN, rerecogItemsAsUserFields_CHN
 *   Letter words    fixLetterWordsInDeptTitle_CHN
 *   Domain dots     splitDotBeforeJp_CHN
 *   Telephones      mergePhoneLabelItems_CHN
 *   The name line   pickNameLineItem_CHN
 *   Mail readings   fixMailLetterA_CHN, fixMailCaseByBaseline_CHN, rerecogRecgRotated270_CHN,
 *                   fixUrlSlashesAndWww_CHN, rerecogMailUrlChars_CHN, settleMailUrlItems_CHN
 *
 * Each is the base body (correction/item_forms.h) with the GB tables and codes: the company
 * forms and the title and department fixes of chn_item_tables.cpp, the ending "ｃｎ" in place of
 * "ｊｐ".
 */
#include "chn_items.h"
#include "chn_stage.h"
#include "chn_rerecog.h"
#include "correction/correction_services.h"
#include "profile/gb_code_classes.h"

namespace eng {
namespace item_passes_chn {

constexpr int32_t kUrlKindSet = 34;
constexpr int32_t kUrlSubset = 2;
constexpr int32_t kDefaultKindSet = 20;

uint16_t firstCodeOf(const RECG *r) {
    return r != nullptr && r->candCount > 0 ? r->code[0] : 0;
}

/* The longest row of the title and department fixes spelt from chars[at]. */
int deptFixAt(RECG *const *chars, int n, int at, const uint16_t **word) {
    const DeptTitleFix *best = nullptr;
    for (const DeptTitleFix *f = deptTitleFixes_CHN; f->length > 0; ++f) {
        if (at + f->length > n || (best != nullptr && best->length >= f->length)) continue;
        bool same = true;
        for (int i = 0; i < f->length && same; ++i) {
            same = firstCodeOf(chars[at + i]) == f->misread[i];
        }
        if (same) best = f;
    }
    if (best == nullptr) return 0;
    *word = best->word;
    return best->length;
}

/* Hanzi (any code outside the symbol rows), digits, hiragana and katakana. */
bool isDeptNeighbour(uint16_t c) {
    return !gb::isGbSymbolRow(c) || gb::isGbDigit(c) || gb::isGbKana(c);
}

/* The name's characters: hanzi, hiragana and katakana. */
bool isHanziOrKana(uint16_t c) {
    return !gb::isGbSymbolRow(c) || gb::isGbKana(c);
}
bool isLatin(uint16_t c) {
    return gb::isGbLatin(c);
}
/* Narrow symbols, Latin letters and digits keep a line from joining the name. */
bool breaksNameText(uint16_t c) {
    return gb::isGbClass(gb::GbClass::RunSymbol, c) || gb::isGbLatin(c) || gb::isGbDigit(c);
}

/* Subset 1 with kind set 33, 2 with 34, 0 otherwise. */
void selectSubsetOfKindSet(int32_t kindSet) {
    selectClassifierSubset(kindSet == 33 ? 1 : kindSet == 34 ? kUrlSubset : 0);
}

bool isNarrowSymbol(uint16_t c) {
    return gb::isGbClass(gb::GbClass::RunSymbol, c);
}
/* Read again: codes outside the symbol, digit, Latin and hiragana rows; not the space. */
bool isMailRereadable(uint16_t c) {
    return c < 0xA1A1 || c > 0xA49F;
}

int splitSequence(RECG *recg, uint8_t direction) {
    return splitBoxByCodeTable(recg, direction);
}

/* The GB codes of the base's characters (the same cells of GB row 3 for letters and digits). */
const MailCharCodes kChnCodes = {
    .smallA = 0xA3E1,
    .capitalA = 0xA3C1,
    .digit0 = 0xA3B0,
    .digit9 = 0xA3B9,
    .smallD = 0xA3E4,
    .smallG = 0xA3E7,
    .smallI = 0xA3E9,
    .smallJ = 0xA3EA,
    .smallL = 0xA3EC,
    .smallO = 0xA3EF,
    .smallP = 0xA3F0,
    .smallQ = 0xA3F1,
    .smallV = 0xA3F6,
    .smallW = 0xA3F7,
    .smallY = 0xA3F9,
    .capitalI = 0xA3C9,
    .capitalJ = 0xA3CA,
    .capitalO = 0xA3CF,
    .capitalP = 0xA3D0,
    .capitalW = 0xA3D7,
    .dot = 0xA3AE,
    .middleDot = 0xA1A4,
    .wideDot = 0xA967,
    .openQuote = 0xA1AE,
    .closeQuote = 0xA1AF,
    .at = 0xA3C0,
    .openParen = 0xA3A8,
    .closeParen = 0xA3A9,
    .slash = 0xA3AF,
    .colon = 0xA3BA,
    .wave = 0xA1AB,
    .longVowel = 0xA960,
    .vBar = 0xA3FC,
    .minus = 0xA3AD,
    .underscore = 0xA3DF,
    .extraToA = 0xA3D1,  // Ｑ
    .dOpening = 0xA3CA,  // Ｊ
    .nineForAt = 0xA3B9,
    .atAmongCands = true,
    .convertCode = convertSjisSymbolToGb,
    .splitSequence = splitSequence,
    .isSymbol = isNarrowSymbol,
    .isRereadable = isMailRereadable,
    .convert = convertRecgSjisToGb,
    .onKindSet = selectSubsetOfKindSet,
    .xHeightLetters = "aegmnqry",
    .sureHeightCaseRule = true,
    .nineToG = false,
};

/* Kind set 20 and subset 0 again after a pass that selected others. */
void leaveKindSets() {
    correctionServices().selectCharKindSet(kDefaultKindSet);
    selectClassifierSubset(0);
}

}  // namespace item_passes_chn

int fixMailLetterA_CHN(FLD_ITEM *items, CPict *page) {
    // ｏ, ｑ and Ｑ read again; the reading converted, 'ａ' first makes the character 'ａ'.
    const int status = fixMailLetterAAs(items, page, item_passes_chn::kChnCodes);
    item_passes_chn::leaveKindSets();
    return status;
}

int fixMailCaseByBaseline_CHN(FLD_ITEM *items, CPict *page) {
    const int status = fixMailCaseByBaselineAs(items, page, item_passes_chn::kChnCodes);
    item_passes_chn::leaveKindSets();
    return status;
}

int rerecogRecgRotated270_CHN(CPict *page, RECG *recg) {
    return rerecogRecgRotated270As(page, recg, convertRecgSjisToGb);
}

int fixUrlSlashesAndWww_CHN(FLD_ITEM *items, CPict *page) {
    using namespace item_passes_chn;
    if (items == nullptr) return 0;
    CorrectionServices &services = correctionServices();
    services.selectCharKindSet(kUrlKindSet);
    selectClassifierSubset(kUrlSubset);
    const int status = fixUrlSlashesAndWwwAs(items, page, kChnCodes);
    leaveKindSets();
    return status;
}

int settleMailUrlItems_CHN(FLD_ITEM *items, ImageInfo *image, FLD *list) {
    // Sub-fields read again converted to GB; the labelled mail step with language 1 on a turned
    // segment and 2 on a long line; no mail mark split off; the underscore ＿.
    static const MailItemForm form = {convertFldListSjisToGb, 1, 2, false, 0xA3DF};
    const int status = settleMailUrlItemsAs(items, image, list, form);
    item_passes_chn::leaveKindSets();
    return status;
}

int rerecogMailUrlChars_CHN(FLD_ITEM *items, CPict *page) {
    const int status = rerecogMailUrlCharsAs(items, page, item_passes_chn::kChnCodes);
    item_passes_chn::leaveKindSets();
    return status;
}

int pickNameLineItem_CHN(FLD_ITEM *items, ImageInfo *, int language) {
    static const NameLineForm form = {item_passes_chn::isHanziOrKana, item_passes_chn::isLatin,
                                      item_passes_chn::breaksNameText};
    return pickNameLineItemAs(items, language, form);
}

int mergePhoneLabelItems_CHN(FLD_ITEM *items, FLD *list) {
    static const PhoneWordForm form = {&phoneWords_CHN[0][0],       29,
                                       &phoneAnnotations_CHN[0][0], 60,
                                       &qualityMarkWords_CHN[0][0], qualityMarkLengths_CHN,
                                       gb::isGbUpperLatin};
    return mergePhoneLabelItemsAs(items, list, form);
}

int markLogoBesideCompanyForm_CHN(FLD_ITEM *items, ImageInfo *page, FLD *list) {
    return markLogoBesideCompanyFormAs(items, page, list, companyForms_CHN);
}

int rerecogItemsAsUserFields_CHN(FLD_ITEM *items, ImageInfo *page) {
    return rerecogItemsAsUserFieldsAs(items, page, companyForms_CHN);
}

int fixLetterWordsInDeptTitle_CHN(FLD_ITEM *items) {
    return fixLetterWordsInDeptTitleAs(
        items, {item_passes_chn::deptFixAt, item_passes_chn::isDeptNeighbour});
}

int splitDotBeforeJp_CHN(FLD_ITEM *items, CPict *page) {
    using namespace item_passes_chn;
    if (items == nullptr) return 0;
    CorrectionServices &services = correctionServices();
    services.selectCharKindSet(kUrlKindSet);
    selectClassifierSubset(kUrlSubset);
    // ｃ or Ｃ, then ｎ or Ｎ; a full stop or a middle dot before them is the dot already.
    const DotPairForm cn = {{0xA3E3, 0xA3C3}, {0xA3EE, 0xA3CE}, {0xA3AE, 0xA1A4}, 0xA3AE};
    const int status = splitDotBeforePairAs(items, page, cn);
    services.selectCharKindSet(kDefaultKindSet);
    selectClassifierSubset(0);
    return status;
}

}  // namespace eng
