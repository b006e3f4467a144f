/*
 * box_records.h: the records the shared sources and the image library take of the engine's
 * record set (enomen_records.h includes this header).
 *
 *   Pooled work nodes   COMP_BOX, RUN_SEG, CONTOUR, CONTOUR_PT
 *   Local-mean test     LocalMeanWindow
 */
#ifndef SHARED_BOX_RECORDS_H
#define SHARED_BOX_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A connected-component box (64 bytes). Layout names in brackets. */
typedef struct COMP_BOX {
    struct COMP_BOX *prev;
    int32_t box[4];     /* [left, top, right, bottom], inclusive */
    int16_t kind;       /* -1 when appended */
    int16_t group;      /* 0 when appended */
    int32_t pixelCount; /* [blackPixels] */
    void *sideBlock;    /* [attach] an 8-byte block owned by the box, released with FREE */
    uint8_t mark;
    uint8_t dir;                 /* 0 horizontal, 1 vertical */
    struct COMP_BOX *memberList; /* [members] boxes grouped under this one */
    struct COMP_BOX *next;
} COMP_BOX;

/* A component being built by the run labelling. */
typedef struct RUN_SEG {
    struct RUN_SEG *prev;
    int32_t xFrom, yFrom, xTo, yTo;
    int32_t pixelCount;
    uint8_t open; /* set at the start of a row, cleared when a run of the row joins it */
    struct RUN_SEG *next;
} RUN_SEG;

struct CONTOUR_PT;

/* One traced contour. */
typedef struct CONTOUR {
    struct CONTOUR *prev;
    int32_t box[4]; /* left, top, right, bottom */
    int32_t startX, startY;
    int32_t count; /* points in the point list */
    int16_t flag;
    struct CONTOUR_PT *points;
    struct CONTOUR *next;
} CONTOUR;

/* One step of a contour: the chain code of the step leaving the pixel at (x, y). */
typedef struct CONTOUR_PT {
    struct CONTOUR_PT *prev;
    uint8_t code;
    int32_t x, y;
    struct CONTOUR_PT *next;
} CONTOUR_PT;

/*
 * What the local-mean threshold test reads for one pixel: a table of window sums and the
 * pixel's own terms, all scaled by the window's area.
 */
typedef struct LocalMeanWindow {
    int32_t **sums;    /* row pointers; sums[row][column] is the grey sum of that window */
    uint8_t pixel;     /* grey level of the pixel being decided */
    int32_t width;     /* columns of the sum table */
    int32_t height;    /* rows of the sum table */
    int32_t area;      /* pixels of one window */
    int32_t threshold; /* contrast threshold times the area */
    int32_t pixelTerm; /* the pixel's grey level times the area */
    int32_t border;    /* grey level assumed outside the image */
} LocalMeanWindow;

#ifdef __cplusplus
}

static_assert(sizeof(COMP_BOX) == 64);
static_assert(offsetof(COMP_BOX, pixelCount) == 28);
static_assert(offsetof(COMP_BOX, sideBlock) == 32);
static_assert(offsetof(COMP_BOX, memberList) == 48);
static_assert(offsetof(COMP_BOX, next) == 56);
static_assert(offsetof(COMP_BOX, mark) == 40);
static_assert(offsetof(COMP_BOX, dir) == 41);
#endif

#endif
