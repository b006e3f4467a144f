/*
 * datafiles/chn_writers.h: writers of the Chinese build's data files.
 *
 *   GB classifier set   kGbSet*, GbClassifierSet, gbFineElement, gbFineFileBytes,
 *                       gbProjectedFileBytes, gbClassListText, gbAuxiliaryFileBytes,
 *                       gbProjectionFileBytes, kGbSubsetFiles, gbSubsetFileBytes, CodeRatio,
 *                       gbRatioFileBytes, GbClassifierFolder, inertGbClassifierFolder,
 *                       writeGbClassifierFolder
 *   Name lists          gbNameListBytes
 *   Code tables         CodePair, codeTableText
 *   Code sequences      CodeSequence, codeSequenceText
 *
 * The GB classifier set lives in the data folder's "GBKDic/": the fine prototypes "MQU.dic", the
 * projected prototypes "MLD.dic", the class list "MSU.dic", the auxiliary prototypes "MGL.dic",
 * the projection "MTR.dic", the subset files "GB_CK_33.dic" .. "GB_CK_5.dic" and the width and
 * height ratios "GBWHR.dic"; the GB-Big5 code tables "MC1.dic" and "MC2.dic" stand beside them.
 * The city and surname lists ("cityName_CHN.dic", "sei_CHN.dic") and the code-sequence file
 * ("transTbl_chn.lin") are in the data folder itself. The GB character-kind sets "charkind.N"
 * are written with charKindText (charkind_writer.h): hexadecimal codes only, since the Chinese
 * build reads a literal double-byte character with its bytes swapped.
 *
 * Binary numbers are little-endian. Every array of the classifier set has a fixed number of
 * elements (the GB set's by default; the Korean set, ksc_writers.h, passes its own counts); a record that holds fewer is padded (zeros, and see GbClassifierSet for the class
 * list and the variances), so an empty record gives the files at their exact sizes.
 */
#ifndef DATAFILES_CHN_WRITERS_H
#define DATAFILES_CHN_WRITERS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace datafiles {

/* Classes of the GB set, elements per class of its fine, projected and auxiliary prototypes,
 * the feature bytes and the projected axes. */
constexpr size_t kGbSetClasses = 15828;
constexpr size_t kGbFine = 100;
constexpr size_t kGbProjected = 125;
constexpr size_t kGbAuxiliary = 6;
constexpr size_t kGbFeatures = 574;
/* The attribute of a class no candidate search takes (attributes above 99 are left out), and
 * the code of a class the record does not name (the GB blank). */
constexpr int16_t kGbInertAttribute = 100;
constexpr uint16_t kGbBlankCode = 0xA1A1;
/* File sizes of the set. */
constexpr size_t kGbFineFileBytes = kGbSetClasses * (kGbFine * 2 + 4) + 4;           /* MQU */
constexpr size_t kGbProjectedFileBytes = kGbSetClasses * (kGbProjected * 4 + 4);     /* MLD */
constexpr size_t kGbAuxiliaryFileBytes = kGbSetClasses * (kGbAuxiliary * 2 + 4) + 4; /* MGL */
constexpr size_t kGbProjectionFileBytes = (kGbFeatures * kGbProjected + 2 * kGbProjected) * 4;

/*
 * GbClassifierSet: the GB set, class after class (class-major).
 *   Notes:
 *   1. A fine or auxiliary element is a 9-bit value (bits 0-8) and a 7-bit weight (bits 9-15),
 *      see gbFineElement. Projected values are signed (the reader adds 0x4000).
 *   2. A class beyond codes/attributes is written to the class list with the blank code and
 *      the inert attribute. Variances not given are 1 (the reader divides by their roots).
 *      An empty record has no fine weight, which the loader refuses: the inert set that loads
 *      is inertGbClassifierFolder's.
 */
struct GbClassifierSet {
    std::vector<uint16_t> codes;        /* classes: the GB code a class stands for */
    std::vector<int16_t> attributes;    /* classes */
    std::vector<uint16_t> fine;         /* classes x 100 */
    std::vector<int32_t> fineConstants; /* classes */
    int32_t fineNormaliser = 1;
    std::vector<int16_t> projectedValues;    /* classes x 125 */
    std::vector<uint16_t> projectedWeights;  /* classes x 125 */
    std::vector<int32_t> projectedConstants; /* classes */
    std::vector<uint16_t> auxiliary;         /* classes x 6 */
    std::vector<int32_t> auxiliaryConstants; /* classes */
    int32_t auxiliaryNormaliser = 1;
    std::vector<float> projection; /* 574 rows of 125 */
    std::vector<float> means;      /* 125 */
    std::vector<float> variances;  /* 125; those not given are 1 */
};

/* A fine or auxiliary element: value (0 .. 511) and weight (0 .. 127). */
uint16_t gbFineElement(uint16_t value, uint16_t weight);

/* "MQU.dic": classes x 100 elements, the class constants, the normaliser (kGbFineFileBytes). */
std::vector<uint8_t> gbFineFileBytes(const GbClassifierSet &set, size_t classes = kGbSetClasses);
/* "MLD.dic": classes x 125 values, classes x 125 weights, the class constants
 * (kGbProjectedFileBytes). */
std::vector<uint8_t> gbProjectedFileBytes(const GbClassifierSet &set,
                                          size_t classes = kGbSetClasses);
/* "MGL.dic": classes x 6 elements, the class constants, the normaliser (kGbAuxiliaryFileBytes). */
std::vector<uint8_t> gbAuxiliaryFileBytes(const GbClassifierSet &set,
                                          size_t classes = kGbSetClasses);
/* "MTR.dic": the 574 x 125 projection, the 125 means, the 125 variances as floats
 * (kGbProjectionFileBytes). */
std::vector<uint8_t> gbProjectionFileBytes(const GbClassifierSet &set,
                                           size_t features = kGbFeatures);
/*
 * gbClassListText: "MSU.dic", the class count on the first line, then one line per class:
 * its number from 1, the character's two bytes, its code in hexadecimal, its attribute and 0
 * ("1  \xB0\xA1 B0A1  0  0"), kGbSetClasses lines in all.
 *   Return: nothing when a code is not a two-byte code (lead byte 0x81 .. 0xFE, trail byte
 *           0x40 .. 0xFE), whose bytes the reader could not take as a character
 */
std::optional<std::string> gbClassListText(const GbClassifierSet &set,
                                           size_t classes = kGbSetClasses);

/* The subset files of slots 1 to 5 ("GB_CK_33.dic" .. "GB_CK_36.dic" stand for character
 * kinds 33 to 36, "GB_CK_5.dic" for kind 5). */
constexpr std::array<const char *, 5> kGbSubsetFiles = {
    "GB_CK_33.dic", "GB_CK_34.dic", "GB_CK_35.dic", "GB_CK_36.dic", "GB_CK_5.dic"};
/* A subset file: each code as two bytes, high byte first, in the given order. */
std::vector<uint8_t> gbSubsetFileBytes(const std::vector<uint16_t> &codes);

/* The typical width and height of a character in percent of the set's cell. */
struct CodeRatio {
    uint16_t code;
    uint8_t widthPercent;
    uint8_t heightPercent;
};
/* "GBWHR.dic": a 32-bit count, then per record the code, the width and the height percent as
 * 16-bit values. No records give the inert file of four zero bytes (every code keeps 100). */
std::vector<uint8_t> gbRatioFileBytes(const std::vector<CodeRatio> &ratios);

/* The classifier folder's set: the five set files, the ratio file and the subset files given
 * (a slot without a list has no file, so every code belongs to it). */
struct GbClassifierFolder {
    GbClassifierSet set;
    std::vector<CodeRatio> ratios;
    std::array<std::optional<std::vector<uint16_t>>, 5> subsets;
};
/*
 * inertGbClassifierFolder: the set that loads and yields no candidate: every class the blank
 * code with attribute 100, every fine element of weight 2 (the loader refuses a mean weight sum
 * of 0), variances and normalisers 1.
 */
GbClassifierFolder inertGbClassifierFolder();
/*
 * writeGbClassifierFolder: writes the set's files into folder (created when missing),
 * replacing them; "MC1.dic" and "MC2.dic" are written by the caller (codeTableText).
 *   Return: true, or false when a file cannot be written whole or a class code is not a
 *           two-byte code
 */
bool writeGbClassifierFolder(const std::filesystem::path &folder, const GbClassifierFolder &dic);

/*
 * gbNameListBytes: a city or surname list ("cityName_CHN.dic", "sei_CHN.dic"), one word a line
 * in code page 936.
 *   Return: nothing when a word is empty, is not valid UTF-8, holds a character code page 936
 *           has no code for, or holds a single-byte character (the reader ends a word at the
 *           first one, so the word would be cut)
 */
std::optional<std::string> gbNameListBytes(const std::vector<std::string> &utf8Words);

/* One entry of a code table: a source code and its target code. */
struct CodePair {
    uint16_t from;
    uint16_t to;
};
/*
 * codeTableText: "MC1.dic" (GB to Big5) or "MC2.dic" (Big5 to GB). The count on the first line
 * is the number of lines the reader takes, the rest of the count's own line included, so it is
 * one more than the pairs; then per pair its number from 1 and the four bytes separated by
 * blanks, source first, high byte first.
 *   Return: nothing when a code is not a two-byte code (lead 0x81 .. 0xFE, trail 0x40 .. 0xFE)
 */
std::optional<std::string> codeTableText(const std::vector<CodePair> &pairs);

/* A sequence of the code-sequence file: an internal code (1 .. 0x7FFF) and up to 10 codes. */
struct CodeSequence {
    uint16_t code;
    std::vector<uint16_t> codes;
};
/*
 * codeSequenceText: the code-sequence file ("transTbl_chn.lin", as "transTbl.lin"), one
 * sequence a line, every code in hexadecimal ("0x4000, 0x8341, 0x8343").
 *   Return: nothing when an internal code is 0 or 0x8000 and above, a sequence is empty or holds
 *           more than 10 codes, or a code of it is 0
 */
std::optional<std::string> codeSequenceText(const std::vector<CodeSequence> &sequences);

}  // namespace datafiles

#endif
