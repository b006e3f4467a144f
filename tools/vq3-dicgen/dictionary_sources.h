/*
 * dictionary_sources.h: the Debian data the word, reading, postal and address dictionaries are
 * made from.
 *
 *   Files      SourcePaths, findSources
 *   SKK lists  SkkEntry, readSkkFile
 *   Postcodes  PostalEntry, OfficeEntry, readPostalEntries, readOfficeEntries
 *   Places     PlaceReadings, readPlaceReadings
 *   Names      NameEntry, readNames
 *   Text       isHiraganaOnly
 *
 * The SKK lists (skkdic-extra) and the IPA dictionary's name rows (mecab-ipadic) are EUC-JP;
 * each line is decoded on its own, and a line that does not decode (a character of the
 * lists' newer JIS planes) is passed over. Every reader returns its entries sorted, so the
 * files made from them do not depend on the order of the sources.
 */
#ifndef VQ3_DICGEN_DICTIONARY_SOURCES_H
#define VQ3_DICGEN_DICTIONARY_SOURCES_H

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dicgen {

struct SourcePaths {
    std::string zipcode;       /* SKK-JISYO.zipcode: postcode, then the address */
    std::string officeZipcode; /* SKK-JISYO.office.zipcode: postcode, office @ address */
    std::string geo;           /* SKK-JISYO.geo: a reading, then place names */
    std::string names;         /* Noun.name.csv of the IPA dictionary */
};

/*
 * findSources: the four files at their Debian paths or, when dir is given, by file name
 * anywhere below dir.
 *   Return: the paths; nothing, with *missing set to the first file's name, when one is absent
 */
std::optional<SourcePaths> findSources(const std::string &dir, std::string *missing);

/* One line of an SKK list: its key and its candidates (annotations after ';' removed). */
struct SkkEntry {
    std::string key;
    std::vector<std::string> candidates;
};
/* The entries of an SKK list in file order (comment lines left out); with marks, only those
 * of the lines that hold one of them. Nothing when the file cannot be read. */
std::optional<std::vector<SkkEntry>> readSkkFile(const std::string &path,
                                                 const std::vector<std::string> &marks = {});

/* An address of the postcode list: 7 ASCII digits and the address (UTF-8). */
struct PostalEntry {
    std::string digits;
    std::string address;
    bool operator<(const PostalEntry &o) const {
        return digits != o.digits ? digits < o.digits : address < o.address;
    }
};
/* Every (postcode, address) pair of the list, sorted, of the given prefectures only when some
 * are given; nothing when it cannot be read. */
std::optional<std::vector<PostalEntry>> readPostalEntries(
    const std::string &path, const std::vector<std::string> &prefectures = {});

/* A business postcode: its digits, the office's name and its address. */
struct OfficeEntry {
    std::string digits;
    std::string office;
    std::string address;
    bool operator<(const OfficeEntry &o) const {
        return digits != o.digits ? digits < o.digits : office < o.office;
    }
};
std::optional<std::vector<OfficeEntry>> readOfficeEntries(
    const std::string &path, const std::vector<std::string> &prefectures = {});

/* Place names to their readings (hiragana), each name's readings in the list's order. */
using PlaceReadings = std::map<std::string, std::vector<std::string>>;
std::optional<PlaceReadings> readPlaceReadings(const std::string &path);

/* A family or given name with its reading (hiragana) and the dictionary's cost (lower is more
 * common). */
struct NameEntry {
    std::string name;
    std::string reading;
    int cost = 0;
    bool family = false;
    bool operator<(const NameEntry &o) const;
};
/* The family-name (姓) and given-name (名) rows, sorted by family first, then name, cost and
 * reading. */
std::optional<std::vector<NameEntry>> readNames(const std::string &path);

/* Whether the text is hiragana and the long vowel mark only (and not empty): a reading. */
bool isHiraganaOnly(const std::string &text);

}  // namespace dicgen

#endif
