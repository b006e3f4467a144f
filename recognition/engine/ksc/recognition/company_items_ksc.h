/*
 * company_items_ksc.h: the company, title, department and postal-code lines of Korean cards.
 *
 *   Tables     eng::kscwords::kCompanyWords, kEnglishTitles, kDegrees, kCompoundTitles,
 *              kTitles, kEnglishDepartments, kDepartments, kPostalLabels (KS X 1001 codes)
 *   Words      findTitleWord_KSC, findDepartmentWord_KSC
 *   Passes     markCompanyNames_KSC, markTitles_KSC, markDepartments_KSC,
 *              splitTitleDepartmentLines_KSC, correctPostalCodes_KSC
 *
 * Kinds written: 'C' company, 'D' title, 'E' department, 'O' postal code, '8' brackets, labels
 * and marks around them.
 */
#ifndef ENOMEN_COMPANY_ITEMS_KSC_H
#define ENOMEN_COMPANY_ITEMS_KSC_H

#include <stdint.h>

#include "enomen.h"

namespace eng {

namespace kscwords {
extern const uint16_t kCompanyWords[109][6];
extern const uint16_t kEnglishTitles[14][10];
extern const uint16_t kDegrees[4][7];
extern const uint16_t kCompoundTitles[10][5];
extern const uint16_t kTitles[95][3];
extern const uint16_t kEnglishDepartments[5][10];
extern const uint16_t kDepartments[69][4];
extern const uint16_t kPostalLabels[5][5];
}  // namespace kscwords

/* A title at recg: the matcher's result for the table that matched (English titles, degrees,
 * compound titles in Latin-gap mode, then the titles), or 1 for a department word followed on
 * its line by 员/員/长/長 (type 3); 0 and *length 0 when none. *word the row, *rowLength its
 * width, *type 1 (0 for Ｃｏｎｓｕｌｔａｎｔ, 2 for a degree, 3 for a department word). */
int findTitleWord_KSC(FLD *list, RECG *recg, const uint16_t **word, int16_t *dist, int *length,
                      int *rowLength, int *type);
/* A department word at recg (English departments, then departments; 部 is refused on a first
 * candidate 0xC0C9): as findTitleWord_KSC, type 1. */
int findDepartmentWord_KSC(FLD *list, RECG *recg, const uint16_t **word, int16_t *dist, int *length,
                           int *rowLength, int *type);

/* The passes: 1, or 0 for an empty list. */
int markCompanyNames_KSC(FLD *list);
int markTitles_KSC(FLD *list, int32_t unused1, int32_t unused2);
int markDepartments_KSC(FLD *list);
int splitTitleDepartmentLines_KSC(FLD *list);
int correctPostalCodes_KSC(FLD *list, ImageInfo *page, int32_t unused);

}  // namespace eng

#endif
