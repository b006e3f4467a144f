/*
 * item_passes_chn.cpp: base item passes of the classification in the Chinese build's form.
 *
 *   Company forms   markLogoBesideCompanyForm_CHN, rerecogItemsAsUserFields_CHN
 *   Letter words    fixLetterWordsInDeptTitle_CHN
 *   Domain dots     splitDotBeforeJp_CHN
 *   Telephones      mergePhoneLabelItems_CHN
 *   The name line   pickNameLineItem_CHN
 *   Mail readings   fixMailLetterA_CHN, rerecogRecgRotated270_CHN, fixUrlSlashesAndWww_CHN
 *
 * Each is the base body (correction/item_forms.h) with the GB tables and codes: the company
 * forms and the title and department fixes of chn_item_tables.cpp, the ending "ｃｎ" in place of
 * "ｊｐ".
 */
#include "chn_items.h"
#include "chn_stage.h"
#include "code_conversion_provisional.h"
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

}  // namespace item_passes_chn

int fixMailLetterA_CHN(FLD_ITEM *items, CPict *page) {
    // ｏ, ｑ and Ｑ read again; the reading converted, 'ａ' first makes the character 'ａ'.
    return fixMailLetterAAs(items, page, {{0xA3EF, 0xA3F1, 0xA3D1}, 0xA3E1, convertRecgSjisToGb});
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
    // ｗ ｖ ｙ ／ Ｗ
    const int status = fixUrlSlashesAndWwwAs(
        items, page, {0xA3F7, 0xA3F6, 0xA3F9, 0xA3AF, 0xA3D7, convertRecgSjisToGb});
    services.selectCharKindSet(kDefaultKindSet);
    selectClassifierSubset(0);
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
