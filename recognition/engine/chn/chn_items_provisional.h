/*
 * chn/chn_items_provisional.h: PROVISIONAL declarations of the Chinese mail fix-ups, item
 * passes, company and name rules and the telephone word tables, whose own work lands
 * separately (its header declares the same names). The bodies in provisional_chn.cpp change
 * nothing; the two tables hold the rows the telephone label rules read.
 */
#ifndef ENOMEN_CHN_ITEMS_PROVISIONAL_H
#define ENOMEN_CHN_ITEMS_PROVISIONAL_H

#include <stdint.h>

#include "correction/items_stage.h"
#include "enomen.h"

namespace eng {

int correctMailUrlByLabelWords_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
int correctMailDomainEndings_CHN(FLD *list, ImageInfo *image, int16_t *mailNumber);
int mergePhoneLabelItems_CHN(FLD_ITEM *items, FLD *list);
int settleMailUrlItems_CHN(FLD_ITEM *items, ImageInfo *image, FLD *list);
int fixMailLetterA_CHN(FLD_ITEM *items, CPict *page);
int fixMailCaseByBaseline_CHN(FLD_ITEM *items, CPict *page);
int rerecogMailUrlChars_CHN(FLD_ITEM *items, CPict *page);
int fixUrlSlashesAndWww_CHN(FLD_ITEM *items, CPict *page);
int splitDotBeforeJp_CHN(FLD_ITEM *items, CPict *page);
int demoteBareLimitedCompany_CHN(FLD_ITEM *items);
int markLogoBesideCompanyForm_CHN(FLD_ITEM *items, ImageInfo *page, FLD *list);
int rerecogItemsAsUserFields_CHN(FLD_ITEM *items, ImageInfo *page);
int demoteSmallCompanyLines_CHN(FLD_ITEM *items);
int pickNameLineItem_CHN(FLD_ITEM *items, ImageInfo *page, int language);
int fixLetterWordsInDeptTitle_CHN(FLD_ITEM *items);
int findPersonName_CHN(FLD_ITEM *items);

/* Telephone words (29 rows) and annotations (60 rows) of ten GB codes. */
extern const uint16_t phoneWords_CHN[29][10];
extern const uint16_t phoneAnnotations_CHN[60][10];

}  // namespace eng

#endif
