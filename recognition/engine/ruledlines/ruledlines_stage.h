/*
 * ruledlines/ruledlines_stage.h (stage header): what the frame and the other stages call of the
 * ruled-line stage.
 *
 *   Form templates      initFormTemplateOffsets, initFormTemplateParams, resetFormTemplateState,
 *                       releaseFormTemplateState
 *   Parameters          RuledLineParams, ruledLineParamDefaults, initRuledLineParams,
 *                       scaleRuledLineParams
 *   Lists               appendRuledLine, deleteRuledLine, freeRuledLineList, countRuledLines
 *   Insertion sorts     sortHRuledLines, sortVRuledLines
 *   Quicksorts          quickSortHRuledLinesByCentreY, quickSortHRuledLinesByLeft,
 *                       quickSortVRuledLinesByCentreY, quickSortVRuledLinesByTop
 *   Candidates          buildHRuledLineRuns, buildVRuledLineRuns, removeShortHRuledLines,
 *                       removeShortVRuledLines, removeSlantedRuledLines
 *   Verification        judgeHRuledLineRect, judgeVRuledLineRect, removeWeakShortHRuledLines,
 *                       removeWeakShortVRuledLines, removeBoxesCrossedByRuledLines
 *   Joining, bridging   joinCollinearHRuledLines, joinCollinearVRuledLines,
 *                       bridgeHRuledLineGaps, bridgeVRuledLineGaps
 *   Settlement          settleRuledLinesByLayout, classifyComponentsForLines
 *   Crossing clusters   CrossingRecord, initCrossingRecord, freeCrossingRecord,
 *                       collectRuledLineCrossings, groupRuledLineCrossings,
 *                       cutRuledLinesAtCrossingClusters
 *   Extraction          extractRuledLines, runRuledLinePipeline, RuledLineStages,
 *                       runRuledLineStages, cutRuledLinesAtCrossings
 *   Frame codes         parseFrameCode, checkFrameCode, resetLineRestoreState
 *
 * A line list is a ring of RULED_LINE nodes (enomen_records.h) through a zeroed head that
 * carries no line; null is no list. Nodes, heads too, come from the RULED_LINE pool. A
 * horizontal line runs from (x0, y0) to (x1, y1) with x0 <= x1 once sorted, a vertical one with
 * y0 <= y1; neither needs to be exactly axis-parallel. The exported extraction, line deletion,
 * frame restoration and card boxes are in enomen_lines.h.
 */
#ifndef ENOMEN_RULEDLINES_STAGE_H
#define ENOMEN_RULEDLINES_STAGE_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Form-template weights and parameters to their defaults (ruledlines/). */
void initFormTemplateOffsets(void);
void initFormTemplateParams(void);
/* The engine's own form-template database, lines and page: cleared at the start (nothing
 * freed), released at termination (candidates, both lists, pixels) (ruledlines/). */
void resetFormTemplateState(void);
void releaseFormTemplateState(void);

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

/* ---- Candidates from runs (ruled_line_runs.cpp). Statuses: 1, or -111 when a node or the
 * column array could not be had (the candidates made so far stay). ---- */

/* Horizontal candidates from the dense black runs of every row of the page (info's first
 * record), merged across neighbouring rows, sorted. */
int buildHRuledLineRuns(RULED_LINE **hList, const ImageInfo *info);
/* Vertical candidates from the stretches of non-white bytes of every byte column, unsorted. */
int buildVRuledLineRuns(RULED_LINE **vList, const ImageInfo *info);
/* Lines shorter than minLength (x1 - x0 + 1, or y1 - y0 + 1) deleted, then the list sorted.
 * Return: 1, also for null. */
int removeShortHRuledLines(RULED_LINE *hList, int32_t minLength);
int removeShortVRuledLines(RULED_LINE *vList, int32_t minLength);
/* Lines of both lists inclined by more than limit degrees deleted. Return: 1. */
int removeSlantedRuledLines(RuledLinePair *pair, double limit);

/* ---- Verification in bands (ruled_line_bands.cpp) ---- */

/*
 * judgeHRuledLineRect, judgeVRuledLineRect
 *   out: isLine, 1 when the rectangle holds one thin line along the slope, else 0
 *   in:  rect, left, top, right, bottom; crossing, the lines of the other direction (or null)
 *        whose crossings are allowed for; boxes, the page's components sorted by top (or null),
 *        any character-sized one in the band vetoes; page; slope, dy/dx (dx/dy); limit, the
 *        highest black percentage of the band
 *   Return: 1 or 0 (no verdict); -111 the band could not be unpacked
 */
int judgeHRuledLineRect(int *isLine, const int32_t *rect, const RULED_LINE *crossing,
                        const COMP_BOX *boxes, const CPict *page, double slope, double limit);
int judgeVRuledLineRect(int *isLine, const int32_t *rect, const RULED_LINE *crossing,
                        const COMP_BOX *boxes, const CPict *page, double slope, double limit);
/* Lines shorter than 0.16 inch that their band does not show as lines deleted; sorted.
 * boxes is not read. Return: 1; -111. */
int removeWeakShortHRuledLines(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                               const CPict *page);
int removeWeakShortVRuledLines(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                               const CPict *page);
/* The boxes a line of the pair crosses deleted; the others keep their order. The line lists
 * end sorted. Return: 1; -111 no pointer array or a box sort failed. */
int removeBoxesCrossedByRuledLines(COMP_BOX *boxes, RuledLinePair *pair);

/* ---- Joining and bridging (ruled_line_joins.cpp) ---- */

/* Collinear pieces within hJoinGap along and hJoinOffset across (v: vJoinGap, vJoinOffset)
 * joined, unless different lines of the other list meet their facing ends; sorted. Return: 1. */
int joinCollinearHRuledLines(RULED_LINE *hList, const RULED_LINE *vList);
int joinCollinearVRuledLines(RULED_LINE *vList, const RULED_LINE *hList);
/* Gaps of at most 0.24 inch between collinear lines bridged where the gap's band shows a line
 * (black at most 50 %, no character in it); sorted. Return: 1; -111. */
int bridgeHRuledLineGaps(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                         const CPict *page);
int bridgeVRuledLineGaps(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                         const CPict *page);

/* ---- Settlement by a reduced card layout (ruled_line_settlement.cpp) ---- */

/*
 * settleRuledLinesByLayout
 *   in/out: pair, its lines settled against the page's characters (dead lines deleted)
 *   in/out: info, the page; its 1/8 image (record 3) is released
 *   out:    boxes, the page's component boxes sorted by top (null on entry; the caller frees)
 *   in:     mode, 1 table layout (and any other value but 0 and 2), 2 text and pictures,
 *           0 with the picture regions of the 1/8 page
 *   Return: 1 settled, or the page has no component (lines untouched, no boxes); 0 the
 *           labelling gave up at 1,000,000 components; -111 (boxes may be handed out); the
 *           image library's status when the 1/8 image could not be made (mode 0)
 */
int settleRuledLinesByLayout(RuledLinePair *pair, ImageInfo *info, COMP_BOX **boxes, int16_t mode);
/* The components of ctx sorted into large boxes (largeList), components kept and small boxes
 * (smallList); solid areas and text blocks lose the components inside them. 1; -111. */
int classifyComponentsForLines(LayoutContext *ctx);

/* ---- Cuts at crossing clusters (ruled_line_crossings.cpp) ---- */

/* The crossings of the candidates, their clusters and the regions of clusters; each list
 * null when empty. */
typedef struct CrossingRecord {
    COMP_BOX *crossings;
    COMP_BOX *clusters;
    COMP_BOX *regions;
} CrossingRecord;

void initCrossingRecord(CrossingRecord *record);
/* Frees the three lists (null afterwards). */
void freeCrossingRecord(CrossingRecord *record);
/* A 2 x 2 box per crossing of a horizontal with a vertical line. 1; -111. */
int collectRuledLineCrossings(COMP_BOX **crossings, RuledLinePair *pair);
/* Crossings grouped into clusters, clusters merged into regions. 1; 0 for null; -111. */
int groupRuledLineCrossings(CrossingRecord *record, const ImageInfo *info);
/* The line parts inside the regions, then inside the clusters, cut away. 1; 0 null; -111. */
int cutRuledLinesAtCrossingClusters(RuledLinePair *pair, CrossingRecord *record,
                                    const ImageInfo *info);

/* ---- Extraction (ruled_line_extraction.cpp) ---- */

/*
 * extractRuledLines
 *   Return: 1 (both heads null when no line was found); 0 the page has no pixels (pair
 *           untouched); -111 (both lists freed)
 */
int extractRuledLines(RuledLinePair *pair, ImageInfo *info, int16_t mode);
/* The stages in their order on a pair with null lists. 1; 0 too many components; -111.
 * The base build's runs its own stages (ruled_line_pipeline.cpp); a build with stages of its
 * own defines it over its table. */
int runRuledLinePipeline(RuledLinePair *pair, ImageInfo *info, int16_t mode);

/* The stages a build may replace, in the order runRuledLineStages calls them: the two
 * candidate scans, the settlement by layout, the weak short vertical lines, the collinear
 * joins and the bridges over gaps (the joins run twice, around the bridges). */
typedef struct RuledLineStages {
    int (*scanH)(RULED_LINE **hList, const ImageInfo *info);
    int (*scanV)(RULED_LINE **vList, const ImageInfo *info);
    int (*settle)(RuledLinePair *pair, ImageInfo *info, COMP_BOX **boxes, int16_t mode);
    int (*removeWeakV)(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                       const CPict *page);
    int (*joinH)(RULED_LINE *hList, const RULED_LINE *vList);
    int (*joinV)(RULED_LINE *vList, const RULED_LINE *hList);
    int (*bridgeH)(RULED_LINE *hList, const RULED_LINE *vList, const COMP_BOX *boxes,
                   const CPict *page);
    int (*bridgeV)(RULED_LINE *vList, const RULED_LINE *hList, const COMP_BOX *boxes,
                   const CPict *page);
} RuledLineStages;

/* The extraction's order over stages (runRuledLinePipeline's notes). 1; 0; -111. */
int runRuledLineStages(const RuledLineStages *stages, RuledLinePair *pair, ImageInfo *info,
                       int16_t mode);
/* Mode 0: the parts of the candidates inside crossing clusters cut away. 1; -111. */
int cutRuledLinesAtCrossings(RuledLinePair *pair, const ImageInfo *info);

/* ---- Frame codes and the restore state (restore_records.cpp, line_deletion.cpp) ---- */

/* The number of a frame code written "0x...." when it is one the system knows, else 0. */
int16_t parseFrameCode(const char *text);
/* code when it is a known frame code, else 0. */
int16_t checkFrameCode(int16_t code);
/* Empties the shared contexts of the line deletion and the frame restoration and clears the
 * outputs flag (the engine's start and stop). */
void resetLineRestoreState(void);

#ifdef __cplusplus
}
#endif

#endif
