/*
 * datafiles/ksc_writers.h: writers of the Korean build's data files.
 *
 *   Korean classifier set   kKoreanSet*, KoreanClassifierFolder, kKoreanSubsetFiles,
 *                           inertKoreanClassifierFolder, writeKoreanClassifierFolder
 *   Name lists              ksNameListBytes
 *
 * The Korean set (set 300) lives in the data folder's "GBKDic/" in the GB set's layouts
 * (chn_writers.h) with its own counts: "KQU.dic" (7,475 x 100 template words, the class
 * constants, the divisor), "KLD.dic" (7,475 x 125 means, weights, the class constants),
 * "KSU.dic" (the class list), "KGL.dic" (7,475 x 6 global templates, constants, divisor),
 * "KTR.dic" (the 262 x 125 transform, 125 biases, 125 variances) and the subset files
 * "KR_CK_33.dic" .. "KR_CK_36.dic", "KR_CK_5.dic". There is no ratio file. The city and surname
 * lists ("cityName_KRN.dic", "sei_KRN.dic") are in the data folder itself, in code page 949.
 */
#ifndef DATAFILES_KSC_WRITERS_H
#define DATAFILES_KSC_WRITERS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/chn_writers.h"

namespace datafiles {

/* Classes of the Korean set and the feature bytes its transform has rows for. */
constexpr size_t kKoreanSetClasses = 7475;
constexpr size_t kKoreanFeatures = 262;
/* File sizes of the set. */
constexpr size_t kKoreanTemplateFileBytes = kKoreanSetClasses * (kGbFine * 2 + 4) + 4; /* KQU */
constexpr size_t kKoreanFineFileBytes = kKoreanSetClasses * (kGbProjected * 4 + 4);    /* KLD */
constexpr size_t kKoreanGlobalFileBytes =
    kKoreanSetClasses * (kGbAuxiliary * 2 + 4) + 4; /* KGL */
constexpr size_t kKoreanTransformFileBytes =
    (kKoreanFeatures * kGbProjected + 2 * kGbProjected) * 4; /* KTR */

/* The subset files of subsets 1 to 5. */
constexpr std::array<const char *, 5> kKoreanSubsetFiles = {
    "KR_CK_33.dic", "KR_CK_34.dic", "KR_CK_35.dic", "KR_CK_36.dic", "KR_CK_5.dic"};

/* The set (GbClassifierSet's fields with the Korean counts: 262 transform rows) and the
 * subset files given (a subset without a list has no file, so every code belongs to it). */
struct KoreanClassifierFolder {
    GbClassifierSet set;
    std::array<std::optional<std::vector<uint16_t>>, 5> subsets;
};
/* The set that loads and yields no candidate: every class the blank code with kind 100, every
 * template word of weight 2, variances and divisors 1. */
KoreanClassifierFolder inertKoreanClassifierFolder();
/*
 * writeKoreanClassifierFolder: writes the set's files into folder (created when missing),
 * replacing them.
 *   Return: true, or false when a file cannot be written whole or a class code is not a
 *           two-byte code
 */
bool writeKoreanClassifierFolder(const std::filesystem::path &folder,
                                 const KoreanClassifierFolder &dic);

/*
 * ksNameListBytes: a city or surname list ("cityName_KRN.dic", "sei_KRN.dic"), one word a line
 * in code page 949 (KS X 1001 characters).
 *   Return: nothing when a word is empty, is not valid UTF-8, or holds a character that is not
 *           one KS X 1001 byte pair (lead byte 0xA1 and above)
 */
std::optional<std::string> ksNameListBytes(const std::vector<std::string> &utf8Words);

}  // namespace datafiles

#endif
