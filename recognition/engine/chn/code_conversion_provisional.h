/*
 * code_conversion_provisional.h: PROVISIONAL declarations of the conversion of the
 * alphanumeric classifier's Shift_JIS readings into GB codes, for the item passes that read
 * characters again, until the re-recognition passes' own conversion lands (its header then
 * takes these declarations and this file goes).
 *
 *   convertSjisSymbolToGb, convertRecgSjisToGb, convertFldListSjisToGb (bodies in
 *   provisional_chn.cpp)
 */
#ifndef ENOMEN_CHN_CODE_CONVERSION_PROVISIONAL_H
#define ENOMEN_CHN_CODE_CONVERSION_PROVISIONAL_H

#include "enomen_records.h"

namespace eng {

/* One Shift_JIS code of 0x8141-0x829A in GB; any other code with bit 15 set the space 0xA1A1,
 * a single-byte code as it is. */
uint16_t convertSjisSymbolToGb(uint16_t code);
/* The candidate codes of recg (may be null) from Shift_JIS to GB, in place. */
void convertRecgSjisToGb(RECG *recg);
/* Every RECG of every line of every field of list (may be null). */
void convertFldListSjisToGb(FLD *list);

}  // namespace eng

#endif
