/*
 * value_blobs.h: blobs of equal value in an image of one byte per pixel (a value image, such
 * as a map of colour classes), their shapes and classes, and the search for a card-sized blob
 * and a 55 x 5 mm band that tells how a card lies.
 *
 *   Records     ValueRunLink, VALUE_RUN, VALUE_ROW, BLOB_STATS, BlobMember
 *   Runs        buildValueRuns, freeValueRuns, appendValueRun, freeValueRunList,
 *               freeValueRunLinks, valueRowTable, valueRowCount
 *   Blobs       initBlobStats, floodValueBlob, addRunToBlobStats, computeBlobShape,
 *               freeBlobMembers
 *   Classes     classifyValueBlob, classifyValueBlobs, visitBlobRows
 *   Card search findBandBlob, findCardOrientationByBlobs, densestRowOfBlob
 *
 * Each row's runs form a circular doubly linked list in column order behind a head node whose
 * label is -999. Runs of equal value in neighbouring rows that overlap are linked both ways
 * (up links, down links). The row table of the last build, the run-length histogram of the
 * shape measure and the label counter live in the colour cluster context, so they are
 * process-wide like the rest of the colour analysis; the processing rectangle is the
 * context's analysis rectangle. Nothing here is exported.
 */
#ifndef ENOMEN_RULEDLINES_VALUE_BLOBS_H
#define ENOMEN_RULEDLINES_VALUE_BLOBS_H

#include <cstdint>

#include "enomen.h"

namespace eng {

struct VALUE_RUN;

/* One cell of a run's up or down link list. */
struct ValueRunLink {
    VALUE_RUN *run;
    ValueRunLink *next;
};

/* Labels of a run. */
constexpr int32_t kRunUnvisited = 0;
constexpr int32_t kRunQueued = 1;
constexpr int32_t kRunExcluded = -999; /* also the mark of a row list's head */
constexpr int32_t kFirstBlobLabel = 2;

/* One maximal run of equal value in one row. */
struct VALUE_RUN {
    int32_t x0, x1; /* first and last column, inclusive */
    int32_t y0, y1; /* its row, both the same */
    uint8_t value;
    int8_t blobClass; /* 0 none, 1 to 4 */
    int32_t label;
    ValueRunLink *up;   /* the overlapping runs of equal value in the row above */
    ValueRunLink *down; /* ... in the row below */
    VALUE_RUN *prev, *next;
};

struct BLOB_STATS;

/* One image row of the row table: its runs (head node or null) and the class-2 blobs found
 * from it. */
struct VALUE_ROW {
    VALUE_RUN *runs;
    BLOB_STATS *groups;
};

/* One cell of a blob's member list. */
struct BlobMember {
    VALUE_RUN *run;
    BlobMember *next;
};

struct BLOB_STATS {
    int32_t x0min, y0min, x1max, y1max; /* from 10000000, 10000000, 0, 0 */
    int16_t value;                      /* of the last run added */
    VALUE_RUN *lastRun;
    BlobMember *members; /* when collected */
    BLOB_STATS *next;    /* in a row's group list */
    int32_t area;        /* sum of the run lengths */
    int32_t runs;
    int32_t longest;
    float density;    /* area / (width x height) */
    float aspect;     /* width / height */
    float runsPerRow; /* runs / height */
    float shortRuns;  /* runs shorter than 5 % of the width */
    uint16_t typicalRun;
};

/* The empty measures: the box at 10000000, 10000000, 0, 0, everything else 0 or null. */
void initBlobStats(BLOB_STATS *stats);

/*
 * buildValueRuns: the runs of the rectangle (inclusive) of an 8-bit image, each linked to the
 * runs of equal value of the row above that it meets, published as the process-wide row table
 * (rows 0 to y1; a table left by an earlier build is released first).
 *   Return: 1; -132 no 8-bit image or a rectangle not inside it; -111 out of memory (nothing
 *   built stays allocated, no table is published)
 */
int buildValueRuns(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* Releases every run, link, row record and class-2 record of the row table and the table.
 *   Return: 1 */
int freeValueRuns(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
/* The published row table and its number of rows (null and 0 when none). */
VALUE_ROW *valueRowTable();
int32_t valueRowCount();

/* A new run at the tail of the row list (its head made on the first append); null when
 * memory is short. */
VALUE_RUN *appendValueRun(VALUE_RUN **list);
/* Releases every run of the list with its links, and the head; the list becomes null. */
void freeValueRunList(VALUE_RUN **list);
/* Releases the run's up and down link lists. */
void freeValueRunLinks(VALUE_RUN *run);
/* Releases the record's member list.  Return: 1 */
int freeBlobMembers(BLOB_STATS *stats);

/*
 * floodValueBlob: breadth first from seed over the up and down links, in waves of at most
 * 3000 runs: the seed and every run reached whose label is the seed's get the counter's label
 * and pass through addRunToBlobStats with mode; the counter then goes up by one. A seed
 * marked -999 floods nothing.
 *   Return: null when done (also when a member cell could not be allocated, which *status,
 *   when given, reports as -111; else 1); the run that did not fit when a wave would exceed
 *   3000 runs (the runs not reached keep their old label)
 */
VALUE_RUN *floodValueBlob(VALUE_RUN *seed, BLOB_STATS *stats, int16_t mode,
                          int *status = nullptr);
/*
 * addRunToBlobStats: modes 2 and 10 push the run onto the member list; modes 0 and 10 widen
 * the box and count the run; modes 1 to 4 write the mode as the run's class; mode 11 counts a
 * short run and the run's length in the run-length histogram.
 *   Return: 1 for modes 0, 10 and 1 to 4; 0 for the others; -111 when a member cell cannot be
 *   allocated
 */
int addRunToBlobStats(VALUE_RUN *run, BLOB_STATS *stats, int16_t mode);
/* Kind 10: density, aspect and runs per row; kind 11: the short runs and the typical run
 * length (the run-length histogram must be allocated).  Return: 1 */
int computeBlobShape(BLOB_STATS *stats, int16_t kind);

/*
 * classifyValueBlob: floods the seed's blob, measures it and writes its class to its runs:
 * class 1 (large and dense, or many runs a row), 3 (large and sparse), 2 (a typical run of 1
 * to 20 pixels; the record joins the row's group list with its members), 4 (tiny).
 *   Return: 1 (class 1 or 3), 2, 4, 0 (no class), -111
 */
int classifyValueBlob(VALUE_RUN *seed, VALUE_ROW *row);
/* Classifies every unvisited run of the processing rectangle's rows.
 *   Return: 1; -132 no row table; -111 */
int classifyValueBlobs();
/* Walks the group lists of the rows the blob spans; changes nothing. */
void visitBlobRows(const BLOB_STATS *stats);

/* The first blob of the processing rectangle's rows (runs under 1 mm left out) measuring
 * 55 x 5 mm within 14 pixels, its members collected into stats.
 *   Return: 1; -311 none; -132 no row table; -111 */
int findBandBlob(int16_t resolution, BLOB_STATS *stats);
/* 0 upright, 180 upside down, 90 a card turned by a right angle; -311 nothing found; -132 a
 * row table that does not cover the page's rows; -111. stats is working storage; its members
 * are released before the return. */
int findCardOrientationByBlobs(const CPict *page, BLOB_STATS *stats);
/* The first row of the upper half of the blob with the largest total member run length (0
 * when all are 0).  Return: the row; -111 */
int32_t densestRowOfBlob(const BLOB_STATS *stats);

/* Releases the row table and the histogram (the colour context's reset calls it). */
void releaseValueRuns();

}  // namespace eng

#endif
