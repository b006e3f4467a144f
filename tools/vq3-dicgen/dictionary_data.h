/*
 * dictionary_data.h: the word, reading, postcode, postal and address dictionaries of the data
 * folder, made from Debian's data and the generator's hand lists.
 *
 *   Model    Town, Municipality, AddressModel, buildAddressModel
 *   Files    writeDictionaryFiles
 *
 * Files written (each by its writer in recognition/datafiles):
 *   "tesq_addr_b.dic"    the postcode digit tree: town as text 1, a business postcode's office
 *                        as text 2
 *   "tesq_toshi_gb.dic"  municipality and district names (a designated city stands as the
 *                        district of its wards)
 *   "tesq_toshi_b.dic"   the municipality name tree, per prefecture
 *   "tesq_zip_b.dic"     each municipality's area postcode and town tree
 *   "tesq_cities.dic"    US and Canadian cities with their region sets
 *   "tesq_cities_jp.dic" romanised municipalities (Ｙｏｋｏｈａｍａ) with their prefecture sets
 *   "tesq_towns_jp.dic"  romanised towns
 *   "words.dic"          prefectures '0', municipalities '1', towns and 一円 '2', names '4' '5',
 *                        romanised names 'G' 'H', the keyword categories (hand_lists.h)
 *   "ruby.dic"           name readings '0' '1', company words '2'
 *   "zip.dic"            town codes to postcodes
 *   "NMRDruby_b.dic"     names and their readings as a word-list tree
 *   "user_ruby.dic", "user/user_ruby.dic"   empty reading dictionaries
 *   "samples.txt"        entries of these dictionaries for cards made to test the folder
 *                        (UTF-8, one entry a line, fields separated by tabs, '#' a comment):
 *                          family|given NAME READING LATIN   the most common names, each with
 *                                                            the reading looked up first
 *                          company|business WORD READING LATIN  organisation and business
 *                                                            words that "ruby.dic" reads
 *                          form WORD, department WORD, title WORD  keyword words
 *                          latin-title WORD, latin-department WORD  as Latin cards print them
 *                          address PREFECTURE MUNICIPALITY TOWN POSTCODE PREFECTURE-LATIN
 *                                  MUNICIPALITY-LATIN TOWN-LATIN   residential postcodes of
 *                                                            cities and wards outside a
 *                                                            district, spread over the list
 *                        every source split into a training and a held-out part by a fixed
 *                        hash of the entry (held_out.h: a name, a word, the municipality and
 *                        town); a held-out entry's line starts with "held-out" and a tab. At
 *                        most kSampleNames names of each kind and kSampleAddresses addresses
 *                        of each part are listed. The dictionaries hold both parts.
 *
 * Numbers. The engine's files number prefectures in postal-region order and a municipality
 * within its prefecture (cityCode = prefecture x 1000 + number); "words.dic" numbers
 * prefectures in national code order, municipalities across the country (own of '1', parent
 * of '2'), and a town code is the municipality's number x 10000 + the town's number within it
 * (0 for its 一円 entry, the key of its area postcode in "zip.dic"). Everything is numbered in
 * the order of the sorted postcode list, so two builds give the same bytes.
 */
#ifndef VQ3_DICGEN_DICTIONARY_DATA_H
#define VQ3_DICGEN_DICTIONARY_DATA_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dictionary_sources.h"
#include "samples.h"

namespace dicgen {

struct Town {
    std::string name;
    std::vector<std::string> postcodes; /* 7 digits each, in list order */
};

struct Municipality {
    int prefecture = 0; /* postal-region number */
    int number = 0;     /* within the prefecture: cityCode % 1000 */
    int wordNumber = 0; /* across the country: own of its '1' record */
    std::string district, city;
    std::string areaPostcode; /* the postcode of the whole municipality, or "" */
    std::vector<Town> towns;
    std::string name() const { return district + city; }
    int cityCode() const { return prefecture * 1000 + number; }
};

struct AddressModel {
    /* In the order of the postcode list; a designated city (横浜市, no towns) comes right
     * before its first ward. */
    std::vector<Municipality> municipalities;
    /* Every postcode with its address parts: (digits, municipality index, town). */
    struct Postcode {
        std::string digits;
        size_t municipality;
        std::string town;
        std::string office; /* a business postcode's office, or "" */
    };
    std::vector<Postcode> postcodes;
};

/*
 * buildAddressModel: the municipalities, towns and postcodes of the lists.
 *   Return: the model; nothing, with *error set, when a prefecture has more than 255
 *           municipalities or a municipality more than 9,999 towns
 */
std::optional<AddressModel> buildAddressModel(const std::vector<PostalEntry> &entries,
                                              const std::vector<OfficeEntry> &offices,
                                              std::string *error);

/* The prefectures the ci profile keeps the addresses of. */
constexpr const char *kCiPrefectures[2] = {"東京都", "神奈川県"};
std::vector<std::string> ciPrefectures();
/* The family and the given names the ci profile keeps, the most common first. */
constexpr size_t kCiNames = 2000;
/* The names of each kind and the addresses "samples.txt" lists at most, per part. */
constexpr size_t kSampleNames = 300;
constexpr size_t kSampleAddresses = 300;

/*
 * writeDictionaryFiles: reads the sources (findSources(sourcesDir)) and writes the files above
 * into folder (which exists, with its "user" folder).
 *   Return: 0, or 1 after printing why to stderr
 */
int writeDictionaryFiles(const std::string &folder, Profile profile, const std::string &sourcesDir);

}  // namespace dicgen

#endif
