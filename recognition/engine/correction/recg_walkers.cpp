/*
 * recg_walkers.cpp: stepping through the characters of a whole FLD list.
 *
 *   findRecgOwner, stepToNextTextLine, stepToPrevTextLine, eng::stepToNextCharPlain,
 *   stepToPrevChar, stepToNextFldWithLines, stepToPrevFldWithLines
 *
 * A position is the FLD list head, the current FLD, its line-list head, the current line, that
 * line's character-list head and the current RECG; the walkers take the last five by reference
 * and move them together. Inside one field the next line is taken whatever it holds; lines
 * without characters are passed over only when the walk crosses into another field. At the end
 * (start) the walkers answer 0 and leave the position on the list heads.
 *
 * stepToNextChar is the only walker a build varies (the Chinese build removes a duplicated
 * character before it steps): it lives in recg_step_next.cpp, a member of its own in this
 * archive, so that a build whose objects define it never pulls the base's.
 */
#include "enomen_correct.h"
#include "correction/correction_stage.h"

namespace {

bool hasLines(const FLD *fld) {
    return fld->Lp != nullptr && fld->Lp->Np != fld->Lp;
}

bool hasChars(const LINE_FLD *line) {
    return line->Rrp != nullptr && line->Rrp->Np != line->Rrp;
}

// Moves into the following (forward) or preceding field with lines, passing over a first
// (last) line without characters by the line rule; 3, or 0 on the list heads.
int crossField(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, bool forward) {
    FLD *at = *fld;
    for (;;) {
        at = forward ? at->Np : at->Bp;
        while (at != list && !hasLines(at)) at = forward ? at->Np : at->Bp;
        if (at == list) {
            *fld = list;
            *line = *lineHead;
            return 0;
        }
        LINE_FLD *head = at->Lp;
        LINE_FLD *first = forward ? head->Np : head->Bp;
        LINE_FLD *chosen = first;
        if (!hasChars(first)) {
            LINE_FLD *following = forward ? first->Np : first->Bp;
            chosen = following != head ? following : nullptr;
        }
        if (chosen != nullptr) {
            *fld = at;
            *lineHead = head;
            *line = chosen;
            return 3;
        }
    }
}

int stepLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, bool forward) {
    LINE_FLD *next = forward ? (*line)->Np : (*line)->Bp;
    if (next != *lineHead) {
        *line = next;
        return 2;
    }
    return crossField(list, fld, lineHead, line, forward);
}

int stepChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
             RECG **recg, bool forward) {
    RECG *next = forward ? (*recg)->Np : (*recg)->Bp;
    if (next != nullptr && next != *recgHead && next->candCount != 0) {
        *recg = next;
        return 1;
    }
    const int step = stepLine(list, fld, lineHead, line, forward);
    if (step == 0) {
        *recg = *recgHead;
        return 0;
    }
    if ((*line)->Rrp == nullptr) return 0;
    *recgHead = (*line)->Rrp;
    *recg = forward ? (*recgHead)->Np : (*recgHead)->Bp;
    return step;
}

int stepFld(FLD *list, FLD **fld, bool forward) {
    FLD *at = forward ? (*fld)->Np : (*fld)->Bp;
    while (at != list && !hasLines(at)) at = forward ? at->Np : at->Bp;
    *fld = at;
    return at == list ? 0 : 3;
}

}  // namespace

int findRecgOwner(FLD *list, const RECG *recg, FLD **fld, LINE_FLD **line) {
    if (list == nullptr) return 0;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!hasChars(l)) continue;
            bool found = recg == nullptr;
            for (RECG *r = l->Rrp->Np; !found && r != l->Rrp; r = r->Np) found = r == recg;
            if (found) {
                *fld = f;
                *line = l;
                return 1;
            }
        }
    }
    return 0;
}

int stepToNextTextLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line) {
    return stepLine(list, fld, lineHead, line, true);
}

int stepToPrevTextLine(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line) {
    return stepLine(list, fld, lineHead, line, false);
}

int eng::stepToNextCharPlain(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line,
                             RECG **recgHead, RECG **recg) {
    return stepChar(list, fld, lineHead, line, recgHead, recg, true);
}

int stepToPrevChar(FLD *list, FLD **fld, LINE_FLD **lineHead, LINE_FLD **line, RECG **recgHead,
                   RECG **recg) {
    return stepChar(list, fld, lineHead, line, recgHead, recg, false);
}

int stepToNextFldWithLines(FLD *list, FLD **fld) {
    return stepFld(list, fld, true);
}

int stepToPrevFldWithLines(FLD *list, FLD **fld) {
    return stepFld(list, fld, false);
}
