/*
 * company_words_ksc.h: the word searches the Korean company, title, department and postal-code
 * passes share (company_items_ksc.cpp, postal_codes_ksc.cpp).
 */
#ifndef ENOMEN_COMPANY_WORDS_KSC_H
#define ENOMEN_COMPANY_WORDS_KSC_H

#include <stdint.h>

#include "company_items_ksc.h"
#include "correction/correction.h"

namespace eng::kscwords {

constexpr int kConsultant = 8; /* row of Ｃｏｎｓｕｌｔａｎｔ, no title beside a company */
constexpr int kDepartmentBu = 39; /* row of 部 */

/* A word found in a table: the matcher's result, the row (its width rowLength), its index,
 * distance and covered characters; type as findTitleWord_KSC gives it. */
struct Word {
    int status = 0;
    const uint16_t *row = nullptr;
    int index = -1;
    int16_t dist = 0;
    int length = 0;
    int rowLength = 0;
    int type = 0;
    bool found() const { return length > 0; }
};

/* Where a character stands: its cursor, its line's chain head, its place and the count. */
struct Place {
    Cursor c;
    RECG *head = nullptr;
    int index = 0;
    int count = 0;
};

uint16_t firstCandidate(const RECG *r);
RECG *nthAfter(RECG *r, const RECG *head, int k);
bool placeOf(FLD *list, RECG *r, Place *p);
int matchTable(FLD *list, RECG *r, const uint16_t *table, int rows, int width, int latin,
               Word *out);
/* The title-ending test: r reads (directly or by a look-alike) as 0xD4B1, 0x8654, 0xB3A4 or
 * 0xE94C. */
bool endsTitle(RECG *r);
Word departmentAt(FLD *list, RECG *r);
Word titleAt(FLD *list, RECG *r);
/* The word's row written from at as replacement codes with kind, its distance and step: false
 * when the text ended with the word (what the walk reached is written) or nothing was
 * written. */
bool writeWord(FLD *list, RECG *at, const Word &w, uint8_t kind, int8_t step);
/* r takes kind and step with its own first candidate and distance. */
void takeChar(RECG *r, uint8_t kind, int8_t step);

}  // namespace eng::kscwords

#endif
