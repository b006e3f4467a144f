/*
 * touching_strokes.h: characters touching a ruled line. Which components touch which line and
 * from which side, the pieces a line split, and the strokes hidden by the line rebuilt as extra
 * runs of the component.
 *
 *   Components and lines   linkRunCompsToLines, pairSplitRunComps, rebuildTouchingStrokes,
 *                          mergeRunCompPieces, addExtraRun
 *   Stroke matrices        StrokeEnd, DirEntry, EndDirections, EndClass, rebuildStrokesInMatrix,
 *                          extendLineMarksAtEnds, collectSegmentsTouchingMarks,
 *                          modeRunLengthOfMatrix, measureCharEndDirections,
 *                          measureFarEndDirections, canJoinStrokeEnds, joinStrokeEnds,
 *                          classifyStrokeEnd, pickTurningDirectionEntry, makeMeetingEnd,
 *                          addExtraRunIfOrdered, freeStrokeEndList
 *
 * A stroke matrix shows one component touching one line: character cells (2) above, line cells
 * (1) below them, white (0) elsewhere, and the pieces from across the line (2) below the line.
 * Side codes: 'A' the line above the component, 'B' below, 'L' on its left, 'R' on its right.
 * Directions 0..7 are undirected orientations in the matrix: 0 along the line, 4 across it,
 * 1..3 rising towards higher columns (shallow to steep), 5..7 towards lower ones (steep to
 * shallow). Status: 1, -111 out of memory.
 */
#ifndef ENOMEN_TOUCHING_STROKES_H
#define ENOMEN_TOUCHING_STROKES_H

#include <stdint.h>

#include "base/run_analysis_stage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A run of a stroke matrix row where a stroke meets the line. */
typedef struct StrokeEnd {
    int32_t x0, x1; /* first and last column */
    int32_t row;
    struct StrokeEnd *next;
} StrokeEnd;

typedef struct DirEntry {
    int16_t direction;
    int16_t length;
    int16_t column; /* where the walk started */
} DirEntry;

/* The walk lengths of one end in the eight directions, longest first after measuring. */
typedef struct EndDirections {
    DirEntry entry[8];
} EndDirections;

/* The main and the turning direction of a character-side end. */
typedef struct EndClass {
    DirEntry main;
    DirEntry turning;
} EndClass;

/* ---- Components and lines (page context H, turned context V over the same rectangle) ---- */

/* lineAbove/lineBelow from H's candidates for kinds 1..3, lineLeft/lineRight and sideMark
 * from V's. */
void linkRunCompsToLines(RunCompStruct *page, RunCompStruct *turned);
/* The pieces across each line (refsTop ... refsRight) of every component not itself a piece;
 * the pieces get mark 1. 1, -111. */
int pairSplitRunComps(RunCompStruct *page, RunCompStruct *turned);
/* A stroke matrix per touching side of every component, its strokes rebuilt as ownRuns. */
int rebuildTouchingStrokes(RunCompStruct *page, RunCompStruct *turned);
/* Pieces merged into the components that rebuilt strokes; pieces and empty components
 * deleted. 1. */
int mergeRunCompPieces(RunCompStruct *page);
/* A run (x0..x1, y0..y1) pushed at the head of comp's ownRuns. 1, -111. */
int addExtraRun(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RUN_COMP *comp);
/* The same only when x1 >= x0 (else 1, nothing added). */
int addExtraRunIfOrdered(int32_t x0, int32_t x1, int32_t y0, int32_t y1, RUN_COMP *comp);

/* ---- Stroke matrices ---- */

/*
 * rebuildStrokesInMatrix: the strokes of comp hidden by the line of the matrix, as ownRuns in
 * page coordinates (matrix cell (r, c) seen from page offset (ox, oy) by the side code). ctx
 * gives the restore mode (pipelineSwitch), the frame code, the resolution and the page height.
 */
int rebuildStrokesInMatrix(int32_t ox, int32_t oy, ByteMatrix *matrix, RUN_COMP *comp, int side,
                           const RunCompStruct *ctx, float lineThickness);
/* Widens the line cells at the matrix ends where the line stops near the component. */
void extendLineMarksAtEnds(ByteMatrix *matrix, const RUN_COMP *comp, int side, int32_t lastRow,
                           int16_t resolution);
/* Character-side ends (runs on line cells) and far-side ends (runs under line cells), pushed at
 * the lists' heads and counted. 1, -111 (both lists freed). */
int collectSegmentsTouchingMarks(const ByteMatrix *matrix, StrokeEnd **charEnds,
                                 StrokeEnd **farEnds, int16_t *charCount, int16_t *farCount);
/* The commonest closed run length of character cells; 0 for none; -111.0 out of memory. */
float modeRunLengthOfMatrix(const ByteMatrix *matrix);
/* kind 2 centre, 0 left, 1 right column; one table per end in list order. */
void measureCharEndDirections(const ByteMatrix *matrix, int kind, const StrokeEnd *ends,
                              EndDirections *tables, float strokeWidth);
void measureFarEndDirections(const ByteMatrix *matrix, const StrokeEnd *ends,
                             EndDirections *tables);
/* True when the far end b continues the character end a across the line. */
int canJoinStrokeEnds(float strokeWidth, const StrokeEnd *a, const StrokeEnd *b,
                      const EndDirections *aTable, const EndDirections *bTable);
/* The runs between a and b on the rows strictly between them. 1; 0 when on one row; -111. */
int joinStrokeEnds(const StrokeEnd *a, const StrokeEnd *b, RUN_COMP *comp, int32_t ox, int32_t oy,
                   int side);
/* Code 0, 1, 2, 3, 4, 5 or 9 of a character-side end; its main and turning entries. */
int classifyStrokeEnd(const StrokeEnd *end, const EndDirections *centre, const EndDirections *left,
                      const EndDirections *right, float strokeWidth, EndClass *out);
/* The first of entries 1..5 more than limit directions from entry 0 (7 apart counts as 1). */
DirEntry pickTurningDirectionEntry(int limit, const DirEntry *sorted);
/* The point below the line where two neighbouring strokes meet, or null. */
StrokeEnd *makeMeetingEnd(const StrokeEnd *current, const EndClass *currentClass, int currentCode,
                          const StrokeEnd *previous, const EndClass *previousClass,
                          int previousCode, float strokeWidth, int side, const RunCompStruct *ctx);
void freeStrokeEndList(StrokeEnd *list);

#ifdef __cplusplus
}
#endif

#endif
