/*
 * classify_items.cpp: the two entry points of the field-item classification.
 *
 *   classifyFieldItems        the item list built from the fields, every rule pass over it, then
 *                             the write-back over the fields
 *   classifyFieldItemsBasic   the short form run after the fields were read again
 *   Step record               eng::itemStepTable, eng::resetItemStepTable
 *
 * The item list is a view of the FLD list that lives from its construction to its release; the
 * rules change the fields through it. The entry points go on past any rule's status (a rule out
 * of memory leaves the lists as they are), and the write-back steps work on the fields alone.
 */
#include "correction.h"
#include "engine_state.h"
#include "enomen_correct.h"
#include "correction/items_stage.h"
#include "correction/phone_postal_stage.h"
#include "correction/post_steps_stage.h"
#include "item_step_table.h"
#include "correction/correction_stage.h"

namespace eng {
namespace {

constexpr int16_t kLatinCard = 2;
constexpr int kCompanyKind = 'C';

const ItemStepTable kEngineItemSteps = {
    .upcaseRecgKindCodes = ::upcaseRecgKindCodes,
    .buildItemList = ::buildItemList,
    .sortItemListByLeftTop = ::sortItemListByLeftTop,
    .mergePhoneLabelItems = ::mergePhoneLabelItems,
    .settleMailUrlItems = ::settleMailUrlItems,
    .fixMailLetterA = ::fixMailLetterA,
    .fixMailCaseByBaseline = ::fixMailCaseByBaseline,
    .rerecogMailUrlChars = ::rerecogMailUrlChars,
    .fixUrlSlashesAndWww = ::fixUrlSlashesAndWww,
    .splitDotBeforeJp = ::splitDotBeforeJp,
    .completePostalCodeItems = ::completePostalCodeItems,
    .checkCompanyFormItems = ::checkCompanyFormItems,
    .markLogoBesideCompanyForm = ::markLogoBesideCompanyForm,
    .splitStackedCompanyForms = ::splitStackedCompanyForms,
    .splitWideVerticalPairs = ::splitWideVerticalPairs,
    .rerecogItemsAsUserFields = ::rerecogItemsAsUserFields,
    .demoteSmallCompanyItems = ::demoteSmallCompanyItems,
    .splitTouchingCompanyChars = ::splitTouchingCompanyChars,
    .pickNameLineItem = ::pickNameLineItem,
    .groupItemsDEBySuffix = ::groupItemsDEBySuffix,
    .markSmallIsolatedSegments = ::markSmallIsolatedSegments,
    .fixLetterWordsInDeptTitle = ::fixLetterWordsInDeptTitle,
    .fixKatakanaLookalikes = ::fixKatakanaLookalikes,
    .fixSmallKeInAddress = ::fixSmallKeInAddress,
    .fixKuchiRoInAddress = ::fixKuchiRoInAddress,
    .regroupSpacedItemsH = ::regroupSpacedItemsH,
    .regroupSpacedItemsV = ::regroupSpacedItemsV,
    .freeItemList = ::freeItemList,
    .completeUrlFromDomain = ::completeUrlFromDomain,
    .numberAddressBlocks = ::numberAddressBlocks,
    .applyRecgReplacementCodes = ::applyRecgReplacementCodes,
    .PostCorrect = ::PostCorrect,
};

ItemStepTable itemSteps = kEngineItemSteps;

/* A list that can be classified: not null and holding a field; the page is read by the
 * rules. */
bool classifiable(const FLD *list, const ImageInfo *image) {
    return list != nullptr && list->Np != list && list->Np != nullptr && image != nullptr;
}

/* The write-back over the fields once the item list is freed. */
void writeBack(FLD *list, ImageInfo *image, int16_t language, bool withUrl) {
    if (withUrl) itemSteps.completeUrlFromDomain(list, image);
    itemSteps.numberAddressBlocks(list, language);
    itemSteps.applyRecgReplacementCodes(list);
    itemSteps.PostCorrect(list, language);
}

}  // namespace

ItemStepTable &itemStepTable() {
    return itemSteps;
}

void resetItemStepTable() {
    itemSteps = kEngineItemSteps;
}

}  // namespace eng

using eng::itemSteps;

extern "C" {

int classifyFieldItems(FLD *list, ImageInfo *image, int16_t language) {
    if (!eng::classifiable(list, image)) return -1;
    const bool latin = language == eng::kLatinCard;
    const bool romanAddress = japaneseAddressFlag != 0;
    CPict *page = &image->pict[0];
    FLD_ITEM *items = nullptr;

    itemSteps.upcaseRecgKindCodes(list);
    itemSteps.buildItemList(list, &items);
    if (items != nullptr) {
        itemSteps.sortItemListByLeftTop(items);
        itemSteps.mergePhoneLabelItems(items, list);
        itemSteps.settleMailUrlItems(items, image, list);
        if (!latin) itemSteps.fixMailLetterA(items, page);
        if (!romanAddress) {
            itemSteps.fixMailCaseByBaseline(items, page);
            itemSteps.rerecogMailUrlChars(items, page);
        }
        itemSteps.fixUrlSlashesAndWww(items, page);
        itemSteps.splitDotBeforeJp(items, page);
        itemSteps.completePostalCodeItems(items, image);
        itemSteps.checkCompanyFormItems(items);
        itemSteps.markLogoBesideCompanyForm(items, image, list);
        if (!latin) {
            itemSteps.splitStackedCompanyForms(items, image);
            itemSteps.splitWideVerticalPairs(items, image);
            itemSteps.rerecogItemsAsUserFields(items, image);
            itemSteps.demoteSmallCompanyItems(items);
        }
        if (!romanAddress) itemSteps.splitTouchingCompanyChars(items, image);
        itemSteps.pickNameLineItem(items, image, language);
        itemSteps.groupItemsDEBySuffix(items);
        itemSteps.markSmallIsolatedSegments(items);
        itemSteps.fixLetterWordsInDeptTitle(items);
        if (!romanAddress) itemSteps.fixKatakanaLookalikes(items, image, eng::kCompanyKind);
        if (!latin) {
            itemSteps.fixSmallKeInAddress(items);
            itemSteps.fixKuchiRoInAddress(items);
            itemSteps.regroupSpacedItemsH(items, image);
            itemSteps.regroupSpacedItemsV(items, image);
        }
    }
    itemSteps.freeItemList(&items);
    eng::writeBack(list, image, language, true);
    return 0;
}

int classifyFieldItemsBasic(FLD *list, ImageInfo *image, int16_t language) {
    if (!eng::classifiable(list, image)) return -1;
    FLD_ITEM *items = nullptr;

    itemSteps.upcaseRecgKindCodes(list);
    itemSteps.buildItemList(list, &items);
    if (items != nullptr) {
        itemSteps.sortItemListByLeftTop(items);
        itemSteps.checkCompanyFormItems(items);
        if (japaneseAddressFlag == 0)
            itemSteps.fixKatakanaLookalikes(items, image, eng::kCompanyKind);
    }
    itemSteps.freeItemList(&items);
    eng::writeBack(list, image, language, false);
    return 0;
}

}  // extern "C"
