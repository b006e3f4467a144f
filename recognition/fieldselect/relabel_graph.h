/*
 * relabel_graph.h: layout rules that may make a line the company name.
 *
 *   Graph      GraphNode, GraphSet, SEL_GRAPH, initSelGraph, freeSelGraph, buildSelGraph
 *   Rules      relabelByCompanyWord, relabelByAlignment, relabelBetweenNameAndAddress,
 *              relabelLeftOfAddress, relabelTopmostLine, relabelOfficeOrDepartment
 *   Entry      relabelByGraph, runOfficeOrDepartment
 *   Helpers    hasCompanyRecord, hasHorizontalExtent, isNodeSet, sortShorts,
 *              sortShortsWithIndex, kCompanyWords
 *
 * On a card with fewer than three company-name characters the character-pair stage first
 * reads the layout text one record per text line of each block and builds a small graph: the
 * union box and mean character size of each kind of block, and a node per undecided (907),
 * dropped (908) and department (013) line. A fixed series of rules may relabel one such line
 * "[010:社名]" (mark 1); the last can also put the office line in place of short company lines
 * (mark 2). The marks are then applied to the card's RECGs.
 */
#ifndef WQS_RELABEL_GRAPH_H
#define WQS_RELABEL_GRAPH_H

#include <cstdint>

#include "enomen.h"
#include "layout_text.h"

namespace wqs {

constexpr int kGraphGroups = 14;
constexpr int kGraphNodes = 256;
constexpr int kCompanyWordCount = 36;

/* A box with its mean character size; unset sides are 32767 (top, left) and -32768. */
struct GraphNode {
    int16_t top, bottom, left, right;
    int16_t width, height;
    int16_t charWidth, charHeight;
};

/* Nodes by record number with each one's gap, second key and record (-1 none). */
struct GraphSet {
    GraphNode node[kGraphNodes];
    int16_t gap[kGraphNodes];
    int16_t key[kGraphNodes];
    int16_t record[kGraphNodes];
};

struct SEL_GRAPH {
    GraphNode groups[kGraphGroups]; /* 001 002 010 012 013 030 040 111 112 113 114 115 120 121 */
    GraphSet *setA;                 /* 907 lines */
    GraphSet *setB;                 /* 908 lines */
    GraphSet *setC;                 /* 013 lines */
    int W1, W2, H1, H2;             /* mean character sizes over all groups */
    int W3, W4, H3, H4;             /* over the name and address groups */
};

/* The company words in Shift_JIS. */
extern const char *const kCompanyWords[kCompanyWordCount];

/* Allocates and resets a graph: 1, or -111 with nothing left allocated. */
int initSelGraph(SEL_GRAPH *graph);
void freeSelGraph(SEL_GRAPH *graph);
/* Fills groups, sets and size limits from the records. */
void buildSelGraph(SEL_GRAPH *graph, const GRAPH_REC *records);

int hasCompanyRecord(const GRAPH_REC *records);
int hasHorizontalExtent(const GraphNode *node);
int isNodeSet(const GraphNode *node);
/* Ascending sort of values[from..to]; the second form carries index along. */
void sortShorts(int16_t *values, int from, int to);
void sortShortsWithIndex(int16_t *values, int16_t *index, int from, int to);

/* Rules: 1 after running, -1 when a company line already exists (not the last rule), -111
 * when the graph cannot be had. */
int relabelByCompanyWord(GRAPH_REC *records, SEL_GRAPH *graph);
int relabelByAlignment(GRAPH_REC *records, SEL_GRAPH *graph, int width);
int relabelBetweenNameAndAddress(GRAPH_REC *records, SEL_GRAPH *graph);
int relabelLeftOfAddress(GRAPH_REC *records, SEL_GRAPH *graph);
int relabelTopmostLine(GRAPH_REC *records, SEL_GRAPH *graph, int width);
int relabelOfficeOrDepartment(GRAPH_REC *records, SEL_GRAPH *graph);
/* A fresh graph and the last rule alone; nothing calls it. */
int runOfficeOrDepartment(GRAPH_REC *records);

/* Runs the rules and applies the marks to the card: 1 when a record is labelled 010 after the
 * rules, else 0. */
int relabelByGraph(FLD *head, GRAPH_REC *records, int width, int height);

}  // namespace wqs

#endif
