/*
 * fld_list.cpp: field lists.
 *
 *   Creation   appendFld, appendFldRect, numberFldList
 *   Copies     copyFldList, copyFld, copyFldListDeep
 *   Release    freeFldList, deleteFld
 *   Splicing   spliceFldList
 *   Lookup     countFld, findFldAtPoint
 */
#include <algorithm>

#include "result_rings.h"

using eng::FldRing;

/*
 * appendFld
 *   in/out: list; the head is created when *list is null
 *   Return: the new field (zeroed, no sub-lists), or null when no node could be had
 */
FLD *appendFld(FLD **list) {
    return FldRing::append(list, allocFld);
}

/*
 * appendFldRect
 *   in/out: list
 *   in:     x1, y1, x2, y2, two corners in any order
 *   Return: 1; -111 no node
 * Notes:
 *   1. The field's box is the ordered rectangle of the corners; its flag is -1.
 */
int appendFldRect(FLD **list, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    FLD *fld = appendFld(list);
    if (fld == nullptr) return ENG_ERR_MEMORY;
    fld->Fbox[0] = std::min(x1, x2);
    fld->Fbox[1] = std::min(y1, y2);
    fld->Fbox[2] = std::max(x1, x2);
    fld->Fbox[3] = std::max(y1, y2);
    fld->flag = -1;
    return ENG_OK;
}

/* numberFldList: row 1, 2, ... in list order, col -1; null does nothing. */
void numberFldList(FLD *head) {
    if (head == nullptr) return;
    int32_t row = 1;
    for (FLD *f = head->Np; f != head; f = f->Np) {
        f->row = row++;
        f->col = -1;
    }
}

/*
 * copyFldList
 *   in:  src, a field list or null
 *   out: dst, set to a new list of flat copies (no sub-lists); not freed first
 *   Return: 1; -111 with the fields copied so far in *dst
 */
int copyFldList(const FLD *src, FLD **dst) {
    return eng::copyIntoNoList(src, dst, [](const FLD *f, FLD **list) {
        FLD *copy = appendFld(list);
        if (copy == nullptr) return ENG_ERR_MEMORY;
        eng::copyFldBody(copy, f);
        return ENG_OK;
    });
}

/*
 * copyFld
 *   in:     fld, a field or null (nothing done)
 *   in/out: dst, the list that receives the copy
 *   Return: 1; -111 (the copy made so far stays in *dst)
 * Notes:
 *   1. Copies, in order, the lines with their characters, the deleted pieces, the deleted
 *      fields and the sub-fields.
 */
int copyFld(const FLD *fld, FLD **dst) {
    if (fld == nullptr) return ENG_OK;
    FLD *copy = appendFld(dst);
    if (copy == nullptr) return ENG_ERR_MEMORY;
    eng::copyFldBody(copy, fld);
    int status = copyLineFldList(fld->Lp, &copy->Lp);
    if (status == ENG_OK) status = assignRecgList(fld->delp, &copy->delp);
    if (status == ENG_OK) status = copyFldListDeep(fld->delfld, &copy->delfld);
    if (status == ENG_OK) status = copyFldListDeep(fld->subfld, &copy->subfld);
    return status;
}

/*
 * copyFldListDeep
 *   in:     src
 *   in/out: dst, freed first, then receives a deep copy of every source field
 *   Return: 1; -111
 * Notes:
 *   1. Copying a list onto itself leaves it as it is.
 */
int copyFldListDeep(const FLD *src, FLD **dst) {
    return eng::copyReplacing(src, dst, freeFldList, copyFld);
}

/* freeFldList: every field with what it owns, then the head; *list becomes null. */
void freeFldList(FLD **list) {
    FldRing::freeAll(list, freeFld);
}

/* deleteFld: unlinks and frees the field with what it owns; returns the node before it. */
FLD *deleteFld(FLD *fld) {
    if (fld == nullptr) return nullptr;
    FLD *before = FldRing::unlink(fld);
    freeFld(fld);
    return before;
}

/*
 * spliceFldList
 *   in/out: src, moved in order to the end of dst; its head is freed and *src set to null
 *   in/out: dst, its head created when null
 *   Return: 1; -111 when the destination head could not be made (nothing moved)
 */
int spliceFldList(FLD **src, FLD **dst) {
    return FldRing::splice(src, dst, allocFld, freeFld) ? ENG_OK : ENG_ERR_MEMORY;
}

/* countFld: fields of the list, 0 for null. */
int countFld(const FLD *head) {
    return FldRing::count(head);
}

/* findFldAtPoint: the first field whose box holds (x, y) strictly inside its edges, or null. */
FLD *findFldAtPoint(int32_t x, int32_t y, FLD *head) {
    if (head == nullptr) return nullptr;
    for (FLD *f = head->Np; f != head; f = f->Np) {
        if (f->Fbox[0] < x && x < f->Fbox[2] && f->Fbox[1] < y && y < f->Fbox[3]) return f;
    }
    return nullptr;
}
