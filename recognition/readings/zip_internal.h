/*
 * zip_internal.h: the state and the internal operations of the postcode library.
 *
 *   State          ZipContext, context, kTableBufferBytes, kMaxTownCodes
 *   Set-up         buildZipPaths
 *   Lookups        readWordMatchesZip, findPrefecture, collectPostcodeKeys,
 *                  buildPostcodeCandidates, readZipCodes
 *
 * Namespace wqzip. Texts are zero-terminated Shift_JIS.
 */
#ifndef WQ_ZIP_INTERNAL_H
#define WQ_ZIP_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "data_paths.h"
#include "word_dictionaries.h"
#include "wq_zip.h"

namespace wqzip {

/* The table buffer every word lookup reads its node tables into. */
constexpr size_t kTableBufferBytes = 0xC000;
/* The category filter of the word lookups: '0'-'9' and 'A'-'J'. */
constexpr int kFilterCategories = 20;
/* Town codes of one address. */
constexpr int kMaxTownCodes = 128;
/* Word matches of one lookup. */
constexpr int kMaxMatches = wqdic::kReadingsLimits.maxMatches;
/* Bytes of a cleaned address that the lookups read. */
constexpr size_t kCleanBytes = 1024;

/* Word categories of "words.dic" this library reads. */
constexpr char kPrefecture = '0';
constexpr char kCity = '1';
constexpr char kTown = '2';

static_assert(sizeof(ZIP_CAND) == 40, "a candidate is 40 bytes");

/* The library's process-wide state; TerminateZipdll resets all but the paths. */
struct ZipContext {
    char wordsPath[wqpaths::kPathBytes];
    char zipPath[wqpaths::kPathBytes];
    wqdic::DicFile words; /* "words.dic" */
    wqdic::DicFile zip;   /* "zip.dic" */
    uint8_t *buffer;      /* kTableBufferBytes from CALLOC, or null */
    uint8_t categories[kFilterCategories];
    wqdic::Reader reader;
    int32_t townCodes[kMaxTownCodes];
    int townCodeCount;
};

ZipContext &context();

/* Builds the two paths and opens and closes each file once to test it (the result is for the
 * caller to ignore): 1, or -121 when one does not open. The folder must fit. */
int buildZipPaths(const char *folder);

/*
 * readWordMatchesZip: the words of "words.dic" of one category that begin the text (at most
 * 512), each with its length in bytes and its numbers.
 *   Return: the number of matches; 0 also when the lookup fails
 */
int readWordMatchesZip(char category, const char *text, wqdic::WORD_MATCH *matches);

/* The prefecture a text starts with: its number and length in bytes. */
struct Prefecture {
    bool found;
    int32_t number;
    size_t length; /* 0 when none */
};

/* findPrefecture: the first prefecture word of 6 or 8 bytes (three or four characters) at the
 * start of the text; matches is scratch of kMaxMatches entries. */
Prefecture findPrefecture(const char *text, wqdic::WORD_MATCH *matches);

/*
 * collectPostcodeKeys: the town codes of an address into the town-code list.
 *   Return: their number (at most 128)
 */
int collectPostcodeKeys(const char *address);

/*
 * buildPostcodeCandidates: the postcodes of the town-code list as candidates, without
 * duplicates, ascending (unsorted when the 200th ends the collection).
 *   Return: their number
 */
int buildPostcodeCandidates(ZIP_CAND *out);

/* readZipCodes: up to 20 postcodes of a town code, each a 40-byte text; the number, or a
 * negative code when "zip.dic" cannot be read. */
int readZipCodes(int32_t townCode, char *out);

}  // namespace wqzip

#endif
