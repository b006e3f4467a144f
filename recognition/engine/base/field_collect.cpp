/*
 * field_collect.cpp: fields inside fields, and form-template field records.
 *
 *   collectInnerFlds, fldToTemplateField
 */
#include <algorithm>
#include <cstring>

#include "mode_codes.h"
#include "result_rings.h"

namespace {

using eng::kDeletedStyle;
using eng::kPictureStyle;
using eng::kRuledLineStyle;
constexpr int kTemplateRects = 50;

bool sameBox(const FLD *a, const FLD *b) {
    return std::equal(a->Fbox, a->Fbox + 4, b->Fbox);
}

// True when b shares at least one pixel with a.
bool overlaps(const FLD *a, const FLD *b) {
    return b->Fbox[0] <= a->Fbox[2] && a->Fbox[0] <= b->Fbox[2] && b->Fbox[1] <= a->Fbox[3] &&
           a->Fbox[1] <= b->Fbox[3];
}

// True when b lies wholly inside a (edges may touch).
bool inside(const FLD *a, const FLD *b) {
    return a->Fbox[0] <= b->Fbox[0] && b->Fbox[2] <= a->Fbox[2] && a->Fbox[1] <= b->Fbox[1] &&
           b->Fbox[3] <= a->Fbox[3];
}

// Removes every field that has a later field with the same box: the last of equals stays.
void removeDuplicateBoxes(FLD *head) {
    for (FLD *a = head->Np; a != head; a = a->Np) {
        for (const FLD *b = a->Np; b != head; b = b->Np) {
            if (sameBox(a, b)) {
                a = deleteFld(a);
                break;
            }
        }
    }
}

}  // namespace

/*
 * collectInnerFlds
 *   in/out: list, a field list
 *   Return: 1; -111 when a deleted-field node could not be had
 * Notes:
 *   1. Of fields with exactly the same box only the last stays.
 *   2. Every field A that is not a ruled-line, deleted or picture field (252, 253, 254) gets,
 *      in its delfld list, the box of every other field B that is not a ruled-line field and
 *      either is a deleted or picture field overlapping A, or lies wholly inside A.
 */
int collectInnerFlds(FLD **list) {
    if (list == nullptr || *list == nullptr) return ENG_OK;
    FLD *head = *list;
    removeDuplicateBoxes(head);
    for (FLD *a = head->Np; a != head; a = a->Np) {
        const uint8_t styleA = a->mode.formStyle;
        if (styleA == kRuledLineStyle || styleA == kDeletedStyle || styleA == kPictureStyle) {
            continue;
        }
        for (const FLD *b = head->Np; b != head; b = b->Np) {
            const uint8_t styleB = b->mode.formStyle;
            if (b == a || styleB == kRuledLineStyle) continue;
            const bool cut = styleB == kDeletedStyle || styleB == kPictureStyle;
            if (cut ? overlaps(a, b) : inside(a, b)) {
                int status =
                    appendFldRect(&a->delfld, b->Fbox[0], b->Fbox[1], b->Fbox[2], b->Fbox[3]);
                if (status != ENG_OK) return status;
            }
        }
    }
    return ENG_OK;
}

/*
 * fldToTemplateField
 *   in:  fld
 *   out: tpl, the form-template record of the field
 *   Return: 1; -132 a null argument
 * Notes:
 *   1. The copied mode is marked as a sub-region in template mode with hand-set language.
 *   2. The first 50 deleted pieces are stored only when the field's registerDel is 1; the
 *      first 50 deleted fields always.
 */
int fldToTemplateField(const FLD *fld, TEMPLATE_FLD *tpl) {
    if (fld == nullptr || tpl == nullptr) return ENG_ERR_PARAM;
    std::memset(tpl, 0, sizeof *tpl);
    std::copy(fld->Fbox, fld->Fbox + 4, tpl->box);
    tpl->row = fld->row;
    tpl->col = fld->col;
    tpl->mode = fld->mode;
    tpl->mode.region = 1;
    tpl->mode.transaction = 1;
    tpl->mode.charAuto = 0;
    tpl->mode.formStyle = fld->mode.formStyle;

    if (fld->mode.registerDel == 1 && fld->delp != nullptr) {
        const RECG *head = fld->delp;
        for (const RECG *r = head->Np; r != head && tpl->pieceCount < kTemplateRects; r = r->Np) {
            std::copy(r->box, r->box + 4, tpl->pieceRect[tpl->pieceCount++]);
        }
    }
    if (fld->delfld != nullptr) {
        const FLD *head = fld->delfld;
        for (const FLD *f = head->Np; f != head && tpl->delFldCount < kTemplateRects; f = f->Np) {
            std::copy(f->Fbox, f->Fbox + 4, tpl->delFldRect[tpl->delFldCount++]);
        }
    }
    return ENG_OK;
}
