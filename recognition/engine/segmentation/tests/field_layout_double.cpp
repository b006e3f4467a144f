// The double of field_layout_double.h.
#include "enomen.h"
#include "field_layout_double.h"
#include "base/boxes_stage.h"

#include <algorithm>
#include <climits>

namespace layoutdouble {

// Answers both wrapped layout entry points with a minimal layout built from the page's connected
// components. Each wrapper checks its pointers and passes the page to layoutAll, which records the
// call, then either returns a preset result or runs layoutOne for every user field. The record and
// the preset share one static State that outlives a test, so reset has to run before a test relies
// on either.
State &state() {
    static State s;
    return s;
}

void reset() {
    state() = State{};
}

}  // namespace layoutdouble

namespace {

// One text field for the user field, its components on one line: 1 or -111.
int layoutOne(const FLD *user, CPict *page, FLD **out) {
    FLD *fld = appendFld(out);
    if (fld == nullptr) return ENG_ERR_MEMORY;
    for (int i = 0; i < 4; ++i) fld->Fbox[i] = user->Fbox[i];
    fld->mode = user->mode;
    fld->mode.areaType = 100;
    fld->mode.letterDir = user->mode.letterDir != 0 ? 1 : 0;
    // Box edges are inclusive, so a right edge of 700 on a page 640 wide is cut to 639.
    const int32_t rect[4] = {std::max(user->Fbox[0], 0), std::max(user->Fbox[1], 0),
                             std::min(user->Fbox[2], page->width - 1),
                             std::min(user->Fbox[3], page->height - 1)};
    COMP_BOX *boxes = nullptr;
    if (labelComponentBoxes(&boxes, page, rect, 1, 0, 1000000, 1) != 1) {
        freeBoxList(&boxes);
        return ENG_ERR_MEMORY;
    }
    // A list holding only its head means no ink; the field appended above stays, without lines.
    if (boxes == nullptr || boxes->next == boxes) {
        freeBoxList(&boxes);
        return 1;
    }
    LINE_FLD *line = appendLineFld(&fld->Lp);
    if (line == nullptr) {
        freeBoxList(&boxes);
        return ENG_ERR_MEMORY;
    }
    // Inverted start values let the first component set all four edges; the list is known to be
    // non-empty here.
    int32_t box[4] = {INT32_MAX, INT32_MAX, -1, -1};
    for (COMP_BOX *b = boxes->next; b != boxes; b = b->next) {
        RECG *r = appendRecg(&line->Rp);
        if (r == nullptr) {
            freeBoxList(&boxes);
            return ENG_ERR_MEMORY;
        }
        for (int i = 0; i < 4; ++i) r->box[i] = b->box[i];
        box[0] = std::min(box[0], b->box[0]);
        box[1] = std::min(box[1], b->box[1]);
        box[2] = std::max(box[2], b->box[2]);
        box[3] = std::max(box[3], b->box[3]);
    }
    freeBoxList(&boxes);
    sortRecgByLeft(line->Rp);
    for (int i = 0; i < 4; ++i) line->box[i] = box[i];
    // Rows 10 to 49 give height 40 and a gap of 10.
    const int16_t height = static_cast<int16_t>(box[3] - box[1] + 1);
    fld->rectW = fld->rectH = fld->lineH = height;
    fld->interW = static_cast<int16_t>(height / 4);
    return 1;
}

int layoutAll(CellStruct *cells, CPict *page) {
    layoutdouble::State &s = layoutdouble::state();
    ++s.calls;
    s.lastUserCount = countFld(cells->userFld);
    if (s.lastUserCount > 0) {
        s.lastMode = cells->userFld->Np->mode;
        for (int i = 0; i < 4; ++i) s.lastBox[i] = cells->userFld->Np->Fbox[i];
    }
    // The call is recorded before this return, so tests can inspect it even when a failure is
    // preset; the lists stay untouched.
    if (s.result != 1) return s.result;
    if (cells->userFld != nullptr) {
        for (FLD *user = cells->userFld->Np; user != cells->userFld; user = user->Np) {
            const int status = layoutOne(user, page, &cells->layoutFld);
            if (status != 1) {
                // A failure part way releases the lists, including fields already laid out.
                freeCellStructLists(cells);
                return status;
            }
        }
    }
    freeFldList(&cells->userFld);
    return 1;
}

}  // namespace

extern "C" int __wrap_layoutEachUserField(CellStruct *cells, ImageInfo *info, CPict *,
                                          RuledLinePair *, int16_t, CPict *) {
    if (cells == nullptr || info == nullptr) return ENG_ERR_PARAM;
    return layoutAll(cells, &info->pict[0]);
}

extern "C" int __wrap_layoutFieldsForRecognition(CellStruct *cells, CPict *pict, CPict *, int16_t) {
    if (cells == nullptr || pict == nullptr) return ENG_ERR_PARAM;
    return layoutAll(cells, pict);
}
