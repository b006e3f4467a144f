/*
 * datafiles/dictionary_writers.h: writers of the word, reading and postcode dictionary family
 * ("words.dic", "user.dic", "extra.dic", "ruby.dic", "ruby_user.dic", "zip.dic").
 *
 *   Records      DictionaryRecord, wordPayload, readingPayload, packReading
 *   Dictionaries DictionaryLayout, SplitKeys, writeWordDictionary
 *   Postcodes    PostcodeRecord, postcodeValue, writePostcodeDictionary
 *   Files        writeDataFile
 *
 * The layout is the one the readers of field selection and of the readings libraries read
 * (recognition/shared/dictionaries/word_dictionaries.h): the first-character index, split
 * and leaf nodes, masked record lists, and for "zip.dic" the sorted key and value records. By
 * default a file fits every reader: leaves of at most 12,288 short or 8,192 long entries.
 */
#ifndef DATAFILES_DICTIONARY_WRITERS_H
#define DATAFILES_DICTIONARY_WRITERS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "wq_dictionary_layout.h"

namespace datafiles {

/*
 * One record: the word (one or more two-byte Shift_JIS characters) and what follows its key
 * in the record: the category character and the category's data. Records of one word keep
 * their order in the file.
 */
struct DictionaryRecord {
    std::vector<uint8_t> word;
    std::vector<uint8_t> payload;
};

/* The payload of a word-dictionary record: the category, then for '0' the own number (one
 * byte), for '1' the parent (one byte) and the own number (s16), for '2' the parent (s16) and
 * the own number (s32); other categories carry nothing. */
std::vector<uint8_t> wordPayload(char category, int32_t parent, int32_t own);

/* The payload of a reading-dictionary record: the category ('0' last name, '1' first name, '2'
 * company) and the packed reading. */
std::vector<uint8_t> readingPayload(char category, const std::vector<uint8_t> &packed);

/* A Shift_JIS reading of hiragana and "ー" packed one byte a character (hiragana 0x82 t as
 * t - 125, "ー" as '!'); nothing when it holds anything else. */
std::optional<std::vector<uint8_t>> packReading(const std::vector<uint8_t> &sjis);

/* How a split node divides a first character's words by their second character. */
enum class SplitKeys {
    UpperBound, /* an entry per leaf: the leaf's last second character (the last one 0xFFFF) */
    Exact       /* an entry per second character, each with a leaf of its own */
};

struct DictionaryLayout {
    wqdic::Layout layout = wqdic::Layout::Short;
    /* Entries of a leaf; 0: 12,288 short or 8,192 long. A first character with more second
     * characters (or, in the short layout, more than 65,535 bytes of record lists) gets a
     * split node and several leaves. */
    int maxLeafEntries = 0;
    SplitKeys splitKeys = SplitKeys::UpperBound;
    /* Every first character gets a split node. */
    bool forceSplit = false;
};

/*
 * writeWordDictionary: the bytes of a word or reading dictionary.
 *   Return: the bytes; nothing, with *error set, when a word is not two-byte text or has no
 *           index slot (first byte 0xF0-0xFC), a record is longer than 255 bytes, a word has
 *           more than 65,535 records or a split node would not fit the readers' buffers
 * Notes:
 *   1. Short leaves are record-block nodes (type 2, the block's length at +1), so the exact
 *      reading lookup reads them too; long leaves are of type 0.
 */
std::optional<std::vector<uint8_t>> writeWordDictionary(
    const std::vector<DictionaryRecord> &records, const DictionaryLayout &layout,
    std::string *error);

struct PostcodeRecord {
    int32_t key;   /* the town code */
    int32_t value; /* class x 100,000,000 + the digits */
};

/* The value of a postcode of 3, 5 or 7 ASCII digits ("012" gives 100000012); nothing for any
 * other text. */
std::optional<int32_t> postcodeValue(const std::string &digits);

/* The bytes of "zip.dic": the records sorted by key, records of one key in the given order. */
std::vector<uint8_t> writePostcodeDictionary(std::vector<PostcodeRecord> records);

/* Writes the bytes to a file, replacing it: false when it cannot be written whole. */
bool writeDataFile(const std::string &path, const std::vector<uint8_t> &bytes);

}  // namespace datafiles

#endif
