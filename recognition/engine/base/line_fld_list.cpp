/*
 * line_fld_list.cpp: text-line lists.
 *
 *   Creation   appendLineFld
 *   Copies     copyLineFldListFlat, copyLineFld, copyLineFldList
 *   Release    freeLineFldList, deleteLineFld
 *   Splicing   spliceLineFldList
 *   Counting   countLineFld
 */
#include "result_rings.h"

using eng::LineRing;

/*
 * appendLineFld
 *   in/out: list; the head is created when *list is null
 *   Return: the new line (zeroed, no character lists), or null when no node could be had
 */
LINE_FLD *appendLineFld(LINE_FLD **list) {
    return LineRing::append(list, allocLineFld);
}

/*
 * copyLineFldListFlat
 *   in:  src
 *   out: dst, set to a new list of the lines' boxes and attributes (no character lists)
 *   Return: 1; -111 with the lines copied so far in *dst
 */
int copyLineFldListFlat(const LINE_FLD *src, LINE_FLD **dst) {
    return eng::copyIntoNoList(src, dst, [](const LINE_FLD *l, LINE_FLD **list) {
        LINE_FLD *copy = appendLineFld(list);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        eng::copyLineBody(copy, l);
        return ENG_OK;
    });
}

/*
 * copyLineFld
 *   in:     line, or null (nothing done)
 *   in/out: dst, the list that receives the copy with copies of both character lists
 *   Return: 1; -111
 */
int copyLineFld(const LINE_FLD *line, LINE_FLD **dst) {
    if (line == nullptr) return ENG_OK;
    LINE_FLD *copy = appendLineFld(dst);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    eng::copyLineBody(copy, line);
    int status = assignRecgList(line->Rp, &copy->Rp);
    if (status == ENG_OK) status = assignRecgList(line->Rrp, &copy->Rrp);
    return status;
}

/*
 * copyLineFldList
 *   in:     src
 *   in/out: dst, freed first, then receives a copy of every source line
 *   Return: 1; -111
 * Notes:
 *   1. Copying a list onto itself leaves it as it is.
 */
int copyLineFldList(const LINE_FLD *src, LINE_FLD **dst) {
    return eng::copyReplacing(src, dst, freeLineFldList, copyLineFld);
}

/* freeLineFldList: every line with its character lists, then the head; *list becomes null. */
void freeLineFldList(LINE_FLD **list) {
    LineRing::freeAll(list, freeLineFld);
}

/* deleteLineFld: unlinks and frees the line; returns the node before it (null for null). */
LINE_FLD *deleteLineFld(LINE_FLD *line) {
    if (line == nullptr) return nullptr;
    LINE_FLD *before = LineRing::unlink(line);
    freeLineFld(line);
    return before;
}

/* spliceLineFldList: as spliceFldList, for lines. Return: 1; -111. */
int spliceLineFldList(LINE_FLD **src, LINE_FLD **dst) {
    return LineRing::splice(src, dst, allocLineFld, freeLineFld) ? ENG_OK : ENG_ERR_MEMORY;
}

/* countLineFld: lines of the list, 0 for null. */
int countLineFld(const LINE_FLD *head) {
    return LineRing::count(head);
}
