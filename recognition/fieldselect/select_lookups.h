/*
 * select_lookups.h: field selection's lookups in its open dictionaries.
 *
 *   lookupWords, lookupPostcodes, readNameReading, readReadingRecord
 *
 * The readers of the dictionary family (word_dictionaries.h) with the library's buffer, limits
 * (300 matches, 10 postcodes) and category filter (select_context.h). They need a successful
 * InitWQselectLibrary.
 */
#ifndef WQS_SELECT_LOOKUPS_H
#define WQS_SELECT_LOOKUPS_H

#include "word_dictionaries.h"

namespace wqs {

using wqdic::WORD_MATCH;

/* Maximum matches of one lookupWords, and postcodes of one lookupPostcodes. */
constexpr int kMaxWordMatches = wqdic::kSelectLimits.maxMatches;
constexpr int kMaxPostcodes = wqdic::kSelectLimits.maxPostcodes;

/* The words of "user.dic", "extra.dic" (when open) and "words.dic" that begin the query and
 * whose category the filter takes, from matches[already] on: their number, or the first
 * negative code of a dictionary; -121 when the library is not started. */
int lookupWords(const char *query, WORD_MATCH *matches, int already);

/* The postcodes of a key in "zip.dic" (out: kMaxPostcodes texts of 40 bytes): their number,
 * or a negative code; -121 when the library is not started. */
int lookupPostcodes(int32_t key, char *out);

/* readNameReading and readReadingRecord of the dictionary family on one of the library's
 * reading dictionaries; -121 when the library is not started. */
int readNameReading(const wqdic::DicFile &file, int kind, const char *query, char *out);
int readReadingRecord(int mode, const wqdic::DicFile &file, int n, const char *query, char *out);

}  // namespace wqs

#endif
