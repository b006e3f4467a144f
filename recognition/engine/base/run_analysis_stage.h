/*
 * base/run_analysis_stage.h (stage header): the run-length analysis of a rectangle of a 1-bit page, on which the ruled-line,
 * touching-character and stroke-width stages stand.
 *
 *   Records             RUN_CELL, RUN_NODE, RUN_LINK, RUN_PAIR, RUN_COMP, LINE_BIN,
 *                       LINE_BIN_TABLE, LINE_CAND, RunCompStruct, ByteMatrix
 *   Context, runs       initRunCompStruct, initRunCompStructClipped, initRunCompStructRotated,
 *                       extractBlackRuns, extractBlackRunsRotated, extractBlackRunsPlain,
 *                       indexRunsByRow, freeRunPools, freeRunPairPool, freeRunExtraList,
 *                       freeRunRowIndex, freeRunCompStruct, freeRunBlockList
 *   Byte matrices       allocByteMatrix, freeByteMatrix, unpackBitRect, unpackBitStrip
 *   Run components      newRunCompFromRun, addRunToRunComp, growRunCompFromRun,
 *                       growRunCompFromRunChecked, growRunCompFromRunUnmarked,
 *                       buildRunCompsFromPairs,
 *                       buildRunCompsFromFreeRuns, buildRunCompsAroundLineCands, clearRunComp,
 *                       freeRunCompList, rebuildRunCompRuns, markRunCompsTouchingLines,
 *                       sortRunCompsByCentre, sortCompRefList, removeSmallRunComps,
 *                       removeThinRunComps, removeRunCompsOutsideFrame, trimRunCompsAtFrame,
 *                       removeLooseRunCompsOutsideFrame, mergeNearRunComps, newRunCompFromBox,
 *                       drawRunCompToImage, drawRunCompToImageWithMargin, runCompToByteMatrix
 *   Line candidates     addRunToLineCand, makeLineCandsFromLongRuns, makeLineCandsFromRunPairs,
 *                       makeLineCandsFromRowProfile, mergeOverlappingLineCands,
 *                       joinLineCandsVertically, sortLineCandsByStart, mergeCollinearLineCands,
 *                       measureLineCands, deleteLineCand, freeLineCandList, freeLineCandBins,
 *                       newLineCandFromFit
 *   Growth              attachRunsToLineCandEnds, thickenThinLineCands, addLongRunsNearLineCands,
 *                       extendLineCandsAlongRows, addIsolatedRunsInLineSpan,
 *                       extendLineCandsAcrossGaps, absorbThinCompsIntoLineCands,
 *                       addTurnedRunToLineCand, removeCompsAtLineEnds
 *   Shape and frame     checkLineCandShape, checkLineCandShapePair,
 *                       removeLineCandsIfCompsBothSides, countLineCandCrossings,
 *                       estimateLineLengthFromComps, removeIrregularLineCands,
 *                       removeShortLineCandsWithoutEnds, removeShortTwinLineCandsWithoutEnds,
 *                       deleteFlaggedLineCands, removeLineCandsOffCellGrid,
 *                       removeLineCandsOffFrameSize, removeFrameEdgeLines, selectFramePair,
 *                       fitFrameToLineCands, removeLineCandsOffCellBorders, removeInnerLineCands,
 *                       checkFrameTopBottomLines, checkFrameLeftRightLines
 *   Line remains        binRunCompsAlongLineCands, mergeSimilarLineCandBins, isRegularDashGroup,
 *                       markSmallCompsOnLineCands, compRunAlignment, markFlatCompsOnLineCands,
 *                       measureDominantCompSizes, markCompsOnCellBoundaries, houghLineFromComps,
 *                       compSizeSpread, markHDottedLineComps, markVDottedLineComps,
 *                       meanAbsDeviation
 *   Painting runs       drawLineCandRuns, eraseLineCandRuns, drawLineCandRunsRotated,
 *                       eraseLineCandRunsRotated, eraseLineCandRunsRotatedChecked,
 *                       paintCellSeparators
 *   Geometry, skeleton  lineResidualsAtPoints, lineResidualsAtPointsByRows, connectivityNumber,
 *                       thinByteMatrix
 *   Stroke width        makeByteImageFromBinary,
 *                       distanceMapInRect, buildStrokeComps, bytesPerLine
 *
 * A context (RunCompStruct) sees one rectangle of a page as horizontal black runs, each linked
 * to the runs touching it in the rows above and below (eight-connectivity). A turned context
 * sees the page turned clockwise by a quarter: page pixel (x, y) of a page H rows high is the
 * turned pixel (H - 1 - y, x), so vertical lines of the page are horizontal lines there.
 * Millimetres become pixels as mm x resolution x 0.0393701. The span painting, rectangle paste
 * and line drawing helpers of 1-bit images are in enomen_bits.h. The exported stroke width
 * (CalculateStrokeWidth) is in enomen_runs.h.
 */
#ifndef ENOMEN_RUN_ANALYSIS_STAGE_H
#define ENOMEN_RUN_ANALYSIS_STAGE_H

#include <stddef.h>
#include <stdint.h>

#include "enomen_lines.h"
#include "enomen_runs.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Nodes of the run, link and pair pools per block. */
#define RUN_BLOCK_NODES 3000

/* RUN_NODE.state */
enum {
    RUN_FREE = 0,    /* in no candidate or component */
    RUN_IN_LINE = 1, /* taken by a line candidate */
    RUN_IN_COMP = 2, /* taken by a component */
    RUN_OWNED = 4,   /* made for its component alone and released with it */
    RUN_ASIDE = 9    /* queued during a flood fill, or left over from a line outside the frame */
};

/* RUN_COMP.kind */
enum {
    RUN_COMP_PLAIN = 0,      /* no line touches it */
    RUN_COMP_LINE_ABOVE = 1, /* a line-candidate run lies directly above one of its runs */
    RUN_COMP_LINE_BELOW = 2, /* ... directly below */
    RUN_COMP_LINE_BOTH = 3,
    RUN_COMP_REMAINS = 9 /* a line remain, to be dropped */
};

/* RunCompStruct.frameKind */
enum { FRAME_CELLS = 0, FRAME_NONE = 1, FRAME_FIXED = 2 };

struct RUN_LINK;
struct RUN_COMP;
struct LINE_CAND;

/* A cell of a plain list: a pool block, a component, a boxed record. */
typedef struct RUN_CELL {
    void *item;
    struct RUN_CELL *next;
} RUN_CELL;

/* One black run (48 bytes). */
typedef struct RUN_NODE {
    uint8_t state;          /* RUN_FREE ... RUN_ASIDE */
    int32_t x0, x1;         /* first and last black pixel */
    int32_t y0, y1;         /* its row (equal for an extracted run) */
    struct RUN_LINK *above; /* touching runs of row y - 1 */
    struct RUN_LINK *below; /* touching runs of row y + 1 */
    struct RUN_NODE *next;
} RUN_NODE;

/* A cell of a run list of runs, components and line candidates (16 bytes). */
typedef struct RUN_LINK {
    RUN_NODE *run;
    struct RUN_LINK *next;
} RUN_LINK;

/* Two touching runs of neighbouring rows. */
typedef struct RUN_PAIR {
    RUN_NODE *upper; /* the run of row y */
    RUN_NODE *lower; /* the touching run of row y + 1 */
    struct RUN_PAIR *next;
} RUN_PAIR;

/* A connected component of runs. Names the ruled-line stages use in brackets. */
typedef struct RUN_COMP {
    int32_t x0, x1, y0, y1;      /* bounding box, inclusive */
    RUN_LINK *runs;              /* its runs, pushed at the head */
    uint8_t kind;                /* [hKind] RUN_COMP_PLAIN ... RUN_COMP_REMAINS */
    uint8_t sideMark;            /* [vKind] set by the touching-character stage */
    struct LINE_CAND *lineAbove; /* line candidates touching it; left and right ones belong */
    struct LINE_CAND *lineBelow; /* to the turned twin context */
    struct LINE_CAND *lineLeft;
    struct LINE_CAND *lineRight;
    float strokeValue;    /* [strokeWidth] largest distance value inside it */
    int32_t matrixRows;   /* rows of its stroke matrix (touching-character stage) */
    uint8_t mark;         /* [absorbed] spared by removeThinRunComps and the frame trimming */
    RUN_CELL *refsTop;    /* [piecesAbove] related components, one list per side */
    RUN_CELL *refsBottom; /* [piecesBelow] */
    RUN_CELL *refsLeft;   /* [piecesLeft] */
    RUN_CELL *refsRight;  /* [piecesRight] */
    RUN_NODE *ownRuns;    /* [extraRuns] runs made for it, moved into runs by rebuildRunCompRuns */
    struct RUN_COMP *next;
} RUN_COMP;

/* Components registered along a line candidate in 10 columns of centre. */
typedef struct LINE_BIN {
    int32_t count;
    int32_t sumWidth;
    int32_t sumHeight;
    double sumCentreX;
    RUN_CELL *members; /* components, newest first */
} LINE_BIN;

/* A candidate's bin table: count bins (endX / 10 + 1 when made); entry points past the header. */
typedef struct LINE_BIN_TABLE {
    int32_t count;
    LINE_BIN *entry;
} LINE_BIN_TABLE;

/* A set of runs that may form a horizontal ruled line. */
typedef struct LINE_CAND {
    int32_t x0, x1, y0, y1; /* bounding box of its runs */
    RUN_LINK *runs;         /* its runs (state RUN_IN_LINE), pushed at the head */
    int16_t flag;           /* selection mark of the frame tests */
    LINE_BIN_TABLE *bins;   /* bins along the line, or null */
    float thickness;        /* black pixels of its runs / (x1 - x0 + 1) */
    int32_t startX, startY; /* fitted line */
    int32_t endX, endY;     /* */
    float slope;            /* (end row - start row) / (x1 - x0 + 1) */
    int32_t gapAbove;       /* distance to the nearest candidate above, 9999 for none */
    int16_t cornerCount;    /* tallies of the frame tests */
    int16_t crossCount;     /* */
    int16_t longCrossCount; /* */
    struct LINE_CAND *next;
} LINE_CAND;

/*
 * The context of one run-length analysis. The caller owns the record; the context owns what
 * hangs on it. Names the ruled-line stages use in brackets (mapped by position: their
 * frameKind is eraseMode here, their frameMode is frameKind here).
 */
typedef struct RunCompStruct {
    int16_t resolution;              /* [dpi] dots per inch */
    int32_t x0, x1, y0, y1;          /* the analysed rectangle, inclusive */
    int32_t imageWidth, imageHeight; /* [width, height] of the (possibly turned) image */
    RUN_NODE **rowIndex;             /* first run of each of imageHeight rows, or null */
    RUN_NODE *runs;                  /* the run list, bottom row first, left to right */
    RUN_NODE *extraRuns;             /* runs made by absorbThinCompsIntoLineCands */
    RUN_PAIR *pairs;                 /* touching pairs in creation order */
    int16_t lineCandCount;           /* number of line candidates */
    LINE_CAND *lineCands;            /* line candidates */
    RUN_COMP *comps;                 /* [runComps] run components */
    RUN_CELL *runBlocks;             /* pool blocks of runs, pairs and links */
    RUN_CELL *pairBlocks;            /* */
    RUN_CELL *linkBlocks;            /* */
    double stageTimes[30];           /* durations of the ruled-line stages, seconds */
    uint16_t eraseMode;              /* [frameKind] switch 0 or 1 of the ruled-line pipeline */
    int16_t pipelineSwitch;          /* [restoreMode] switch 0, 1 or 2 of the pipeline */
    double refLength;                /* [longRunLen] reference line length, pixels */
    int16_t frameKind;               /* [frameMode] FRAME_CELLS, FRAME_NONE, FRAME_FIXED */
    int32_t frameX0, frameX1;        /* the frame rectangle */
    int32_t frameY0, frameY1;        /* */
    int16_t frameExtentX;            /* [frameWidth] expected frame size, 0.1 mm */
    int16_t frameExtentY;            /* [frameHeight] */
    int16_t frameMargin;             /* [cellBorder] rectangle edge to frame, 0.1 mm */
    int16_t cellCount;               /* cells of a cell frame */
    uint16_t frameFlags;             /* [frameCode] bits describing the frame */
    int16_t minCompSize;             /* components below it are dropped, 0.1 mm */
    double smallSizeMm;              /* cell-boundary and dotted-line size limit, mm */
    double dotLengthMm;              /* greatest width of a dot, mm */
    double longRunMm;                /* length unit of addLongRunsNearLineCands, mm */
    double meanCompSize;             /* 1.5 x the larger mean size of medium components */
    double refLength2;               /* [refLen] second reference length, pixels */
} RunCompStruct;

/* A byte matrix whose elements [-1 .. rows][-1 .. cols] exist (a border of zeros). */
typedef struct ByteMatrix {
    uint16_t cols;
    uint16_t rows;
    uint8_t *cells;     /* (rows + 2) x (cols + 2) bytes */
    uint8_t **rowTable; /* rowTable[r] is element [r][0], for r from -1 to rows */
} ByteMatrix;

/* ---- Context and runs. Status: 1, -111 out of memory, -132 bad argument. ---- */

/* Empty context over the rectangle as given; resolution xres, the image's width and height. */
int initRunCompStruct(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      RunCompStruct *ctx);
/*
 * initRunCompStructClipped: empty context; each pair of bounds put in order, the lower raised to
 * 0 and the upper lowered to width - 1 (height - 1). A rectangle whose lower bounds are 0 or less
 * and whose clipped upper bounds are both 0 is the whole image.
 */
int initRunCompStructClipped(const CPict *image, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                             int16_t resolution, RunCompStruct *ctx);
/*
 * initRunCompStructRotated: the same for a rectangle of the turned view of image: x clipped to
 * 0 .. height - 1, y to 0 .. width - 1, imageWidth the page height, imageHeight its width. The
 * turned all-zero page rectangle (x from height - 1, y up to 0) is the whole view.
 */
int initRunCompStructRotated(const CPict *image, int32_t xa, int32_t xb, int32_t ya, int32_t yb,
                             int16_t resolution, RunCompStruct *ctx);

/*
 * extractBlackRuns: the runs of the context's rectangle of a 1-bit image, bottom row first,
 * each linked to the touching runs of the row below (and they to it), with a pair for each link.
 *   Return: 1 (also for an empty rectangle); -111 (the context keeps nothing); -132 not a 1-bit
 *           image with pixels, or a non-empty rectangle outside the 8 x cje by height image
 */
int extractBlackRuns(const CPict *image, RunCompStruct *ctx);
/*
 * extractBlackRunsRotated: the same over the turned view of the page, read directly: the
 * rectangle is in page coordinates; page columns x1 down to x0 are the turned rows. Afterwards
 * imageWidth is the page height and imageHeight 8 x cje. Page heights up to 65535.
 */
int extractBlackRunsRotated(const CPict *image, RunCompStruct *ctx);
/*
 * extractBlackRunsPlain: the runs of the rectangle (ordered, clipped to 8 x cje by height),
 * rows top to bottom, without links or pairs, in a pool of their own.
 *   out: first, the first run (null for none); blocks, the pool's block list (freeRunBlockList)
 *   Return: 1, -111 (nothing kept), -132
 */
int extractBlackRunsPlain(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          RUN_NODE **first, RUN_CELL **blocks);
/* Releases a pool block list and its cells. */
void freeRunBlockList(RUN_CELL *blocks);
/* rowIndex: the leftmost run of each row of 0 .. imageHeight - 1. 1 or -111 (rowIndex null). */
int indexRunsByRow(RunCompStruct *ctx);
/* Each release accepts a null context. freeRunPools: run and link blocks (runs null). */
void freeRunPools(RunCompStruct *ctx);
/* The pair blocks (pairs null). */
void freeRunPairPool(RunCompStruct *ctx);
/* The runs of extraRuns. */
void freeRunExtraList(RunCompStruct *ctx);
void freeRunRowIndex(RunCompStruct *ctx);
/* Pairs, row index, line candidates, components, run pools and extra runs, in this order. */
void freeRunCompStruct(RunCompStruct *ctx);

/* ---- Byte matrices ---- */

/* A zeroed matrix (rows and cols 0 .. 65535), or null (nothing stays allocated). */
ByteMatrix *allocByteMatrix(int32_t rows, int32_t cols);
/* Cells, row table and record; null is ignored. */
void freeByteMatrix(ByteMatrix *matrix);
/* matrix[r][c] = pixel (x + c, y + r) of a 1-bit image, 1 or 0, for r < height, c < width. */
void unpackBitRect(const CPict *image, ByteMatrix *matrix, int32_t x, int32_t y, int32_t width,
                   int32_t height);
/* matrix[r][c] = pixel (xFirst + c, yFirst + r) for the rows yFirst..yLast and columns
 * xFirst..xLast; whole white bytes are skipped, so the matrix must be clear. */
void unpackBitStrip(const CPict *image, ByteMatrix *matrix, int32_t xFirst, int32_t yFirst,
                    int32_t xLast, int32_t yLast);

/* ---- Run components. Status: 1, -111. ---- */

/* A component of the one run (its state becomes 2) pushed at the head of *list. */
int newRunCompFromRun(RUN_NODE *run, RUN_COMP **list);
/* Pushes a link to the run on comp's runs, state 2, grows the box. */
int addRunToRunComp(RUN_NODE *run, RUN_COMP *comp);
/*
 * growRunCompFromRun: adds to comp every run reached from run through the touching lists
 * (breadth first; queued runs have state 9 until taken). Return: null (the fill is complete, or
 * memory ran out). The wave list grows as needed, so no run is ever handed back to continue from.
 */
RUN_NODE *growRunCompFromRun(RUN_NODE *run, RUN_COMP *comp);
/* The same fill telling how it ended: 1, or -111 when memory ran out part way. */
int growRunCompFromRunChecked(RUN_NODE *run, RUN_COMP *comp);
/* The same without the state 9 marking: only runs of state 0 are added. */
RUN_NODE *growRunCompFromRunUnmarked(RUN_NODE *run, RUN_COMP *comp);
/* A component flood-filled from the upper run of every pair whose two runs are free. */
int buildRunCompsFromPairs(RunCompStruct *ctx);
/* A component of its own for every run still free. */
int buildRunCompsFromFreeRuns(RunCompStruct *ctx);
/* Components of the free runs directly above (kind 2) and below (kind 1) line-candidate runs. */
int buildRunCompsAroundLineCands(RunCompStruct *ctx);
/* Releases comp's run links (and its runs of state 4), reference lists and own runs. */
void clearRunComp(RUN_COMP *comp);
/* Clears and releases every component; comps null. */
void freeRunCompList(RunCompStruct *ctx);
/* Each component's own runs join its run list with state 4; reference lists released. */
void rebuildRunCompRuns(RunCompStruct *ctx);
/* kind = 1 if a run's first run above is a line run, + 2 if a run's first run below is. */
void markRunCompsTouchingLines(RunCompStruct *ctx);
/* Stable sort by centre column (mode 0) or centre row (mode 1), centre (x1 - x0 + 1) / 2 + x0. */
void sortRunCompsByCentre(RunCompStruct *ctx, int mode);
/* The same for a list of cells whose items are components. */
void sortCompRefList(RUN_CELL **list, int mode);
/* Deletes components of kind 9 and those of width + height (pixels) at most size x 0.1 mm. */
void removeSmallRunComps(RunCompStruct *ctx, int32_t size);
/* Deletes thin components (size in pixels); see the source for the rule. */
void removeThinRunComps(RunCompStruct *ctx, int32_t size);
/* Deletes components that do not meet the frame widened by 0.5 mm. */
void removeRunCompsOutsideFrame(RunCompStruct *ctx);
/* Drops edge boxes from the reference lists, then components centred outside the frame. */
void trimRunCompsAtFrame(RunCompStruct *ctx);
/* Deletes unmarked plain components centred outside the frame that touch no rectangle edge. */
void removeLooseRunCompsOutsideFrame(RunCompStruct *ctx);
/* Merges into each component the later ones with runs within one column or two rows of it. */
void mergeNearRunComps(RUN_COMP *list);
/* A component with the box (left, top, right, bottom) and no runs, pushed on *list. */
int newRunCompFromBox(const int32_t *box, RUN_COMP **list);
/* image (InitCPictInfo first) becomes a white 1-bit image of comp's box with its runs painted.
 * 1; 0 null argument; -111. */
int drawRunCompToImage(const RUN_COMP *comp, CPict *image);
/* The same, image's old pixels released, each run widened left and up by margin in the box. */
int drawRunCompToImageWithMargin(const RUN_COMP *comp, CPict *image, int32_t margin);
/* A matrix of the box, 1 on the runs' pixels; null on memory failure or a box over 65535. */
ByteMatrix *runCompToByteMatrix(const RUN_COMP *comp);

/* ---- Line candidates. Status: 1, -111. ---- */

/* Pushes a link to the run on cand's runs, state 1, grows the box. */
int addRunToLineCand(RUN_NODE *run, LINE_CAND *cand);
/* A candidate of its own for every unlinked run longer than refLength. */
int makeLineCandsFromLongRuns(RunCompStruct *ctx);
/* Candidates from the touching pairs whose joint span reaches refLength. */
int makeLineCandsFromRunPairs(RunCompStruct *ctx);
/* Candidates of the rows of x0..x1 by y0..y1 whose free run length exceeds a limit. */
int makeLineCandsFromRowProfile(RunCompStruct *ctx, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* Merges candidates whose boxes overlap and that share a run. */
void mergeOverlappingLineCands(RunCompStruct *ctx);
/* Joins candidates that continue one another with a small vertical step. */
void joinLineCandsVertically(RunCompStruct *ctx);
/* Stable sort by startX; returns the new head. */
LINE_CAND *sortLineCandsByStart(LINE_CAND *list);
/* On a list sorted by startX, merges candidates along the same fitted line. */
void mergeCollinearLineCands(RunCompStruct *ctx);
/* Thickness, fitted line, slope and gapAbove of every candidate; flags 0; lineCandCount. */
void measureLineCands(RunCompStruct *ctx);
/* Gives the runs the state, releases cand (and its bins) after unlinking it after prev (null:
 * the head); lineCandCount decreases. */
void deleteLineCand(RunCompStruct *ctx, LINE_CAND *prev, LINE_CAND *cand, uint8_t state);
/* Releases every candidate with its links and bins (the run links of the components in its
 * bins too); lineCands null. */
void freeLineCandList(RunCompStruct *ctx);
/* Releases every candidate's bins. */
void freeLineCandBins(RunCompStruct *ctx);
/* A candidate with the fitted end points, no runs, pushed on *list. */
int newLineCandFromFit(int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                       LINE_CAND **list);

/* ---- Growing candidates. Status: 1, -111. ---- */

/* Adds flat and short free runs at the candidates' ends. 1 added some, 0 none, -111. */
int attachRunsToLineCandEnds(RunCompStruct *ctx);
/* Adds flat runs above and below candidates of thickness at most 1.5. */
int thickenThinLineCands(RunCompStruct *ctx);
/* Adds long touching runs near the candidates' ends (1.05 x longRunMm). */
int addLongRunsNearLineCands(RunCompStruct *ctx);
/* Follows each run's row to the right across gaps under mm. */
int extendLineCandsAlongRows(RunCompStruct *ctx, double mm);
/* Adds the unlinked runs of each run's row up to the candidate's endX. */
int addIsolatedRunsInLineSpan(RunCompStruct *ctx);
/* Extends the candidates left and right across gaps of at most mm (rowIndex needed). */
int extendLineCandsAcrossGaps(RunCompStruct *ctx, double mm);
/* Moves flat components into nearby candidates of ctx and narrow ones into those of twin. */
int absorbThinCompsIntoLineCands(RunCompStruct *ctx, RunCompStruct *twin);
/* A turned copy of run (width the twin's imageWidth) on ctx's extraRuns, added to cand. */
int addTurnedRunToLineCand(const RUN_NODE *run, LINE_CAND *cand, int32_t width, RunCompStruct *ctx);
/* Deletes flat and narrow components sitting at the ends of lines. */
void removeCompsAtLineEnds(RunCompStruct *ctx, const RunCompStruct *twin);

/* ---- Shape and frame tests (twin: the turned context over the same rectangle) ---- */

void checkLineCandShape(RunCompStruct *ctx);
void checkLineCandShapePair(RunCompStruct *ctx, RunCompStruct *twin);
void removeLineCandsIfCompsBothSides(RunCompStruct *ctx);
void countLineCandCrossings(RunCompStruct *ctx, RunCompStruct *twin);
void estimateLineLengthFromComps(RunCompStruct *ctx);
/* 1 */
int removeIrregularLineCands(RunCompStruct *ctx);
void removeShortLineCandsWithoutEnds(RunCompStruct *ctx, RunCompStruct *twin);
void removeShortTwinLineCandsWithoutEnds(RunCompStruct *ctx, RunCompStruct *twin);
/* Deletes (runs to 2) the candidates whose flag equals value. */
void deleteFlaggedLineCands(RunCompStruct *ctx, int16_t value);
/* 1 */
int removeLineCandsOffCellGrid(RunCompStruct *ctx, RunCompStruct *twin);
void removeLineCandsOffFrameSize(RunCompStruct *ctx, RunCompStruct *twin);
void removeFrameEdgeLines(RunCompStruct *ctx, RunCompStruct *twin);
/* 1 a pair at the extent (pixels) was found and flagged, else 0. */
int selectFramePair(RunCompStruct *ctx, double extent);
/* 1 */
int fitFrameToLineCands(RunCompStruct *ctx, RunCompStruct *twin);
/* 1, -111 */
int removeLineCandsOffCellBorders(RunCompStruct *ctx);
/* 1 */
int removeInnerLineCands(RunCompStruct *ctx);
/* 1 lines near both frame sides (or no frame), -9 otherwise. */
int checkFrameTopBottomLines(RunCompStruct *ctx);
int checkFrameLeftRightLines(RunCompStruct *ctx);

/* ---- Line remains ---- */

/* Bin tables of every candidate, components registered. 1, -111. */
int binRunCompsAlongLineCands(RunCompStruct *ctx);
void mergeSimilarLineCandBins(RunCompStruct *ctx);
/* 1 the components form a regular vertical dash pattern, 0 not, -111. limit in pixels. */
int isRegularDashGroup(const RUN_CELL *members, int32_t gapAbove, double limit);
void markSmallCompsOnLineCands(RunCompStruct *ctx);
/* Mode 1: weighted mean run length and the largest spread of run lengths and ends. 1. */
int compRunAlignment(const RUN_COMP *comp, int mode, double *meanRunLength, double *spread);
void markFlatCompsOnLineCands(RunCompStruct *ctx);
void measureDominantCompSizes(RunCompStruct *ctx);
/* 1 */
int markCompsOnCellBoundaries(RunCompStruct *ctx);
/*
 * houghLineFromComps: the strongest line through the centres of a list of components.
 *   out: votes, rho, angle (degrees), slope and intercept of y = slope x + intercept when
 *        |angle - 90| < 45, else of x = slope y + intercept
 *   Return: 1; -111 (nothing set)
 */
int houghLineFromComps(const RunCompStruct *ctx, const RUN_CELL *list, int32_t *votes, int32_t *rho,
                       int32_t *angle, double *slope, double *intercept);
/* Mean width + mean height, and the summed mean absolute deviations (NaN for an empty list). */
void compSizeSpread(const RUN_CELL *list, double *meanSize, double *spread);
void markHDottedLineComps(RunCompStruct *ctx);
void markVDottedLineComps(RunCompStruct *ctx);
/* Mean and mean absolute deviation of count values (NaN when count < 1). */
void meanAbsDeviation(const double *values, int32_t count, double *mean, double *deviation);

/* ---- Painting candidate runs into a 1-bit page ---- */

void drawLineCandRuns(CPict *image, const RunCompStruct *ctx);
void eraseLineCandRuns(CPict *image, const RunCompStruct *ctx);
/* The runs of a turned context's candidates, in page coordinates. */
void drawLineCandRunsRotated(CPict *image, const RunCompStruct *twin);
void eraseLineCandRunsRotated(CPict *image, const RunCompStruct *twin);
/* Row by row, keeping rows where the page continues in ctx.refLength / 16 solid bytes. */
void eraseLineCandRunsRotatedChecked(CPict *image, const RunCompStruct *ctx,
                                     const RunCompStruct *twin);
/* Bars 0.2 mm each side of the cell borders of a cell frame with bit 4; 1, else 0. */
int paintCellSeparators(CPict *image, const RunCompStruct *ctx);

/* ---- Geometry and skeletons ---- */

/* Vertical distances of (x1, y1), (x2, y2) from the line through (xa, ya), (xb, yb). */
void lineResidualsAtPoints(double *r1, double *r2, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           int32_t xa, int32_t ya, int32_t xb, int32_t yb);
/* Horizontal distances from the line x = u y + v through (xa, ya), (xb, yb). */
void lineResidualsAtPointsByRows(double *r1, double *r2, int16_t x1, int16_t y1, int16_t x2,
                                 int16_t y2, int16_t xa, int16_t ya, int16_t xb, int16_t yb);
/* Eight-connectivity number of eight neighbours (0 or 255), counter-clockwise from the right. */
int connectivityNumber(const uint8_t *neighbours);
/* The skeleton (255) of the cells of value 2 in a new matrix; null on memory failure. */
ByteMatrix *thinByteMatrix(const ByteMatrix *matrix);

/* ---- Stroke width ---- */

/* byteImage: 8-bit, the page's size and resolutions, 255 black, 0 white. 1, -132, -111. */
int makeByteImageFromBinary(const CPict *image, CPict *byteImage);
/* City-block distance to white inside rect, the rectangle's outline counting as distance 1. */
void distanceMapInRect(CPict *byteImage, const int32_t *rect);
/* The components of rect (a context over it, pairs released). 1, -111 (all released). */
int buildStrokeComps(const CPict *image, const int32_t *rect, RunCompStruct *ctx);
/* Bytes of a row of depth 1, 4, 8, 24 or 32, rounded up to 4; 0 for other depths. */
int32_t bytesPerLine(int32_t width, int16_t depth);

/* ---- Components as the touching-character records (ruledlines/restore_records.cpp) ---- */

/* Every run and rebuilt run of every component of ctx painted into image, moved by (-dx, -dy).
 * Return: 1. */
int drawRunCompRuns(const RunCompStruct *ctx, int32_t dx, int32_t dy, CPict *image);
/* info filled from ctx's components (the lists are appended to). 1; 0 info null; -111 (info's
 * list freed). */
int makeChrInfoFromRunComps(const RunCompStruct *ctx, chr_info *info);
/* One entry per candidate of page (hLines) and of turned (vLines). 1; -111 (both freed). */
int makeLineInfo(const RunCompStruct *page, const RunCompStruct *turned, line_info *info);

#ifdef __cplusplus
}

static_assert(sizeof(RUN_NODE) == 48);
static_assert(sizeof(RUN_LINK) == 16);
static_assert(sizeof(RUN_CELL) == 16);
#endif

#endif
