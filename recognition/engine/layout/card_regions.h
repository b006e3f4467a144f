/*
 * card_regions.h: the whole-card layout's own records and steps, called only inside the
 * layout folder and by its tests (CardLayoutAll and the unrecognised-field list are in
 * enomen_layout.h).
 *
 *   Box sets        BoxSet, buildPageBoxSet, labelPageComponents, deleteBoxesInsideRect,
 *                   deleteLongLineBoxesOfSet, deleteEdgeAndLargeBoxesOfSet,
 *                   deleteContainedBoxesOfSet, mergeOverlappingBoxesOfSet, updateBoxSetStats,
 *                   updateBoxSetStatsFiltered, freeBoxSet, groupBoxesIntoHRuns,
 *                   groupBoxesIntoVRuns, groupPageBoxesIntoHRuns, groupPageBoxesIntoVRuns
 *   Regions         LayoutRegion, appendRegion, clearRegionList, freeRegionList,
 *                   getBoxListBounds, makeRegionFromRect, buildLayoutRegions,
 *                   decideRegionDirection, regionDirectionOrUnknown,
 *                   decideRegionDirectionByNeighbours, joinCharacterPiecesOfSet, mergeRegions,
 *                   meanRegionBoxArea, meanRegionBoxArea16
 *   Merging         mergeRegionsPass, rectsOverlap, unionOverlapsNoRegion,
 *                   getMergedRegionRect, canMergeRegionPair, meanWidthOfRegionsInColumn,
 *                   checkNearestBoxesOfRegions, maxRunThickness
 *   Splitting       splitRegionsRepeatedly, splitPass, countBandsVertical,
 *                   countBandsHorizontal, regridRegion, splitVerticalRegion,
 *                   splitHorizontalRegion
 *   Roles           markCornerRegions, markTopLeftCorner, markTopRightCorner,
 *                   splitLargeCornerBox, markMostBoxesRegion, markPictureRegions,
 *                   markLeftEdgeRegion, markElongatedRegions, markLargestCharRegion,
 *                   writeRegionFields
 *   State           CardLayoutState, cardLayout, setPageRegionClassifier
 *
 * Rectangles are left, top, right, bottom, all inclusive; a box's width is right - left + 1.
 * Statuses: 1 success, 0 nothing to do, -111 out of memory.
 */
#ifndef ENOMEN_CARD_REGIONS_H
#define ENOMEN_CARD_REGIONS_H

#include <stdint.h>

#include "enomen.h"
#include "random_gfsr.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A list of component boxes with the white bands between them and their typical size. */
typedef struct BoxSet {
    COMP_BOX *boxes; /* the component boxes */
    COMP_BOX *hGaps; /* horizontal white bands, each across the grouping rectangle */
    COMP_BOX *vGaps; /* vertical white bands, each down the grouping rectangle */
    int32_t count;
    int32_t typWidth, typHeight;
} BoxSet;

/* Writing directions of a region. */
enum { REGION_HORIZONTAL = 0, REGION_VERTICAL = 1, REGION_UNDECIDED = 4 };
/* Roles of a region. */
enum { ROLE_TEXT = 0, ROLE_PICTURE = 1, ROLE_LARGEST_CHARS = 2, ROLE_MOST_BOXES = 3 };

/* One layout region: a ring node; the head is a zeroed node linked to itself. */
typedef struct LayoutRegion {
    struct LayoutRegion *prev;
    int32_t rect[4];
    int32_t id;
    int16_t direction; /* REGION_HORIZONTAL, REGION_VERTICAL, REGION_UNDECIDED */
    int16_t tiny;      /* 1: a sub-region of at most two boxes found by the split pass */
    int16_t role;      /* ROLE_... */
    BoxSet boxes;
    struct LayoutRegion *next;
} LayoutRegion;

/* The whole-card layout's process-wide state: the page box set, the region list (null when
 * none), the page resolution in hundreds of dpi (4 before the first card) and whether a
 * memory request of the card's region steps was refused (those steps go on with what they
 * have, a region left out; the card then ends with -111); and the random source of the
 * orientation estimate, seeded anew by every estimate. */
typedef struct CardLayoutState {
    BoxSet pageSet;
    LayoutRegion *regions;
    int16_t dpiHundreds;
    int16_t refused;
    RandomState random;
} CardLayoutState;

extern CardLayoutState cardLayout;

/* The region classifier the box-set clean-up asks about huge boxes (classifyRegionType unless
 * a test scripts another; null restores it). */
typedef int (*PageRegionClassifier)(uint16_t *regionClass, const CPict *image, const int32_t *rect,
                                    double *score1, double *score2);
void setPageRegionClassifier(PageRegionClassifier classifier);

/* ---- Box sets (page_box_set.cpp) ---- */

/* The page box set of a card: components inside rect (null: the card margin) less those
 * inside the user fields, cleaned, sorted by top and measured. 1; 0 no pixels; -111. */
int buildPageBoxSet(CPict *page, const int32_t *rect, const FLD *userFlds);
/* Labels the page's components inside rect into *list (kept in the image). The labeller's
 * status. */
int labelPageComponents(COMP_BOX **list, CPict *page, const int32_t *rect);
/* Boxes lying wholly inside rect (left, top raised to 0) deleted. The count left; 0 none. */
int32_t deleteBoxesInsideRect(BoxSet *set, const int32_t *rect);
/* Long thin line pieces deleted. The count left. */
int32_t deleteLongLineBoxesOfSet(BoxSet *set);
/* Boxes not strictly inside rect deleted, and boxes of half its size unless the region
 * classifier calls them pictures. The count left; -111. */
int32_t deleteEdgeAndLargeBoxesOfSet(BoxSet *set, const int32_t *rect, const CPict *page);
/* Boxes inside an earlier box deleted (list by top). The count left. */
int32_t deleteContainedBoxesOfSet(BoxSet *set);
/* Strictly overlapping boxes joined while the union stays under 200 pixels (list by top). */
int32_t mergeOverlappingBoxesOfSet(BoxSet *set);
/* The build's merge of the page box set and orientation samples (the layout form's, else the
 * one above). The count left. */
int32_t mergePageBoxesOfSet(BoxSet *set);
/* count, typWidth, typHeight of the set. 1; 0 empty. */
int updateBoxSetStats(BoxSet *set);
/* The same over the boxes of at least dpi / 25 in width + height. 1; 0 empty. */
int updateBoxSetStatsFiltered(BoxSet *set, int16_t dpi);
/* Frees the three lists; the numbers stay. */
void freeBoxSet(BoxSet *set);
/* The white bands between rows (columns) of the set's boxes inside rect taller (wider) than
 * gap (0: 32) into hGaps (vGaps). The number of bands; 0 no box list; -111. */
int32_t groupBoxesIntoHRuns(BoxSet *set, const int32_t *rect, int32_t gap);
int32_t groupBoxesIntoVRuns(BoxSet *set, const int32_t *rect, int32_t gap);
/* Both groupings of the page box set over the page. 1; -111. */
int groupPageBoxesIntoHRuns(const CPict *page);
int groupPageBoxesIntoVRuns(const CPict *page);

/* ---- Regions (layout_regions.cpp) ---- */

LayoutRegion *appendRegion(LayoutRegion **list);
/* Frees every node after the head with its box set; the head stays, linked to itself. */
void clearRegionList(LayoutRegion *head);
/* clearRegionList, then the head; *list becomes null. */
void freeRegionList(LayoutRegion **list);
/* Unlinks a region and frees it with its box set. */
void deleteRegion(LayoutRegion *region);
/* Bounds of the list's boxes into rect. 1; 0 no box (rect untouched). */
int getBoxListBounds(const COMP_BOX *list, int32_t *rect);
/* A region of the set's boxes lying inside (x0, y0, x1, y1), id *count. 1 made; 0 not. */
int makeRegionFromRect(const BoxSet *set, LayoutRegion **list, int32_t x0, int32_t y0, int32_t x1,
                       int32_t y1, int16_t direction, int32_t *count);
/* The page's first regions, between its page-wide bands. The number made. */
int32_t buildLayoutRegions(BoxSet *pageSet, LayoutRegion **list, const CPict *page);
int16_t decideRegionDirection(LayoutRegion *region);
int16_t regionDirectionOrUnknown(LayoutRegion *region);
void decideRegionDirectionByNeighbours(LayoutRegion *head);
/* Broken pieces of characters joined. The new count; 0 empty. */
int32_t joinCharacterPiecesOfSet(BoxSet *set, int16_t direction);
/* a takes b's boxes and the union of the rectangles (b stays linked). updateBoxSetStats's. */
int mergeRegions(LayoutRegion *a, LayoutRegion *b);
/* Robust mean of the regions' typical box areas; 0 no region. */
int64_t meanRegionBoxArea(const LayoutRegion *head);
/* The same held to 16 bits (saturating at 32767). */
int16_t meanRegionBoxArea16(const LayoutRegion *head);

/* ---- Merging (region_merging.cpp) ---- */

int32_t mergeRegionsPass(LayoutRegion *head, const CPict *page);
int rectsOverlap(const int32_t *a, const int32_t *b);
int unionOverlapsNoRegion(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b);
void getMergedRegionRect(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b,
                         int32_t *rect);
int canMergeRegionPair(const LayoutRegion *head, const LayoutRegion *a, const LayoutRegion *b);
int32_t meanWidthOfRegionsInColumn(const LayoutRegion *head, const LayoutRegion *r);
int checkNearestBoxesOfRegions(const LayoutRegion *a, const LayoutRegion *b);
int32_t maxRunThickness(LayoutRegion *r);

/* ---- Splitting (region_splitting.cpp) ---- */

int32_t splitRegionsRepeatedly(LayoutRegion **list, const CPict *page);
int32_t splitPass(LayoutRegion **list, int16_t dpi, int32_t level);
int32_t countBandsVertical(LayoutRegion *r, int32_t level, int32_t *hCount, int32_t *vCount);
int32_t countBandsHorizontal(LayoutRegion *r);
int32_t regridRegion(BoxSet *set, LayoutRegion **list, int16_t direction, int16_t dpi);
/* One split of *region into two parts, replacing it in its list. 1 split; 0 not. */
int splitVerticalRegion(LayoutRegion **region, int16_t dpi);
int splitHorizontalRegion(LayoutRegion **region, int16_t dpi);

/* ---- Roles and output (card_layout.cpp) ---- */

void markCornerRegions(LayoutRegion *head, const CPict *page);
void markTopLeftCorner(LayoutRegion *head, const CPict *page);
void markTopRightCorner(LayoutRegion *head, const CPict *page);
void splitLargeCornerBox(LayoutRegion *head, LayoutRegion *s, int16_t dpi);
void markMostBoxesRegion(LayoutRegion *head, const CPict *page);
void markPictureRegions(LayoutRegion *head, const CPict *page);
void markLeftEdgeRegion(LayoutRegion *head, const CPict *page);
void markElongatedRegions(LayoutRegion *head);
void markLargestCharRegion(LayoutRegion *head, const CPict *page, int32_t *threshold);
int writeRegionFields(FLD **list, const LayoutRegion *head, CPict *page);

#ifdef __cplusplus
}

/* Region list walks. */
inline int32_t countRegions(const LayoutRegion *head) {
    int32_t n = 0;
    if (head != nullptr)
        for (const LayoutRegion *r = head->next; r != head; r = r->next) ++n;
    return n;
}
inline void renumberRegions(LayoutRegion *head) {
    int32_t id = 0;
    if (head != nullptr)
        for (LayoutRegion *r = head->next; r != head; r = r->next) r->id = id++;
}
inline int32_t rectWidth(const int32_t *r) {
    return r[2] - r[0] + 1;
}
inline int32_t rectHeight(const int32_t *r) {
    return r[3] - r[1] + 1;
}
#endif

#endif
