/*
 * text_cleanup.h: the front end's string operations on Shift_JIS result texts.
 *
 *   Width          halfWidthToFullWidth, fullWidthToHalfWidthLatin, fullWidthToHalfWidth,
 *                  fullWidthDigitsToAscii
 *   Kana           hiraganaToKatakana, katakanaToHiragana
 *   Numerals       kanjiNumeralsToDigits
 *   Clean-up       deleteMultiByteChars, trimPhoneNumber, trimToDigits, cleanMailAddress,
 *                  removeCompanyFormReading
 *   Foreign sets   gbksFullWidthToAscii, gbksDeleteMultiByteChars, asciiToGbksFullWidth
 *
 * Texts are zero-terminated; a two-byte character is a lead byte 0x81-0x9F or 0xE0-0xFC and a
 * trail byte 0x40-0x7E or 0x80-0xFC, every other byte a character of its own. Each operation
 * that writes a destination takes its size, stops before a character that would not fit with
 * the terminator (never cutting one) and returns the length written. Source and destination
 * are separate buffers.
 */
#ifndef OCRFRONT_TEXT_CLEANUP_H
#define OCRFRONT_TEXT_CLEANUP_H

#include <cstddef>

namespace ocrfront {

/* Bytes of the front end's Shift_JIS text buffers (512 characters and the terminator). */
constexpr size_t kTextBytes = 1025;
/* Bytes of an item's text: room for three collections joined (a full name with its spacer, the
 * joined address of the address revision) and for a collection turned into full width. */
constexpr size_t kItemTextBytes = 4 * kTextBytes;

/* Each printable ASCII byte 0x20-0x7E becomes its full-width character (space "　", '"' "″",
 * '\'' "′", ',' "，", '\\' "＼", '`' "‘"); other bytes below 0x80 are dropped; every other
 * character is copied. The text can double in length. */
size_t halfWidthToFullWidth(const char *source, char *destination, size_t destinationSize);

/* The full-width forms of the 95 printable ASCII characters (space "　", '"' "”", '\'' "’",
 * ',' "，", '\\' "￥", '`' "｀") become ASCII; everything else is copied. */
size_t fullWidthToHalfWidthLatin(const char *source, char *destination, size_t destinationSize);

/* The same for "!" to "~" (94 characters), with "、" becoming ',' ("，" and "　" stay). */
size_t fullWidthToHalfWidth(const char *source, char *destination, size_t destinationSize);

/* "０"-"９" become "0"-"9"; everything else is copied. */
size_t fullWidthDigitsToAscii(const char *source, char *destination, size_t destinationSize);

/* In place: the hiragana ぁ-ん (0x829F-0x82F1) become the katakana ァ-ン (0x8340-0x8393), and
 * back; ヴ ヵ ヶ (0x8394-0x8396) stay. */
void hiraganaToKatakana(char *text);
void katakanaToHiragana(char *text);

/*
 * kanjiNumeralsToDigits: runs of kanji numerals (○ 一-九 十 百 千) become their value in
 * full-width digits (二十三 ２３, 千九百五 １９０５, 一○一 １０１; a run of value 0 vanishes).
 * Single bytes are copied without ending a run; any other two-byte character ends it.
 * Notes:
 *   1. The value is kept in decimal digits: a run of up to 1,025 numerals converts exactly.
 */
size_t kanjiNumeralsToDigits(const char *source, char *destination, size_t destinationSize);

/* Every two-byte character is deleted, with a "(" directly before it and a ")" directly after
 * it (03(代)1234 becomes 031234). */
size_t deleteMultiByteChars(const char *source, char *destination, size_t destinationSize);

/* Leading bytes are removed while the first is neither a digit nor "(", then trailing bytes
 * while the last is not a digit; source is changed too, and copied to destination. */
size_t trimPhoneNumber(char *source, char *destination, size_t destinationSize);
/* The same with only digits allowed at the start. */
size_t trimToDigits(char *source, char *destination, size_t destinationSize);

/* Two-byte characters are deleted; before the first "@" ASCII letters, digits and
 * . _ - ! # $ % & ' * + / = ? ^ ` { | } stay, after it letters, digits, "-" and "." (and
 * every "@"). */
size_t cleanMailAddress(const char *source, char *destination, size_t destinationSize);

/* A company reading without its legal form: a form reading (かぶしきかいしゃ ...) at its start
 * or end, else an abbreviation reading in brackets ((かぶ), （ゆう） ...) at its start or end;
 * otherwise the reading unchanged. */
size_t removeCompanyFormReading(const char *reading, char *destination, size_t destinationSize);

/*
 * The foreign builds' texts (a two-byte character: a lead byte 0x81-0xFE and a trail byte
 * 0x40-0x7E or 0xA0-0xFE; every other byte a character of its own).
 *   gbksFullWidthToAscii     the full-width ASCII of their table (0xA1E7 "$", 0xA3A1-0xA3FD
 *                            "!"-"}" with 0xA3A4 "\\" and 0xA3DC "'", 0xA96F-0xA975 , . ; : ? !)
 *                            becomes ASCII; everything else is copied
 *   gbksDeleteMultiByteChars deleteMultiByteChars by their two-byte rule
 *   asciiToGbksFullWidth     each ASCII character of the table's first 93 entries becomes the
 *                            code of its first entry; other ASCII bytes are dropped; two-byte
 *                            characters are copied
 */
size_t gbksFullWidthToAscii(const char *source, char *destination, size_t destinationSize);
size_t gbksDeleteMultiByteChars(const char *source, char *destination, size_t destinationSize);
size_t asciiToGbksFullWidth(const char *source, char *destination, size_t destinationSize);

}  // namespace ocrfront

#endif
