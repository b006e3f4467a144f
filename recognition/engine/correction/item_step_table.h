/*
 * item_step_table.h: the rules that the two item-classification entry points run, through one
 * record (a seam for tests).
 *
 *   eng::ItemStepTable, eng::itemStepTable, eng::resetItemStepTable
 *
 * classifyFieldItems and classifyFieldItemsBasic call every rule through this record, so that a
 * test can log the order and the conditions of the passes; it starts with the engine's
 * functions, and resetItemStepTable puts them back.
 */
#ifndef ENOMEN_ITEM_STEP_TABLE_H
#define ENOMEN_ITEM_STEP_TABLE_H

#include <stdint.h>

#include "correction/items_stage.h"
#include "enomen_records.h"
#include "correction/correction_stage.h"

namespace eng {

struct ItemStepTable {
    int (*upcaseRecgKindCodes)(FLD *list);
    int (*buildItemList)(FLD *list, FLD_ITEM **items);
    int (*sortItemListByLeftTop)(FLD_ITEM *items);
    int (*mergePhoneLabelItems)(FLD_ITEM *items, FLD *list);
    int (*settleMailUrlItems)(FLD_ITEM *items, ImageInfo *image, FLD *list);
    int (*fixMailLetterA)(FLD_ITEM *items, CPict *page);
    int (*fixMailCaseByBaseline)(FLD_ITEM *items, CPict *page);
    int (*rerecogMailUrlChars)(FLD_ITEM *items, CPict *page);
    int (*fixUrlSlashesAndWww)(FLD_ITEM *items, CPict *page);
    int (*splitDotBeforeJp)(FLD_ITEM *items, CPict *page);
    int (*completePostalCodeItems)(FLD_ITEM *items, ImageInfo *page);
    int (*checkCompanyFormItems)(FLD_ITEM *items);
    int (*markLogoBesideCompanyForm)(FLD_ITEM *items, ImageInfo *page, FLD *list);
    int (*splitStackedCompanyForms)(FLD_ITEM *items, ImageInfo *page);
    int (*splitWideVerticalPairs)(FLD_ITEM *items, ImageInfo *page);
    int (*rerecogItemsAsUserFields)(FLD_ITEM *items, ImageInfo *page);
    int (*demoteSmallCompanyItems)(FLD_ITEM *items);
    int (*splitTouchingCompanyChars)(FLD_ITEM *items, ImageInfo *page);
    int (*pickNameLineItem)(FLD_ITEM *items, ImageInfo *page, int language);
    int (*groupItemsDEBySuffix)(FLD_ITEM *items);
    int (*markSmallIsolatedSegments)(FLD_ITEM *items);
    int (*fixLetterWordsInDeptTitle)(FLD_ITEM *items);
    int (*fixKatakanaLookalikes)(FLD_ITEM *items, ImageInfo *page, int kind);
    int (*fixSmallKeInAddress)(FLD_ITEM *items);
    int (*fixKuchiRoInAddress)(FLD_ITEM *items);
    int (*regroupSpacedItemsH)(FLD_ITEM *items, ImageInfo *page);
    int (*regroupSpacedItemsV)(FLD_ITEM *items, ImageInfo *page);
    int (*freeItemList)(FLD_ITEM **items);
    int (*completeUrlFromDomain)(FLD *list, ImageInfo *image);
    int (*numberAddressBlocks)(FLD *list, int language);
    int (*applyRecgReplacementCodes)(FLD *list);
    int (*PostCorrect)(FLD *list, int32_t language);
};

/* The record in use. */
ItemStepTable &itemStepTable();

/* Puts the engine's functions back into the record. */
void resetItemStepTable();

}  // namespace eng

#endif
