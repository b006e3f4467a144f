/*
 * items_provisional.cpp: PROVISIONAL stand-ins for the look-alike and splitting rules of the
 * item classification, so that the entry points link until those rules are built. Each
 * changes nothing and answers 0.
 *
 *   completePostalCodeItems, fixLetterWordsInDeptTitle, fixKatakanaLookalikes,
 *   fixSmallKeInAddress, fixKuchiRoInAddress, splitStackedCompanyForms, splitWideVerticalPairs,
 *   splitTouchingCompanyChars
 */
#include "enomen_items.h"

extern "C" {

int completePostalCodeItems(FLD_ITEM *, ImageInfo *) {
    return 0;
}

int fixLetterWordsInDeptTitle(FLD_ITEM *) {
    return 0;
}

int fixKatakanaLookalikes(FLD_ITEM *, ImageInfo *, int) {
    return 0;
}

int fixSmallKeInAddress(FLD_ITEM *) {
    return 0;
}

int fixKuchiRoInAddress(FLD_ITEM *) {
    return 0;
}

int splitStackedCompanyForms(FLD_ITEM *, ImageInfo *) {
    return 0;
}

int splitWideVerticalPairs(FLD_ITEM *, ImageInfo *) {
    return 0;
}

int splitTouchingCompanyChars(FLD_ITEM *, ImageInfo *) {
    return 0;
}

}  // extern "C"
