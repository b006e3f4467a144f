/*
 * datafiles/gold_ce_writers.h: writers of the second-opinion ("quorv10gold.lin") and the
 * company-name ("quorv10gold_ce.lin", "ceNSB.dic", "ceCharTbl.dat") classifiers' files.
 *
 *   Second opinion   kGold*, GoldModel, goldFileBytes, goldCoarseMeanWord, goldCoarseWeightWord
 *   Company names    kCe*, CeTemplates, ceTemplateFileBytes, CeDiscriminant,
 * writeCeDiscriminantFile, CeCharRecord, ceCharTableBytes, writeEmptyCeFiles
 *
 * Every array has a fixed number of elements; a model array that holds fewer is padded with
 * zeros, so an empty model gives the files of the exact size with zero contents. Numbers are
 * little-endian.
 */
#ifndef DATAFILES_GOLD_CE_WRITERS_H
#define DATAFILES_GOLD_CE_WRITERS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datafiles {

/* Classes, coarse words, fine values, feature bytes and projection axes of the second-opinion
 * classifier. */
constexpr size_t kGoldClasses = 3807;
constexpr size_t kGoldCoarse = 15;
constexpr size_t kGoldFine = 150;
constexpr size_t kGoldFeatures = 574;
constexpr size_t kGoldAxes = 300;
constexpr size_t kGoldCodeTable = 65535;
/* 16 bytes of offsets, then the coarse, fine, code and projection sections. */
constexpr size_t kGoldFileBytes = 3357748;

/* The second-opinion model, class after class (class-major). */
struct GoldModel {
    std::vector<int16_t> coarseMeans;    /* classes x 15 */
    std::vector<uint16_t> coarseWeights; /* classes x 15 */
    std::vector<int16_t> fineMeans;      /* classes x 150 */
    std::vector<int16_t> fineWeights;    /* classes x 150 */
    std::vector<int32_t> constants;      /* classes */
    std::vector<uint16_t> codes;         /* classes */
    std::vector<uint16_t> codeToClass;   /* 65535, index = code */
    std::vector<float> projection;       /* 574 rows of 300 */
    std::vector<float> offsets, scales;  /* 300 each */
};

/* "quorv10gold.lin": the four section offsets and the sections (kGoldFileBytes). */
std::vector<uint8_t> goldFileBytes(const GoldModel &model);

/* A coarse mean word of two projected bytes (first in the high byte; values above 125 are
 * taken as 125) and a coarse weight word of two weights (1 .. 15), in the form the engine
 * unpacks: a mean byte 128 + value, a weight byte 4 x weight. */
int16_t goldCoarseMeanWord(uint8_t first, uint8_t second);
uint16_t goldCoarseWeightWord(uint8_t first, uint8_t second);

/* Classes of the company-name classifier and the sizes of its files. */
constexpr size_t kCeClasses = 6777;
constexpr size_t kCeAxes = 100;
constexpr size_t kCeTemplateFileBytes = 5204698;
constexpr size_t kCeDiscriminantFileBytes = 120739032;
constexpr size_t kCeCharTableBytes = 4 + kCeClasses * 5;

/* The template tables of "quorv10gold_ce.lin", class-major. */
struct CeTemplates {
    std::vector<uint16_t> coarseMeans, coarseWeights; /* classes x 15 */
    std::vector<int16_t> fineMeans, fineWeights;      /* classes x 150 */
    std::vector<int32_t> fineBiases;                  /* classes */
    std::vector<float> projection;                    /* 574 rows of 300 */
    std::vector<float> axisBiases, axisScales;        /* 300 each */
    std::vector<int16_t> directions;                  /* classes: 1 horizontal, 2 vertical */
};

/* "quorv10gold_ce.lin" (kCeTemplateFileBytes). */
std::vector<uint8_t> ceTemplateFileBytes(const CeTemplates &model);

/* The quadratic-discriminant model of "ceNSB.dic", class-major. */
struct CeDiscriminant {
    std::vector<double> means;          /* classes x 150 */
    std::vector<int8_t> eigenvectors;   /* classes x 100 x 150 */
    std::vector<double> eigenWeights;   /* classes x 100 */
    std::vector<double> projectedMeans; /* classes x 100 */
    std::vector<double> divisors;       /* classes */
    std::vector<double> addends;        /* classes */
};

/*
 * writeCeDiscriminantFile: writes "ceNSB.dic" (kCeDiscriminantFileBytes) to path, replacing it.
 *   Return: true, or false when it cannot be written whole
 * Notes:
 *   1. The file is first sized with zeros as a sparse file, then each array the model holds is
 *      written at its place; the zeros of an empty model take no room on disk.
 */
bool writeCeDiscriminantFile(const std::string &path, const CeDiscriminant &model);

/* One class of "ceCharTbl.dat": its character as a NUL-terminated text and its code. */
struct CeCharRecord {
    std::array<uint8_t, 3> text{};
    uint16_t code = 0;
};

/* "ceCharTbl.dat": the class count 6777 and the 6777 records (missing ones all zero). */
std::vector<uint8_t> ceCharTableBytes(const std::vector<CeCharRecord> &records);

/* The three files of an empty company-name model (all zeros, of the exact sizes) written into
 * folder: "" when written, else the name of the file that failed. */
std::string writeEmptyCeFiles(const std::string &folder);

}  // namespace datafiles

#endif
