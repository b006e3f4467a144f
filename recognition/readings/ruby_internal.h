/*
 * ruby_internal.h: the state and the internal operations of the kana readings library.
 *
 *   State          RubyContext, context, kTableBufferBytes, kFilterCategories
 *   Output         ReadingText
 *   Set-up         openWordDics, closeWordDics, openReadingDics, closeReadingDics
 *   Lookups        lookupNameReading, lookupCompanyReadingPrefix, lookupCharReading,
 *                  kanaNameToHiragana
 *   Half width     toHankakuKana, kHalfWidthRows, kHalfWidthTable
 *   Variants       getLastNameRuby, getFirstNameRuby, getCompanyRuby
 *   Full names     getFullNameRuby, getFullNameRubyZENKAKU, splitFullName, trimLeadingSpaces,
 *                  trimTrailingSpaces, findLastNameLength, lookupWordPrefixes,
 *                  readUserWordMatches, readWordMatches
 *   Codes          isKatakanaChar, sjisToEucCodes, eucToSjisCodes, putU16BE
 *
 * Namespace wqruby. Texts are zero-terminated Shift_JIS; codes are 16-bit, lead byte high.
 */
#ifndef WQ_RUBY_INTERNAL_H
#define WQ_RUBY_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "data_paths.h"
#include "word_dictionaries.h"
#include "wq_ruby.h"

namespace wqruby {

/* ---- State ---- */

/* The table buffer every lookup reads its node tables into. */
constexpr size_t kTableBufferBytes = 0xC000;
/* The category filter of the word lookups: '0'-'9' and 'A'-'J'. */
constexpr int kFilterCategories = 20;
/* Bytes of a reading and of the work buffer it is assembled in. */
constexpr size_t kReadingBytes = WQRUBY_OUT_BYTES;
/* Bytes of a text that get_ruby reads character by character. */
constexpr size_t kCharacterBytes = 64;
/* Bytes a half-width reading holds at most before it stops. */
constexpr size_t kHalfWidthBytes = 64;
/* Characters of a company prefix key. */
constexpr int kCompanyKeyChars = 25;

/* Shift-JIS codes the readings test for. */
constexpr uint16_t kVoicedMark = 0x814A; /* ゛ */
constexpr uint16_t kKatakanaVu = 0x8394; /* ヴ */

/* The library's process-wide state; every member is reset by TerminateRuby but the paths. */
struct RubyContext {
    char rubyPath[wqpaths::kPathBytes];
    char userRubyPath[wqpaths::kPathBytes];
    char wordsPath[wqpaths::kPathBytes];
    char userWordsPath[wqpaths::kPathBytes];
    wqdic::DicFile ruby;      /* "ruby.dic" */
    wqdic::DicFile userRuby;  /* "user_ruby.dic" */
    wqdic::DicFile words;     /* "words.dic" */
    wqdic::DicFile userWords; /* "user.dic" */
    bool userWordsOpen;
    uint8_t *buffer; /* kTableBufferBytes from CALLOC, or null */
    uint8_t categories[kFilterCategories];
    wqdic::Reader reader;
};

RubyContext &context();

inline bool isOpen(const wqdic::DicFile &dic) {
    return dic.fd >= 0;
}

/* ---- Output ---- */

/*
 * ReadingText: a reading assembled in a fixed buffer, always terminated. A character (one or
 * two bytes) is appended only when it fits with the terminator; once one does not, nothing
 * more is appended, so a reading is never cut inside a character nor continued out of order.
 */
class ReadingText {
public:
    ReadingText(char *bytes, size_t size);
    /* Appends one character of n bytes (1 or 2); false when it did not fit. */
    bool put(const char *character, size_t n);
    bool putCode(uint16_t code);
    /* Appends a text character by character (a lead byte with its next byte). */
    void putText(const char *text);
    size_t length() const { return length_; }
    bool full() const { return full_; }

private:
    char *bytes_;
    size_t size_;
    size_t length_ = 0;
    bool full_ = false;
};

/* The bytes of the character at text (1, or 2 for a lead byte followed by a byte). */
inline size_t charBytes(const char *text) {
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    return wqdic::isLeadByte(t[0]) && t[1] != 0 ? 2 : 1;
}

inline uint16_t codeAt(const char *text) {
    const auto *t = reinterpret_cast<const uint8_t *>(text);
    return static_cast<uint16_t>((t[0] << 8) | t[1]);
}

/* ---- Set-up ---- */

/* The word dictionaries from the stored paths (and the table buffer when missing), each when
 * closed: 1; -121 "words.dic" does not open; -110 no memory. */
int openWordDics();
/* Closes the word dictionaries and releases the table buffer. */
void closeWordDics();
/* The two reading dictionaries from the stored paths, each when closed: 1, or -121 (what this
 * call opened is closed again). *opened tells whether "ruby.dic" was opened here. */
int openReadingDics(bool *opened);
/* Closes both reading dictionaries. */
void closeReadingDics();

/* ---- Lookups ---- */

/*
 * lookupNameReading: the reading of a whole last name (kind 0) or first name (any other kind)
 * in one reading dictionary, into out (outSize bytes, a reading that does not fit cut after its
 * last whole character); without a record, the kana-name fallback.
 *   Return: 1 with the reading; 0 the text is empty, longer than 49 bytes, does not start with
 *           a lead byte or nothing matched; the negative code of a read step
 */
int lookupNameReading(const wqdic::DicFile &dic, int kind, const char *text, char *out,
                      size_t outSize);

/*
 * lookupCompanyReadingPrefix: the reading of the longest dictionary word (categories '0' and
 * '2') that starts at text, into out (outSize bytes).
 *   Return: the bytes of text it covers (4 and more for a word of two or more characters, 2
 *           for a one-character word); 0 none; -1 the first byte has no index slot; the
 *           negative code of a read step
 */
int lookupCompanyReadingPrefix(const wqdic::DicFile &dic, const char *text, char *out,
                               size_t outSize);

/*
 * lookupCharReading: the built-in reading of one kanji, from the first-name set (kind nonzero)
 * or the last-name set (kind 0), as full-width hiragana into out (at least 13 bytes).
 *   Return: 1; 0 the kanji has no row (out then empty)
 */
int lookupCharReading(int kind, uint16_t code, char *out);

/* kanaNameToHiragana: the reading of a kana name with at most one of the kanji 子 美 雄 代 夫 江
 * 枝 (katakana become hiragana, "ヴ" stays); out holds 2 x the text's length + 1 bytes.
 * Return: 1, or 0 (not such a name). */
int kanaNameToHiragana(const char *text, char *out);

/* ---- Half width ---- */

/* A row of the half-width table: a full-width code and its one or two half-width bytes. */
struct HalfWidthRow {
    uint16_t code;
    uint8_t half[2];
};
constexpr int kHalfWidthRows = 178;
extern const HalfWidthRow kHalfWidthTable[kHalfWidthRows];

/*
 * toHankakuKana: a full-width reading as half-width katakana, digits, Latin letters and
 * punctuation, into out (outSize bytes).
 * Notes:
 *   1. It stops once 64 bytes are written (or when the next character would not fit out).
 *   2. "゛" becomes 0xDE, "ヴ" 0xB3 0xDE, other katakana are read as their hiragana; a
 *      two-byte character without a row (kanji, "。", "「", "」", "゜") is dropped; single
 *      bytes are copied.
 */
void toHankakuKana(const char *reading, char *out, size_t outSize);

/* ---- Variants ---- */

/* The three exports with zenkaku 0 (half-width): 1, or -121. */
int getLastNameRuby(const char *text, char *out);
int getFirstNameRuby(const char *text, char *out);
int getCompanyRuby(const char *text, char *out);

/* ---- Full names ---- */

/*
 * getFullNameRuby: the half-width reading of a full name: the last-name reading, a space and
 * the first-name reading when the name splits (at its first space, else after the longest
 * category-'4' word it starts with), else the whole name read as a last name.
 *   out: kReadingBytes
 *   Return: 1; -121 a dictionary cannot be opened; -110 no memory
 * Notes:
 *   1. It opens the word and reading dictionaries that are closed and closes them again.
 */
int getFullNameRuby(const char *text, char *out);

/*
 * getFullNameRubyZENKAKU: the full-width reading of a full name, the last-name and the
 * first-name reading joined by "　". A text without kanji is read as a last name; otherwise it
 * splits at its first space, else in front of its first kana (not the first or last
 * character), else at the split point nearest the middle where both parts have a whole-name
 * reading; without one it is read as a last name.
 *   out: kReadingBytes
 *   Return: 1 (the reading is empty without the table buffer)
 */
int getFullNameRubyZENKAKU(const char *text, char *out);

/* Trims single-byte and full-width spaces at the start and end of text in place. */
void trimLeadingSpaces(char *text);
void trimTrailingSpaces(char *text);

/*
 * splitFullName: trims the name in place and gives the length in bytes of its last-name part
 * (findLastNameLength) and where its first-name part starts (after further spaces); a last
 * name of 0 bytes, or one that takes the whole name, is no split (0).
 */
size_t splitFullName(char *name, size_t *firstAt);

/* The position of the first space (single-byte or "　"), else the length of the longest
 * category-'4' word the name starts with; 0 for none. */
size_t findLastNameLength(const char *name);

/* The category-'4' words the name starts with: those of "user.dic" (when open), else those of
 * "words.dic". Return: the number of matches (at most 512), or a negative code. */
int lookupWordPrefixes(const char *name, wqdic::WORD_MATCH *matches);
int readUserWordMatches(const char *name, wqdic::WORD_MATCH *matches);
int readWordMatches(const char *name, wqdic::WORD_MATCH *matches);

/* ---- Codes ---- */

/* True for the katakana 0x8340-0x8396 and "ー". */
bool isKatakanaChar(uint16_t code);
/* Zero-terminated arrays of codes between Shift_JIS and EUC-JP (JIS X 0208); out holds as many
 * codes as in, terminator included. */
void sjisToEucCodes(const uint16_t *in, uint16_t *out);
void eucToSjisCodes(const uint16_t *in, uint16_t *out);
/* Stores a 16-bit value high byte first. */
void putU16BE(uint16_t value, uint8_t *out);

}  // namespace wqruby

#endif
