/*
 * field_boxes.cpp: keeping field and line boxes in step with their contents.
 *
 *   updateLineFldBox, updateFldBox, removeDeletedFlds
 */
#include <algorithm>
#include <climits>

#include "mode_codes.h"
#include "result_rings.h"

namespace {

using eng::kCellArea;
using eng::kDeletedStyle;
using eng::kPictureArea;
using eng::kPictureStyle;
using eng::kRuledLineStyle;
using eng::kTableRectArea;

void setBox(int32_t box[4], int32_t left, int32_t top, int32_t right, int32_t bottom) {
    box[0] = left;
    box[1] = top;
    box[2] = right;
    box[3] = bottom;
}

// Widens box by other.
void widen(int32_t box[4], const int32_t other[4]) {
    box[0] = std::min(box[0], other[0]);
    box[1] = std::min(box[1], other[1]);
    box[2] = std::max(box[2], other[2]);
    box[3] = std::max(box[3], other[3]);
}

// Fields whose box is their own and never follows their lines.
bool keepsOwnBox(const FLD *fld) {
    const uint8_t style = fld->mode.formStyle;
    const uint8_t area = fld->mode.areaType;
    return style == kRuledLineStyle || style == kPictureStyle || area == kPictureArea ||
           area == kTableRectArea;
}

}  // namespace

/*
 * updateLineFldBox
 *   in/out: line, whose box becomes the union of its Rp characters' boxes
 *   Return: 1
 * Notes:
 *   1. A null line or a null Rp changes nothing; an empty Rp is freed and the box set to
 *      (0, 0, 0, 0).
 */
int updateLineFldBox(LINE_FLD *line) {
    if (line == nullptr || line->Rp == nullptr) return ENG_OK;
    RECG *head = line->Rp;
    if (head->Np == head) {
        freeRecgList(&line->Rp);
        setBox(line->box, 0, 0, 0, 0);
        return ENG_OK;
    }
    std::copy(head->Np->box, head->Np->box + 4, line->box);
    for (const RECG *r = head->Np->Np; r != head; r = r->Np) widen(line->box, r->box);
    return ENG_OK;
}

/*
 * updateFldBox
 *   in/out: fld, whose Fbox becomes the union of its lines' boxes
 *   Return: 1
 * Notes:
 *   1. Ruled-line (252) and picture (254) fields, and fields of areaType 101 or 102, are left
 *      alone.
 *   2. Each line's box is updated first; a line left without characters is removed.
 *   3. When no line is left the line list is freed and Fbox becomes (0, 0, 0, 0), except for
 *      areaType 103, which keeps its box. A field that had no lines keeps its box.
 */
int updateFldBox(FLD *fld) {
    if (fld == nullptr || keepsOwnBox(fld)) return ENG_OK;
    LINE_FLD *head = fld->Lp;
    if (head == nullptr || head->Np == head) {
        freeLineFldList(&fld->Lp);
        return ENG_OK;
    }
    int32_t kept[4];
    std::copy(fld->Fbox, fld->Fbox + 4, kept);
    setBox(fld->Fbox, INT_MAX, INT_MAX, 0, 0);
    for (LINE_FLD *line = head->Np; line != head; line = line->Np) {
        updateLineFldBox(line);
        if (line->Rp != nullptr && line->Rp->Np != line->Rp) {
            widen(fld->Fbox, line->box);
        } else {
            line = deleteLineFld(line);
        }
    }
    if (head->Np == head) {
        freeLineFldList(&fld->Lp);
        if (fld->mode.areaType == kCellArea) {
            std::copy(kept, kept + 4, fld->Fbox);
        } else {
            setBox(fld->Fbox, 0, 0, 0, 0);
        }
    }
    return ENG_OK;
}

/*
 * removeDeletedFlds
 *   in/out: head, a field list
 *   Return: 1
 * Notes:
 *   1. Deletes every field of formStyle 253 and runs updateFldBox on the others, except
 *      ruled-line and picture fields and fields of areaType 101 or 102.
 */
int removeDeletedFlds(FLD *head) {
    if (head == nullptr) return ENG_OK;
    for (FLD *f = head->Np; f != head; f = f->Np) {
        if (f->mode.formStyle == kDeletedStyle) {
            f = deleteFld(f);
        } else if (!keepsOwnBox(f)) {
            updateFldBox(f);
        }
    }
    return ENG_OK;
}
