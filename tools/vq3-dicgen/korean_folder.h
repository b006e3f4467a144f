/*
 * korean_folder.h: the Korean data folder ("OUTDIR_KRN") that `vq3-dicgen build OUTDIR --ksc`
 * writes beside the base folder.
 *
 *   Folder     koreanFolderPath, writeKoreanFiles
 *   Lists      koreanCityNames, koreanSurnames, kSurnameHanjaPairs, koreanSurnameList
 *   Codes      kscCharacter, kscCodeOf, KscClass, kscClasses, kscSubsetCodes
 *
 * What the folder holds: "cityName_KRN.dic" and "sei_KRN.dic" (code page 949, a comment line
 * first) and in "GBKDic/" the Korean classifier set (set 300, 7,475 classes) with its subset
 * files. Nothing else: the Korean start opens no other file.
 */
#ifndef VQ3_DICGEN_KOREAN_FOLDER_H
#define VQ3_DICGEN_KOREAN_FOLDER_H

#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/ksc_writers.h"

namespace dicgen {

/* OUTDIR without its trailing "/", then "_KRN". */
std::string koreanFolderPath(const std::string &outDir);

/* The hand lists, UTF-8: the surnames in Hangul and hanja; the provinces, metropolitan cities,
 * cities, counties and districts (long and short forms) and the hanja forms of large cities. */
const std::vector<std::string> &koreanSurnames();
const std::vector<std::string> &koreanCityNames();

/* The hanja KS X 1001 encodes twice that surnames use: each one-character surname's code
 * and the other code of the same hanja, then the two-character surnames' pairs of codes. */
struct SurnameHanjaPair {
    uint16_t from[2];
    uint16_t to[2];
};
extern const SurnameHanjaPair kSurnameHanjaPairs[25];

/* The surname list as written: the hand list, then every spelling of the pairs above that the
 * hand list lacks (the second codes render as compatibility ideographs), each word once. */
std::vector<std::string> koreanSurnameList();

/* The character of a two-byte KS X 1001 code (lead and trail 0xA1 .. 0xFE) in code page 949;
 * 0 when it has none or only a private-use one. */
char32_t kscCharacter(uint16_t code);
/* The KS X 1001 code of a character; 0 when code page 949 has none in 0xA1A1 .. 0xFEFE. */
uint16_t kscCodeOf(char32_t character);

/* A class of the Korean set: a code and its kind (0; 1 the upright twin of a vertical class;
 * 2 the vertical class, the glyph turned a quarter turn). */
struct KscClass {
    uint16_t code;
    int16_t kind;
    char32_t character;
};

/* A code the Korean build's tables and rules print; foreign: no KS X 1001 character (no class). */
struct KscPrintedCode {
    uint16_t code;
    bool foreign;
};
extern const KscPrintedCode kKscPrintedCodes[];
extern const size_t kKscPrintedCodeCount;

/* Every class the set needs before the hanja fill it: the hanja the hand lists hold and those
 * of kKscPrintedCodes. */
std::vector<uint16_t> kscNamedHanja();

/*
 * kscClasses: the set's classes in code order, a vertical class right after its upright twin:
 * the 2,350 Hangul syllables, every code of rows 0xA1 .. 0xAC code page 949 maps, the vertical
 * forms of the characters vertical text turns in rows 0xA1 and 0xA3, then hanja up to count:
 * those named (kscNamedHanja), then the others by their occurrences in the hanja word list
 * (hanjaWords, lines "reading:hanja:meaning"; empty or missing: code order), ties in code
 * order.
 *   out: *ranked, when given: whether the word list was read
 */
std::vector<KscClass> kscClasses(const std::string &hanjaWords, size_t count, bool *ranked);

/* Debian's libhangul hanja word list. */
constexpr const char *kHanjaWordList = "/usr/share/libhangul/hanja/hanja.txt";

/* The subset files' codes (subsets 1 to 5: the character-kind sets 33 to 36 and 5 in KS X 1001
 * codes, a character code page 949 lacks left out), ascending. */
std::vector<uint16_t> kscSubsetCodes(int subset);

/*
 * writeKoreanFiles: writes the folder's files into dir (which exists): the name lists and in
 * "GBKDic/" the set with the subset files.
 *   Return: "" or what failed
 */
std::string writeKoreanFiles(const std::string &dir, const datafiles::KoreanClassifierFolder &set);

}  // namespace dicgen

#endif
