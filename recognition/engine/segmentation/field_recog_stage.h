/*
 * segmentation/field_recog_stage.h (stage header): the recognition of laid-out fields
 * (recognition/engine/segmentation): the field driver, the field finishing and the straightening of
 * slanted lines.
 *
 *   Field finishing     insertFldSpaces, insertWordSpaces, setLineEndFlags, decodeRubyMarks,
 *                       mergeRubyIntoLines, insertCodeRecgAfter, fixTableNumberSeparators,
 *                       RUBY_MARK_CAPACITY
 *   Field recognition   recogFldList, recogOneFld, recogAndDropNoiseFlds,
 *                       computeFldMeanDistances, computeFldLineMeanDistances,
 *                       isCountedRecg, checkFldLinesHaveChars, renumberTextAndTableFlds,
 *                       prepareAndCutHFld, prepareAndCutVFld, cutHFldLinesIntoChars,
 *                       recogAddressMode (Get_layoutfld_recog: enomen_segmentation.h)
 *   Trimming to ink     shrinkRectTopBottomToInk, shrinkRectLeftRightToInk, clearRecgResult
 *   Slanted lines       estimateLineSlant, makeShearedLineImage, mapShearedRecgBoxes,
 *                       straightenSlantedLines, SLANT_NO_READING
 *
 * eng::: the shared bodies of the mean distances and the entry's clean-up (field_recognition.cpp),
 * which a foreign build's own entry and mean distances use too.
 *
 * Only Get_layoutfld_recog is exported; the others serve the engine's stages (the card layout
 * and post-correction recognise fields of their own through recogFldList).
 */
#ifndef ENOMEN_FIELD_RECOG_H
#define ENOMEN_FIELD_RECOG_H

#include <stdint.h>

#include "enomen_records.h"
#include "vktimgio.h"
#include "segmentation/segmentation_stage.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Field finishing ---- */

/*
 * insertFldSpaces
 *   in/out: fld, every line's working list (Rp) freed; with blancOut on, full-width spaces
 *           (0x8140, distance 0, count 1) inserted into the result lists (Rrp) at wide gaps,
 *           between words and for indentation
 *   in:     page, for its resolution; cells, whose ruled-line fields stop the spaces of a
 *           table field they cross (areaType bit 0x10)
 *   Return: 1; -111 no record (what was inserted stays); a vertical step's status
 * Notes:
 *   1. A field whose rectW + interW is 0 or less gets no indentation spaces; a line whose
 *      expected width plus gap is 0 or less gets no gap spaces.
 */
int insertFldSpaces(FLD *fld, CPict *page, CellStruct *cells);
/* Spaces between Latin words and between Latin letters and digits of a line's result list:
 * 1 or -111. */
int insertWordSpaces(LINE_FLD *line, CPict *page);
/*
 * setLineEndFlags
 *   in/out: fld, its lines' Rp freed and their line-end flags (lineByteA) set: 1 for a line
 *           that ends a paragraph, always for the field's last line
 *   Return: 1; the vertical step's status
 */
int setLineEndFlags(FLD *fld);

/* Entries of each decoded ruby mark array: at most RUBY_MARK_CAPACITY - 1 codes and a 0. */
#define RUBY_MARK_CAPACITY 2048
/*
 * decodeRubyMarks
 *   out: marks, the start, open and close mark strings as codes, each ended by 0
 *   in:  info, the mode record's ruby information, or null
 *   Return: 1
 * Notes:
 *   1. A byte of 0x80 or more starts a two-byte code (first byte high), unless the string
 *      ends right after it; any other byte is a code of its own.
 *   2. A null record or a null string reads as the marks setRubyInfo gives (0x81F4, 0x81E1,
 *      0x81E2).
 */
int decodeRubyMarks(uint16_t marks[3][RUBY_MARK_CAPACITY], const RubyInfo *info);
/*
 * mergeRubyIntoLines
 *   in/out: fld, with rubyParenthesis on, outside Latin mode and with two lines or more: each
 *           ruby line's characters moved into the base line below it after the kanji they
 *           read, framed by the start, open and close marks; the ruby line deleted
 *   Return: 1; -111 no record; the vertical step's status
 */
int mergeRubyIntoLines(FLD *fld);
/* A mark record after recg: the code, distance 0, count 1, box zero, PASS 30. 1; -111 (nothing
 * inserted). */
int insertCodeRecgAfter(RECG *recg, uint16_t code);
/* Each digit run of the field's table lines handed to fixNumberSeparators: 1. */
int fixTableNumberSeparators(FLD *fld);

/* ---- Field recognition ---- */

/* The address mode the post steps hand to the address correction: 0 automatic (the default),
 * 1 Japanese addresses, 2 non-Japanese addresses. */
extern int32_t recogAddressMode;

/*
 * recogFldList
 *   in/out: list, every text field (100, 103) and every sub-field of a table group (102)
 *           recognised; picture fields (101) skipped
 *   in:     image, the 1-bit page the characters are cut from; cells, for the spaces;
 *           listMode, 100 recognise only, else also the layout's table pass, the mean
 *           distances and the numbering; tableWork, handed unchanged to the table pass
 *   Return: 1 (also for an empty list); the first status at or below 0 of a step
 */
int recogFldList(FLD *list, CPict *image, CellStruct *cells, int listMode, void *tableWork);
/*
 * recogOneFld
 *   in/out: fld, a text field (100, 103) with lines: cut, recognised, finished and, when
 *           horizontal, its slanted lines straightened
 *   Return: 1, also when there was nothing to do (no lines, another area type, every line
 *           already recognised); the first status at or below 0 of a step
 */
int recogOneFld(FLD *fld, CPict *image, CellStruct *cells);
/*
 * recogAndDropNoiseFlds
 *   in/out: cells, text fields of its layout list whose area lies below (r x 0.04)^2 / 100
 *           square pixels deleted, those up to (r x 0.4)^2 recognised and deleted when their
 *           mean distance exceeds 1150 (r the image's resolution)
 *   Return: 1; a recognition's status at or below 0
 */
int recogAndDropNoiseFlds(CellStruct *cells, CPict *image);
/* Every field's mean distance (fldValueA) from its counted characters; the overall mean, 0
 * when nothing counted. */
int computeFldMeanDistances(FLD *list);
/* Each line's mean distance (lineWord[LINE_MEAN_DIST]) of a text field, its sums added to
 * *sum and *count: the mean of the accumulated sums (0 when none); 0 for another field. */
int computeFldLineMeanDistances(FLD *fld, int *sum, int *count);
/* 1 when the record enters a mean distance: read, not a space or symbol (0x8140 to 0x81FF),
 * not 0x88EA, 0x8250, 0x8268 or 0x828C, first distance not 0. */
int isCountedRecg(const RECG *recg);
/* 1 when the field has no lines or every line holds a result list; else every result list is
 * freed and 0. */
int checkFldLinesHaveChars(FLD *fld);
/* Text fields, then table groups, numbered row 1, 2, ... with col -1: 1. */
int renumberTextAndTableFlds(FLD *list);
/* A horizontal field's boxes merged, sized and its lines cut under the field's line mode,
 * kind set and zoom mode: 1 or a step's status at or below 0. */
int prepareAndCutHFld(FLD *fld, CPict *image);
/* The same for a vertical field. */
int prepareAndCutVFld(FLD *fld, CPict *image);
/* Each line of a horizontal field cut into characters (ruby lines under line mode 1 and the
 * ruby kind set): 1 or the first status at or below 0. */
int cutHFldLinesIntoChars(FLD *fld, CPict *image);

/* ---- Slanted lines ---- */

/* The score of a reading that gives nothing usable. */
#define SLANT_NO_READING 5000

/*
 * estimateLineSlant
 *   out: angle, the whole degrees 0 to 40 by which the line's ink leans right (tops right of
 *        bottoms)
 *   in:  line, its box; image, 1-bit
 *   Return: 1; -111 no memory for the projections
 * Notes:
 *   1. The angle whose column projection of the sheared ink has markedly more empty columns
 *      than the upright one and the angles before it.
 */
int estimateLineSlant(LINE_FLD *line, CPict *image, int *angle);
/* A new 1-bit image (out, CreateNewImageToCPictInfo) of the line box sheared upright by the
 * angle: 1; 0 the image could not be made. */
int makeShearedLineImage(LINE_FLD *line, int angle, CPict *image, CPict *out);
/* The result boxes of a line read from a sheared image moved back to the page's coordinates,
 * within the old line's box lineBox: 1; 0 a work image could not be made. */
int mapShearedRecgBoxes(LINE_FLD *line, CPict *sheared, int angle, const int32_t *lineBox);
/*
 * straightenSlantedLines
 *   in/out: fld, a horizontal field; each line leaning 4 degrees or more is read again from a
 *           sheared copy and replaced when the new reading scores better
 *   in:     image, 1-bit
 *   Return: 1; -111 the layout of a copy ran out of memory; a finishing step's or a box
 *           mapping's status at or below 0 (lines replaced before stay replaced)
 */
int straightenSlantedLines(CPict *image, FLD *fld);

/* ---- Ink trimming and result clearing (the classifiers' re-readings use them too) ---- */

/*
 * shrinkRectTopBottomToInk
 *   in/out: rect, whose top and bottom move to the first and last rows holding ink within its
 *           columns (both clipped to the page)
 *   Return: 1; -150 no row holds ink (rect unchanged); -111 no memory
 */
int shrinkRectTopBottomToInk(int32_t *rect, const CPict *page);

/* shrinkRectLeftRightToInk: the same for left and right; a rectangle without ink is left as it
 * is and gives 1. -111 no memory. */
int shrinkRectLeftRightToInk(int32_t *rect, const CPict *page);

/* Box, candidates, flags, count, PASS, boxGroup, topMark, kind byte and replacement code to 0;
 * links and scores stay. Return: 1. */
int clearRecgResult(RECG *recg);

#ifdef __cplusplus
}

namespace eng {
/* 1 when the record enters a mean distance: isCountedRecg with `space` skipped as well (a
 * build's own space code; the base's lies in the skipped symbol row). */
int isCountedRecgSkipping(const RECG *recg, uint16_t space);
/* computeFldLineMeanDistances' body, skipping `space` too (isCountedRecgSkipping). */
int fldLinesMeanDistance(FLD *fld, int *sum, int *count, uint16_t space);
/* The entry's clean-up: in every text field (100) each line without result records deleted,
 * then each field left without lines. */
void dropEmptyTextFields(FLD *list);
/* The layout list and the two ruled-line lists freed. */
void freeLayoutLists(CellStruct *cells);
/* The entries' step after a successful recognition of the layout list: the text fields without
 * characters dropped (dropEmptyTextFields); when no field remains the three lists freed and
 * false, else the two ruled-line lists freed and true. */
bool keepRecognisedFields(CellStruct *cells);
/* true when the list head holds at least one field. */
inline bool hasFieldNodes(const FLD *head) {
    return head != nullptr && head->Np != head;
}
}  // namespace eng
#endif

#endif
