/*
 * text_predicates.h: small tests and edits of two-byte Shift_JIS text.
 *
 *   isFullWidthDigit, findCloseParen, keepFullWidthDigits, dropParenthesised
 */
#ifndef WQS_TEXT_PREDICATES_H
#define WQS_TEXT_PREDICATES_H

namespace wqs {

/* 1 when the two bytes at s lie between "０" and "９" (compared byte-wise), else 0. */
int isFullWidthDigit(const char *s);

/* The first "）" of a string of two-byte characters, or null when the string ends first. */
char *findCloseParen(char *s);

/* Leading blanks and tabs of src skipped, then, two bytes at a time until a newline or the
 * end, every full-width digit copied to dst; dst NUL-terminated (it needs strlen(src) + 1). */
void keepFullWidthDigits(const char *src, char *dst);

/* Every "（" not followed by a full-width digit is removed with the text up to and including
 * the next "）"; without a "）" behind it the string ends at the "（". */
void dropParenthesised(char *s);

}  // namespace wqs

#endif
