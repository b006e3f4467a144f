/*
 * enomen_lines.h: the exported ruled lines of the engine (recognition/engine/ruledlines).
 *
 *   Extraction          ExtractLines
 *   Line deletion       LineDeleteParams, DeleteLineRestoreTouchedCharacter
 *   Frame restoration   TouchRestoreParams, chr_info, chr_entry, chr_run, line_info,
 *                       line_entry, RestoreTouchedCharacter, free_chr_info, free_line_info,
 *                       free_restore
 *   Card boxes          CARD_POSITION, CARD_PICTS, extractNameCardBoxesByTrackingAndDivision,
 *                       extractNameCardBoxesByTracking, rotateAndSegmentByCARD_POSITION,
 *                       rotateOptimizedAndSegmentByCARD_POSITION,
 *                       rotateAndSegmentAndSaveByCARD_POSITION,
 *                       rotateOptimizedAndSegmentAndSaveByCARD_POSITION, saveCardPicts,
 *                       ClearCardPicts, drawNameCardRectangle, drawQuadOutline
 *
 * A line list is a ring of RULED_LINE nodes (enomen_records.h) through a zeroed head that
 * carries no line. What the other stages call of the ruled-line stage (parameters, lists,
 * sorts, the extraction steps) is ruledlines/ruledlines_stage.h.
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

/* ---- Extraction (ruled_line_extraction.cpp) ---- */

/*
 * ExtractLines
 *   in:  info, the page (record 0) and its halvings
 *   out: lines, the address of the engine's pageRuledLines (also on failure)
 *   Return: extractRuledLines's status in mode 1
 */
ENOMEN_API int ExtractLines(ImageInfo *info, RuledLinePair **lines);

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
