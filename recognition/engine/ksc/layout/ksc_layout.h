/*
 * ksc_layout.h: the Korean build's layout context and the operations on it.
 *
 *   Context             LayoutContext_KSC, clearLayoutContext_KSC, freeLayoutContextLists_KSC
 *   Parameters          initLayoutParams_KSC
 *   Boxes               mergeOverlappingBoxes_KSC, collectSolidSmallBoxes_KSC,
 *                       deleteDuplicateTinyBoxes_KSC, estimateCharSize_KSC
 *   Grid                GridFillCounts, countGridCellsByRows_KSC, countGridCellsByColumns_KSC
 *   Table rules         detectTableRuleKinds_KSC
 *   Box clean-up        decideDirectionByTrialLayout_KSC, isRegionMostlyAlphanumeric_KSC,
 *                       restoreTouchedCharsInRect_KSC, deleteBoxesAtLineCrossings_KSC,
 *                       resolveRuledLinesAndChars_KSC and the engine's steps on the record
 *   Image preparation   measureRectGrayStats_KSC, estimateWritingDirection_KSC,
 *                       detectFormDirectionByRecog_KSC, scaleBinImageXY_KSC
 *   Region layout       cardLayoutRegion_KSC, decideDirectionByLineSpread_KSC
 *   Nested contexts     NestedContext, newNestedContext
 *   Vertical writing    vertical_ksc.h
 *
 * The Korean build compiles every source that reads the layout record with the separator
 * arrays inside it (ENOMEN_LAYOUT_INLINE_SEPARATORS), so the record the engine's operations
 * name LayoutContext is this build's LayoutContext_KSC. The record keeps the engine's member
 * names; the Korean names are given beside them:
 *   labelRect regionRect, regionRect procRect, compList compBoxes, largeList largeBoxes,
 *   tableList tableBlocks, hRuleList hRuleBoxes, vRuleList vRuleBoxes, hSepList hSepBoxes,
 *   vSepList vSepBoxes, hFrameList hFrameBoxes, vFrameList vFrameBoxes, smallList smallBoxes,
 *   shrinkList shrunkBoxes, gapList whiteGaps, spareList spareBoxes, charW charWidth,
 *   charH charHeight, gapX charGapX, gapY charGapY, lineH lineHeight, lineSpace lineSpacing,
 *   columnW columnWidth, columnSpace columnSpacing, fmode workMode, fmodeIn givenMode,
 *   rowSeps/rowSepCount hSeps/hSepCount, colSeps/colSepCount vSeps/vSepCount, grid cellGrid,
 *   pict pageImages, altPict altImage, orgPict textImage, ruledLines, delfld fldList,
 *   delp recgList.
 */
#ifndef ENOMEN_KSC_LAYOUT_H
#define ENOMEN_KSC_LAYOUT_H

#include <cstddef>
#include <cstdint>
#include <memory>

#include "enomen.h"

#ifndef ENOMEN_LAYOUT_INLINE_SEPARATORS
#error "the Korean layout is compiled with the separator arrays inside the layout record"
#endif

using LayoutContext_KSC = LayoutContext;

// The field order of the record: with 64-bit pointers it is 120,392 bytes.
static_assert(offsetof(LayoutContext_KSC, fmode) == 184);
static_assert(offsetof(LayoutContext_KSC, rowSeps) == 328);
static_assert(offsetof(LayoutContext_KSC, colSeps) == 60332);
static_assert(offsetof(LayoutContext_KSC, grid) == 120336);
static_assert(sizeof(void *) != 8 || sizeof(LayoutContext_KSC) == 120392);

/* The counts of a grid: full lines, broken lines, filled cells, empty cells. */
struct GridFillCounts {
    int32_t fullLines;
    int32_t brokenLines;
    int32_t filledCells;
    int32_t emptyCells;
};
static_assert(sizeof(GridFillCounts) == 4 * sizeof(int32_t));

namespace eng {

/* ---- Context and parameters (layout_context_ksc.cpp) ---- */

/* Every byte of the record zero, both separator arrays included; nothing allocated. */
void clearLayoutContext_KSC(LayoutContext_KSC *ctx);
/* The thirteen box lists, cellGrid, fldList and recgList released; all left null. */
void freeLayoutContextLists_KSC(LayoutContext_KSC *ctx);
/* The Korean defaults into the process-wide LayoutParams: the engine's, with the long-piece
 * ratio (LP_thinLongPct) at 300. */
void initLayoutParams_KSC();

/* ---- Boxes and grid (box_grid_ksc.cpp) ---- */

/* The engine's box operations on the Korean record. */
int mergeOverlappingBoxes_KSC(COMP_BOX *head, int32_t reach, int32_t minSpan, int32_t maxSpan);
int collectSolidSmallBoxes_KSC(LayoutContext_KSC *ctx, COMP_BOX **out, int32_t width,
                               int32_t height);
int deleteDuplicateTinyBoxes_KSC(LayoutContext_KSC *ctx);
int estimateCharSize_KSC(LayoutContext_KSC *ctx, int32_t aspect);
/* The cells between neighbouring separators, rows from hSeps (columns from vSeps); a zero
 * flag takes only the separators of kinds 30 and 40 as bounds. Return: 1; -132 no counts. */
int countGridCellsByRows_KSC(GridFillCounts *counts, const LayoutContext_KSC *ctx, int32_t allRows,
                             int32_t allColumns);
int countGridCellsByColumns_KSC(GridFillCounts *counts, const LayoutContext_KSC *ctx,
                                int32_t allColumns, int32_t allRows);

/* ---- Table rules (table_rules_ksc.cpp) ---- */

/* Whether a table lacks its horizontal (vertical) rules, by a nested layout of rect in a
 * context of its own; formStyle receives the nested run's direction byte. 1; -111. */
int detectTableRuleKinds_KSC(uint8_t *hRule, uint8_t *vRule, const int32_t *rect,
                             LayoutContext_KSC *ctx, uint8_t *formStyle);

/* ---- Box clean-up, size and direction (box_cleanup_ksc.cpp, alnum_region_ksc.cpp) ---- */

/* letterDir of workMode 2 or 3 by two trial layouts of rect in a work context of its own; a
 * trial without text lines counts 0. 1; -111. */
int decideDirectionByTrialLayout_KSC(const int32_t *rect, LayoutContext_KSC *ctx);
/* 1 when the region's sampled characters are mostly Latin letters and digits (KS X 1001),
 * read with the Korean recognisers; else 0, also when a reading fails. */
int isRegionMostlyAlphanumeric_KSC(LayoutContext_KSC *ctx);
/* The engine's restore of an underlined area, the specks its relabelling drops erased. */
int restoreTouchedCharsInRect_KSC(const int32_t *rect, LayoutContext_KSC *ctx, CellStruct *cells);
/* Every component at a crossing of two group-0 line boxes deleted. Return: 1. */
int deleteBoxesAtLineCrossings_KSC(LayoutContext_KSC *ctx);
/* The engine's settling of ruled lines, a short line crossing one character box a stroke. */
int resolveRuledLinesAndChars_KSC(RuledLinePair *pair, LayoutContext_KSC *ctx, CellStruct *cells);
/* The engine's steps on the Korean record. */
int estimateCharSizeAndDirection_KSC(LayoutContext_KSC *ctx, const int32_t *rect);
int classifyBoxesTableMode_KSC(LayoutContext_KSC *ctx);
int deleteCharBoxesInPictureRegions_KSC(LayoutContext_KSC *ctx);
int markTextBlockLargeBoxes_KSC(COMP_BOX *list, LayoutContext_KSC *ctx);
int deleteBoxesInRegisteredRects_KSC(LayoutContext_KSC *ctx);
int detectDottedLines_KSC(LayoutContext_KSC *ctx, CellStruct *cells);
int attachUnderlinesToBoxes_KSC(RuledLinePair *lines, LayoutContext_KSC *ctx);
int testBoxAgainstHLine_KSC(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect);
int testBoxAgainstVLine_KSC(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const int32_t *rect);
int deleteLineFragmentBoxes_KSC(LayoutContext_KSC *ctx);

/* ---- Horizontal text lines (text_lines_ksc.cpp) ---- */

/* The engine's box classification, a flat line piece measured against charW alone. 1; -111. */
int classifyBoxes_KSC(LayoutContext_KSC *ctx);
/* Groups of compBoxes that cannot be text deleted with the small boxes they cover; any group
 * under (int)(0.016 x dpi) in either direction goes. Return: 1. */
int deleteNonTextLines_KSC(LayoutContext_KSC *ctx);
/* Line groups of compBoxes into blocks: a line overlapping a block along the row joins it while
 * the gap between them is under the block distance and no ruled line, separator box or frame
 * line crosses their shrunk union. 1; -111. */
int groupLinesIntoBlocksH_KSC(LayoutContext_KSC *ctx);
/* The lines of a block that are pieces of one line joined, every line weighed against every
 * other; l1 .. l3 the boxes that may not lie between two joined lines (each may be null).
 * 1; -111. */
int splitBlockAtMisfitLines_KSC(COMP_BOX *block, LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2,
                                COMP_BOX *l3);
/* compBoxes sorted by top; each block's lines joined as above, then the large boxes inside it
 * absorbed into its lines. 1; -111. */
int splitBlocksH_KSC(LayoutContext_KSC *ctx, COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
/* Column separators crossing over 20 % of the row bands dropped (colSepCount and rowSepCount
 * over 2 and 1). Return: 1. */
int dropCrossingSeparatorsH_KSC(LayoutContext_KSC *ctx);
/* Column separators with no block between them dropped; with frame mode 1 border separators at
 * textArea's edges added while colSeps has room; colSeps left sorted by left edge. Return: 1. */
int removeEmptyColumnSeparatorsH_KSC(LayoutContext_KSC *ctx);

/* ---- Horizontal text lines, second part (text_lines_ksc.cpp) ---- */

/* The engine's line grouping by the plain passes: five height windows of charH, the closing
 * pass, lines inside lines absorbed, then in table mode the stacked groups joined while their
 * joint height stays under charH, else the large boxes of line size given to lines. 1; -111. */
int groupCharsIntoLinesH_KSC(LayoutContext_KSC *ctx, int32_t gapBase);
int groupCharsInHeightBandH_KSC(LayoutContext_KSC *ctx, int32_t gapBase, int32_t lo, int32_t hi);
int finishLineGroupsH_KSC(LayoutContext_KSC *ctx, int32_t gapBase);
int attachLargeBoxesToLinesH_KSC(LayoutContext_KSC *ctx);
int attachLargeBoxesToBlockLinesH_KSC(COMP_BOX *block, COMP_BOX *largeList, LayoutContext_KSC *ctx,
                                      COMP_BOX *l1, COMP_BOX *l2, COMP_BOX *l3);
COMP_BOX *chooseLineForBox_KSC(const LayoutContext_KSC *ctx, const COMP_BOX *box,
                               COMP_BOX *const *candidates, int32_t n);
int deleteThinPictureLinesH_KSC(LayoutContext_KSC *ctx);
int deleteSpeckLinesH_KSC(LayoutContext_KSC *ctx);
int computeTextAreaH_KSC(LayoutContext_KSC *ctx);
/* The engine's underline separations; the relabelling of a restored area erases the specks
 * it drops. 1; -111. */
int separateUnderlinesFromChars_KSC(LayoutContext_KSC *ctx, CellStruct *cells);
int splitUnderlinedLargeBoxesH_KSC(LayoutContext_KSC *ctx, CellStruct *cells);
/* The engine's large-region classification; an ambiguous region score always gets the
 * Chinese sample-reading check (confirmTextBlockBySampleRecognition). 1; -111. */
int classifyLargeRegions_KSC(LayoutContext_KSC *ctx);
int findTableLinesInRegion_KSC(int16_t *regionClass, int16_t *ruleCode, const int32_t *rect,
                               LayoutContext_KSC *ctx, uint8_t *direction);
int deleteCharsInDenseLargeBoxesH_KSC(LayoutContext_KSC *ctx);
int convertFramesToLineBoxesH_KSC(LayoutContext_KSC *ctx);
int deletePictureBoxesInLargeBoxesH_KSC(LayoutContext_KSC *ctx);
int clearPictureRegions_KSC(LayoutContext_KSC *ctx);
int findWhiteColumnGapsH_KSC(LayoutContext_KSC *ctx);
int filterWhiteColumnGapsH_KSC(LayoutContext_KSC *ctx);
/* colSeps anew (its count first set to 0) from the lines' left edges. 1; -111. */
int findColumnSeparatorsH_KSC(LayoutContext_KSC *ctx, int32_t columns);
int addGapSeparatorsH_KSC(LayoutContext_KSC *ctx);
/* result 2 when the page holds enough horizontal text lines, -1 too little beside its tables;
 * unset on -111. The page's pixels are not changed. 1; -111. */
int detectWritingDirection_KSC(int16_t *result, CPict *page);
/* The line-group and table-block areas of a layout of rect. 1; 0 no component; -111. */
int measureLayoutBoxAreas_KSC(double *lines, double *tables, const int32_t *rect, CPict *image,
                              const fmode *mode);
/* max(charW, charH) of the image's standard character as at 150 dpi; over 8,000 components
 * the dot clusters and the specks of the relabelling are erased from the image. 1; 0; -111. */
int measureCharSizeForVirtualDpi_KSC(int32_t *size, CPict *image);

/* ---- Direction estimates (form_direction_ksc.cpp) ---- */

/* flag 1 when the rectangle's writing is vertical or undecided, else 0. 1; -111. */
int estimateWritingDirection_KSC(CPict *image, const int32_t *rect, int16_t *flag);
/* The page's orientation by sample readings with the Korean recognisers. 1; 0; -111. */
int detectFormDirectionByRecog_KSC(CPict *image, int16_t *direction);

/* ---- Image preparation (image_prep_ksc.cpp) ---- */

/* Histogram, count, two-pass sample deviation and rounded mean (the result) of an 8-bit
 * image's rectangle (inclusive); 0 for an empty one. */
int measureRectGrayStats_KSC(double *deviation, int32_t *histogram, int32_t *count,
                             const CPict *image, int32_t left, int32_t top, int32_t right,
                             int32_t bottom);
/* src scaled by a across and b down into dst (without pixels), pixel by pixel. 1; -111. */
int scaleBinImageXY_KSC(CPict *dst, const CPict *src, double a, double b);

/* ---- Region layout (pipeline_ksc.cpp) ---- */

/* One region laid out on a cleared Korean context: the engine's region layout as this build
 * compiles it (the layout form gives it the Korean steps). Arguments and statuses those of
 * cardLayoutRegion. */
int cardLayoutRegion_KSC(const int32_t *rects, CellStruct *outCells, CPict *pict, CPict *orgPict,
                         RuledLinePair *ruledLines, const fmode *mode, FLD *delfld, RECG *delp,
                         int16_t runMode, LayoutContext_KSC *ctx, CPict *altPict);
/* The direction by line spread: the Korean vertical writing's (vertical_ksc.h). */
int decideDirectionByLineSpread_KSC(int16_t *code, const int32_t *rect, int16_t modeArgument,
                                    LayoutContext_KSC *ctx);

/* ---- Nested contexts ---- */

/* A nested layout context on the heap (the record is 120 KB and nested runs stack up), made
 * cleared; its lists and the record are released when it goes. Null when it cannot be had. */
struct NestedContextRelease {
    void operator()(LayoutContext_KSC *ctx) const {
        freeLayoutContextLists_KSC(ctx);
        FREE(ctx, sizeof *ctx);
    }
};
using NestedContext = std::unique_ptr<LayoutContext_KSC, NestedContextRelease>;
inline NestedContext newNestedContext() {
    NestedContext nested(static_cast<LayoutContext_KSC *>(CALLOC(1, sizeof(LayoutContext_KSC))));
    if (nested) clearLayoutContext_KSC(nested.get());
    return nested;
}

}  // namespace eng

#endif
