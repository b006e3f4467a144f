/*
 * line_steps.cpp: what the whole-line steps share.
 *
 *   firstTextChar, charOnLine, lastCharOf, markChar, markUnassignedInLine, cursorToLineEnd
 *   clipToPage, readPart, takeRecgs, replaceByParts
 */
#include "line_steps.h"

#include <algorithm>

#include "correction_services.h"
#include "enomen.h"
#include "segmentation/field_recog_stage.h"
#include "correction/correction_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {

bool firstTextChar(FLD *list, Cursor *cursor) {
    Cursor c;
    c.list = list;
    if (list == nullptr || list->Np == list || findRecgOwner(list, nullptr, &c.fld, &c.line) != 1 ||
        c.line == nullptr || c.line->Rrp == nullptr || c.line->Rrp->Np == c.line->Rrp) {
        return false;
    }
    c.lineHead = c.fld->Lp;
    c.recgHead = c.line->Rrp;
    c.recg = c.recgHead->Np;
    *cursor = c;
    return true;
}

RECG *charOnLine(RECG *recg, const RECG *head, int count) {
    for (int i = 0; i < count && recg != nullptr; ++i) recg = charAfter(recg, head);
    return recg;
}

RECG *lastCharOf(const LINE_FLD *line) {
    if (line == nullptr || line->Rrp == nullptr || line->Rrp->Np == line->Rrp) return nullptr;
    RECG *r = line->Rrp->Np;
    for (RECG *next = charAfter(r, line->Rrp); next != nullptr; next = charAfter(r, line->Rrp)) {
        r = next;
    }
    return r;
}

void markChar(RECG *recg, uint8_t kind, int8_t step) {
    setKindByte(recg, kind);
    setStepByte(recg, step);
    recg->outCode = firstCode(recg);
    recg->score = recg->candCount > 0 ? recg->dist[0] : 0;
}

void markUnassignedInLine(LINE_FLD *line, uint8_t kind, int8_t step) {
    if (line == nullptr || line->Rrp == nullptr) return;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r->candCount > 0; r = r->Np) {
        if (kindByte(r) == KIND_UNDETERMINED) markChar(r, kind, step);
    }
}

void cursorToLineEnd(Cursor *cursor, FLD *fld, LINE_FLD *line) {
    cursor->fld = fld;
    cursor->lineHead = fld->Lp;
    cursor->line = line;
    cursor->recgHead = line->Rrp;
    RECG *last = lastCharOf(line);
    cursor->recg = last != nullptr ? last : line->Rrp;
}

// Clips a rectangle to the page (a page without size leaves it).
void clipToPage(int32_t *box, const ImageInfo *image) {
    const CPict &page = image->pict[0];
    if (page.width <= 0 || page.height <= 0) return;
    box[0] = std::clamp(box[0], 0, page.width - 1);
    box[2] = std::clamp(box[2], 0, page.width - 1);
    box[1] = std::clamp(box[1], 0, page.height - 1);
    box[3] = std::clamp(box[3], 0, page.height - 1);
}

// A part of a character shrunk to its ink and recognised: 1, -111, or the recognition's
// failing status.
int readPart(RECG *part, ImageInfo *image, LINE_FLD *line) {
    CorrectionServices &s = correctionServices();
    if (s.shrinkRectTopBottomToInk(part->box, &image->pict[0]) == -111 ||
        s.shrinkRectLeftRightToInk(part->box, &image->pict[0]) == -111) {
        return ENG_ERR_MEMORY;
    }
    const int status = s.recogCharBox(&image->pict[0], part, line, 1);
    return status <= 0 ? status : 1;
}

// Replaces r by the count parts (linked in order): the first stands where r stood.
void replaceByParts(RECG *r, RECG **parts, int count) {
    RECG *prev = r->Bp;
    RECG *next = r->Np;
    for (int i = 0; i < count; ++i) {
        parts[i]->Bp = i == 0 ? prev : parts[i - 1];
        parts[i]->Np = i + 1 < count ? parts[i + 1] : next;
    }
    if (prev != nullptr) prev->Np = parts[0];
    if (next != nullptr) next->Bp = parts[count - 1];
    r->Bp = nullptr;
    r->Np = nullptr;
    freeRecg(r);
}

// Takes count RECGs from the pool: true, or false with none taken.
bool takeRecgs(RECG **parts, int count) {
    for (int i = 0; i < count; ++i) {
        parts[i] = allocRecg();
        if (parts[i] == nullptr) {
            for (int j = 0; j < i; ++j) freeRecg(parts[j]);
            return false;
        }
    }
    return true;
}

}  // namespace eng
