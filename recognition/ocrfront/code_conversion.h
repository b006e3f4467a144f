/*
 * code_conversion.h: the engines' character codes as UTF-8.
 *
 *   Table          kCodeConvBytes, loadCodeConv, freeCodeConv, codeConvLoaded, codeConvLookup
 *   UTF-8          encodeUtf8
 *   Shift_JIS      sjisToUtf8, sjisCharToUtf8, sjisSpecialToUtf8
 *   GB and KS      kChineseSet, kKoreanSet, gbksToUtf8
 *
 * The table file "codeconv" of the data folder maps every code of three character sets to a
 * 16-bit Unicode code point: plane 0 Shift_JIS (code page 932), plane 1 the Chinese build's GB
 * codes, plane 2 the Korean build's KS X 1001 codes; a one-byte code is indexed by its byte, a
 * two-byte code by lead x 256 + trail. A few Shift_JIS codes convert by fixed rules.
 *
 * Without a table (none loaded, or the file was short) only ASCII and the fixed rules convert;
 * every other character is dropped. A table entry of 0 for a non-zero code (a code without a
 * mapping) drops the character too, so no NUL ever enters a UTF-8 text.
 */
#ifndef OCRFRONT_CODE_CONVERSION_H
#define OCRFRONT_CODE_CONVERSION_H

#include <cstddef>
#include <cstdint>

namespace ocrfront {

/* Entries of one plane, planes and bytes of the "codeconv" file. */
constexpr uint32_t kCodeConvPlaneEntries = 65536;
constexpr int kCodeConvPlanes = 3;
constexpr size_t kCodeConvBytes = 2 * kCodeConvPlaneEntries * kCodeConvPlanes; /* 393,216 */
/* Longest folder path of loadCodeConv, "/codeconv" included. */
constexpr size_t kCodeConvPathBytes = 4096;

/*
 * loadCodeConv: releases any table, then loads folder + "/codeconv" (its first 393,216
 * bytes).
 *   Return: 1 the whole table was read; 0 the path is too long, the file does not open, is
 *           shorter than the table or there is no memory (no table is left then)
 */
int loadCodeConv(const char *folder);
/* Releases the table; harmless without one. */
void freeCodeConv();
bool codeConvLoaded();
/* The entry of a code in a plane (0 without a table, for a plane outside 0-2 or a code past
 * 65,535). */
uint16_t codeConvLookup(int plane, uint32_t code);

/* The UTF-8 bytes of a code point below 0x10000 (1 to 3) into out, a zero byte after them;
 * out holds at least 4 bytes. Returns their number. */
int encodeUtf8(uint16_t codePoint, char *out);

/*
 * sjisSpecialToUtf8: the fixed rules: the one-byte codes 0xB1 (±) and 0xD7 (×), the circled
 * numbers 0x8740-0x8753, the unit symbols 0x875F-0x8775 and the circled and parenthesised
 * ideographs 0x8785-0x878C of code page 932.
 *   Return: 2 or 3 bytes written into out (4 bytes, zero after them); 0 for other codes
 */
int sjisSpecialToUtf8(uint16_t code, char *out);

/*
 * sjisCharToUtf8: one Shift_JIS code: 0x817C is always U+FF0D (full-width minus); then the
 * fixed rules; then plane 0 of the table.
 *   Return: the bytes written into out (4 bytes, zero after them); 0 for a dropped character
 */
int sjisCharToUtf8(uint16_t code, char *out);

/*
 * sjisToUtf8: a Shift_JIS text as UTF-8, appended to the text in destination.
 *   in:  source, zero-terminated; a lead byte 0x81-0x9F or 0xE0-0xFC and the byte after it
 *        form one code, every other byte is a code of its own; a lead byte directly before the
 *        terminator is dropped
 *   out: destination, a zero-terminated text of destinationSize bytes, or null to measure only
 *   Return: the UTF-8 bytes appended (with null: the bytes of the whole text)
 * Notes:
 *   1. Appending stops before a character that would not fit with the terminator.
 */
size_t sjisToUtf8(const char *source, char *destination, size_t destinationSize);

/* The two foreign character sets, by their plane. */
constexpr int kChineseSet = 1;
constexpr int kKoreanSet = 2;

/*
 * gbksToUtf8: a text of the Chinese (GB) or Korean (KS X 1001) build as UTF-8, appended to the
 * text in destination.
 *   in:  set, kChineseSet (a byte 0x81-0xFE and the next form one code) or kKoreanSet (a byte
 *        0xA0-0xFF and the next); every other byte is a code of its own in the same plane
 *   in:  halfWidth, nonzero: full-width ASCII of the foreign sets becomes ASCII first
 *        (gbksFullWidthToAscii over the first 4,099 bytes of the text)
 *   Return: the UTF-8 bytes appended (0 for a set other than the two)
 */
size_t gbksToUtf8(const char *source, char *destination, size_t destinationSize, int set,
                  int halfWidth);

}  // namespace ocrfront

#endif
