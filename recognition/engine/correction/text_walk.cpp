/*
 * text_walk.cpp: where the telephone, postcode and address-block walks start.
 *
 *   firstWalkChar
 */
#include "text_walk.h"

namespace eng {

bool firstWalkChar(FLD *list, Cursor *cursor) {
    if (list == nullptr) return false;
    for (FLD *fld = list->Np; fld != list && fld != nullptr; fld = fld->Np) {
        // The list is a ring through its head, and so is each line list: a head whose Np is itself
        // is empty.
        if (fld->mode.areaType == 101 || fld->Lp == nullptr || fld->Lp->Np == fld->Lp) continue;
        LINE_FLD *line = fld->Lp->Np;
        // An empty first line ends the search without trying later fields; the cursor is then left
        // untouched.
        if (line->Rrp == nullptr || line->Rrp->Np == line->Rrp) return false;
        cursor->list = list;
        cursor->fld = fld;
        cursor->lineHead = fld->Lp;
        cursor->line = line;
        cursor->recgHead = line->Rrp;
        cursor->recg = line->Rrp->Np;
        return true;
    }
    return false;
}

}  // namespace eng
