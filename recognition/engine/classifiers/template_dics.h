/*
 * template_dics.h: the main classifier's dictionaries as they are held in memory, and the
 * classifier's private operations.
 *
 *   File records        ProtoRecord, LinkRecord, LeafRecord, TemplateRecord
 *   Fine dictionary     FineTemplate, CodeIndexEntry
 *   Tree lists          TreeEntry
 *   Pair table          PairIndexRecord, PairTrieEntry, PairSequenceRecord, PairTable
 *   Dictionaries        TemplateDics, dics, fineDicFile, prepareTemplateDics, releaseTemplateDics,
 *                       buildLinkIndex, buildLeafIndex, buildCodeIndex
 *   Normalisation       computeCoarseFeature, makeNormCharImage, getInkBox,
 *                       computeDirectionalFeature, projectDirectionalFeature
 *   Matching            classifyBoxSizeForMatch, matchCoarse, matchFine, mergeSecondOpinion,
 *                       secondOpinionWanted, addSimilarCandidates, sortSimilarCharTable,
 *                       similarCharRows, similarCharCodes,
 *                       insertBestTemplate, resetCandidateList
 *   Recognition         recogTemplateBox, clipBoxToPage, writeCandidateResult
 *
 * The records of the dictionary files keep their byte layout (little-endian, checked sizes).
 * Every structure here lives from the dictionaries' load to their release; one recognition
 * runs at a time.
 */
#ifndef ENOMEN_TEMPLATE_DICS_H
#define ENOMEN_TEMPLATE_DICS_H

#include <array>
#include <cstdint>
#include <vector>

#include "char_features.h"
#include "enomen.h"
#include "base/char_records_stage.h"

namespace platform::mapping {
class MappedFile;
}

namespace eng {

/* A prototype of the tree (red, yellow, green): 200 bytes. */
struct ProtoRecord {
    uint32_t group; /* green: the leaf-group number; red and yellow: not read */
    uint8_t vec[COARSE_FEATURE_SIZE];
};
static_assert(sizeof(ProtoRecord) == 200);

/* A link from a prototype to one of the next level: 12 bytes. */
struct LinkRecord {
    uint32_t unused;
    uint32_t parent;
    uint32_t child;
};
static_assert(sizeof(LinkRecord) == 12);

/* A leaf of a green prototype's group: 12 bytes. */
struct LeafRecord {
    int16_t kind; /* bit 15 clear: a coarse template; set: a learned template */
    uint16_t spare;
    uint32_t group; /* the leaf-group number */
    uint32_t templ; /* a blue record number, or a learned record number */
};
static_assert(sizeof(LeafRecord) == 12);

/* Kind bits of a learned leaf and of a learned template's flags word. */
constexpr uint32_t kLearnedLeaf = 0x8000;
constexpr uint32_t kLearnedUnused = 0x4000;
constexpr uint32_t kLearnedDeleted = 0x2000;

/* A coarse (or learned) template: 220 bytes. */
struct TemplateRecord {
    uint32_t flags; /* bit 15: a learned template of the user */
    uint16_t code;
    uint8_t sizeClass; /* bits 0x1 .. 0x8 box classes; 0x40 not horizontal, 0x80 not vertical */
    uint8_t mark;      /* bit 0x20: the candidate flag */
    uint8_t unused[4];
    float norm;
    float keptA;
    float keptB;
    uint8_t vec[COARSE_FEATURE_SIZE];
};
static_assert(sizeof(TemplateRecord) == 220);

/* A fine template of the dictionary space. */
struct FineTemplate {
    uint32_t flags; /* 0: fine templates carry no flags word */
    uint16_t code;
    uint8_t sizeClass;
    uint8_t mark; /* 0 */
    float keptA;
    float keptB;
    float norm;
    /* D floats. Loaded from the fine dictionary they point into its mapping, where they need
     * not lie on a 4-byte boundary (the records are 15 bytes and D floats): read them with
     * memcpy, as the distances do. */
    float *vec;
};

/* The fine templates of one code: a run starting at first. */
struct CodeIndexEntry {
    uint16_t first;
    uint16_t count;
};

/* An entry of a coarse tree list. */
struct TreeEntry {
    int32_t index; /* the prototype's record number, -1 none */
    int32_t dist;
};

/* The character-pair table ("quorv10deepblue.lin"): one index record per centre code. */
struct PairIndexRecord {
    uint16_t code;
    int16_t forwardCount;
    int32_t forwardStart;
    int16_t backwardCount;
    uint8_t unused[2];
    int32_t backwardStart;
};
static_assert(sizeof(PairIndexRecord) == 16);

/* A trie entry: the next code (0 a terminal entry, 0xFFFF the end of the text) and its child
 * range in the next level; a terminal entry holds minus its sequence count and the first of
 * them in the result indices. */
struct PairTrieEntry {
    uint16_t code;
    int16_t count;
    int32_t start;
};
static_assert(sizeof(PairTrieEntry) == 8);

/* A sequence: its length in characters and its flags (2: the katakana-run check). */
struct PairSequenceRecord {
    uint16_t length;
    uint8_t unused[2];
    uint8_t flags;
    uint8_t unused2[3];
};
static_assert(sizeof(PairSequenceRecord) == 8);

/* Levels of each trie at most. */
constexpr int32_t kPairMaxLevels = 20;

struct PairTable {
    PairIndexRecord *index;
    int32_t indexCount;
    int16_t levelCount[2]; /* forward, backward */
    PairTrieEntry *levels[2][kPairMaxLevels];
    int32_t entryCount[2][kPairMaxLevels];
    int32_t *results;
    int32_t resultCount;
    PairSequenceRecord *sequences;
    int32_t sequenceCount;
};

/* The eight values of the coarse ambiguity test. */
struct AmbiguityValues {
    float k1, c1, T1, k2, c2, T2, k3, c3;
};

struct TemplateDics {
    /* The tree. */
    ProtoRecord *red, *yellow, *green;
    int32_t redCount, yellowCount, greenCount;
    LinkRecord *redLinks, *yellowLinks; /* sorted by parent, one spare record at the end */
    int32_t redLinkCount, yellowLinkCount;
    LinkRecord **redFirst, **yellowFirst; /* per parent (count + 1): its first link or null */
    LeafRecord *leaves;                   /* sorted by group, one spare record at the end */
    uint32_t *leafOffsets;                /* per leaf: its byte offset in its leaf file, or
                                             all ones for a leaf that is never written */
    int32_t leafCount;
    LeafRecord **firstLeaf; /* per group (green count + 1): its first leaf or null */

    /* Coarse templates. */
    TemplateRecord *blue;
    int32_t blueCount;
    uint8_t *visited;            /* one per blue template */
    TemplateRecord **candidates; /* blue count + 1 slots */

    /* Learned templates: the system sets', then the user set's from userFirst on. */
    TemplateRecord *learned;
    int32_t learnedCount;
    int32_t userFirst;
    uint8_t *learnedHit;
    bool learnedPresent;
    bool userLoaded;

    /* Fine dictionary. */
    int16_t D, S, F;
    float **projection; /* D rows of F floats */
    float *interleaved; /* the rows' copy for projectRows (interleaveRows) */
    FineTemplate *fine;
    int32_t fineCount;
    bool fineMapped; /* the templates' vectors lie in fineDicFile(), not in blocks of their own */
    float A, B, G1, G2; /* G1 and G2 already scaled by 0.9 */
    AmbiguityValues amb;
    uint8_t *fineFlags;
    CodeIndexEntry *codeIndex; /* 65536 entries */
    float h0, h1;
    float t0[256], t1[256];

    /* The character-pair table of the line context. */
    PairTable pairs;

    /* Typical sizes and the second-opinion table, 65536 bytes each. */
    uint8_t *typWidth, *typHeight;
    uint8_t *secondOpinion;

    /* The coarse tree lists: 5, 5 and 6 entries with a guard before and an end after. */
    TreeEntry treeLists[3][8];

    /* The feature work area. */
    FeatureWork work;
    bool workReady;
};

extern TemplateDics dics;

/* The fine dictionary's file, mapped from its load to releaseTemplateDics: the templates'
 * vectors are used in place, and only the pages of the codes a card compares come into
 * memory. */
platform::mapping::MappedFile &fineDicFile();

/* Allocates the feature work area for D floats (dictionaries otherwise untouched): 1 or -110. */
int prepareTemplateDics(int32_t dims);
/* Releases every dictionary structure, the work area and the rescaled image; zeroes dics. */
void releaseTemplateDics();
/* Sorts links by parent and builds the first-link index of parentCount parents (the links
 * array must hold count + 1 records). 1 or -110. */
int buildLinkIndex(LinkRecord *links, int32_t count, int32_t parentCount, LinkRecord ***first);
/* Sorts the leaves by group and builds the first-leaf index of groupCount + 1 groups. */
int buildLeafIndex(LeafRecord *leaves, int32_t count, int32_t groupCount, LeafRecord ***first);
/* The code index of the fine templates (first run of each code). 1 or -111. */
int buildCodeIndex();

/* ---- Normalisation ---- */
int getInkBox(const CPict *image, const int32_t *rect, int32_t *box);
int makeNormCharImage(const CharPage *page, const int32_t *rect, int16_t zoom, int16_t threshold,
                      double fx, double fy, CPict *out);
/* The coarse feature of work's box, spread by the work area's mesh table (the dictionaries'
 * by default): 1, -10 no ink, -110 a refused mesh table, or an image operation's status. */
int computeCoarseFeature(const CharPage *page, CharWork *work, FeatureWork *features = &dics.work,
                         MeshSampling sampling = MeshSampling::BoxBytes);
int computeDirectionalFeature(const CharPage *page, CharWork *work);
int projectDirectionalFeature(CharWork *work);

/* ---- Matching ---- */
int32_t classifyBoxSizeForMatch(const LINE_FLD *line, int32_t width, int32_t height);
/* Resets the 7 entries and the spare: code 0x8140, no template, distance INT32_MAX. */
void resetCandidateList(CandEntry *list);
/* list points at entry 0 (a guard before, a spare after). Returns the 7th distance. */
int32_t insertBestTemplate(CandEntry *list, int32_t dist, const TemplateRecord *templ);
int matchCoarse(CharWork *work, CandEntry *list, const LINE_FLD *line, int16_t direction);
int matchFine(CharWork *work, CandEntry *list, const LINE_FLD *line, int16_t direction);
/* Forgets the fine lists matchFine keeps of the boxes matched lately (released or replaced
 * dictionaries). */
void clearFineLists();
bool secondOpinionWanted(const CandEntry *list);
void mergeSecondOpinion(int32_t savedCount, const uint16_t *saved, int32_t goldCount,
                        const uint16_t *goldCodes, const int32_t *goldDists, CharWork *work,
                        CandEntry *list);
int addSimilarCandidates(RECG *recg);

/* ---- Recognition (recog_entry.cpp) ---- */
/* The template recognition of recg's box (clipped to the page) on the page record set in
 * classifier.page: features, the coarse match, at level 2 or 3 the fine match (level 3 also
 * the second opinion), the result and the look-alike codes. 1 (a box without ink is marked
 * blank), or -110 when the dictionaries are not ready or a feature step fails. */
int recogTemplateBox(RECG *recg, const LINE_FLD *line, int16_t direction);
/* The box (left, top, right, bottom) clipped to the page into clipped: false when it is
 * reversed or nothing of it lies on the page. */
bool clipBoxToPage(const CharPage &page, const int32_t *box, int32_t *clipped);
/* Writes count candidates of the list into the RECG (code, distance below 32767, flag from
 * mark bit 0x20), the entries after them up to the last blank; the mark word's bit 0 from the
 * first candidate's flags. */
void writeCandidateResult(RECG *recg, const CandEntry *list, int16_t count);
int sortSimilarCharTable();
/* The similar-character table's rows in order: a key and up to three look-alikes (0 none). */
std::vector<std::array<uint16_t, 4>> similarCharRows();
/* The similar-character table's codes in row order: each key, then its look-alikes. */
std::vector<uint16_t> similarCharCodes();

}  // namespace eng

#endif
