/*
 * line_steps.h: what the whole-line steps share (noise lines, Western addresses, mail and web
 * addresses, departments, companies and titles): walker starts, characters along a line, line
 * marking and characters split into parts.
 */
#ifndef ENOMEN_LINE_STEPS_H
#define ENOMEN_LINE_STEPS_H

#include "correction.h"
#include "enomen_kinds.h"

namespace eng {

/* The first character of the list's text (the first line with characters): true, or false
 * for an empty list. */
bool firstTextChar(FLD *list, Cursor *cursor);
/* The character count places after recg on its line, null past the line's end. */
RECG *charOnLine(RECG *recg, const RECG *head, int count);
/* The line's last character, null for an empty line. */
RECG *lastCharOf(const LINE_FLD *line);
/* True when recg is the first character of its line. */
inline bool startsLine(const RECG *recg, const RECG *head) {
    return recg == head->Np;
}
/* A character takes kind and step with its own first code and distance as replacement. */
void markChar(RECG *recg, uint8_t kind, int8_t step);
/* Every character of kind '7' of the line gets kind and step (markChar). */
void markUnassignedInLine(LINE_FLD *line, uint8_t kind, int8_t step);
/* Places the cursor on the last character of line (of fld): the walk then goes on after it. */
void cursorToLineEnd(Cursor *cursor, FLD *fld, LINE_FLD *line);

/* Mail domain endings, 24 of 6 codes: the Japanese ones (．ａｃ．ｊｐ .. ．ｌｇｊｐ) in rows 0..17,
 * then ．ｃｏｍ ．ｎｅｔ ．ｏｒｇ ．ｅｄｕ ．ｃａ ．ｊｐ. */
extern const uint16_t domainSuffixTable[24][6];

/* The printing-note and registration words of the noise lines (Shift_JIS): permit words
 * (再生紙古紙率 .. 認定番号) and certificate words (ＲｅｃｙｃｌｅｄＰａｐｅｒ .. ＪＩＳＱ１４００１). */
extern const uint16_t noiseLineWordsShort[6][6];
extern const uint16_t noiseLineWordsLong[5][14];

/* Splitting a character into parts read again on the text image (the first record). */
/* Clips a rectangle to the page (a page without size leaves it). */
void clipToPage(int32_t *box, const ImageInfo *image);
/* A part shrunk to its ink and recognised: 1, -111, or the recognition's failing status. */
int readPart(RECG *part, ImageInfo *image, LINE_FLD *line);
/* Takes count RECGs from the pool: true, or false with none taken. */
bool takeRecgs(RECG **parts, int count);
/* Replaces r by the count parts (linked in order; r goes back to the pool). */
void replaceByParts(RECG *r, RECG **parts, int count);

}  // namespace eng

#endif
