/*
 * base/boxes_stage.h (stage header): the frame's connected-component boxes, as every stage
 * uses them.
 *
 *   Box lists           appendBoxNode, initBoxList, resetBoxList, copyBoxList, moveBoxListAfter,
 *                       setBoxListKind, setBoxListGroup, keepBoxesOfGroup,
 *                       removeBoxesCentredInRect, removeBoxesCentredInFlds, removeBoxesInRect
 *                       (countBoxList, sortBoxListByTop, deleteBoxNode, freeBoxList and
 *                       moveBoxList, shared with the image library, are declared inside the
 *                       engine)
 *   Box sorts           sortBoxListByLeft, sortBoxListByCentreX, sortBoxListByCentreY,
 *                       quickSortBoxListByLeft, quickSortBoxListByLeftTop,
 *                       quickSortBoxListByTop, quickSortBoxListByTopLeft,
 *                       quickSortBoxListByRightDesc, quickSortBoxListByRightDescTop
 *   Labelling           labelComponentBoxes
 *   Ink counts          countBlackPixelsInRect, blackRatioInRect, countRunsInRect
 *   Layout context      initLayoutContext, layoutContextReady, resetLayoutContext,
 *                       freeLayoutContextLists, freeLayoutContext, clipRectToImage
 *   Layout parameters   layoutParamDefaults, LayoutParams, VLayoutParams, scaleLayoutParams,
 *                       scaleVLayoutParams
 *
 * A box list is a ring of COMP_BOX nodes through a head node (kind -1, group 0); null is no
 * list. Rectangles are four 32-bit values left, top, right, bottom, inclusive. The exported box
 * filters are in enomen_boxes.h.
 */
#ifndef ENOMEN_BOXES_STAGE_H
#define ENOMEN_BOXES_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Box lists. Statuses: 1, or -111 when no node could be had. ---- */

/* A new box at the end of *list (the head made first when null): kind -1, group 0, mark 0,
 * dir 0, no side block, no members. Null when no node could be had. */
COMP_BOX *appendBoxNode(COMP_BOX **list);
/* An empty head when *list is null; an existing list is left alone. */
int initBoxList(COMP_BOX **list);
/* Frees *list when there is one and makes a new empty head. */
int resetBoxList(COMP_BOX **list);
/* *dst starts as no list (not freed), then every box of src is appended with its box, kind,
 * group, pixelCount, mark and dir. A null or empty source leaves no list and gives 1. */
int copyBoxList(const COMP_BOX *src, COMP_BOX **dst);
/* Inserts the boxes of *src, in order, right after box, releases the source head and sets
 * *src to null. A null box or source does nothing. Return: 1. */
int moveBoxListAfter(COMP_BOX **src, COMP_BOX *box);
/* Set the kind (or group) of every box; null does nothing. */
void setBoxListKind(COMP_BOX *head, int16_t kind);
void setBoxListGroup(COMP_BOX *head, int16_t group);
/* Deletes every box of another group; a list left without boxes is freed (*list null). */
void keepBoxesOfGroup(COMP_BOX **list, int16_t group);
/* Deletes every box whose centre ((left + right) / 2, (top + bottom) / 2) lies in the
 * rectangle, edges included. Null arguments do nothing. Return: 1. */
int removeBoxesCentredInRect(const int32_t *rect, COMP_BOX *head);
/* removeBoxesCentredInRect with the Fbox of every field of the list. Return: 1. */
int removeBoxesCentredInFlds(const FLD *flds, COMP_BOX *head);
/* Deletes every box sharing at least one pixel with the rectangle. Return: 1. */
int removeBoxesInRect(const int32_t *rect, COMP_BOX *head);

/* ---- Sorts. Insertion sorts are stable; quicksorts may reorder equal keys. ---- */

void sortBoxListByLeft(COMP_BOX *head);
void sortBoxListByCentreX(COMP_BOX *head); /* left + right */
void sortBoxListByCentreY(COMP_BOX *head); /* top + bottom */
/* Each: 1, or -111 when the pointer array could not be had (the list then unchanged). */
int quickSortBoxListByLeft(COMP_BOX *head);
int quickSortBoxListByLeftTop(COMP_BOX *head);
int quickSortBoxListByTop(COMP_BOX *head);
int quickSortBoxListByTopLeft(COMP_BOX *head);
int quickSortBoxListByRightDesc(COMP_BOX *head);
int quickSortBoxListByRightDescTop(COMP_BOX *head);

/* ---- Labelling and ink counts ---- */

/*
 * labelComponentBoxes
 *   in/out: list, boxes are appended to it (null: a new list)
 *   in/out: image, 1-bit; components under the minimum are erased unless keep is set
 *   in:     rect, in page coordinates; scale, 1, 2, 4, 8 or 16: the image is the page halved
 *           that many times over, rectangle and minimum are divided by it, boxes multiplied
 *   in:     minSize, least width plus height kept (page pixels); maxCount; keep
 *   Return: 1 done; 0 the kept count reached maxCount (list freed, *list null); -111 out of
 *           memory (list freed, *list null); -132 a null list or rectangle or a scale below 1
 * Notes:
 *   1. Components are 8-connected; each kept one gives a box with its pixel count, in the
 *      order the components end (row by row).
 *   2. When more than 5000 kept components of one of the three smallest size classes exist,
 *      every box up to that class's limit (4, 9, 14) is deleted and, unless keep is set,
 *      erased from the image.
 *   3. An image without pixels, or a rectangle outside it, gives 1 and changes nothing.
 */
int labelComponentBoxes(COMP_BOX **list, CPict *image, const int32_t *rect, int16_t scale,
                        int32_t minSize, int32_t maxCount, int32_t keep);

/* The component count at which the layout's labelling gives up on a page (a page of noise). */
inline constexpr int32_t kMaxLayoutComponents = 1000000;

/*
 * countBlackPixelsInRect, blackRatioInRect, countRunsInRect
 *   out: count (black pixels or runs) or ratio (black percentage 0..100)
 *   in:  image, 1-bit; rect, shrunk by margin percent of its width and height on every side,
 *        then divided by scale and clipped to the image
 *   Return: 1; -111 no run buffer (the first two); -132 a null argument or a scale below 1
 * Notes:
 *   1. An empty rectangle (left >= right or top >= bottom after shrinking) writes no count;
 *      the ratio is 0 for it.
 */
int countBlackPixelsInRect(int32_t *count, const CPict *image, const int32_t *rect, int32_t margin,
                           int16_t scale);
int blackRatioInRect(double *ratio, const CPict *image, const int32_t *rect, int32_t margin,
                     int16_t scale);
int countRunsInRect(int32_t *count, const CPict *image, const int32_t *rect, int32_t margin,
                    int16_t scale);

/* ---- Layout context ---- */

/* Clears the context and allocates its two separator arrays (3000 zeroed entries each); when
 * either cannot be had both are null. */
void initLayoutContext(LayoutContext *ctx);
/* 1 when the context has both separator arrays, else 0 (null ctx: 0). Every layout run checks
 * it after initLayoutContext and stops with -111 without them. */
int layoutContextReady(const LayoutContext *ctx);
/* Zero-fills the separator arrays, clears the rest of the context and keeps the arrays. */
void resetLayoutContext(LayoutContext *ctx);
/* Frees the thirteen box lists, the grid, delfld and delp (all left null); safe twice. */
void freeLayoutContextLists(LayoutContext *ctx);
/* freeLayoutContextLists, then the two separator arrays (left null). */
void freeLayoutContext(LayoutContext *ctx);
/* Raises left and top to 0 and lowers right to 8 x cje - 1 and bottom to height - 1 where they
 * pass those bounds; the other side of each bound is not touched. */
void clipRectToImage(int32_t *rect, const CPict *pict);

/* ---- Layout parameters: 41 horizontal-writing entries, then 23 vertical ones ---- */

#define LAYOUT_PARAM_COUNT 41
#define VLAYOUT_PARAM_COUNT 23

/* Indexes of LayoutParams, as the layout reads them (defaults for 250 dpi). */
enum {
    LP_minCompSpan = 0,
    LP_charAspectPercent,
    LP_minCharWidth,
    LP_minCharHeight,
    LP_dotMaxLengthPercent,
    LP_dotMaxThicknessPercent,
    LP_hDotJoinSlackPercent,
    LP_hDotJoinReachPercent,
    LP_hDottedLineMinLength,
    LP_vDotJoinSlackPercent,
    LP_vDotJoinReachPercent,
    LP_vDottedLineMinLength,
    LP_spare1,
    LP_spare2,
    LP_vLineFragmentMargin,
    LP_hLineFragmentMargin,
    LP_vLineFragmentMaxWidth,
    LP_hLineFragmentMaxHeight,
    LP_smallBoxSize,
    LP_thinLongPct,
    LP_thinShortPct,
    LP_largeBoxHeight,
    LP_largeBoxWidth,
    LP_maxAspectPct,
    LP_pageBoxPct,
    LP_mergeMinOverlap,
    LP_mergeMaxSize,
    LP_whiteGapMinWidthPercent,
    LP_whiteGapJoinPercent,
    LP_whiteGapMinHeightPercent,
    LP_joinGapPercent,
    LP_blockLineGapPercent,
    LP_centreBandPercent,
    LP_minTextSize,
    LP_minAttachSpan,
    LP_sepBinPercent,
    LP_sepMergePercent,
    LP_rubyMaxHeightPercent,
    LP_textLineMaxHeightPercent,
    LP_virtualSepLineGapPercent,
    LP_virtualSepCharGapPercent /* spare3 before its reader was known; addVirtualSeparatorsH */
};

/* Indexes of VLayoutParams. */
enum {
    VLP_vSmallBoxSize = 0,
    VLP_vThinLongPct,
    VLP_vThinShortPct,
    VLP_vLargeBoxHeight,
    VLP_vLargeBoxWidth,
    VLP_vMaxAspectPct,
    VLP_vPageBoxPct,
    VLP_vMergeMinOverlap,
    VLP_vMergeMaxSize,
    VLP_vWhiteGapMinWidthPercent,
    VLP_vWhiteGapJoinPercent,
    VLP_vWhiteGapMinHeightPercent,
    VLP_vBlockLineGapPercent,
    VLP_vJoinGapPercent,
    VLP_vCentreBandPercent,
    VLP_vMinTextSize,
    VLP_vMinAttachSpan,
    VLP_vSepBinPercent,
    VLP_vSepMergePercent,
    VLP_vRubyMaxWidthPercent,
    VLP_vTextLineMaxWidthPercent,
    VLP_vVirtualSepCharGapPercent, /* vSpare1 before its reader was known; addVirtualSeparatorsV */
    VLP_vVirtualSepLineGapPercent
};

/* The defaults for 250 dpi, in the order of the working values. */
extern const int32_t layoutParamDefaults[LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT];
/* The working values: one process-wide array of 64 entries, seen as its two blocks. */
extern int32_t layoutParamValues[LAYOUT_PARAM_COUNT + VLAYOUT_PARAM_COUNT];
extern int32_t *const LayoutParams;  /* entries 0 .. 40 */
extern int32_t *const VLayoutParams; /* entries 41 .. 63 */
/*
 * scaleLayoutParams, scaleVLayoutParams
 *   in: unused, not read; dpi, the page's resolution
 * Notes:
 *   1. d = dpi x 4.0 / 100.0 / 10.0 (1.0 at 250 dpi). Size entries become (int)(default x d);
 *      the four spans (minCompSpan, smallBoxSize, mergeMinOverlap, minAttachSpan and their
 *      vertical twins) (int)(default x d / 10.0); percentages are copied.
 */
void scaleLayoutParams(int32_t unused, int16_t dpi);
void scaleVLayoutParams(int32_t unused, int16_t dpi);

#ifdef __cplusplus
}

struct BoxSet;

namespace eng {
struct SmallCharSplitSteps;
/* What a build changes in the layout as a whole: the default of the minimum component size
 * (LayoutParams[LP_minCompSpan] at 250 dpi, scaled like the others), the last argument of
 * the layout's labellings that may erase the specks they drop (1 keeps them in the image) and
 * the default of the long-piece ratio (LayoutParams[LP_thinLongPct], per cent of the
 * character size from which a thin box is a line piece). */
struct LayoutBuildForm {
    int32_t minCompSpan;
    int16_t keepDropped;
    int32_t thinLongPct = 500;
    /* The keepDropped of the relabelling after an underlined area is restored (-1: keepDropped). */
    int16_t restoreKeepDropped = -1;
    /* A component at a ruled-line crossing goes only when it lies inside both lines' spans. */
    bool crossingBoxInsideLines = true;
    /* A short line crossing exactly one character box is a stroke whatever its length. */
    bool singleCrossingIsStroke = false;
    /* The direction by trial layouts, when the build has its own (null: the base's). */
    int (*trialLayouts)(const int32_t *rect, LayoutContext *ctx) = nullptr;
    /* Whether a region is written in Latin script, when the build reads its samples otherwise
     * (null: the base's detectLatinScript). */
    int (*latinScript)(LayoutContext *ctx) = nullptr;
    /* A flat line piece of horizontal writing is measured against charW alone (false: against
     * the larger of charW and charH). */
    bool flatPieceByCharW = false;
    /* deleteNonTextLines spares a thin group whose other side lies in a text-like band. */
    bool thinGroupBandSpared = true;
    /* groupLinesIntoBlocksH takes a line within the block distance above or below a block
     * (false: only a line inside the block's vertical span); the block grows to the union and
     * the separating lines are sought across the shrunk union. */
    bool blocksJoinByGap = false;
    /* joinLinesInBlockH (V) stops weighing further lines for a line at one of strongly
     * different height (width) (false: every line of the block is weighed). */
    bool misfitLineStops = true;
    /* Vertical writing: groupLinesIntoBlocksV takes a column near a block on either side
     * (false: only a column inside the block's horizontal span); the block grows to the union,
     * the separating lines are sought across the shrunk union and blocks inside blocks are
     * absorbed. */
    bool columnBlocksJoinByDistance = false;
    /* The direction of one block of mixed writing, when the build decides it otherwise (null:
     * the base's relayoutBlockMixed). */
    int (*blockDirection)(COMP_BOX *block, LayoutContext *ctx) = nullptr;
    /* The direction of a region by the spread of its line sizes in two trial layouts, when the
     * build runs them otherwise (null: the base's decideDirectionByTrialSpread). */
    int (*lineSpreadDirection)(int16_t *code, const int32_t *rect, int16_t modeArgument,
                               LayoutContext *ctx) = nullptr;
    /* The horizontal continuation of the region merging passes a candidate over for the region
     * after it only when the candidate holds one box and that region's centre lies in the
     * current region's middle band (false: any candidate, and also a region outside the band
     * nearer to the candidate than the current region is). */
    bool oneBoxRegionLookAhead = false;
    /* Blocks and fields: the grid of buildSeparatorGridH, the valleys of
     * findLineCutsInProfile (null: the base's), and whether assignTableCellsFromGrid places
     * the cells without lines too. */
    int (*separatorGridH)(LayoutContext *ctx) = nullptr;
    int (*profileValleys)(int32_t **rows, int32_t *count, const int32_t *profile, int32_t n,
                          const COMP_BOX *group, const LayoutContext *ctx) = nullptr;
    bool emptyTableCellsPlaced = false;
    /* The split driver of horizontal line grouping (groupCharsIntoLinesSplitH) cuts lines at
     * tall boxes (false: it groups by the plain passes, as groupCharsIntoLinesH). */
    bool splitLinesAtTallBoxesH = true;
    /* classifyLargeRegions takes an ambiguous box that the region classifier calls a picture
     * and that is a quarter black as a picture without the sample reading (false: it reads). */
    bool blackPictureShortcut = true;
    /* The sample-reading check of a large region (null: classifyRegionBySampleRecognition). */
    int (*regionCheck)(int16_t *regionClass, const LayoutContext *ctx, CPict *page,
                       const int32_t *rect) = nullptr;
    /* The keepDropped of the character-size probe's relabelling after dot clusters
     * (-1: keepDropped). */
    int16_t sizeProbeKeepDropped = -1;
    /* The nested table-rule test of findTableLinesInRegion (null: detectMissingTableRules). */
    int (*tableRuleTest)(uint8_t *hMissing, uint8_t *vMissing, const int32_t *rect,
                         LayoutContext *ctx, uint8_t *direction) = nullptr;
    /* The steps of the four small-character splits (null: the base's; layout/small_char_splits.h). */
    const SmallCharSplitSteps *smallCharSplits = nullptr;
    /* The region layout: the lone-character check and the block direction marks of the two
     * writings when the build decides them otherwise (null: the base's steps), and whether the
     * ruled-line deletion of a table region reads the page with its nominal resolution as the
     * horizontal one (false: the page's horizontal resolution as it stands). */
    int (*regionLoneChars)(LayoutContext *ctx) = nullptr;
    int (*regionBlockDirectionsH)(LayoutContext *ctx) = nullptr;
    int (*regionBlockDirectionsV)(LayoutContext *ctx) = nullptr;
    bool lineDeletionAtNominalRes = true;
    /* The merge of overlapping boxes in the page box set and the orientation's sample boxes,
     * when the build merges them otherwise (null: the base's mergeOverlappingBoxesOfSet). */
    int32_t (*pageBoxMerge)(::BoxSet *set) = nullptr;
    /* Horizontal writing: the separate pieces of one character stacked one above the other (a
     * script whose characters are written in several pieces) gathered into one box before the
     * characters are sized (estimateCharSize) and grouped into lines (null: each component
     * stands for a character). The list is sorted by top first; a box with members takes the
     * members of what it gathers. Allocates nothing; 1. */
    int (*stackedPiecesH)(COMP_BOX *head) = nullptr;
    /* Horizontal line grouping outside Latin mode joins the two lines that a row of characters
     * split through every character into upper and lower parts gives (joinStackedHalfLinesH).
     * A script whose characters are square and often built of an upper and a lower part sets
     * it (false: the lines stay as grouped). */
    bool stackedHalfLines = false;
    /* The virtual-resolution probe: every piece of one character gathered into one box, those
     * side by side too, before it measures the characters (null: as estimateCharSize finds
     * them). Allocates nothing; 1. */
    int (*wholeCharPiecesH)(COMP_BOX *head) = nullptr;
};
/* The build's form (base/layout_build_form_base.cpp in the base build). */
const LayoutBuildForm &layoutBuildForm();
}  // namespace eng
#endif

#endif
