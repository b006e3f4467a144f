/*
 * title_codes.h: the code set of the title step (markTitleRuns), so that a build reading
 * other character codes runs the same step with its own.
 *
 *   TitleCodes, markTitleRunsWith
 */
#ifndef ENOMEN_TITLE_CODES_H
#define ENOMEN_TITLE_CODES_H

#include <stdint.h>

#include "enomen_records.h"
#include "correction/line_correction_stage.h"

namespace eng {

/* The characters the title step names, its code classes, its matchers and the department
 * tables a department before a title is looked up in. */
struct TitleCodes {
    uint16_t space, comma, leftParen, rightParen, slash, bar, fuku, amp;
    /* A kana or ideograph (a word holding one is written over the characters). */
    bool (*isKanaOrKanji)(uint16_t code);
    /* An ideograph whose repetition before a title marks a department (営業部部長). */
    bool (*isTitleKanji)(uint16_t code);
    /* The code written over the member or head character after a department title. */
    uint16_t (*headCode)(const RECG *recg);
    int16_t (*matchTitle)(FLD *list, RECG *recg, TableWordMatch *match, int language);
    int16_t (*matchDept)(FLD *list, RECG *recg, TableWordMatch *match);
    const uint16_t *latinDeptWords;
    int latinDeptRows, latinDeptWidth;
    const uint16_t *deptWords;
    int deptRows, deptWidth;
    /* Every title word is written over its characters, none read again as a line. */
    bool alwaysWrite;
};

/* markTitleRuns with the code set: 1, 0 for an empty list. */
int markTitleRunsWith(FLD *list, ImageInfo *image, int language, const TitleCodes &set);

}  // namespace eng

#endif
