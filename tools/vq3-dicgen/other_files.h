/*
 * other_files.h: the data files besides the main classifier's: the character-kind sets and the
 * smallest valid form of every file whose real model a later stage of the generator adds.
 *
 *   Kind sets        kKindSetNumbers, kindSetCodes, writeKindSets
 *   Smallest files   writeSmallestFiles
 */
#ifndef VQ3_DICGEN_OTHER_FILES_H
#define VQ3_DICGEN_OTHER_FILES_H

#include <cstdint>
#include <string>
#include <vector>

namespace dicgen {

/* The character-kind sets the recognition stages select. */
constexpr int kKindSetNumbers[] = {1, 5, 10, 20, 21, 31, 32, 33, 34, 35, 36};

/*
 * kindSetCodes: the codes of one set, ascending.
 *   in:  number, one of kKindSetNumbers (any other gives no code)
 *        templateCodes, the codes the main classifier has templates for
 *   Notes:
 *   1. 20, 21, 31 (which also serves postcodes) and 32 are every template code but those the
 *      classifier reads for commoner characters of the same strokes (З з м ±); 1 and 36 the
 *      full-width digits, letters and Latin punctuation; 5 the full-width digits; 10 hiragana,
 *      katakana and the long vowel mark; 33 the characters of mail addresses (letters, digits,
 *      ＠．－＿‐); 34 those of URLs (letters, digits, ／：．－＿～？％＆＝＋＃); 35 digits,
 *      －, ー and （）.
 */
std::vector<uint16_t> kindSetCodes(int number, const std::vector<uint16_t> &templateCodes);

/* Writes "charkind.N" for every set into the folder: "" or the name that could not be written. */
std::string writeKindSets(const std::string &folder, const std::vector<uint16_t> &templateCodes);

/*
 * writeSmallestFiles: the second-opinion and company-name classifiers' files as zero models of
 * their exact sizes (the build then writes the fitted models over them), the empty sequence
 * table, the postal dictionaries with empty trees, the word, reading and postcode dictionaries
 * without entries, and the code-conversion table, into the folder.
 *   Return: "" or the name of the file that could not be written
 */
std::string writeSmallestFiles(const std::string &folder);

}  // namespace dicgen

#endif
