/*
 * layout_text.h: the card as layout text, grouped by kind, and its records read back.
 *
 *   Records    LAYOUT_REC, GRAPH_REC, LAYOUT_CHAR, LAYOUT_CHAR10, LayoutLines
 *   Renderings renderLayoutText (A), renderLayoutTextFull (B), renderLayoutTextGrouped (C),
 *              renderKindBlock, renderKindBlockFull, renderKindGroups, renderKindGroupBlock
 *   Readers    readLayoutTextStats, readLayoutTextPairs, readLayoutTextGraph,
 *              freeLayoutRecords, freeGraphRecords, layoutChars, layoutChars10,
 *              layoutCharCount, kindHeader
 *
 * The statistical stages do not walk the FLD / LINE_FLD / RECG lists: they render the card
 * into lines of text, one block per kind (a "[NNN:name]" header, the kind's characters, one
 * "////" line per text line and one "****" line per character), and read the lines back into
 * block records and a flat character array. The text is Shift_JIS and lives only in memory.
 * Every distance slot a rendering writes that is below 1 or lies at or beyond the character's
 * candidate count is written as 32767 and stored back into the RECG.
 */
#ifndef WQS_LAYOUT_TEXT_H
#define WQS_LAYOUT_TEXT_H

#include <cstdint>

#include "enomen.h"

namespace wqs {

constexpr int kLayoutLines = 512;     /* lines of the line array */
constexpr int kLayoutLineBytes = 512; /* bytes kept of one line */
constexpr int kLayoutBlockBytes = 65535;
constexpr int kLayoutChars = 512;  /* entries of each character array */
constexpr int kStatsRecords = 200; /* LAYOUT_REC of stage 1 */
constexpr int kPairRecords = 256;  /* LAYOUT_REC of stage 2, GRAPH_REC */
constexpr int kLayoutLabelBytes = 100;
constexpr int kLayoutTextBytes = 1024;
constexpr int kLayoutKinds = 44;
constexpr int kNoDistance = 32767;

/* Record kinds. */
constexpr int kRecFree = -1;
constexpr int kRecText = 1;
constexpr int kRecHeader = 2;
constexpr int kRecLineMark = 3;

/* The line array: 512 lines, each NUL-terminated. */
struct LayoutLines {
    char line[kLayoutLines][kLayoutLineBytes + 1];
    int index; /* the line the next block starts on */
};

/* A block (kind 2) or text line (kind 1) of stages 1 and 2. */
struct LAYOUT_REC {
    int32_t kind;
    char *label; /* the header with its brackets */
    char *text;
    char *spare; /* first byte a blank */
    char *lineText;
    int32_t top, bottom, left, right; /* the box of the block's last text line, -1 for none */
    int32_t firstChar;                /* -1 until the first character */
    int32_t charCount;
    int32_t labelIndex; /* stage 1: the position in the label table, -1 for none */
};

/* One text line of a block, for the relabelling graph. */
struct GRAPH_REC {
    int32_t kind;
    char *label;
    char *text; /* the line's characters of the kind */
    char *spare;
    char *lineText;
    int32_t top, bottom, left, right;
    int32_t charWidth, charHeight; /* the line's estimated character size, -1 for none */
    int32_t firstChar;
    int32_t charCount;
    int32_t relabelMark; /* 1 promote to company name, 2 demote */
};

/* A character of stage 1. */
struct LAYOUT_CHAR {
    char text[3];
    uint16_t code;
    int32_t top, bottom, left, right;
    int32_t candCount;
    int32_t dist1, dist2;
    /* filled by the statistical name selection */
    int32_t klass;
    int32_t size;
    double relSize;
    int32_t type;
};

/* A character of stage 2 and the graph, with all ten candidates. */
struct LAYOUT_CHAR10 {
    int32_t top, bottom, left, right;
    int32_t candCount;
    int32_t dist[10];
    uint16_t code[10];
    char text[10][3];
    int32_t type[10]; /* filled by the character-pair stage */
};

/* The kind codes in rendering order and the header of each; kindHeader gives null for a kind
 * that is never rendered. */
extern const char kLayoutKindOrder[kLayoutKinds + 1];
const char *kindHeader(int kind);

/* Rendering A: all kinds, two distances per character. */
void renderLayoutText(LayoutLines *lines, FLD *head, int mode);
void renderKindBlock(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode, int *index);
/* Rendering B: ten distances, one block per kind; nothing calls it. */
void renderLayoutTextFull(LayoutLines *lines, FLD *head, int mode);
void renderKindBlockFull(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode,
                         int *index);
/* Rendering C: ten distances, one block per instance (group byte) of a kind, up to five. */
void renderLayoutTextGrouped(LayoutLines *lines, FLD *head, int mode);
void renderKindGroups(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode, int *index);
/* One pass of rendering C; groups holds the five groups taken so far (-1 free). */
void renderKindGroupBlock(LayoutLines *lines, FLD *head, char *buffer, int kind, int mode,
                          int groups[5], int *index);

/* Readers: 1, or -111 when the line array (graph: or a record buffer) cannot be allocated.
 * records: 200 (stats) or 256 (pairs, graph) entries, set up by the reader. */
int readLayoutTextStats(FLD *head, LAYOUT_REC *records, int mode);
int readLayoutTextPairs(FLD *head, LAYOUT_REC *records, int mode);
int readLayoutTextGraph(FLD *head, GRAPH_REC *records, int mode);
/* Release the buffers of the first n records; null or n <= 0 does nothing. */
void freeLayoutRecords(LAYOUT_REC *records, int n);
void freeGraphRecords(GRAPH_REC *records, int n);

/* The character arrays the last read filled and their count. */
LAYOUT_CHAR *layoutChars();
LAYOUT_CHAR10 *layoutChars10();
int layoutCharCount();

}  // namespace wqs

#endif
