/*
 * hand_lists.h: the dictionary words Debian's data lacks, kept in the generator's source.
 *
 *   Regions     kUsStates, kCanadianProvinces
 *   Cities      LatinCity, latinCities
 *   Categories  CategoryRole, categoryTable, KeywordWord, keywordWords
 *   Companies   companyReadingWords
 *
 * The category table is the one place that says what each category character of "words.dic"
 * holds, as the rules of field selection, the readings library and the postcode library read
 * it; the keyword lists fill the categories that no Debian source fills.
 */
#ifndef VQ3_DICGEN_HAND_LISTS_H
#define VQ3_DICGEN_HAND_LISTS_H

#include <string>
#include <vector>

namespace dicgen {

/* The regions in the order of the engine's region tables: bit i of a city's region set is
 * US state i, bit 51 + j Canadian province j. The keys are the postal abbreviations. */
extern const char *const kUsStates[51];
extern const char *const kCanadianProvinces[13];

struct LatinCity {
    const char *name;   /* as printed, "San Jose" */
    const char *region; /* postal abbreviation of its state or province */
    bool canadian;
};
/* About 300 US and Canadian cities, ordered by name. */
const std::vector<LatinCity> &latinCities();

/* What the words of one category are and who reads them. */
struct CategoryRole {
    char category;
    const char *holds;
    const char *readBy;
};
const std::vector<CategoryRole> &categoryTable();

/* A keyword of the hand lists with its category. */
struct KeywordWord {
    char category;
    const char *word;
};
const std::vector<KeywordWord> &keywordWords();

/* Words of company names that "ruby.dic" reads under category '2' (readings from MeCab). */
const std::vector<const char *> &companyReadingWords();

}  // namespace dicgen

#endif
