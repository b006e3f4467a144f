/*
 * digit_run_codes.h: the code set of the number-run measure (countDigitRun), so that a build
 * reading other character codes runs the same walk with its own.
 *
 *   DigitRunCodes, countDigitRunWith
 */
#ifndef ENOMEN_DIGIT_RUN_CODES_H
#define ENOMEN_DIGIT_RUN_CODES_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

struct DigitRunCodes {
    /* ０..９ then 一..十 (20 codes). */
    const uint16_t *numerals;
    /* The separators a run holds; a matched one is written as written(code). */
    const uint16_t *separators;
    int separatorCount;
    uint16_t (*written)(uint16_t code);
    /* Colons and semicolons (a run opens with neither; a colon read as 二 when thin). */
    const uint16_t *colons;
    int colonCount;
    const uint16_t *semicolons;
    int semicolonCount;
    /* Dashes read as a numeral that stay dashes when flat; a numeral index (-1 none) that
     * never does. */
    const uint16_t *flatDashes;
    int flatDashCount;
    int flatDashExcept;
    /* Characters that end a run (telephone marks, the postal mark). */
    const uint16_t *stopMarks;
    int stopMarkCount;
    uint16_t minus, plus, space, leftParen, rightParen;
    /* What a space after an opening bracket is written as. */
    uint16_t spaceAfterBracket;
    /* ア (read for ７), the code below the Latin letters, Ｃ, ｃ, く. */
    uint16_t sevenLookAlike, letterFloor, capC, smallC, ku;
    /* Bracket look-alikes of horizontal and vertical writing (opening, closing). */
    uint16_t bracketsH[2], bracketsV[2];
    int (*checkMiddle)(FLD *list, RECG *recg);
};

/* countDigitRun with the code set. */
int countDigitRunWith(FLD *list, RECG *stop, RECG *start, int mode, const DigitRunCodes &set);

}  // namespace eng

#endif
