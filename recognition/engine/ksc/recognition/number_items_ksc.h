/*
 * number_items_ksc.h: telephone, facsimile, telex and mobile keywords and numbers of Korean
 * cards, character by character.
 *
 *   Tables     eng::kscitems::kTelephoneWords, kQualifierWords, kFacsimileWords, kTelexWords,
 *              kMobileWords (rows of 10 KS X 1001 codes)
 *   Keywords   matchItemKeywords_KSC
 *   Pass       classifyNumberItems_KSC, scanKindUVItems_KSC
 */
#ifndef ENOMEN_NUMBER_ITEMS_KSC_H
#define ENOMEN_NUMBER_ITEMS_KSC_H

#include <stdint.h>

#include "enomen.h"

namespace eng {

namespace kscitems {
extern const uint16_t kTelephoneWords[23][10];
extern const uint16_t kQualifierWords[22][10];
extern const uint16_t kFacsimileWords[11][10];
extern const uint16_t kTelexWords[6][10];
extern const uint16_t kMobileWords[15][10];
}  // namespace kscitems

/* The keyword at recg (line sentinel lineHead), tables tried in the order telephone (a better
 * facsimile reading wins), qualifier, facsimile, telex, mobile; a keyword of more than one
 * character must end on its line. The matcher's positive result, with the entry (ＴＥＬ０ and
 * ＦＡＸ０ read as ＴＥＬ and ＦＡＸ one character shorter, Ｆ：Ｘ as ＦＡＸ), its distance,
 * covered characters, keyword kind ('1'..'4', 'U' for a qualifier) and item kind ('U', 'V',
 * 'W'); 0 when none. */
int matchItemKeywords_KSC(FLD *list, RECG *lineHead, RECG *recg, int *index, int16_t *dist,
                          int *covered, uint8_t *keywordKind, uint8_t *itemKind);

/* Gives the keywords and numbers of the card their item kinds and ordinals. 1 when the list
 * was walked, 0 for an empty list. page: the card's image, for the re-readings and re-cuts. */
int classifyNumberItems_KSC(FLD *list, ImageInfo *page);

/* The engine's count of telephone and facsimile number runs. */
int scanKindUVItems_KSC(FLD *list);

}  // namespace eng

#endif
