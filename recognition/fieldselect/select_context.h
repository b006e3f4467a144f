/*
 * select_context.h: the one record that holds field selection's process-wide state.
 *
 *   Records    DataPaths, CardState, LineState, LatticeWord, WordLattice, ReadingState,
 *              SelectContext
 *   Access     context, resetCardState, resetLineState
 *   Filter     clearCategories, setCategory, setCategoryList
 *
 * Field selection runs one card at a time on the caller's thread; its state lives here so the
 * library's start and end, and a test fixture, can reset it in one place.
 */
#ifndef WQS_SELECT_CONTEXT_H
#define WQS_SELECT_CONTEXT_H

#include <cstdint>

#include "kind_geometry.h"
#include "word_dictionaries.h"

namespace wqs {

/* Bytes of each data-file path, NUL included. */
constexpr int kPathBytes = 1024;
/* Bytes of the dictionary readers' one buffer. */
constexpr unsigned long kDicBufferBytes = 50000;

/* The eight data-file paths; a path that was not built is empty. */
struct DataPaths {
    char words[kPathBytes]; /* dictionary folder */
    char ruby[kPathBytes];
    char zip[kPathBytes];
    char extra[kPathBytes];
    char statistics[kPathBytes];
    char bigram[kPathBytes];
    char user[kPathBytes]; /* user folder */
    char rubyUser[kPathBytes];
};

/*
 * What the per-line classification carries from line to line of one card. resetCardState
 * sets every field to 0 at the start of a card.
 */
struct CardState {
    uint8_t postalPending;    /* a postal label ended the previous line */
    uint8_t postalFromDigits; /* a telephone-like run after a pending label was the postcode */
    uint8_t postalSeen;       /* an item of the kind was met on this or an earlier line */
    uint8_t addressSeen;      /* 0, 1 or 2 */
    uint8_t telSeen;
    uint8_t faxSeen;
    uint8_t secondPostal; /* later items of the kind belong to the second block */
    uint8_t secondAddress;
    uint8_t secondTel;
    uint8_t secondFax;
    uint8_t companyFormState; /* 0, 1 after a legal form's first half, 2 after a whole one */
    uint8_t departmentSeen;   /* a department range was confirmed */
};

/* Postcode candidates of a line and the bytes of each. */
constexpr int kLinePostcodes = 10;
constexpr int kPostcodeBytes = 40;
/* Mail, URL and BBS keywords kept for a line. */
constexpr int kMailRecords = 9;

/* Positions found on the current line (character indexes, -1 when not found). */
struct LineState {
    int prefectureEnd;
    int cityEnd;
    int townEnd;
    int streetStart;
    int streetEnd;
    int postalLabelStart;
    int postalStart;
    int postalEnd;
    int postcodeCount; /* postcode candidates stored for the line */
    /* The postcodes of the line's town, full-width digits without hyphen, NUL-padded. */
    char postcodes[kLinePostcodes][kPostcodeBytes];
    /* The mail, URL and BBS keywords of the line: class letter and the position after it. */
    int mailRecordCount;
    char mailClass[kMailRecords];
    int mailPosition[kMailRecords];
    int titleSuffixLength; /* length of the last title suffix graded */
    /* Per character of the line being classified, 1 when a gap of half its size or more parts
     * it from the character before (a space printed and not read); null when not measured. */
    const uint8_t *gapBefore;
    int gapCount; /* characters gapBefore covers */
    uint8_t companyForm;   /* a company legal form of the keyword list decided the range */
};

/* Words of a lattice over a range of a line. */
constexpr int kMaxLatticeWords = 1000;

/* One dictionary or number word of the lattice, in characters from the range's start. */
struct LatticeWord {
    int16_t start;
    int16_t length;
    char category;
    uint8_t script;
};

/* The word lattice of the range the keyword and building rules last covered. */
struct WordLattice {
    int count;
    LatticeWord words[kMaxLatticeWords];
    int length;                /* characters of the range */
    char reading[2 * 500 + 1]; /* the reading it was built from */
};

/* Where nextCandidateReading stands in the readings of a range. */
struct ReadingState {
    int calls;  /* calls since reading 0 */
    int cursor; /* the next near candidate of the single substitutions */
    int total;  /* near candidates of the range */
    int phase;  /* 1 single substitutions, 2 katakana pairs, 3 done */
    int step;   /* the next reading of phase 2 */
    /* The range and reading number rangeReading last gave (range null: none; reading 0 of any
     * range clears it), so its next reading is one step on. */
    const void *range;
    int rangeStart;
    int rangeLength;
    int number;
};

struct SelectContext {
    bool started;
    DataPaths paths;
    wqdic::DicFile words;
    wqdic::DicFile ruby;
    wqdic::DicFile zip;
    wqdic::DicFile extra;
    wqdic::DicFile user;
    wqdic::DicFile rubyUser;
    bool extraOpen;
    bool userOpen;
    bool rubyUserOpen;
    uint8_t *buffer; /* kDicBufferBytes, zero-filled at allocation */
    uint8_t categories[wqdic::kCategoryCount];
    wqdic::Reader reader;
    CardState card;
    LineState line;
    ReadingState reading;
    WordLattice lattice;
    KIND_STAT kindStats[kKindStats]; /* the geometry of the last card */
};

/* The library's state. */
SelectContext &context();

/* The per-card state to its start values. Always 1. */
int resetCardState();
/* The per-line positions to -1 and the counts to 0. */
void resetLineState();

/* The category filter of lookupWords: all off, or one category ('0'-'9', 'A'-'Z') on. */
void clearCategories();
void setCategory(char category);
/* Only the categories of the list on. */
void setCategoryList(const char *categories);

}  // namespace wqs

#endif
