/*
 * datafiles/classifier_writers.h: writers of the main classifier's dictionary files.
 *
 *   Tree          Prototype, Link, Leaf, prototypeFileBytes, linkFileBytes, leafFileBytes
 *   Templates     CoarseTemplate, coarseFileBytes
 *   Fine          FineTemplate, TypicalSize, FineDictionary, fineFileBytes
 *   Pair table    PairIndex, PairEntry, PairSequence, PairTable, pairTableBytes
 *   Folder        ClassifierFolder, writeClassifierFolder
 *
 * Every file is little-endian without header: prototypes of 200 bytes, links and leaves of 12,
 * coarse (and learned) templates of 220; the fine dictionary ("quorv10purple.lin") and the
 * pair table ("quorv10deepblue.lin") in their field order; "KwCharTbl.dat" one byte a code
 * for the codes 0 to 0xFFFE.
 */
#ifndef DATAFILES_CLASSIFIER_WRITERS_H
#define DATAFILES_CLASSIFIER_WRITERS_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace datafiles {

constexpr int kCoarseFeatureBytes = 196;
using CoarseFeature = std::array<uint8_t, kCoarseFeatureBytes>;

/* A prototype of the tree; group is the leaf-group number of a green prototype. */
struct Prototype {
    uint32_t group = 0;
    CoarseFeature vec{};
};

/* A link from a prototype to one of the next level. */
struct Link {
    uint32_t parent = 0;
    uint32_t child = 0;
};

/* A leaf of a group: kind bit 15 clear names a coarse template, set a learned one (0x4000
 * unused, 0x2000 deleted); templ counts in the template file. */
struct Leaf {
    uint16_t kind = 0;
    uint16_t spare = 0;
    uint32_t group = 0;
    uint32_t templ = 0;
};

/* A coarse or learned template. */
struct CoarseTemplate {
    uint32_t flags = 0;
    uint16_t code = 0;
    uint8_t sizeClass = 15;
    uint8_t mark = 0;
    float norm = 0; /* 0: computed when loaded */
    float keptA = 0;
    float keptB = 0;
    CoarseFeature vec{};
};

struct FineTemplate {
    uint16_t code = 0;
    uint8_t sizeClass = 15;
    float keptA = 0;
    float keptB = 0;
    float norm = 0;         /* 0: computed when loaded */
    std::vector<float> vec; /* D values */
};

/* The typical width and height of a code in per cent of the line's character size. */
struct TypicalSize {
    uint16_t code = 0;
    uint16_t width = 100;
    uint16_t height = 100;
};

struct FineDictionary {
    float h0 = 1, h1 = 1;
    uint16_t D = 0, S = 0, F = 0;
    std::vector<std::vector<float>> projection; /* D rows of F values */
    float A = 0, B = 1;
    std::vector<FineTemplate> templates;
    float G1 = 0, G2 = 1; /* as stored: the loader scales both by 0.9 */
    std::array<float, 8> ambiguity{};
    std::vector<TypicalSize> sizes;
};

/* The character-pair table: index records per centre code, trie levels, results, sequences. */
struct PairIndex {
    uint16_t code = 0;
    int16_t forwardCount = 0;
    int32_t forwardStart = 0;
    int16_t backwardCount = 0;
    int32_t backwardStart = 0;
};

struct PairEntry {
    uint16_t code = 0;
    int16_t count = 0;
    int32_t start = 0;
};

struct PairSequence {
    uint16_t length = 0;
    uint8_t flags = 0;
};

struct PairTable {
    std::vector<PairIndex> index;
    std::vector<std::vector<PairEntry>> forward, backward;
    std::vector<int32_t> results;
    std::vector<PairSequence> sequences;
};

std::vector<uint8_t> prototypeFileBytes(const std::vector<Prototype> &protos);
std::vector<uint8_t> linkFileBytes(const std::vector<Link> &links);
std::vector<uint8_t> leafFileBytes(const std::vector<Leaf> &leaves);
std::vector<uint8_t> coarseFileBytes(const std::vector<CoarseTemplate> &templates);
/* Rows and template vectors are written as given (padded with 0 or cut to F and D values). */
std::vector<uint8_t> fineFileBytes(const FineDictionary &fine);
std::vector<uint8_t> pairTableBytes(const PairTable &table);

/* Every file of the main classifier's start. */
struct ClassifierFolder {
    std::vector<Prototype> red, yellow, green;
    std::vector<Link> redLinks, yellowLinks;
    std::vector<Leaf> greenLeaves;
    std::vector<CoarseTemplate> blue;
    FineDictionary fine;
    PairTable pairs;
    std::vector<uint8_t> secondOpinion; /* per code; written as 65535 bytes */
    /* The user's learned set, written when present. */
    std::optional<std::vector<CoarseTemplate>> learned;
    std::optional<std::vector<Leaf>> learnedLeaves;
};

/* Writes the files into the folder (which must exist): "" or the name of the file that could
 * not be written. */
std::string writeClassifierFolder(const std::string &folder, const ClassifierFolder &files);

}  // namespace datafiles

#endif
