/*
 * ce_lines.h: the company-name re-reading with the ce classifier: the line model it works on,
 * the re-reading of one character, the logo marking, the split and merge trials and the run
 * over a field list.
 *
 *   Records         CeChar, CeLine, CeLineMarks
 *   Lists           initCeChar, appendCeChar, newCeCharList, freeCeCharList, initCeLine,
 *                   appendCeLine, newCeLineList, freeCeLineList, initCeLineMarks,
 *                   appendCeLineMarks, newCeLineMarksList, freeCeLineMarksList, ceCharAt,
 *                   ceCharsOf
 *   Line model      buildCeLines, computeCeLineStats, storeCeResult, ceConfidence,
 *                   ceConfidenceLevel,
 *                   initCeCharFromBox, initCeCharFromBoxLinked, scriptClass, ceStatBox
 *   One character   recogCeChar, placeShearedGlyphImage, removeIntrudingPieces,
 *                   traceEdgeColumnContours, fillContourRegion, eraseInkComponents,
 *                   floodMarkInk
 *   Logos           markLogoHeads
 *   Trials          trySplitWideCeChars, tryMergeCePairs
 *   Kind flags      setCeKindFlag, getCeKindFlag
 *   Classifier      CeClassifyFn, ceClassifier (the one the re-reading calls)
 *
 * Every list is circular through a head record that holds no character. Positions in a line
 * count from 0 in list order; the marks record of a line has one entry per position.
 */
#ifndef ENOMEN_CE_LINES_H
#define ENOMEN_CE_LINES_H

#include <cstdint>
#include <vector>

#include "ce_classifier.h"
#include "enomen_records.h"

namespace eng {

/* One character of a ce line. */
struct CeChar {
    char codeText[3];    /* the RECG's first code, high byte, low byte, NUL */
    int16_t recgCode;    /* the RECG's first code */
    char finalText[3];   /* best class of the combined ranking */
    uint16_t finalCode;  /* 0: not re-read */
    int32_t scriptClass; /* 1 kanji, 2 full-width Latin, 3 katakana, 4 hiragana, 0 other */
    int32_t finalDist[2];
    char mqdfText[3]; /* best discriminant class */
    int16_t mqdfCode;
    int32_t mqdfDist[2];
    char coarseText[3]; /* best coarse class */
    int16_t coarseCode;
    int32_t coarseDist[2];
    int32_t score; /* confidence score and level 0 .. 9 */
    int32_t level;
    int32_t top, bottom, left, right; /* inclusive page coordinates */
    int32_t height, width;
    int32_t recgCount;  /* the RECG's candidate count */
    double logAspect;   /* log(height / width) */
    int32_t candidates; /* result of the last classification */
    int32_t link;       /* to the next character: -1 unknown, 0 gap, 1 touching, 2 overlapping */
    double slant[2];
    double density[2];
    uint8_t writingType; /* 1 horizontal, 2 vertical */
    RECG *recg;          /* the result record it stands for (not owned) */
    CeChar *prev, *next;
};

/* One text line of the field list and its statistics. */
struct CeLine {
    int32_t count;
    int32_t tallestHeight;
    CeChar *tallest;
    int32_t widestWidth;
    CeChar *widest;
    CeChar *leftmost;
    int32_t largestGap;
    CeChar *beforeGap; /* the character left of the first largest gap */
    double meanSlant0;
    double meanWidth, meanHeight;
    double meanLogAspect; /* 1000 when no character is reliable */
    double meanGap;
    int32_t meanPitch;
    CeChar *chars;       /* head of the character list */
    uint8_t companyFlag; /* 1 when a RECG of the line has the kind 'C' */
    CeLine *prev, *next;
};

/* The decisions of the logo, split and merge rules for one line. */
struct CeLineMarks {
    int32_t count;
    int32_t changes;
    int16_t classCounts[5];
    int16_t *state;     /* 0 none, 1 logo, 2 first of a split or merge, 3 second of a merge */
    int16_t *mark;      /* -1 none, 0 pieces removed, 2 split, 4 merged pair, 8 logo */
    CeChar **firstNew;  /* left half, or the merged pair */
    CeChar **secondNew; /* right half, or again the merged pair */
    CeLineMarks *prev, *next;
};

/* Statuses of the line model: a null argument or no first line with characters; a result
 * record whose box is upside down. */
constexpr int kCeNoLines = -104;
constexpr int kCeBadBox = -103;

/* Seed points of the erased intruding pieces: (column, row), -1 when none. */
struct CeSeedPoint {
    int32_t x = -1, y = -1;
};

/* ---- Lists: 1, -104 a null argument, -111 out of memory ---- */

void initCeChar(CeChar *c);
/* Appends a copy of record; *added (may be null) receives the copy. */
int appendCeChar(CeChar *head, const CeChar *record, CeChar **added = nullptr);
int newCeCharList(CeChar **list);
void freeCeCharList(CeChar **list);
void initCeLine(CeLine *line);
int appendCeLine(CeLine *head, const CeLine *record, CeLine **added = nullptr);
int newCeLineList(CeLine **list);
/* Frees each line's character list too. */
void freeCeLineList(CeLine **list);
/* The per-position arrays are allocated for the record's count (state 0, mark -1). */
void initCeLineMarks(CeLineMarks *marks);
int appendCeLineMarks(CeLineMarks *head, const CeLineMarks *record, CeLineMarks **added = nullptr);
int newCeLineMarksList(CeLineMarks **list);
void freeCeLineMarksList(CeLineMarks **list);
/* The character at position i of a line's list, or null. */
CeChar *ceCharAt(const CeLine *line, int32_t i);
/* The characters of a line's list, first to last. */
inline std::vector<CeChar *> ceCharsOf(const CeLine *line) {
    std::vector<CeChar *> at;
    for (CeChar *c = line->chars->next; c != line->chars; c = c->next) at.push_back(c);
    return at;
}

/* ---- Line model ---- */

/* 1 kanji, 2 full-width Latin letter, 3 katakana, 4 hiragana, 0 other. */
int32_t scriptClass(uint16_t code);
/* The box the statistics use: the RECG's shear box when it was read under a shear, else the
 * character's own (top, bottom, left, right). */
void ceStatBox(const CeChar *c, int32_t box[4]);
/*
 * buildCeLines: one CeLine and one CeLineMarks per text line, from the first text field with
 * lines on.
 *   Return: 1; -104 null argument, or no first line with characters; -103 a RECG box with
 *           right < left or bottom < top; -111
 */
int buildCeLines(FLD *list, CeLineMarks *marksHead, CeLine *linesHead);
/* The statistics of every line whose company flag is set. */
void computeCeLineStats(CeLine *linesHead);
/* The result of the last classification (work's lists) into c, with its confidence. */
void storeCeResult(CeChar *c, const CeWork *work);
/* The confidence level 0 .. 9 of the two best final distances; *score the score. */
int32_t ceConfidence(int32_t d0, int32_t d1, int32_t *score);
/* The level of a score: the last of the ten limits it reaches. */
int32_t ceConfidenceLevel(int32_t score);
/* A new character of the box with its sizes; link -1 (or the given one). */
void initCeCharFromBox(CeChar *c, int32_t top, int32_t bottom, int32_t left, int32_t right,
                       uint8_t writingType);
void initCeCharFromBoxLinked(CeChar *c, int32_t top, int32_t bottom, int32_t left, int32_t right,
                             uint8_t writingType, int32_t link);

/* ---- The classifier the re-reading calls (ceExtractAndClassify unless a test puts another
 * in its place) ---- */

using CeClassifyFn = int (*)(CeGlyphStats *stats, uint8_t *glyph, int32_t passes, CeWork *work,
                             int32_t wanted, int32_t writingType, double slant[2],
                             double density[2]);
CeClassifyFn &ceClassifier();

/* ---- Re-reading one character ---- */

/*
 * recogCeChar: the character of recg in the line, placed (de-sheared when read under a shear),
 * cleaned of its overlapping neighbours' pieces, classified and stored.
 *   in:  page, 8-bit 0/1; line, the character list and count; writingType
 *   out: glyph, work (scratch)
 *   in/out: marks (may be null): mark 0 when pieces were removed
 *   Return: 1, or the status of a placement that failed
 */
int recogCeChar(const CPict *page, uint8_t *glyph, CeChar *line, int32_t count, const RECG *recg,
                int32_t writingType, CeLineMarks *marks, CeWork *work);
/* The character's box of the 0/1 page sheared upright by its RECG's shear angle and placed:
 * 1, or a status (-111 when the sheared image could not be made). */
int placeShearedGlyphImage(const CPict *page, uint8_t *glyph, const CeChar *c, int32_t *height,
                           int32_t *width, double *scale);
/*
 * removeIntrudingPieces: on a side where the character overlaps its neighbour by more than one
 * page pixel, the smallest closed piece met by the edge column of the ink is erased.
 *   Return: the sides cleaned (0 .. 2), or -111
 */
int removeIntrudingPieces(uint8_t *glyph, const CeChar *c, int32_t index, CeLineMarks *marks,
                          CeSeedPoint seeds[2], int32_t overlapPrev, double scale,
                          int32_t overlapNext);
/* The contours seeded at the unvisited run starts of one column of the glyph, from the top
 * bound down: 1, or -1 (more than 98 contours). */
int traceEdgeColumnContours(const uint8_t *glyph, const CeGlyphStats &bounds, int32_t column,
                            CeContours *contours);
/* The pixels on or enclosed by contour k set to 1 in the 96 x 96 mask (cleared first). */
void fillContourRegion(const CeContours &contours, int32_t k, uint8_t *mask);
/* The ink components (value 1) of the 8-bit page through each seed point, within the box
 * (left, top, right, bottom), set to 0. */
void eraseInkComponents(CPict *page, const CeSeedPoint seeds[2], const int32_t box[4]);
/* Marks with 2 the ink of the component through (x, y), row runs at a time, within box. */
void floodMarkInk(CPict *page, int32_t x, int32_t y, const int32_t box[4]);

/* ---- Logos, trials ---- */

/* The leading logo characters of one line marked (state 1, mark 8). */
void markLogoHeads(CeLine *line, CeLineMarks *marks);
/* Characters about twice as wide as the line's cut in two and read: 1 or a failure status. */
int trySplitWideCeChars(const CPict *page, uint8_t *glyph, CeLineMarks *marks, CeLine *line,
                        CeChar *trials, CeWork *work);
/* Neighbours whose union has the line's size and aspect joined and read: 1 or a failure
 * status. */
int tryMergeCePairs(const CPict *page, uint8_t *glyph, CeLineMarks *marks, CeLine *line,
                    CeChar *trials, CeWork *work);

/* ---- Kind flags ---- */

void setCeKindFlag(char kind);
/* The flag of the first pair of the kind, -1 when there is none. */
int getCeKindFlag(char kind);

}  // namespace eng

#endif
