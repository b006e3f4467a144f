/*
 * chn_rerecog.h: the Chinese build's re-recognition passes and the Shift_JIS to GB conversion
 * of their lattice re-reads.
 *
 *   Conversion   convertSjisSymbolToGb, convertRecgSjisToGb, convertFldListSjisToGb
 *                (sjis_to_gb.cpp)
 *   Passes       rerecognizeAroundRecg_CHN; the build's eng::rerecogForm (rerecog_chn.cpp),
 *                which the base passes of layout/ read in this build
 */
#ifndef ENOMEN_CHN_RERECOG_H
#define ENOMEN_CHN_RERECOG_H

#include <stdint.h>

#include "enomen.h"

/* The GB code of a Shift_JIS symbol, digit or Latin letter (0x8141..0x829A); 0xA1A1 for a code
 * without a GB character, outside that range or with a trail byte below 0x40 or 0x7F. */
uint16_t convertSjisSymbolToGb(uint16_t code);
/* Every two-byte candidate code (bit 15 set) of recg converted in place; single-byte codes
 * stay. Null: nothing. */
void convertRecgSjisToGb(RECG *recg);
/* convertRecgSjisToGb on every character of every line of every field. Null: nothing. */
void convertFldListSjisToGb(FLD *list);

/* rerecognizeAroundRecg (layout/rerecog_stage.h) as this build runs it: the classifier subset of
 * the kind set (5: 5, 33 to 35: 1 to 3) selected around the re-read, subset 0 after it, the
 * ideographic space left out of the mean distance. Arguments and results of the base. */
int rerecognizeAroundRecg_CHN(FLD *list, RECG *recg, CPict *page, int32_t kindSet, int32_t limit);

#endif
