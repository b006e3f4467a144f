/*
 * enomen_correct.h: the exported post-correction of the recognised characters
 * (recognition/engine/correction).
 *
 *   Candidate edits     SetCand
 *   Context correction  PostCorrect
 *   Numerals, hyphens   CheckNumericCodeAndConcertToNumericChar, CheckMiddleCode
 *
 * A character code is 16 bits: a two-byte character is its Shift_JIS code read high byte
 * first (０ is 0x824F), a single-byte character its byte in the high half (A is 0x4100), 0 no
 * code. What the other stages call of post-correction (candidate edits, searches, walkers,
 * whole-list passes, word matching, numerals, digit runs) is correction/correction_stage.h.
 */
#ifndef ENOMEN_CORRECT_H
#define ENOMEN_CORRECT_H

#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Candidate edits on one RECG ---- */

/*
 * SetCand
 *   in/out: recg, its candidates and replacement code
 *   in:     code
 * Notes:
 *   1. Makes code the first candidate and the replacement code. Nothing happens for a RECG
 *      without candidates or when code is already first (a stale replacement code stays).
 *   2. A code already in the list moves to the front with its distance (its last occurrence
 *      counts); an absent code enters with the old first distance, the tenth candidate of a
 *      full list dropping out. The flags never move; the replacement distance is not touched.
 */
ENOMEN_API void SetCand(RECG *recg, uint16_t code);

/* ---- Context post-correction ---- */

/*
 * PostCorrect
 *   in/out: list, an FLD list head (null does nothing)
 *   in:     language, not used
 *   Return: 1; -111 when a RECG could not be allocated (processing stops there, the changes
 *           made so far stay)
 * Notes:
 *   1. Kind runs first (company units, second address block, the name run kept), then every
 *      character of every non-picture field: code rules, kind rules; at each line end the mail
 *      and web address ends and the bulletin-board rule.
 */
ENOMEN_API int PostCorrect(FLD *list, int32_t language);

/* ---- Numerals, hyphens and punctuation ---- */

/*
 * CheckNumericCodeAndConcertToNumericChar
 *   in:     recg
 *   Return: the numeral value the character stands for (０..９ and 〇 0..9, 一..十 1..10), -1
 *           when it is no numeral
 * Notes:
 *   1. A numeral first candidate decides; otherwise the closest numeral among the candidates
 *      or their look-alikes (ｌ and Ｉ read as １).
 */
ENOMEN_API int CheckNumericCodeAndConcertToNumericChar(RECG *recg);
/*
 * CheckMiddleCode
 *   in:     list, the FLD list recg belongs to
 *   in/out: recg
 *   Return: 1 when the character is a hyphen (replacement code － 0x817C, its distance the
 *           match distance), else 0
 * Notes:
 *   1. A hyphen is at most about 0.6 of its line thick and not much shorter than that across
 *      the line; it reads as － ． ・ ｒ or ト.
 */
ENOMEN_API int CheckMiddleCode(FLD *list, RECG *recg);

#ifdef __cplusplus
}
#endif

#endif
