/*
 * enomen_lines.h: ruled lines of the engine (recognition/engine/ruledlines).
 *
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
 *   Extraction          ExtractLines, extractRuledLines, runRuledLinePipeline
 *   Line deletion       LineDeleteParams, DeleteLineRestoreTouchedCharacter (exported)
 *   Frame restoration   TouchRestoreParams, chr_info, chr_entry, chr_run, line_info,
 *                       line_entry, RestoreTouchedCharacter, free_chr_info, free_line_info,
 *                       free_restore (exported); parseFrameCode, checkFrameCode,
 *                       resetLineRestoreState
 *   Card boxes          CARD_POSITION, CARD_PICTS, extractNameCardBoxesByTrackingAndDivision,
 *                       extractNameCardBoxesByTracking, rotateAndSegmentByCARD_POSITION,
 *                       rotateOptimizedAndSegmentByCARD_POSITION,
 *                       rotateAndSegmentAndSaveByCARD_POSITION,
 *                       rotateOptimizedAndSegmentAndSaveByCARD_POSITION, saveCardPicts,
 *                       ClearCardPicts, drawNameCardRectangle, drawQuadOutline (exported)
 *
 * A line list is a ring of RULED_LINE nodes (enomen_records.h) through a zeroed head that
 * carries no line; null is no list. Nodes, heads too, come from the RULED_LINE pool. A
 * horizontal line runs from (x0, y0) to (x1, y1) with x0 <= x1 once sorted, a vertical one with
 * y0 <= y1; neither needs to be exactly axis-parallel. None of these is exported: they serve
 * the engine's stages, except ExtractLines and those marked exported.
 */
#ifndef ENOMEN_LINES_H
#define ENOMEN_LINES_H

#include <stddef.h>
#include <stdint.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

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
 * ExtractLines
 *   in:  info, the page (record 0) and its halvings
 *   out: lines, the address of the engine's pageRuledLines (also on failure)
 *   Return: extractRuledLines's status in mode 1
 */
ENOMEN_API int ExtractLines(ImageInfo *info, RuledLinePair **lines);
/*
 * extractRuledLines
 *   Return: 1 (both heads null when no line was found); 0 the page has no pixels (pair
 *           untouched); -111 (both lists freed)
 */
int extractRuledLines(RuledLinePair *pair, ImageInfo *info, int16_t mode);
/* The stages in their order on a pair with null lists. 1; 0 too many components; -111. */
int runRuledLinePipeline(RuledLinePair *pair, ImageInfo *info, int16_t mode);

/* ---- Line deletion (line_deletion.cpp) ---- */

/* Band sizes in tenths of a millimetre and the restore mode: 0 rebuild the strokes of the
 * characters a line split, 1 also let strokes ending on a thick line meet inside it, 2 erase
 * only. A null record means (40, 40, 2). */
typedef struct LineDeleteParams {
    int16_t hBand; /* horizontal lines: band 0.6 x hBand each side, reference length hBand */
    int16_t vBand; /* the same for vertical lines */
    int16_t restoreMode;
} LineDeleteParams;

/*
 * DeleteLineRestoreTouchedCharacter
 *   in:     page, 1-bit, read only; lines, the page's ruled lines; params, or null
 *   in/out: rect, left, top, right, bottom: ordered and clipped to the page (all zero: the
 *           whole page), the caller sees the normalised rectangle
 *   out:    out, the page with every line meeting rect erased (and strokes rebuilt): with a
 *           pixel buffer, the rectangle is pasted into it; without one, it takes the page's
 *           size, depth and resolutions and the cleaned copy's buffer (IMALLOC, its own)
 *   Return: 1 (also when no line meets rect: out receives the page unchanged); -132 page
 *           without pixels, not 1-bit, out null, or out's buffer of another height or bytes per
 *           line; -111 out of memory (out unchanged)
 */
ENOMEN_API int16_t DeleteLineRestoreTouchedCharacter(const CPict *page, const RuledLinePair *lines,
                                                     int32_t *rect, CPict *out,
                                                     const LineDeleteParams *params);

/* ---- Characters inside a frame (frame_restore.cpp, restore_records.cpp) ---- */

/* A form field's frame; lengths in tenths of a millimetre. Normalised in place: frameKind,
 * fixedFrame and restoreMode become 0 or 1. */
typedef struct TouchRestoreParams {
    int16_t frameKind;   /* 1: horizontal lines found first and drawn back after the vertical
                          * lines are erased; 0: vertical lines erased keeping solid rows */
    int16_t fixedFrame;  /* lines taken as found (no frame tests) */
    int16_t frameWidth;  /* outer size of the frame */
    int16_t frameHeight; /* */
    int16_t cellBorder;  /* width of the borders between cells */
    int16_t cellCount;   /* equal cells of a cell frame, at least 1 */
    int16_t frameCode;   /* 0x4000 free frame, 0x0008 cells stacked downwards, 1 and 9 special
                          * borders, 0x20 0x40 0x80 line-remain steps, 0x100 full-size lengths */
    int16_t hLineMin;    /* fixed frame: shortest horizontal line */
    int16_t vLineMin;    /* fixed frame: shortest vertical line */
    int16_t restoreMode; /* 1: strokes ending on a line may meet inside it */
    int16_t minCompSize; /* components of width + height under it are dropped */
} TouchRestoreParams;

/* A run of a character as a rectangle (inclusive); a ring with a sentinel. */
typedef struct chr_run {
    struct chr_run *next;
    uint32_t left, top, right, bottom;
    struct chr_run *prev;
} chr_run;

/* One character: its box (grown by its rebuilt runs) and its runs, then its rebuilt runs. */
typedef struct chr_entry {
    struct chr_entry *next;
    int32_t left, top, right, bottom;
    chr_run *runs;
    struct chr_entry *prev;
} chr_entry;

/* The characters: the union of their boxes ((width - 1, height - 1, 0, 0) of the page for
 * none) and a ring of entries with a sentinel (null for none). */
typedef struct chr_info {
    uint32_t left, top, right, bottom;
    chr_entry *chars;
} chr_info;

/* A frame line as the two ends of its fitted centre line: left end A of a horizontal line,
 * top end A of a vertical one. */
typedef struct line_entry {
    struct line_entry *next;
    uint32_t xA, xB;
    int32_t yA, yB;
    struct line_entry *prev;
} line_entry;

/* Rings with sentinels, null when empty. */
typedef struct line_info {
    line_entry *hLines;
    line_entry *vLines;
} line_info;

/*
 * RestoreTouchedCharacter
 *   in:     page, 1-bit, at least 100 dpi; rect, left, top, right, bottom (clipped to the page)
 *   in/out: params, or null (no frame); normalised in place
 *   out:    chrInfo, lineInfo, out: each optional (null when not wanted); out gets the
 *           rectangle's characters only, its resolutions, bytes per line and height set and a
 *           new buffer (free_restore); its other fields untouched
 *   Return: 1; -9 a side of the frame had no line (the characters are then the page's plain
 *           components); -111 out of memory (nothing handed out); -132 bad argument
 */
ENOMEN_API int16_t RestoreTouchedCharacter(const CPict *page, const int32_t *rect,
                                           chr_info *chrInfo, line_info *lineInfo, CPict *out,
                                           TouchRestoreParams *params);
/* The releases accept null and leave the lists (the buffer) null. */
ENOMEN_API void free_chr_info(chr_info *info);
ENOMEN_API void free_line_info(line_info *info);
ENOMEN_API void free_restore(CPict *out);

/* The number of a frame code written "0x...." when it is one the system knows, else 0. */
int16_t parseFrameCode(const char *text);
/* code when it is a known frame code, else 0. */
int16_t checkFrameCode(int16_t code);
/* Empties the shared contexts of the line deletion and the frame restoration and clears the
 * outputs flag (the engine's start and stop). */
void resetLineRestoreState(void);

/* ---- Card boxes on a platen scan (card_boxes.cpp, card_cutout.cpp; exported) ---- */

#define CARD_POSITION_MAX 21

/* The cards found on a platen scan, in the scan's pixels. Arrays are indexed by corner (or
 * edge) first and card second. Corners clockwise from the top left: 0 top left, 1 top right,
 * 2 bottom right, 3 bottom left. Edge angles in degrees, the normal angle A of the edge line
 * x cos A + y sin A = rho: 0 top edge (90 when level), 1 bottom, 2 left, 3 right. */
typedef struct CARD_POSITION {
    int16_t count; /* 0 .. 21 */
    int32_t x[4][CARD_POSITION_MAX];
    int32_t y[4][CARD_POSITION_MAX];
    double angle[4][CARD_POSITION_MAX];
} CARD_POSITION;

/* Card pictures cut out of a scan, in card order; the list owns their pixel buffers. */
typedef struct CARD_PICTS {
    int32_t count;
    CPict picts[CARD_POSITION_MAX];
} CARD_PICTS;

/*
 * extractNameCardBoxesByTrackingAndDivision: every card on a platen scan. The scan is worked
 * on at 100 dpi (a horizontal resolution of 4 or less counts as 300 dpi and is written into
 * source); the cards are found region by region and, with division non-zero, a region of
 * touching cards is divided into cards of the nominal size. Each corner is reported 3 work
 * pixels inside the card.
 *   in:  source, 1, 8 or 24 bits deep
 *   out: positions, written only when the result is 1
 *   Return: 1 cards found; 0 none; -501 no work copy; -502 another depth; -503 no grey image;
 *           -504, -508 a binarisation failed; -505 no grey copy of it; -509 the inversion
 *           failed; -510 the speck removal failed; -111 no memory for the region tracking
 */
ENOMEN_API int extractNameCardBoxesByTrackingAndDivision(CPict *source, CARD_POSITION *positions,
                                                         short division);
/* The same without division. */
ENOMEN_API int extractNameCardBoxesByTracking(CPict *source, CARD_POSITION *positions);

/*
 * The cards of positions cut out of source, each turned upright by its top edge's angle (a
 * turn under 0.2 degree is not made), into pictures (count set to the pictures completed).
 * mode: 1 bilinear, 2 bicubic interpolated rotation, any other value the plain rotation; the
 * Optimized forms use AntiAliasRotationOptimized.
 *   Return: 1; otherwise the failing cut-out's or rotation's code
 */
ENOMEN_API int rotateAndSegmentByCARD_POSITION(const CARD_POSITION *positions, const CPict *source,
                                               CARD_PICTS *pictures, short mode);
ENOMEN_API int rotateOptimizedAndSegmentByCARD_POSITION(const CARD_POSITION *positions,
                                                        const CPict *source, CARD_PICTS *pictures);
/*
 * The same, each card saved under "BASE_NN.EXT" from source's file name, in source's file
 * format and format options. Files written before a failure stay.
 *   Return: 1; -3 file name empty or longer than 500 characters; -4 no "." among its last five
 *           characters; -6 no memory for the names; else the failing call's code
 */
ENOMEN_API int rotateAndSegmentAndSaveByCARD_POSITION(const CARD_POSITION *positions,
                                                      const CPict *source, short mode);
ENOMEN_API int rotateOptimizedAndSegmentAndSaveByCARD_POSITION(const CARD_POSITION *positions,
                                                               const CPict *source);
/*
 * saveCardPicts: each picture saved as "BASE_NN.EXT" from fileName; the format by the
 * extension (exactly "jpg", "JPG", "jpeg", "JPEG": JPEG; "tif", "TIF": TIFF; "png", "PNG":
 * PNG; anything else BMP). The pictures keep no file name afterwards.
 *   Return: 1; -3, -4 as above; -6 no memory for a name; else the first failing save's code
 */
ENOMEN_API int saveCardPicts(CARD_PICTS *pictures, const char *fileName);
/* Releases the first count pictures' buffers; the count stays. */
ENOMEN_API void ClearCardPicts(CARD_PICTS *pictures);
/* The card outlines drawn into a 24-bit image, card i in colour i modulo 6 (bytes in memory
 * order: ff0000, 00ff00, 0000ff, 00ffff, ff00ff, ffff00). 1; 0 another depth (with cards). */
ENOMEN_API int drawNameCardRectangle(CPict *image, const CARD_POSITION *positions, short thickness);
/* The four edges of the quadrilateral X, Y (corners as CARD_POSITION) in the pixel bytes
 * byte0, byte1, byte2, thickness + 1 pixels wide: the top and left lines grow inward, the
 * bottom and right ones outward; a negative thickness draws nothing. 1. */
ENOMEN_API int drawQuadOutline(CPict *image, const int X[4], const int Y[4], unsigned char byte0,
                               unsigned char byte1, unsigned char byte2, short thickness);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
static_assert(sizeof(LineDeleteParams) == 6);
static_assert(sizeof(TouchRestoreParams) == 22);
/* The count, then the corner arrays; the angles start on the next 8-byte boundary (680). */
static_assert(offsetof(CARD_POSITION, x) == 4 && offsetof(CARD_POSITION, y) == 340 &&
              offsetof(CARD_POSITION, angle) == 680 && sizeof(CARD_POSITION) == 1352);
static_assert(offsetof(CARD_PICTS, picts) == 8);
#endif

#endif
