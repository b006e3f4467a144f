/*
 * chn/chn_card_road.h: the end of the Chinese card road: the telephone label rules, the
 * dictionary correction driver and the item classification driver.
 *
 *   Telephones        labelPhoneNumbers_CHN, matchPhoneLabelAt_CHN; the label tables
 *                     eng::chnphone::kFaxWords, kTelexWords, kMobileWords
 *                     (phone_labels_chn.cpp)
 *   Drivers           markCertificationText_CHN, correctAddressFields_CHN,
 *                     classifyFieldItems_CHN (chn_field_driver.h), settlePhoneKinds_CHN,
 *                     demoteDepartmentLikeCompanies_CHN (card_road_chn.cpp)
 *   Step record       eng::ChnRoadSteps, eng::chnRoadSteps, eng::resetChnRoadSteps
 *
 * Both drivers call the base engine's whole-list steps through the base step records
 * (correction/post_step_table.h, item_step_table.h) and the Chinese steps through
 * eng::ChnRoadSteps, so that tests can log the order and replace a step.
 */
#ifndef ENOMEN_CHN_CARD_ROAD_H
#define ENOMEN_CHN_CARD_ROAD_H

#include <stdint.h>
#include <stdio.h>

#include "correction/items_stage.h"
#include "enomen_records.h"

namespace eng::chnphone {

/* Label tables of ten GB codes a row, zero-filled; rows counted from 0. */
extern const uint16_t kFaxWords[21][10];
extern const uint16_t kTelexWords[7][10];
/* Rows 22 and 28 hold the same word (手機). */
extern const uint16_t kMobileWords[30][10];

/* Rows of the phone annotations that name a mobile telephone: 12-17 and 28-34. */
constexpr bool isMobileAnnotationRow(int row) {
    return (row >= 12 && row <= 17) || (row >= 28 && row <= 34);
}

}  // namespace eng::chnphone

/*
 * matchPhoneLabelAt_CHN
 *   in:  list; lineHead, the character-list head of recg's line; recg, where a label may start
 *   out: row, dist, length (characters matched), labelKind ('1' telephone, '2' fax, '3' telex,
 *        '4' mobile, 'U' an annotation), numberKind ('U', 'V' or 'W')
 *   Return: above 0 when a label was accepted (outputs set), 0 otherwise
 * Notes: the phone words, the annotations, the fax, telex and mobile words in that order; a
 *   word of length 2 or more must fit: length - 1 further characters follow recg in its line.
 */
int matchPhoneLabelAt_CHN(FLD *list, RECG *lineHead, RECG *recg, int *row, int16_t *dist,
                          int *length, uint8_t *labelKind, uint8_t *numberKind);
/*
 * labelPhoneNumbers_CHN
 *   Walks the card's characters in reading order: every telephone, fax, telex and mobile label
 *   gets its table word with the label kind and the number after it the number kind, both with
 *   the number's order number (one counter each for 'U', 'V' and 'W'); an unlabelled run of 11
 *   or more number characters is a number too.
 *   Return: 0 for a null or empty list or a first text line without a character; 1 after the
 *           walk (also when the list ended inside a label or number)
 */
int labelPhoneNumbers_CHN(FLD *list, ImageInfo *page);
/* The address items numbered in reading order, the telephone and postcode runs given the
 * number of their address (numberAddressBlocks for language 1): its result. */
int settlePhoneKinds_CHN(FLD *list);
/* A second company line ending in a company form that is also a department word becomes a
 * department line (kind 'E', the next department number) when another company line ends in a
 * plain company form; one item number spread over several lines is left alone. Return: the
 * lines changed (0 for a null or empty list). */
int demoteDepartmentLikeCompanies_CHN(FLD *list);

namespace eng {

/* The Chinese steps the two drivers run, in their order. */
struct ChnRoadSteps {
    /* The dictionary correction (correctAddressFields_CHN). */
    int (*correctMailUrlByLabelWords)(FLD *list, ImageInfo *image, int16_t *number, int language);
    int (*correctMailDomainEndings)(FLD *list, ImageInfo *image, int16_t *number);
    int (*checkPostcodes)(FLD *list, ImageInfo *image, int language);
    int (*labelPhoneNumbers)(FLD *list, ImageInfo *page);
    int (*correctPrefectureAddresses)(FLD *list, FILE *, FILE *, ImageInfo *image);
    int (*correctCityAddresses)(FLD *list, FILE *, FILE *, int16_t *number, ImageInfo *image);
    int (*settlePhoneKinds)(FLD *list);
    int (*markHeadOfficeLines)(FLD *list);
    int (*correctCompanyNames)(FLD *list);
    int (*correctLatinCompanyNames)(FLD *list, ImageInfo *image);
    int (*correctTitles)(FLD *list, ImageInfo *image, int language);
    int (*markDepartmentLines)(FLD *list, ImageInfo *image);
    int (*extendAddressWithBuildingWords)(FLD *list);
    int (*PostCorrect)(FLD *list);
    /* The item classification (classifyFieldItems_CHN). */
    int (*checkPhoneItemLabels)(FLD_ITEM *items, FLD *list);
    int (*rereadRotatedMailItems)(FLD_ITEM *items, ImageInfo *image, FLD *list);
    int (*fixMailLetterA)(FLD_ITEM *items, CPict *page);
    int (*fixMailCharsByHeight)(FLD_ITEM *items, CPict *page);
    int (*rereadMailUrlChars)(FLD_ITEM *items, CPict *page);
    int (*fixUrlWwwAndSlashes)(FLD_ITEM *items, CPict *page);
    int (*insertMissingDomainDot)(FLD_ITEM *items, CPict *page);
    int (*demoteBareLimitedCompany)(FLD_ITEM *items);
    int (*markCompanyFormWords)(FLD_ITEM *items, ImageInfo *page, FLD *list);
    int (*rerecogItemsAsUserFields)(FLD_ITEM *items, ImageInfo *page);
    int (*demoteSmallCompanyLines)(FLD_ITEM *items);
    int (*markNameCandidateItem)(FLD_ITEM *items, ImageInfo *page, int language);
    int (*correctDeptTitleWords)(FLD_ITEM *items);
    int (*findPersonName)(FLD_ITEM *items);
};

/* The record in use. */
ChnRoadSteps &chnRoadSteps();
/* Puts the build's functions back into the record. */
void resetChnRoadSteps();

}  // namespace eng

#endif
