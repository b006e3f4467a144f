/*
 * heading_chars.h: the internals of the heading-character extraction (bin_morphology.cpp,
 * heading_judge.cpp, heading_extract.cpp); the export VIExtractHeadLineCharacterImage is in
 * enomen_imageprep.h.
 *
 *   Erosion, dilation   erodeBinImage, dilateBinImage, erodeByteImage3x3, dilateByteImage3x3
 *   Judgement           buildHeadLineRunComps, compToByteMatrix, chamferDistance4,
 *                       measureCompThickness, compThicknessStats, headLineCompRejected,
 *                       HeadLineSums,
 *                       headLineFinalValue, judgeHeadLineSums, judgeHeadLineComps
 *   Extraction          extractHeadLineCharsInRect, offsetRunComps,
 *                       extractHeadLineCharsFullRows
 *   Node pools          initLinkAndCompPools, freeLinkPool, freeCompPool, allocLinkCell,
 *                       freeLinkCell, allocCompNode, freeCompNode
 *
 * Packed 1-bit rows: cje bytes a row, rows top-down, the leftmost pixel in the top bit, a set
 * bit black. The morphology reads every byte of a row, so bits past an image's width take part
 * as they are stored.
 */
#ifndef ENOMEN_IMAGEPREP_HEADING_CHARS_H
#define ENOMEN_IMAGEPREP_HEADING_CHARS_H

#include <stdint.h>

#include "enomen.h"
#include "base/run_analysis_stage.h"

namespace eng {

/* ---- Erosion and dilation (bin_morphology.cpp) ---- */

/*
 * erodeBinImage
 *   in:  rows, cje x height bytes (never changed); element, c x d bytes read row by row (c
 *        columns, d rows), a byte 1 marking a member, centred at column c/2 and row d/2
 *   Return: a new buffer of cje x height bytes (CALLOC; the caller releases it with FREE):
 *           a black pixel stays black when every member position of its neighbourhood is
 *           black; the first and last d/2 rows white. Null when memory is short or an
 *           argument is unusable (null rows or element, cje, height, c or d below 1, c or d
 *           above 63).
 * Notes:
 *   1. A neighbour left of a row's first byte or right of its last byte is white.
 *   2. An element without members keeps every black pixel of the processed rows black.
 *   3. An element byte other than 0 and 1 takes part with its value: the pixel stays black
 *      when the sum of neighbour x byte equals the number of bytes that are 1.
 */
unsigned char *erodeBinImage(const unsigned char *rows, int32_t cje, int32_t height,
                             const unsigned char *element, int32_t c, int32_t d);
/*
 * dilateBinImage: the same arguments; every row is processed and a white pixel turns black
 * when a black pixel lies at a position of a non-zero element byte (rows outside the image
 * count as white). Null as erodeBinImage.
 */
unsigned char *dilateBinImage(const unsigned char *rows, int32_t cje, int32_t height,
                              const unsigned char *element, int32_t c, int32_t d);
/*
 * erodeByteImage3x3: image, width x height bytes a pixel (non-zero set), eroded in place: 1
 * where the pixel and its eight neighbours are set (outside the image counts as unset), else 0.
 *   Return: image; null when the work area cannot be allocated (image unchanged). An image
 *           without rows or columns comes back unchanged.
 */
unsigned char *erodeByteImage3x3(unsigned char *image, int32_t width, int32_t height);
/* dilateByteImage3x3: the same, 1 where any of the nine is set. */
unsigned char *dilateByteImage3x3(unsigned char *image, int32_t width, int32_t height);

/* ---- Judgement (heading_judge.cpp) ---- */

/* RUN_COMP.kind of a component the judgement rejects. */
enum { HEADLINE_REJECTED = 9 };

/*
 * buildHeadLineRunComps: the components of the rectangle of a 1-bit image (the corners taken
 * as 16-bit values) into analysis, which the call sets up.
 *   Return: 1; -111 out of memory; extractBlackRuns' failures. On failure analysis holds
 *           nothing.
 */
int buildHeadLineRunComps(const CPict *image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          RunCompStruct *analysis);
/* A zeroed matrix of (box height + 2) rows by (box width + 2) columns, 1 at each pixel of the
 * component moved by (1, 1); null when memory is short or the box is beyond 65533. */
ByteMatrix *compToByteMatrix(const RUN_COMP *comp);
/*
 * chamferDistance4: each non-zero cell becomes its 4-neighbour distance to the nearest zero
 * cell (at most 255) by a forward and a backward pass; the first and last rows and columns
 * become 0.
 */
void chamferDistance4(ByteMatrix *matrix);
/* The largest distance value of the component into comp->strokeValue. 1; -111. */
int measureCompThickness(RUN_COMP *comp);
/* Mean thickness and mean absolute deviation of the components of the kind: 1, or 0 (both
 * written 0) when none has it. */
int compThicknessStats(const RUN_COMP *list, uint8_t kind, double *mean, double *deviation);

/*
 * headLineCompRejected: whether a component of box w x h and the thickness cannot be a heading
 * character of a W x H rectangle at the resolution: w + h at most half a millimetre, w + h at
 * least (W + H) / 2 (whole pixels), w x h at least W x H / 5, or a thickness below 4.
 */
bool headLineCompRejected(int32_t w, int32_t h, double thickness, int32_t W, int32_t H,
                          int16_t resolution);

/* What the layout rules of the judgement see of the components left. */
struct HeadLineSums {
    int32_t count;       /* n components */
    int32_t unionWidth;  /* UW, UH: the box around all of them */
    int32_t unionHeight; /* */
    int32_t maxWidth;    /* the widest and the highest box */
    int32_t maxHeight;   /* */
    double areaSum;      /* A: sum of box areas */
    double thicknessSum; /* T: sum of thicknesses */
    int16_t resolution;  /* R, dots per inch */
};
/* (maxW mm x maxH mm) / mean stroke width mm, the last of the layout rules' values. */
double headLineFinalValue(const HeadLineSums &sums);
/* 1 when the components of sums pass every layout rule, else 2 (also for no component or a
 * resolution of 0). */
int judgeHeadLineSums(const HeadLineSums &sums);
/*
 * judgeHeadLineComps: measures every component, deletes those that cannot be heading
 * characters and tests the others as a block.
 *   Return: 1 heading characters found (the list holds just them); 2 not found; -111 out of
 *           memory (the components stay for the caller to free)
 */
int judgeHeadLineComps(RunCompStruct *analysis);

/* ---- Extraction (heading_extract.cpp) ---- */

/*
 * extractHeadLineCharsInRect
 *   in:     image, 1-bit; level, 0 automatic (variants 1 to 6 until one is accepted) or the
 *           one variant 1 to 6
 *   in/out: rect, left, top, right, bottom, normalised in place (all zero: the whole image)
 *   out:    info, optional: one entry per character, in page coordinates (appended to);
 *           result, initialised without pixels: the characters black on white in a new image
 *           of the cut-out's size
 *   Return: 1 found; 0 none; -132 a missing level or one above 6; -111; the cut-out's
 *           failures
 */
int extractHeadLineCharsInRect(const CPict *image, int32_t *rect, chr_info *info, CPict *result,
                               const uint16_t *level);
/* Adds (dx, dy) to every component's box and to every run of every component. */
void offsetRunComps(RunCompStruct *analysis, int16_t dx, int16_t dy);
/* VIExtractHeadLineCharacterImage without the checks of the image, pasting whole row bytes
 * (8 x cje pixels a row) of the page and of the result. */
int extractHeadLineCharsFullRows(CPict *image, int32_t *rect);

/* ---- Node pools of the extraction (heading_extract.cpp) ---- */

/* Both pools to their block sizes (500 cells, table of 20 grown by 10; 300 nodes, table of
 * 10 grown by 3) and empty; blocks held before are forgotten. */
void initLinkAndCompPools(void);
/* Every block and the table released, the sizes set back. */
void freeLinkPool(void);
void freeCompPool(void);
/* A cleared cell or node, or null when memory is short; null is ignored when returning. */
RUN_CELL *allocLinkCell(void);
void freeLinkCell(RUN_CELL *cell);
RUN_COMP *allocCompNode(void);
void freeCompNode(RUN_COMP *node);

}  // namespace eng

#endif
