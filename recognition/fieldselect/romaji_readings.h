/*
 * romaji_readings.h: the name's reading from its romanised form.
 *
 *   Tables       kanaroma rows, the romaji-to-hiragana rows (romaji_readings.cpp)
 *   Conversion   romajiToHiragana, kanaToRomajiRecords, lettersToAscii, kanaToRomaji
 *   Matching     alignRomaji, matchReadingToRomaji
 *   Readings     nameReadingsFromNmrd, addNameReadingField
 *   Offered      findRomajiInCard, findRomajiName
 *
 * A card that prints the name in kanji and in Latin letters ('d' and 'e') gets the kana reading
 * of the name from the Latin letters, checked against the readings the name-reading library
 * proposes for the kanji; the reading is appended to the card as a field of its own ('a' and
 * 'b'). Texts are Shift_JIS; romaji records and ASCII texts are lower case.
 */
#ifndef WQS_ROMAJI_READINGS_H
#define WQS_ROMAJI_READINGS_H

#include <cstdint>
#include <string>
#include <vector>

#include "enomen.h"
#include "sel_records.h"

namespace wqs {

/* One romaji letter of a reading. */
struct RomajiRecord {
    char letter;    /* ASCII lower case */
    int8_t match;   /* 0 unmatched; i + 1 matched at text position i; -(i + 1) by a variant */
    int16_t pos;    /* byte position of the kana it came from */
    int8_t kanaLen; /* bytes of that kana row (2 or 4) */
};

/* Bytes of the readings nameReadingsFromNmrd writes. */
constexpr int kReadingBytes = 256;

/*
 * romajiToHiragana: n bytes of full-width capital letters as hiragana.
 *   out: the kana, NUL-terminated (n + 1 bytes are enough); *outLen their bytes
 *   Return: 1, or -1 at a letter no row reads
 */
int romajiToHiragana(const char *letters, char *out, int n, int *outLen);
/* The romaji records of a hiragana reading: false at a kana no row holds. *capacity: 3 per
 * kana and 1. Long vowels fold (とう gives t, o) and っち gives t, c. */
bool kanaToRomajiRecords(const char *reading, std::vector<RomajiRecord> *records, int *capacity);
/* ASCII lower-case letters of a text of full-width letters: false when a character is none. */
bool lettersToAscii(const char *text, std::string *ascii);
/* The match flags of the records against the ASCII text. */
void alignRomaji(std::vector<RomajiRecord> &records, const std::string &ascii);
/* The score of a reading against full-width letters (0: no match); out (kReadingBytes)
 * receives the reading with the syllables the letters read otherwise rewritten. */
int matchReadingToRomaji(const char *reading, const char *letters, char *out);
/* The readings of the last and first name the name-reading library proposes, each checked
 * against its romaji, into lastOut and firstOut (kReadingBytes each, empty when none fits).
 * Return: the library's result (negative when it could not be asked). */
int nameReadingsFromNmrd(const char *lastKanji, const char *firstKanji, const char *lastRomaji,
                         const char *firstRomaji, char *lastOut, char *firstOut);
/* The reading field of the name appended to the card: 1, -1 when the card has a reading
 * already or no Latin name, -111 when a node cannot be had. */
int addNameReadingField(FLD *head, SEL_ITEM *items, int count);

/* Offered: hiragana or katakana as ASCII romaji ("" when a kana has no row). */
std::string kanaToRomaji(const char *kana, int size);
/* Offered: where the romaji (ASCII) stands among the first three candidates of one line's
 * characters, one letter in four allowed to differ: 1 with *item, *start and *end set. */
int findRomajiInCard(SEL_ITEM *items, int count, const char *romaji, int *item, int *start,
                     int *end);
/* Offered: the Latin card's name: the romaji of the last and first name (or of the readings
 * the name-reading library proposes for the kanji) found among the characters of kinds '6',
 * '7' and 'D' become 'A' and 'B', each letter's candidate in front. 1 when one was found. */
int findRomajiName(SEL_ITEM *items, int count, const char *lastRomaji, const char *firstRomaji);

}  // namespace wqs

#endif
