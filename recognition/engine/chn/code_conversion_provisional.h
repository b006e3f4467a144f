/*
 * code_conversion_provisional.h: PROVISIONAL declarations of the conversion of the
 * alphanumeric classifier's Shift_JIS readings into GB codes, for the item passes that read
 * characters again, until the re-recognition passes' own conversion lands (its header then
 * takes these declarations and this file goes).
 *
 *   convertRecgSjisToGb, convertFldListSjisToGb (bodies in provisional_chn.cpp)
 */
#ifndef ENOMEN_CHN_CODE_CONVERSION_PROVISIONAL_H
#define ENOMEN_CHN_CODE_CONVERSION_PROVISIONAL_H

#include "enomen_records.h"

namespace eng {

/* The candidate codes of recg (may be null) from Shift_JIS to GB, in place. */
void convertRecgSjisToGb(RECG *recg);
/* Every RECG of every line of every field of list (may be null). */
void convertFldListSjisToGb(FLD *list);

}  // namespace eng

#endif
