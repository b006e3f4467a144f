/*
 * line_steps.cpp: what the whole-line steps share.
 *
 *   firstTextChar, charOnLine, lastCharOf, markChar, markUnassignedInLine, cursorToLineEnd
 */
#include "line_steps.h"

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

}  // namespace eng
