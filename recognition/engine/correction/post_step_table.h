/*
 * post_step_table.h: the steps that the post-step sequence and the address driver run, through
 * one record (a seam for tests).
 *
 *   eng::PostStepTable, eng::postStepTable, eng::resetPostStepTable
 *
 * The sequence and correctAddressFields call every step of their own subsystem through this
 * record, so that a test can log the route a card takes and script a step's status; it starts
 * with the engine's functions, and resetPostStepTable puts them back.
 */
#ifndef ENOMEN_POST_STEP_TABLE_H
#define ENOMEN_POST_STEP_TABLE_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_records.h"
#include "correction/correction_stage.h"

namespace eng {

struct PostStepTable {
    /* The sequence. */
    int (*resetRecgKindCodes)(FLD *list);
    int (*correctMailUrlFields)(FLD *list, ImageInfo *image, int16_t language);
    int (*PostCorrect)(FLD *list, int32_t language);
    int (*resolvePictureFlds)(FLD *list, ImageInfo *image, int16_t language);
    int (*substituteKeywordRuns)(FLD *list, ImageInfo *image, int16_t language);
    int (*correctAddressFields)(FLD *list, ImageInfo *image, int16_t language, int32_t mode);
    int (*classifyFieldItems)(FLD *list, ImageInfo *image, int16_t language);
    int (*classifyFieldItemsBasic)(FLD *list, ImageInfo *image, int16_t language);
    int (*splitLatinName)(FLD *list);

    /* The address driver's sub-steps. */
    int (*fillRecgKindCodes)(FLD *list);
    int (*rerecogKanaKanjiLines)(FLD *list, ImageInfo *image);
    int (*correctRomanJapaneseAddress)(FLD *list, FILE *cityFile, int16_t *addressNumber,
                                       ImageInfo *image, RECG **cityPosition);
    int (*correctRomanTownNames)(FLD *list, FILE *townFile, ImageInfo *image, RECG *cityPosition);
    int (*resetAddressMarks)(FLD *list);
    int (*correctLatinCityFields)(FLD *list, FILE *cityFile, int16_t *addressNumber,
                                  ImageInfo *image);
    int (*markLabelledMailUrls)(FLD *list, ImageInfo *image, int16_t *mailNumber, int language);
    int (*markUnlabelledMails)(FLD *list, ImageInfo *image, int16_t *mailNumber);
    int (*mailDomainsNotJapanese)(FLD *list);
    int (*rerecogPostalMarks)(FLD *list, ImageInfo *image);
    int (*checkPostalCodeAddress)(FLD *list, ImageInfo *image, int language);
    int (*resetWideVerticalKindOCodes)(FLD *list);
    int (*markPhoneFaxNumbers)(FLD *list, ImageInfo *image);
    int (*phoneHasJapanCountryCode)(FLD *list);
    int (*correctJapaneseAddressWithPrefecture)(FLD *list, FILE *cityTree, FILE *zip,
                                                ImageInfo *image);
    int (*correctJapaneseAddressNoPrefecture)(FLD *list, FILE *cityTree, FILE *zip,
                                              int16_t *addressNumber, ImageInfo *image);
    int (*numberAddressBlocks)(FLD *list, int language);
    int (*markOfficeWordBeforeAddress)(FLD *list);
    int (*markCompanyWords)(FLD *list, int language);
    int (*markLatinCompanyForms)(FLD *list, ImageInfo *image, int wordSet, unsigned char *found,
                                 int language);
    int (*markLatinOrgWords)(FLD *list, ImageInfo *image, int language);
    int (*markTitleRuns)(FLD *list, ImageInfo *image, int language);
    int (*markDepartmentRuns)(FLD *list, ImageInfo *image, int language);
    int (*markTallestUnassignedLine)(FLD *list, ImageInfo *image);
    int (*hasAddressKindChars)(FLD *list);
    int (*markTitleLinesLatin)(FLD *list);
    int (*markJapanCountryWord)(FLD *list);
    int (*matchKeywordWordsStep)(FLD *list);
    int (*markBuildingAfterAddress)(FLD *list);
    int (*applyRecgReplacementCodes)(FLD *list);
    int (*keepAsciiMappableCands)(FLD *list);
    int (*convertRecgsToSingleByte)(FLD *list);
};

/* The record in use. */
PostStepTable &postStepTable();

/* Puts the engine's functions back into the record. */
void resetPostStepTable();

}  // namespace eng

#endif
