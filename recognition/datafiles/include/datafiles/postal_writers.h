/*
 * datafiles/postal_writers.h: writers of the engine's postal and address dictionaries
 * ("tesq_addr_b.dic", "tesq_toshi_gb.dic", "tesq_toshi_b.dic", "tesq_zip_b.dic" and the word
 * trees "tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic") and of the word-list
 * tree of the name-reading dictionary ("NMRDruby_b.dic").
 *
 *   Codes        sjisCodes
 *   Postal file  PostalRecord, writePostalFile
 *   City names   CityNames, writeCityNameFile
 *   Trees        CityTreeName, writeCityTree; WordTreeWord, writeWordTree;
 *                ZipCity, ZipTown, writeZipFile; WordListEntry, writeWordListTree
 *   Block words  writeBlockWords
 *
 * Every number is big-endian; a node is a 2-byte length and its block, offsets point at the
 * length. A city code is the prefecture number (1..47, postal-region order: 1 北海道 .. 16
 * 東京都 .. 47 沖縄県) times 1000 plus the municipality's number. Trees keep the order in
 * which their codes first appear. A writer returns nothing, with *error set, when the input
 * does not fit the layout (a node over 65,535 bytes, an offset over 24 bits, a bad number).
 */
#ifndef DATAFILES_POSTAL_WRITERS_H
#define DATAFILES_POSTAL_WRITERS_H

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace datafiles {

using Codes = std::vector<uint16_t>;
using Bytes = std::vector<uint8_t>;

/* The two-byte Shift_JIS codes of a UTF-8 text (a one-byte character as byte << 8); nothing
 * when the text has a character code page 932 lacks. */
std::optional<Codes> sjisCodes(const std::string &utf8);

/* A record of the postal file: the 7 digits ("1234567"; "xxx0000" for the whole area of the
 * first three), the city code and up to three texts. */
struct PostalRecord {
    std::string digits;
    uint16_t cityCode = 0;
    Codes text1, text2, text3;
};
/* "tesq_addr_b.dic": the digit tree of the records' first three digits, their leaves holding
 * the records in the given order. */
std::optional<Bytes> writePostalFile(const std::vector<PostalRecord> &records, std::string *error);

/* Municipality and district names per prefecture: cities[p][c - 1] is city number c of
 * prefecture p, with its district number (0 none) and name; districts[p][k - 1] district k. */
struct CityNames {
    struct City {
        int district = 0;
        Codes name;
    };
    std::map<int, std::vector<City>> cities;
    std::map<int, std::vector<Codes>> districts;
    int cityWidth = 20;     /* Wc: name bytes of a city record (which is Wc + 1 long) */
    int districtWidth = 20; /* Wd: bytes of a district record */
};
/* "tesq_toshi_gb.dic". */
std::optional<Bytes> writeCityNameFile(const CityNames &names, std::string *error);

struct CityTreeName {
    Codes name;
    uint16_t cityCode = 0;
};
/* "tesq_toshi_b.dic": the whole tree at offset 3 and one sub-tree per prefecture (groups
 * 1..groups, by cityCode / 1000) behind the group index. */
std::optional<Bytes> writeCityTree(const std::vector<CityTreeName> &names, int groups,
                                   std::string *error);

/* A word of a word tree with its 8-byte payload (all zero: the word is not marked). */
struct WordTreeWord {
    Codes word;
    std::array<uint8_t, 8> payload{};
};
/* A word tree ("tesq_cities.dic", "tesq_cities_jp.dic", "tesq_towns_jp.dic"): 13-byte
 * entries, root at offset 0. */
std::optional<Bytes> writeWordTree(const std::vector<WordTreeWord> &words, std::string *error);

struct ZipTown {
    Codes name;
    std::string postal; /* 7 digits */
};
struct ZipCity {
    uint16_t cityCode = 0;
    std::string postal; /* the city's own code, 7 digits, or empty */
    std::vector<ZipTown> towns;
};
/* "tesq_zip_b.dic": the prefecture index, the city records and each city's town tree. A town
 * node holds at most 255 entries, or 306 whose first code is 松 (its count byte then reads 50,
 * as the readers expect). */
std::optional<Bytes> writeZipFile(const std::vector<ZipCity> &cities, std::string *error);

/* A word of a word-list tree and the texts (Shift_JIS bytes) listed where it ends. */
struct WordListEntry {
    Codes word;
    std::vector<std::string> texts;
};
/* A word-list tree ("NMRDruby_b.dic"): 8-byte entries with 32-bit child offsets, the lists in
 * each node's block behind its entries. */
std::optional<Bytes> writeWordListTree(const std::vector<WordListEntry> &entries,
                                       std::string *error);

/* The block-word text file ("NMRDbanchi.dic"): a heading line, then one word a line as
 * two-byte Shift_JIS codes ending in CR LF. */
Bytes writeBlockWords(const std::vector<Codes> &words);

}  // namespace datafiles

#endif
