/*
 * enomen_lines.h: ruled lines of the engine (recognition/engine/ruledlines).
 *
 *   Parameters          RuledLineParams, ruledLineParamDefaults, initRuledLineParams,
 *                       scaleRuledLineParams
 *   Lists               appendRuledLine, deleteRuledLine, freeRuledLineList, countRuledLines
 *   Insertion sorts     sortHRuledLines, sortVRuledLines
 *   Quicksorts          quickSortHRuledLinesByCentreY, quickSortHRuledLinesByLeft,
 *                       quickSortVRuledLinesByCentreY, quickSortVRuledLinesByTop
 *
 * A line list is a ring of RULED_LINE nodes (enomen_records.h) through a zeroed head that
 * carries no line; null is no list. Nodes, heads too, come from the RULED_LINE pool. A
 * horizontal line runs from (x0, y0) to (x1, y1) with x0 <= x1 once sorted, a vertical one with
 * y0 <= y1; neither needs to be exactly axis-parallel. None of these is exported: they serve
 * the engine's stages.
 */
#ifndef ENOMEN_LINES_H
#define ENOMEN_LINES_H

#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Extraction parameters: 13 entries, defaults for 250 dpi ---- */

#define RULED_LINE_PARAM_COUNT 13

/* Indexes of RuledLineParams. */
enum {
    RLP_runByteBlackMin = 0, /* black pixels (of 8) a byte needs to belong to a run; not scaled */
    RLP_hRunMinLength,       /* shortest horizontal run that becomes a candidate */
    RLP_hJoinGap,            /* largest gap along a line when joining horizontal lines */
    RLP_hJoinOffset,         /* largest offset across a line when joining horizontal lines */
    RLP_hMinLength,          /* shortest horizontal line kept */
    RLP_hReserved,           /* carried, read by nothing; not scaled */
    RLP_hSnapDistance,       /* step and snapping distance of horizontal lines */
    RLP_vRunMinLength,       /* shortest vertical run */
    RLP_vJoinOffset,         /* largest offset across a line when joining vertical lines */
    RLP_vJoinGap,            /* largest gap along a line when joining vertical lines */
    RLP_vMinLength,          /* shortest vertical line kept */
    RLP_vReserved,           /* carried, read by nothing; not scaled */
    RLP_vSnapDistance        /* step and snapping distance of vertical lines */
};

/* The defaults for 250 dpi: 4, 40, 20, 12, 60, 40, 10, 40, 12, 20, 60, 40, 10. */
extern const int32_t ruledLineParamDefaults[RULED_LINE_PARAM_COUNT];
/* The working values, for the page of the last extraction. */
extern int32_t RuledLineParams[RULED_LINE_PARAM_COUNT];

/* The working values become the defaults (once, at InitRecgLibrary). */
void initRuledLineParams(void);
/* The working values for a page of dpi: f = dpi x 4 / 100 / 10 in doubles; every entry but
 * runByteBlackMin and the two reserved ones becomes (int)(default x f), those are copied. */
void scaleRuledLineParams(int16_t dpi);

/* ---- Lists ---- */

/* A new zeroed line (fixed 0, state 0) at the end of *list, the head made first when *list is
 * null. Null when no node could be had (a head made for it stays, empty) or list is null. */
RULED_LINE *appendRuledLine(RULED_LINE **list);
/* Unlinks the line, returns it to the pool and returns the line before it (the head when it
 * was the first), so that a forward walk goes on with that node's next. Null for null. */
RULED_LINE *deleteRuledLine(RULED_LINE *line);
/* Returns every line and the head to the pool; *list becomes null. Null is left alone. */
void freeRuledLineList(RULED_LINE **list);
/* Lines of the list, the head not counted; 0 for null. */
int32_t countRuledLines(const RULED_LINE *head);

/*
 * sortHRuledLines: turns every line with x1 < x0 around (x and y swapped together), then sorts
 * by y0 + y1, ties by x0 + x1, stable. sortVRuledLines: turns lines with y1 < y0 around, sorts
 * by x0 + x1, ties by y0 + y1, stable. Null or empty lists are left alone.
 */
void sortHRuledLines(RULED_LINE *head);
void sortVRuledLines(RULED_LINE *head);

/*
 * The quicksorts, through a pointer array: 1, or -111 when the array could not be had (the
 * list then unchanged, orientation included). Lists of fewer than two lines give 1 without
 * allocating (a single line is still turned around). Equal keys keep no defined order.
 *   quickSortHRuledLinesByCentreY   by y0 + y1
 *   quickSortHRuledLinesByLeft      turns lines left to right, then by x0, ties by y0
 *   quickSortVRuledLinesByCentreY   turns lines top to bottom, then by (y0 + y1) / 2 (the
 *                                   closing insertion pass on y0 + y1)
 *   quickSortVRuledLinesByTop       turns lines top to bottom, then by y0
 */
int quickSortHRuledLinesByCentreY(RULED_LINE *head);
int quickSortHRuledLinesByLeft(RULED_LINE *head);
int quickSortVRuledLinesByCentreY(RULED_LINE *head);
int quickSortVRuledLinesByTop(RULED_LINE *head);

#ifdef __cplusplus
}
#endif

#endif
