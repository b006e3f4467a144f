/*
 * enomen_lists.h: the result lists of the engine (fields, lines, characters).
 *
 *   Creation    appendFld, appendLineFld, appendRecg, appendFldRect, setOneField,
 *               setWholePageField, numberFldList
 *   Copies      copyFldList, copyLineFldListFlat, copyRecgList, appendRecgCopy, assignRecgList,
 *               copyLineFld, copyLineFldList, copyFld, copyFldListDeep, copyCellStructResults
 *   Release     freeFldList, freeCellStructLists, freeLineFldList, freeRecgList,
 *               freeRecgAltRing, freeRecgAltChain, freeRecgRun, deleteFld, deleteLineFld,
 *               deleteRecg, removeDeletedFlds
 *   Splicing    spliceFldList, spliceLineFldList, spliceRecgList
 *   Counting    countFld, countLineFld, countRecg, findFldAtPoint
 *   Sorting     sortFldByTop, sortFldByLeft, sortFldByRightDesc, sortFldByCentreX,
 *               sortFldByCentreY, sortLineFldByTop, sortLineFldByLeft, sortLineFldByRightDesc,
 *               sortRecgByTop, sortRecgByLeft, sortRecgByRightDesc
 *   Boxes       updateLineFldBox, updateFldBox
 *   Other       collectInnerFlds, fldToTemplateField
 *   Dumps       printRecg, printLineFld, printFldList, printFldListToStdout, printResultFields,
 *               printLineFldToStdout, printRecgList
 *
 * A list is held by a pointer to its head node; null means no list. Nodes are doubly linked in
 * a ring through the head (Np next, Bp previous); new nodes go before the head (at the tail).
 * A node owns the lists hanging from it. Null list pointers and heads are accepted everywhere:
 * counts give 0, frees, sorts and numbering do nothing, copies give no list, splices return 1.
 * Operations that need a node and get none from the pools return -111 (or null), leaving the
 * lists consistent with whatever was appended so far.
 */
#ifndef ENOMEN_LISTS_H
#define ENOMEN_LISTS_H

#include <stdint.h>
#include <stdio.h>

#include "enomen_api.h"
#include "enomen_records.h"
#include "vktimgio.h"

#ifdef __cplusplus
extern "C" {
#endif

/* New node at the end of *list, the head created first when *list is null; null when no node. */
ENOMEN_API FLD *appendFld(FLD **list);
ENOMEN_API LINE_FLD *appendLineFld(LINE_FLD **list);
/* A new RECG head has box (-1, -1, -1, -1) and PASS -1; a new node PASS -1, no alternatives. */
ENOMEN_API RECG *appendRecg(RECG **list);

/* Appends a FLD with the ordered box of the two corners and flag -1. Return: 1 or -111. */
ENOMEN_API int appendFldRect(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

/*
 * setOneField
 *   in/out: list, the FLD list to append to
 *   in:     x1, y1, x2, y2, two corners (for formStyle 252 the two ends of a ruled line)
 *   in:     mode, copied into the field; page, the page image (first record of an ImageInfo)
 *   Return: 1; -111 no node, or the field layout ran out of memory (the field stays); -132 a
 *           null mode
 * Notes:
 *   1. A ruled-line field (formStyle 252) keeps its ends paired: they are ordered along the
 *      longer direction only.
 *   2. registerDel 1 lays the field out at once with the page's kept ruled lines; the mode is
 *      copied again afterwards.
 *   3. formStyle 254, 255 and 252 set areaType 101, 103 and 105.
 */
ENOMEN_API int setOneField(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           const fmode *mode, CPict *page);
/* One field over the whole page into the first list of cells, then numbered. 1, -111, -132. */
ENOMEN_API int setWholePageField(CellStruct *cells, const fmode *mode, CPict *page);
/* Sets row to 1, 2, ... in list order and col to -1. */
ENOMEN_API void numberFldList(FLD *head);

/* Flat copies: the destination starts as no list (it is not freed); links and sub-lists null.
 * Return: 1, or -111 with what was copied so far left in the destination. */
ENOMEN_API int copyFldList(const FLD *src, FLD **dst);
ENOMEN_API int copyLineFldListFlat(const LINE_FLD *src, LINE_FLD **dst);
ENOMEN_API int copyRecgList(const RECG *src, RECG **dst);
/* Appends a flat copy of one RECG (box to recgValueE, no alternatives); null does nothing. */
ENOMEN_API int appendRecgCopy(const RECG *recg, RECG **list);
/* Frees *dst, then appends a flat copy of every source RECG. */
ENOMEN_API int assignRecgList(const RECG *src, RECG **dst);
/* Appends a copy of the line with copies of both its character lists. */
ENOMEN_API int copyLineFld(const LINE_FLD *line, LINE_FLD **dst);
/* Frees *dst, then copyLineFld for each source line. */
ENOMEN_API int copyLineFldList(const LINE_FLD *src, LINE_FLD **dst);
/* Appends a copy of the field with copies of its lines, deleted pieces, deleted fields and
 * sub-fields. */
ENOMEN_API int copyFld(const FLD *fld, FLD **dst);
/* Frees *dst, then copyFld for each source field. */
ENOMEN_API int copyFldListDeep(const FLD *src, FLD **dst);
/* copyFldListDeep of the second to fifth lists; the first is not copied. */
ENOMEN_API int copyCellStructResults(const CellStruct *src, CellStruct *dst);

/* Free every node (with what it owns) and the head, and set the pointer to null. */
ENOMEN_API void freeFldList(FLD **list);
ENOMEN_API void freeCellStructLists(CellStruct *cells);
ENOMEN_API void freeLineFldList(LINE_FLD **list);
/* Alternatives go first: a ring for PASS 60, a chain for PASS 150 and -1. */
ENOMEN_API void freeRecgList(RECG **list);
/* Frees the ring from first->Np up to the owner, then first; the owner's Dp becomes null. */
ENOMEN_API void freeRecgAltRing(RECG *first, RECG *owner);
/* Frees first and every RECG reached through Dp up to null or head, the farthest first. */
ENOMEN_API void freeRecgAltChain(RECG *head, RECG *first);
/* Frees node and the nodes after it through Np up to stop (not freed). */
ENOMEN_API void freeRecgRun(RECG *node, RECG *stop);
/* Unlink the node, free it with what it owns, and return the node before it (null for null). */
ENOMEN_API FLD *deleteFld(FLD *fld);
ENOMEN_API LINE_FLD *deleteLineFld(LINE_FLD *line);
ENOMEN_API RECG *deleteRecg(RECG *recg);
/* Deletes the fields of formStyle 253 and recomputes the boxes of the others. Return: 1. */
ENOMEN_API int removeDeletedFlds(FLD *head);

/* Move every node of *src, in order, to the end of *dst (its head made when null), free the
 * source head and set *src to null. Return: 1, or -111 when the head could not be made. */
ENOMEN_API int spliceFldList(FLD **src, FLD **dst);
ENOMEN_API int spliceLineFldList(LINE_FLD **src, LINE_FLD **dst);
ENOMEN_API int spliceRecgList(RECG **src, RECG **dst);

/* Nodes of the list without the head; 0 for null. */
ENOMEN_API int countFld(const FLD *head);
ENOMEN_API int countLineFld(const LINE_FLD *head);
ENOMEN_API int countRecg(const RECG *head);
/* The first field whose box strictly contains (x, y), or null. */
ENOMEN_API FLD *findFldAtPoint(int32_t x, int32_t y, FLD *head);

/* Stable insertion sorts in place; the head stays the head. */
ENOMEN_API void sortFldByTop(FLD *head);
ENOMEN_API void sortFldByLeft(FLD *head);
ENOMEN_API void sortFldByRightDesc(FLD *head);
ENOMEN_API void sortFldByCentreX(FLD *head);
ENOMEN_API void sortFldByCentreY(FLD *head);
ENOMEN_API void sortLineFldByTop(LINE_FLD *head);
ENOMEN_API void sortLineFldByLeft(LINE_FLD *head);
ENOMEN_API void sortLineFldByRightDesc(LINE_FLD *head);
ENOMEN_API void sortRecgByTop(RECG *head);
ENOMEN_API void sortRecgByLeft(RECG *head);
ENOMEN_API void sortRecgByRightDesc(RECG *head);

/* The line's box becomes the union of its Rp boxes; an empty Rp is freed and the box zeroed.
 * Return: 1. */
ENOMEN_API int updateLineFldBox(LINE_FLD *line);
/* Recomputes Fbox from the field's lines, dropping lines left without characters. Return: 1. */
ENOMEN_API int updateFldBox(FLD *fld);

/* Drops fields with an identical box (the last stays) and records, for every field, the fields
 * inside it in its delfld list. Return: 1 or -111. */
ENOMEN_API int collectInnerFlds(FLD **list);
/* Fills a form-template field record from a field. Return: 1; -132 a null argument. */
ENOMEN_API int fldToTemplateField(const FLD *fld, TEMPLATE_FLD *tpl);

/* Debug dumps; a null stream writes to standard output. */
ENOMEN_API void printRecg(FILE *out, const RECG *recg, const char *prefix);
ENOMEN_API void printLineFld(FILE *out, const LINE_FLD *line);
ENOMEN_API void printFldList(FILE *out, const FLD *head);
ENOMEN_API void printFldListToStdout(const FLD *head);
ENOMEN_API void printResultFields(void);
ENOMEN_API void printLineFldToStdout(const LINE_FLD *line);
ENOMEN_API void printRecgList(const RECG *head);

#ifdef __cplusplus
}
#endif

#endif
