/*
 * chn/word_matching_provisional.h: the look-alike code test of the Chinese word matching, as
 * the re-cut passes call it.
 *
 *   getCodeDistanceWithLookalikes_CHN
 *
 * PROVISIONAL declaration beside a provisional body (provisional_chn.cpp) until the word
 * matching lands with its own header.
 */
#ifndef ENOMEN_CHN_WORD_MATCHING_PROVISIONAL_H
#define ENOMEN_CHN_WORD_MATCHING_PROVISIONAL_H

#include <stdint.h>

#include "enomen_records.h"

/* Whether recg reads as code, directly or through a look-alike: 0 no match, 1 a match on recg
 * (2 and 3: a two- or three-character entry matched over the following records), with the
 * distance of the match in *dist. */
int getCodeDistanceWithLookalikes_CHN(RECG *recg, uint16_t code, int16_t *dist);

#endif
